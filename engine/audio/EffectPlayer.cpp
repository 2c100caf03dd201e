/*
 * Limits effect parameters, drives the voice pool and reports each command through Audio::note.
 * The pool acts first and the report follows; a play needs this order, since its report carries
 * the new id. The pool gets the limited values and the report the raw ones, so the log shows what
 * the caller asked for.
 */
#include "engine/audio/EffectPlayer.h"
#include "engine/base/Installed.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"

namespace gx {

namespace {

float within(float value, float low, float high, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

void note(AudioCall call) {
    call.frame = Director::getInstance()->getAppFrame();
    Audio::note(call);
}

}  // namespace

EffectPlayer* EffectPlayer::getInstance() {
    return &Installed<EffectPlayer>::require("the effect player", [] { return new EffectPlayer(); });
}

// Audio::sound also caches failures, so a path that failed once gives false until Audio::shutdown
// clears the cache.
bool EffectPlayer::preloadEffect(const std::string& path) { return Audio::sound(path) != nullptr; }

int EffectPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    VoiceParams params;
    params.loop = loop;
    // The floor keeps pitch above zero, as VoiceParams requires: 0 becomes 0.01, 250 becomes 100
    // and NaN becomes 1.
    params.pitch = within(pitch, 0.01f, 100.f, 1.f);
    params.pan = within(pan, -1.f, 1.f, 0.f);
    // A NaN gain falls back to silence, not to full volume.
    params.gain = within(gain, 0.f, 1.f, 0.f);
    const int id = _voices.start(path, params);
    AudioCall call;
    call.op = AudioCall::Op::Play;
    call.path = path;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    note(call);
    return id;
}

void EffectPlayer::stopEffect(int id) {
    _voices.stop(id);
    AudioCall call;
    call.op = AudioCall::Op::Stop;
    call.id = id;
    note(call);
}

void EffectPlayer::stopAllEffects() {
    _voices.stopAll();
    AudioCall call;
    call.op = AudioCall::Op::StopAll;
    note(call);
}

void EffectPlayer::pauseAllEffects() {
    _voices.pauseAll();
    AudioCall call;
    call.op = AudioCall::Op::PauseAll;
    note(call);
}

void EffectPlayer::resumeAllEffects() {
    _voices.resumeAll();
    AudioCall call;
    call.op = AudioCall::Op::ResumeAll;
    note(call);
}

AudioState EffectPlayer::getEffectState(int id) { return _voices.state(id); }

}  // namespace gx
