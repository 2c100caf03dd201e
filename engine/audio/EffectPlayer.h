// The audio module. Two front ends play sounds through one back end (see Audio.h for choosing
// it and for the audio log):
//   EffectPlayer  short effects: path, loop, pitch, pan, gain; effect ids; stop one or all;
//                 pause and resume all (this header)
//   AudioEngine   numbered tracks with their own volume, pause, resume, stop and state
//                 (AudioEngine.h)
// Files are decoded once per path and kept for the run (SoundDecoder.h). A path that is
// missing or does not decode plays nothing: -1 and one logged line per path. Depends on base,
// the file lookup and the director's frame count (for the log). Never draws, never blocks on
// the device; engine thread only.
#pragma once

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoicePool.h"

namespace gx {

class EffectPlayer {
public:
    // At most this many effects play at once; another one ends the oldest that does not loop.
    static constexpr size_t kMaxVoices = 32;

    // The player of the program's EngineServices (see engine/base/Installed.h).
    static EffectPlayer* getInstance();

    // Decodes the file now so that its first play does not; false when it cannot be decoded.
    bool preloadEffect(const std::string& path);
    // Starts the effect and returns its id (from 1, never reused in a run), or -1. Pitch is the
    // playback rate (0.5 an octave down, 2 an octave up; kept within 0.01..100, 1 when not a
    // number), pan -1 (left) .. 1 (right) (0 when not a number), gain 0..1 scales it (0 when
    // not a number).
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    // Ends that effect; nothing for -1, an ended one or one never started.
    void stopEffect(int id);
    void stopAllEffects();
    // Pauses every playing effect; effects started afterwards play.
    void pauseAllEffects();
    // Resumes every paused effect.
    void resumeAllEffects();
    // Playing, Paused, Stopped (ended) or Unknown (never handed out).
    AudioState getEffectState(int id);

private:
    friend class EngineServices;
    EffectPlayer() = default;
    VoicePool _voices{AudioChannel::Effects, kMaxVoices};
};

}  // namespace gx
