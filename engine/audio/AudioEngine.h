// The audio engine: numbered tracks (music, effects with a volume) through the same back end
// and decoded sounds as the effect player (see EffectPlayer.h for the module). Its ids are its
// own, count from 1 and are never reused in a run, so an old id always reads Stopped and 0
// always Unknown. Engine thread only.
#pragma once

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoicePool.h"

namespace gx {

class AudioEngine {
public:
    // At most this many tracks play at once; another one ends the oldest that does not loop.
    static constexpr size_t kMaxVoices = 32;

    // The audio engine of the program's EngineServices (see engine/base/Installed.h).
    static AudioEngine* getInstance();

    // Starts the file and returns its id, or -1 when it is missing or does not decode (logged
    // once per path). Volume 0..1 (0 when not a number).
    int play(const std::string& path, bool loop = false, float volume = 1.f);
    // Each does nothing for -1, an ended id or one never handed out.
    void setVolume(int id, float volume);
    void pause(int id);
    void resume(int id);
    void stop(int id);
    void stopAll();
    // Playing, Paused, Stopped (ended or stopped) or Unknown (never handed out).
    AudioState getState(int id);

private:
    friend class EngineServices;
    AudioEngine() = default;
    VoicePool _voices{AudioChannel::Engine, kMaxVoices};
};

}  // namespace gx
