// The audio back-end interface: what plays the voices that the effect player and the audio
// engine start, and the record of their calls. The front ends own ids, decoding, voice limits
// and validation; a back end only starts, stops, pauses and queries voices by (channel, id), and
// may keep the calls it is shown (the recording back end). Back ends: OpenAlBackend (a sound
// device), ReopeningBackend (a device back end that follows the system's default device) and
// RecordingBackend (silent, for --headless and tests).
#pragma once

#include <string>

#include "engine/audio/SoundDecoder.h"

namespace gx {

// Which front end a voice belongs to: ids are counted per front end.
enum class AudioChannel { Effects, Engine };

// The state of an id as the effect player and the audio engine report it: Unknown for an id
// never handed out (0, -1), Stopped for one that ended or was stopped.
enum class AudioState { Unknown, Playing, Paused, Stopped };

// The state of one voice as a back end sees it; ids it does not know are Stopped.
enum class VoiceState { Playing, Paused, Stopped };

// How a voice plays, already checked by the front end: pitch > 0 (the playback-rate factor),
// pan in -1 (left) .. 1 (right), gain >= 0.
struct VoiceParams {
    bool loop = false;
    float pitch = 1.f;
    float pan = 0.f;
    float gain = 1.f;
};

// One call of the effect player or the audio engine, with its arguments as given and its
// result id. Which fields count depends on the operation (see toLogLine).
struct AudioCall {
    enum class Op {
        Play, Stop, StopAll, PauseAll, ResumeAll,                                 // effect player
        AudioPlay, AudioStop, AudioStopAll, AudioPause, AudioResume, AudioSetVolume  // audio engine
    };
    unsigned frame = 0;
    Op op = Op::Play;
    std::string path;
    bool loop = false;
    float pitch = 1.f;
    float pan = 0.f;
    float gain = 1.f;
    float volume = 1.f;
    int id = -1;
};

// The operation's name in the log: "play", "stop", "stopAll", "pauseAll", "resumeAll",
// "audioPlay", "audioStop", "audioStopAll", "audioPause", "audioResume", "audioSetVolume".
const char* audioOpName(AudioCall::Op op);

// The --audio-log line of a call, one JSON object without a line break, for example
//   {"frame": 3, "op": "play", "path": "sfx/a.mp3", "loop": false, "pitch": 1, "pan": 0, "gain": 1, "id": 7}
//   {"frame": 3, "op": "stop", "id": 7}
//   {"frame": 3, "op": "audioPlay", "path": "m.mp3", "loop": true, "volume": 0.5, "id": 2}
//   {"frame": 3, "op": "audioSetVolume", "id": 2, "volume": 0.25}
// Numbers are written in their shortest exact form; a non-finite one as null.
std::string toLogLine(const AudioCall& call);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts voice `id` of the channel playing `sound` (never null; the back end may keep it
    // to play it again); false when no voice could start (and nothing then plays under that
    // id). The id is new for the channel.
    virtual bool start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
                       const VoiceParams& params) = 0;
    // Each does nothing for an id that is not playing or paused.
    virtual void stop(AudioChannel channel, int id) = 0;
    virtual void pause(AudioChannel channel, int id) = 0;
    virtual void resume(AudioChannel channel, int id) = 0;
    virtual void setGain(AudioChannel channel, int id, float gain) = 0;
    // Stopped also for a finished voice and for an id it never started.
    virtual VoiceState state(AudioChannel channel, int id) = 0;

    // Drops the back end's copies of decoded sounds; every voice is stopped first.
    virtual void releaseSounds() {}
    // True once the output device is gone (unplugged, server ended).
    virtual bool isLost() { return false; }
    // Shown every call of the front ends after it ran; the recording back end keeps them.
    virtual void record(const AudioCall&) {}
};

}  // namespace gx
