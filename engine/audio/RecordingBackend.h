// The recording back end: plays nothing, keeps every call of the effect player and the audio
// engine in memory (tests assert on them; --headless writes them through the audio log), and
// keeps each voice's state as a sound device would: a voice that does not loop ends once its
// samples have played at its pitch, counted on the director's frame clock (frames run times the
// frame interval, so headless runs are the same every time); a paused voice does not advance.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gx {

class RecordingBackend : public AudioBackend {
public:
    bool start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
               const VoiceParams& params) override;
    void stop(AudioChannel channel, int id) override;
    void pause(AudioChannel channel, int id) override;
    void resume(AudioChannel channel, int id) override;
    void setGain(AudioChannel channel, int id, float gain) override;
    VoiceState state(AudioChannel channel, int id) override;
    void record(const AudioCall& call) override { _calls.push_back(call); }

    // Every call since the start or the last clear, in order.
    const std::vector<AudioCall>& calls() const { return _calls; }
    // The same as their log lines.
    std::vector<std::string> lines() const;
    void clear() { _calls.clear(); }

    // The gain a voice plays at; -1 for a voice that is not playing or paused.
    float gainOf(AudioChannel channel, int id);
    // Voices playing or paused.
    size_t activeVoices();

private:
    struct Voice {
        double startedAt = 0;     // clock seconds
        double length = 0;        // seconds at its pitch
        double pausedFor = 0;     // seconds spent paused before the current pause
        double pausedAt = -1;     // clock seconds of the current pause, -1 while playing
        bool loop = false;
        float gain = 1.f;
    };
    using Key = std::pair<AudioChannel, int>;

    // Seconds on the frame clock.
    static double now();
    // The voice, or null when it never started, was stopped or has ended (then forgotten).
    Voice* live(AudioChannel channel, int id);

    std::vector<AudioCall> _calls;
    std::map<Key, Voice> _voices;
};

}  // namespace gx
