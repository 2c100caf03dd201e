// The OpenAL back end: plays voices on a sound device through OpenAL Soft. Each decoded sound
// becomes a mono buffer the first time it plays (one for single plays, one for loops); each voice
// is one source placed on the listener's unit circle by its pan (so -1 is hard left and 1 hard
// right) with no distance attenuation; sources are reused once their voice has ended. The
// device's disappearance is seen through OpenAL's disconnect extension. Engine thread only
// (OpenAL mixes on its own).
//
// No click at a start or a stop: every buffer begins with a fade-in of kRampSeconds (a looping
// buffer loops, through OpenAL's loop points, over the whole sound without that fade), and a
// stopped voice is taken to silence by OpenAL's gain smoothing before its source stops. The
// voice counts as stopped at once; only its source stays busy for the fade-out.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace gx {

class OpenAlBackend : public AudioBackend {
public:
    // Enough sources for both front ends' voice limits and the voices still fading out.
    static constexpr size_t kMaxSources = 64;
    // Length of the fade-in at the start of every buffer: short enough not to be heard as one.
    static constexpr double kRampSeconds = 0.005;

    // Opens the named device ("" for the default one) and makes its context current; null, with
    // the reason in `error`, when there is none.
    static std::unique_ptr<OpenAlBackend> open(const std::string& deviceName, std::string* error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
               const VoiceParams& params) override;
    void stop(AudioChannel channel, int id) override;
    void pause(AudioChannel channel, int id) override;
    void resume(AudioChannel channel, int id) override;
    void setGain(AudioChannel channel, int id, float gain) override;
    VoiceState state(AudioChannel channel, int id) override;
    void releaseSounds() override;
    bool isLost() override;

private:
    OpenAlBackend(ALCdevice_struct* device, ALCcontext_struct* context);
    using Key = std::pair<AudioChannel, int>;

    using Clock = std::chrono::steady_clock;
    struct FadingSource {
        unsigned source;
        Clock::time_point silentAt;  // when OpenAL has surely mixed the fade to silence
    };

    // The buffer holding the sound for single plays or for loops, made on first use; 0 when
    // OpenAL refused it.
    unsigned bufferFor(const SoundData& sound, bool loop);
    // A source with no voice on it; 0 when every one is busy and no more can be made.
    unsigned freeSource();
    // Takes the voice off its source at once and keeps the source for reuse.
    void releaseVoice(std::map<Key, unsigned>::iterator voice);
    // Takes the voice off its source, which fades to silence and is reused after that.
    void fadeOutVoice(std::map<Key, unsigned>::iterator voice);
    // Stops the source, empties it and keeps it for reuse.
    void recycleSource(unsigned source);
    // Recycles the fading sources that have become silent (all of them when `all`).
    void recycleFadedSources(bool all);

    ALCdevice_struct* _device;
    ALCcontext_struct* _context;
    bool _canSeeDisconnect = false;
    bool _hasLoopPoints = false;
    bool _lost = false;
    Clock::duration _fadeOutTime{};
    std::map<std::pair<unsigned, bool>, unsigned> _buffers;  // (sound serial, loop) -> buffer
    std::map<Key, unsigned> _voices;                         // voice -> source
    std::vector<FadingSource> _fadingSources;
    std::vector<unsigned> _idleSources;
    size_t _sourceCount = 0;
};

}  // namespace gx
