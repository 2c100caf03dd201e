#include "engine/audio/OpenAlBackend.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/OpenAlExtensions.h"

namespace gx {

namespace {

// The updates OpenAL may take to mix a gain change to its end: the one it has started, the one
// that fades, and one to spare.
constexpr int kFadeOutUpdates = 3;
// Stands in when the device reports no refresh rate; three updates at 50 Hz give a fade time of 60
// ms.
constexpr int kUsualRefreshHz = 50;

// The sound with its first `ramp` samples faded in from silence. For a loop the first `ramp`
// samples follow again unfaded, so that the region [ramp, size + ramp) is the whole sound
// turned round: it loops seamlessly and the fade is heard only once.
std::vector<int16_t> fadedIn(const std::vector<int16_t>& samples, size_t ramp, bool loop) {
    std::vector<int16_t> out(samples);
    // With 10 samples and a ramp of 4 the result has 14: the loop region 4..14 plays samples 4 to
    // 9 and then 0 to 3 unfaded.
    if (loop) out.insert(out.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(ramp));
    for (size_t i = 0; i < ramp; ++i) out[i] = static_cast<int16_t>(out[i] * (double(i) / double(ramp)));
    return out;
}

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(const std::string& deviceName, std::string* error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        if (error) *error = deviceName.empty() ? "no sound device opens" : "the device \"" + deviceName + "\" does not open";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // A device cannot be closed while it still has a context, so the context goes first.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "the sound device gives no context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

// Needs the context to be current already, since the extension query and the listener calls act on
// the current context.
OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {
    _canSeeDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    _hasLoopPoints = alIsExtensionPresent("AL_SOFT_loop_points") == AL_TRUE;
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    if (refresh <= 0) refresh = kUsualRefreshHz;
    _fadeOutTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        static_cast<double>(kFadeOutUpdates) / refresh));
    alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
    alListenerf(AL_GAIN, 1.f);
}

OpenAlBackend::~OpenAlBackend() {
    // This class's own release: no override runs in a destructor.
    OpenAlBackend::releaseSounds();
    for (unsigned source : _idleSources) {
        ALuint name = source;
        alDeleteSources(1, &name);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

unsigned OpenAlBackend::bufferFor(const SoundData& sound, bool loop) {
    // Looping and one-shot plays of a sound need different samples, so each has its own buffer.
    const std::pair<unsigned, bool> key{sound.serial, loop};
    if (auto it = _buffers.find(key); it != _buffers.end()) return it->second;
    size_t ramp = std::min(sound.samples.size(), static_cast<size_t>(std::lround(sound.sampleRate * kRampSeconds)));
    // A loop without loop points, or one shorter than its fade, plays as it is.
    if (loop && (!_hasLoopPoints || ramp == sound.samples.size())) ramp = 0;
    const std::vector<int16_t> samples = fadedIn(sound.samples, ramp, loop);
    const size_t bytes = samples.size() * sizeof(int16_t);
    // alBufferData takes its size as a signed int. Returning 0, which is never a valid buffer
    // name, tells start that the sound cannot play.
    if (bytes > static_cast<size_t>(INT_MAX)) return 0;
    // Clears any earlier error, so that the checks below see only those raised from here on.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(bytes), sound.sampleRate);
    if (loop && ramp > 0) {
        // Looping starts after the faded samples, so the fade-in is not repeated on later rounds.
        const ALint points[2] = {static_cast<ALint>(ramp), static_cast<ALint>(samples.size())};
        alBufferiv(buffer, AL_LOOP_POINTS_SOFT, points);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffers[key] = buffer;
    return buffer;
}

void OpenAlBackend::recycleSource(unsigned source) {
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop comes first.
    // Detaching then lets the buffer be deleted later.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    _idleSources.push_back(source);
}

void OpenAlBackend::releaseVoice(std::map<Key, unsigned>::iterator voice) {
    recycleSource(voice->second);
    _voices.erase(voice);
}

void OpenAlBackend::fadeOutVoice(std::map<Key, unsigned>::iterator voice) {
    // OpenAL smooths a gain change over its next mixing update instead of jumping.
    alSourcef(voice->second, AL_GAIN, 0.f);
    // The voice leaves the map at once, so its id reads Stopped while the source is still fading.
    // The source must not be reused before the deadline, or the fade would be cut short with a
    // click.
    _fadingSources.push_back({voice->second, Clock::now() + _fadeOutTime});
    _voices.erase(voice);
}

void OpenAlBackend::recycleFadedSources(bool all) {
    const Clock::time_point now = Clock::now();
    std::erase_if(_fadingSources, [&](const FadingSource& fading) {
        if (!all && fading.silentAt > now) return false;
        recycleSource(fading.source);
        return true;
    });
}

// Tries the cheapest supply first: idle sources, including those whose fade is over, then those of
// ended voices, then a newly created one. Returns 0 when the limit is reached or OpenAL refuses
// another.
unsigned OpenAlBackend::freeSource() {
    recycleFadedSources(false);
    if (_idleSources.empty()) {
        // Take back the sources of voices that have ended on their own.
        for (auto it = _voices.begin(); it != _voices.end();) {
            ALint playing = AL_STOPPED;
            alGetSourcei(it->second, AL_SOURCE_STATE, &playing);
            // Taken before the release, which erases the element and invalidates its iterator.
            auto next = std::next(it);
            if (playing == AL_STOPPED) releaseVoice(it);
            it = next;
        }
    }
    if (_idleSources.empty()) {
        if (_sourceCount >= kMaxSources) return 0;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Counts sources ever created, whether live, fading or idle; recycling one does not change
        // it.
        ++_sourceCount;
        // Pan alone places the voice: relative to the listener and never quieter with distance.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
        return source;
    }
    const unsigned source = _idleSources.back();
    _idleSources.pop_back();
    return source;
}

// The buffer is obtained before the source, so a failure there takes no source off the idle list.
// Every per-voice property is set anew because a recycled source keeps its old values, such as the
// zero gain of a fade. A pan of 0.6 puts the source at x 0.6, z -0.8, one unit from the listener.
bool OpenAlBackend::start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
                           const VoiceParams& params) {
    const ALuint buffer = bufferFor(*sound, params.loop);
    if (!buffer) return false;
    const ALuint source = freeSource();
    if (!source) return false;
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, params.pitch);
    alSourcef(source, AL_GAIN, params.gain);
    // On the unit circle in front of the listener: x is the pan, z the rest of the way round.
    alSource3f(source, AL_POSITION, params.pan, 0.f, -std::sqrt(std::max(0.f, 1.f - params.pan * params.pan)));
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(source, AL_BUFFER, 0);
        _idleSources.push_back(source);
        return false;
    }
    _voices[{channel, id}] = source;
    return true;
}

void OpenAlBackend::stop(AudioChannel channel, int id) {
    if (auto it = _voices.find({channel, id}); it != _voices.end()) fadeOutVoice(it);
}

void OpenAlBackend::pause(AudioChannel channel, int id) {
    if (auto it = _voices.find({channel, id}); it != _voices.end()) alSourcePause(it->second);
}

void OpenAlBackend::resume(AudioChannel channel, int id) {
    auto it = _voices.find({channel, id});
    if (it == _voices.end()) return;
    ALint playing = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &playing);
    // Only a paused source is played, because alSourcePlay on one already playing would restart it
    // from the beginning.
    if (playing == AL_PAUSED) alSourcePlay(it->second);
}

void OpenAlBackend::setGain(AudioChannel channel, int id, float gain) {
    if (auto it = _voices.find({channel, id}); it != _voices.end()) alSourcef(it->second, AL_GAIN, gain);
}

VoiceState OpenAlBackend::state(AudioChannel channel, int id) {
    auto it = _voices.find({channel, id});
    if (it == _voices.end()) return VoiceState::Stopped;
    ALint playing = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &playing);
    if (playing == AL_PLAYING) return VoiceState::Playing;
    if (playing == AL_PAUSED) return VoiceState::Paused;
    // The voice has ended on its own, so its source is freed now; later queries for this id stop
    // at the lookup above.
    releaseVoice(it);
    return VoiceState::Stopped;
}

void OpenAlBackend::releaseSounds() {
    while (!_voices.empty()) releaseVoice(_voices.begin());
    // Fading sources still hold their buffers, and OpenAL does not delete a buffer in use, so they
    // are cut off without waiting for the deadline.
    recycleFadedSources(true);
    for (auto& [serial, buffer] : _buffers) {
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
    }
    _buffers.clear();
}

bool OpenAlBackend::isLost() {
    // A loss is remembered and not asked about again. Without the disconnect extension the answer
    // stays false.
    if (_lost || !_canSeeDisconnect) return _lost;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(_device, ALC_CONNECTED, 1, &connected);
    _lost = connected == ALC_FALSE;
    return _lost;
}

}  // namespace gx
