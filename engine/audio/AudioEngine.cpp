/*
 * Forwards each track command to the voice pool, then reports it through Audio::note with the
 * current app frame. The pool gets a volume limited to 0..1, while the report keeps the caller's
 * value: a play at volume 1.5 starts with gain 1 and is logged as 1.5. State queries are not
 * reported.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/base/Installed.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"

namespace gx {

namespace {

// NaN is tested first because comparisons with it are false, so std::clamp would hand it back
// unchanged.
float volumeWithin(float volume) { return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f); }

void note(AudioCall::Op op, int id, float volume = 1.f) {
    AudioCall call;
    call.frame = Director::getInstance()->getAppFrame();
    call.op = op;
    call.id = id;
    call.volume = volume;
    Audio::note(call);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    return &Installed<AudioEngine>::require("the audio engine", [] { return new AudioEngine(); });
}

int AudioEngine::play(const std::string& path, bool loop, float volume) {
    VoiceParams params;
    params.loop = loop;
    params.gain = volumeWithin(volume);
    // Started before the call is filled in, because the report carries the resulting id, -1
    // included.
    const int id = _voices.start(path, params);
    AudioCall call;
    call.frame = Director::getInstance()->getAppFrame();
    call.op = AudioCall::Op::AudioPlay;
    call.path = path;
    call.loop = loop;
    call.volume = volume;
    call.id = id;
    Audio::note(call);
    return id;
}

void AudioEngine::setVolume(int id, float volume) {
    _voices.setGain(id, volumeWithin(volume));
    note(AudioCall::Op::AudioSetVolume, id, volume);
}

void AudioEngine::pause(int id) {
    _voices.pause(id);
    note(AudioCall::Op::AudioPause, id);
}

void AudioEngine::resume(int id) {
    _voices.resume(id);
    note(AudioCall::Op::AudioResume, id);
}

void AudioEngine::stop(int id) {
    _voices.stop(id);
    note(AudioCall::Op::AudioStop, id);
}

void AudioEngine::stopAll() {
    _voices.stopAll();
    note(AudioCall::Op::AudioStopAll, -1);
}

AudioState AudioEngine::getState(int id) { return _voices.state(id); }

}  // namespace gx
