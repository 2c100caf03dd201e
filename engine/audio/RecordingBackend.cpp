/*
 * Simulates voices without any timer: start() stores a start time and a length, and whether a
 * voice has ended is worked out only when someone asks. That happens in live(), which erases an
 * ended voice, so even a query such as state() or gainOf() can change the map. Times come from the
 * director's frame count, not from real time.
 */
#include "engine/audio/RecordingBackend.h"

#include "engine/director/Director.h"

namespace gx {

double RecordingBackend::now() {
    const Director* director = Director::getInstance();
    return director->getTotalFrames() * director->getAnimationInterval();
}

RecordingBackend::Voice* RecordingBackend::live(AudioChannel channel, int id) {
    auto it = _voices.find({channel, id});
    if (it == _voices.end()) return nullptr;
    Voice& voice = it->second;
    if (!voice.loop) {
        // A current pause freezes the clock at pausedAt; finished pauses are subtracted through
        // pausedFor. A voice of length 3 started at 10 and paused from 11 to 15 has, at 16, played
        // 16 - 10 - 4 = 2 seconds and is still live.
        const double until = voice.pausedAt >= 0 ? voice.pausedAt : now();
        if (until - voice.startedAt - voice.pausedFor >= voice.length) {
            _voices.erase(it);
            return nullptr;
        }
    }
    return &voice;
}

bool RecordingBackend::start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
                             const VoiceParams& params) {
    Voice voice;
    voice.startedAt = now();
    // A higher pitch uses up the samples faster: a 2-second sound at pitch 2 lasts 1 second.
    voice.length = sound->seconds() / params.pitch;
    voice.loop = params.loop;
    voice.gain = params.gain;
    _voices[{channel, id}] = voice;
    return true;
}

void RecordingBackend::stop(AudioChannel channel, int id) { _voices.erase({channel, id}); }

void RecordingBackend::pause(AudioChannel channel, int id) {
    Voice* voice = live(channel, id);
    if (voice && voice->pausedAt < 0) voice->pausedAt = now();
}

void RecordingBackend::resume(AudioChannel channel, int id) {
    Voice* voice = live(channel, id);
    if (!voice || voice->pausedAt < 0) return;
    // Must come before pausedAt is reset, since the length of this pause is measured from it.
    voice->pausedFor += now() - voice->pausedAt;
    voice->pausedAt = -1;
}

void RecordingBackend::setGain(AudioChannel channel, int id, float gain) {
    if (Voice* voice = live(channel, id)) voice->gain = gain;
}

VoiceState RecordingBackend::state(AudioChannel channel, int id) {
    const Voice* voice = live(channel, id);
    if (!voice) return VoiceState::Stopped;
    return voice->pausedAt >= 0 ? VoiceState::Paused : VoiceState::Playing;
}

std::vector<std::string> RecordingBackend::lines() const {
    std::vector<std::string> out;
    out.reserve(_calls.size());
    for (const auto& call : _calls) out.push_back(toLogLine(call));
    return out;
}

float RecordingBackend::gainOf(AudioChannel channel, int id) {
    const Voice* voice = live(channel, id);
    return voice ? voice->gain : -1.f;
}

size_t RecordingBackend::activeVoices() {
    size_t count = 0;
    for (auto it = _voices.begin(); it != _voices.end();) {
        const Key key = it->first;
        ++it;  // live() may erase the voice it looks at
        if (live(key.first, key.second)) ++count;
    }
    return count;
}

}  // namespace gx
