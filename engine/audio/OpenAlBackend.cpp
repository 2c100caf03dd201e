#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace gx {

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(const std::string& deviceName, std::string* error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        if (error) *error = deviceName.empty() ? "no sound device opens" : "the device \"" + deviceName + "\" does not open";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "the sound device gives no context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {
    _canSeeDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
    alListenerf(AL_GAIN, 1.f);
}

OpenAlBackend::~OpenAlBackend() {
    releaseSounds();
    for (unsigned source : _idleSources) {
        ALuint name = source;
        alDeleteSources(1, &name);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

unsigned OpenAlBackend::bufferFor(const SoundData& sound) {
    if (auto it = _buffers.find(sound.serial); it != _buffers.end()) return it->second;
    const size_t bytes = sound.samples.size() * sizeof(int16_t);
    if (bytes > static_cast<size_t>(INT_MAX)) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(), static_cast<ALsizei>(bytes), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffers[sound.serial] = buffer;
    return buffer;
}

void OpenAlBackend::releaseVoice(std::map<Key, unsigned>::iterator voice) {
    const ALuint source = voice->second;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    _idleSources.push_back(source);
    _voices.erase(voice);
}

unsigned OpenAlBackend::freeSource() {
    if (_idleSources.empty()) {
        // Take back the sources of voices that have ended on their own.
        for (auto it = _voices.begin(); it != _voices.end();) {
            ALint playing = AL_STOPPED;
            alGetSourcei(it->second, AL_SOURCE_STATE, &playing);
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

bool OpenAlBackend::start(AudioChannel channel, int id, const SoundData& sound, const VoiceParams& params) {
    const ALuint buffer = bufferFor(sound);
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
    if (auto it = _voices.find({channel, id}); it != _voices.end()) releaseVoice(it);
}

void OpenAlBackend::pause(AudioChannel channel, int id) {
    if (auto it = _voices.find({channel, id}); it != _voices.end()) alSourcePause(it->second);
}

void OpenAlBackend::resume(AudioChannel channel, int id) {
    auto it = _voices.find({channel, id});
    if (it == _voices.end()) return;
    ALint playing = AL_STOPPED;
    alGetSourcei(it->second, AL_SOURCE_STATE, &playing);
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
    releaseVoice(it);
    return VoiceState::Stopped;
}

void OpenAlBackend::releaseSounds() {
    while (!_voices.empty()) releaseVoice(_voices.begin());
    for (auto& [serial, buffer] : _buffers) {
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
    }
    _buffers.clear();
}

bool OpenAlBackend::isLost() {
    if (_lost || !_canSeeDisconnect) return _lost;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(_device, ALC_CONNECTED, 1, &connected);
    _lost = connected == ALC_FALSE;
    return _lost;
}

}  // namespace gx
