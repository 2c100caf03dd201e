/*
 * Keeps each service in two places: a unique_ptr slot that owns it, and the Installed<T> pointer
 * through which the rest of the engine finds it. make and drop change the two together. The
 * destructor and reset both begin with stopRunning; the destructor then drops the slots one by
 * one, while reset keeps the same service objects and empties them through their own calls.
 */
#include "engine/services/EngineServices.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSetup.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Installed.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NodeServices.h"
#include "engine/scene/Scene.h"

namespace gx {

template <class T>
void EngineServices::make(std::unique_ptr<T>& slot, T* made) {
    slot.reset(made);
    Installed<T>::s_instance = made;
}

template <class T>
void EngineServices::drop(std::unique_ptr<T>& slot) {
    Installed<T>::s_instance = nullptr;
    slot.reset();
}

EngineServices::EngineServices() {
    // The director is the last service installed and the first dropped, so its pointer stands for
    // the whole set.
    GX_ASSERT(!Installed<Director>::get(), "one EngineServices at a time");
    make(_pool, new AutoreleasePool());
    make(_random, new Random());
    make(_files, new FileLookup());
    make(_http, new HttpClient());
    _http->setWorkerExitHook(&Image::releaseThreadState);  // arrival works may decode pictures
    make(_textures, new TextureCache());
    make(_spriteFrames, new SpriteFrameCache());
    make(_audio, new AudioSetup());
    make(_audioEngine, new AudioEngine());
    make(_effects, new EffectPlayer());
    make(_director, new Director());  // installs itself as the scene tree's node services
}

EngineServices::~EngineServices() {
    stopRunning();
    drop(_director);
    // drop clears just the Installed pointer; the scene tree reaches the director through this
    // second one, which has to be cleared as well.
    NodeServices::install(nullptr);
    drop(_effects);
    drop(_audioEngine);
    drop(_audio);
    drop(_spriteFrames);
    drop(_textures);
    drop(_http);
    StoredSettings::destroyInstance();
    drop(_files);
    drop(_random);
    // Pending autoreleased objects are released while the pool is still installed.
    _pool->drain();
    drop(_pool);
}

void EngineServices::reset() {
    stopRunning();
    _spriteFrames->removeSpriteFrames();
    _textures->removeAllTextures();
    StoredSettings::destroyInstance();
    _files->reset();
    _random->seed(1);
}

void EngineServices::stopRunning() {
    _http->shutdown();
    Audio::shutdown();
    _director->reset();
}

}  // namespace gx
