// The OpenAL back end: plays voices on a sound device through OpenAL Soft. Each decoded sound
// becomes one mono buffer the first time it plays; each voice is one source placed on the
// listener's unit circle by its pan (so -1 is hard left and 1 hard right) with no distance
// attenuation; sources are reused once their voice has ended. The device's disappearance is
// seen through OpenAL's disconnect extension. Engine thread only (OpenAL mixes on its own).
#pragma once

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
    // Enough sources for both front ends' voice limits.
    static constexpr size_t kMaxSources = 64;

    // Opens the named device ("" for the default one) and makes its context current; null, with
    // the reason in `error`, when there is none.
    static std::unique_ptr<OpenAlBackend> open(const std::string& deviceName, std::string* error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool start(AudioChannel channel, int id, const SoundData& sound, const VoiceParams& params) override;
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

    // The buffer holding the sound, made on first use; 0 when OpenAL refused it.
    unsigned bufferFor(const SoundData& sound);
    // A source with no voice on it; 0 when every one is busy and no more can be made.
    unsigned freeSource();
    // Takes the voice off its source and keeps the source for reuse.
    void releaseVoice(std::map<Key, unsigned>::iterator voice);

    ALCdevice_struct* _device;
    ALCcontext_struct* _context;
    bool _canSeeDisconnect = false;
    bool _lost = false;
    std::map<unsigned, unsigned> _buffers;  // sound serial -> buffer
    std::map<Key, unsigned> _voices;        // voice -> source
    std::vector<unsigned> _idleSources;
    size_t _sourceCount = 0;
};

}  // namespace gx
