// EngineServices: the engine's process-wide services, owned by the program (the game's Session,
// desktop/Launch.h; the test entries; each fuzz target, benchmark and tool). Made in one fixed
// order: autorelease pool, random source, file lookup, HTTP client, texture cache, sprite frame
// cache, audio set-up, audio engine, effect player, director; each is installed as its class's
// getInstance() as soon as it is made, so that the later ones find the earlier. Destroyed in the
// reverse order, after the director has dropped its scenes and the audio and HTTP client have
// stopped, so that nothing torn down is reached by what is torn down after it. The stored
// settings, made on first use from the file lookup's writable folder, are dropped just before the
// file lookup. Every program that uses the engine makes one in main() (or its fuzz target's
// initialisation), never during static initialisation, and at most one lives at a time: a service
// reached with none is a broken contract (engine/base/Installed.h). Engine thread only.
#pragma once

#include <memory>

namespace gx {

class AutoreleasePool;
class Random;
class FileLookup;
class HttpClient;
class TextureCache;
class SpriteFrameCache;
struct AudioSetup;
class AudioEngine;
class EffectPlayer;
class Director;

class EngineServices {
public:
    EngineServices();
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // Back to the start state between tests: no scene, view or renderer, no queued work, no
    // HTTP request, the recording audio back end with no sound or log, no texture or sprite
    // frame, no stored settings, the file lookup's defaults, the random source seeded with 1.
    void reset();

private:
    // Stops what runs on its own (HTTP worker, audio voices, scenes) while all else still lives.
    void stopRunning();
    // Makes the service and installs it at once, so that the services made after it find it.
    template <class T>
    static void make(std::unique_ptr<T>& slot, T* made);
    // Uninstalls the service, then destroys it: what its destructor reaches is still installed.
    template <class T>
    static void drop(std::unique_ptr<T>& slot);

    std::unique_ptr<AutoreleasePool> _pool;
    std::unique_ptr<Random> _random;
    std::unique_ptr<FileLookup> _files;
    std::unique_ptr<HttpClient> _http;
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<SpriteFrameCache> _spriteFrames;
    std::unique_ptr<AudioSetup> _audio;
    std::unique_ptr<AudioEngine> _audioEngine;
    std::unique_ptr<EffectPlayer> _effects;
    std::unique_ptr<Director> _director;
};

}  // namespace gx
