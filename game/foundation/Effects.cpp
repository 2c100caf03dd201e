/*
 * Forwards a sound name to the shared manager and returns its int result.
 */
#include "foundation/Effects.h"

#include "foundation/Sound.h"

int playEffectOnce(const std::string& name) {
    return Sound::share()->PlaySoundEffect_SimpleAudio(name, false, 1.0f, 0.0f, 1.0f);
}
