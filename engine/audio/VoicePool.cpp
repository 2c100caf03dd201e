/*
 * Hands out voice ids and lists the voices believed live on the back end that Audio supplies. The
 * public calls fetch the back end first and call sync() after it, because fetching may replace the
 * back end, and entries of the old one must not be used on the new one. Nothing reports the end of
 * a voice: makeRoom() and state() notice it by asking.
 */
#include "engine/audio/VoicePool.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

namespace gx {

void VoicePool::sync() {
    if (_generation == Audio::generation()) return;
    _generation = Audio::generation();
    // Only the list is emptied; _nextId runs on, so ids from before the change read Stopped and
    // never name a new voice.
    _live.clear();
}

std::vector<VoicePool::Live>::iterator VoicePool::find(int id) {
    return std::find_if(_live.begin(), _live.end(), [id](const Live& live) { return live.id == id; });
}

void VoicePool::makeRoom(AudioBackend& backend) {
    // Ended voices go first, so that they neither count against the limit nor cost a playing voice
    // its place.
    std::erase_if(_live, [&](const Live& live) { return backend.state(_channel, live.id) == VoiceState::Stopped; });
    if (_live.size() < _maxVoices) return;
    // The list is in start order, so the first match is the oldest. With a limit of 3 and loop 4,
    // one-shot 5 and one-shot 6 live, voice 5 is stopped.
    auto victim = std::find_if(_live.begin(), _live.end(), [](const Live& live) { return !live.loop; });
    if (victim == _live.end()) victim = _live.begin();
    backend.stop(_channel, victim->id);
    _live.erase(victim);
}

int VoicePool::start(const std::string& path, const VoiceParams& params) {
    std::shared_ptr<const SoundData> sound = Audio::sound(path);
    if (!sound) return -1;
    AudioBackend& backend = Audio::backend();  // may fall back to silence first
    sync();
    makeRoom(backend);
    const int id = _nextId;
    if (!backend.start(_channel, id, sound, params)) {
        // insert() reports true only when the path is new to the set, so a sound that fails at
        // every play logs one line.
        if (_failedStarts.insert(path).second) log("audio: no voice could start for \"%s\"", path.c_str());
        return -1;
    }
    // A refused start does not use up the id; the next voice gets it.
    ++_nextId;
    _live.push_back({id, params.loop});
    return id;
}

void VoicePool::stop(int id) {
    AudioBackend& backend = Audio::backend();
    sync();
    auto it = find(id);
    if (it == _live.end()) return;
    backend.stop(_channel, id);
    _live.erase(it);
}

void VoicePool::stopAll() {
    AudioBackend& backend = Audio::backend();
    sync();
    for (const Live& live : _live) backend.stop(_channel, live.id);
    _live.clear();
}

void VoicePool::pause(int id) {
    AudioBackend& backend = Audio::backend();
    sync();
    if (find(id) != _live.end()) backend.pause(_channel, id);
}

void VoicePool::resume(int id) {
    AudioBackend& backend = Audio::backend();
    sync();
    if (find(id) != _live.end()) backend.resume(_channel, id);
}

void VoicePool::pauseAll() {
    AudioBackend& backend = Audio::backend();
    sync();
    for (const Live& live : _live) backend.pause(_channel, live.id);
}

void VoicePool::resumeAll() {
    AudioBackend& backend = Audio::backend();
    sync();
    for (const Live& live : _live) backend.resume(_channel, live.id);
}

void VoicePool::setGain(int id, float gain) {
    AudioBackend& backend = Audio::backend();
    sync();
    if (find(id) != _live.end()) backend.setGain(_channel, id, gain);
}

AudioState VoicePool::state(int id) {
    AudioBackend& backend = Audio::backend();
    sync();
    // With _nextId at 4, ids 1 to 3 have been handed out, so 0 and 4 are Unknown, while 2 reads
    // Stopped once it has left the list.
    if (id < 1 || id >= _nextId) return AudioState::Unknown;
    auto it = find(id);
    if (it == _live.end()) return AudioState::Stopped;
    switch (backend.state(_channel, id)) {
    case VoiceState::Playing: return AudioState::Playing;
    case VoiceState::Paused: return AudioState::Paused;
    case VoiceState::Stopped: break;
    }
    _live.erase(it);
    return AudioState::Stopped;
}

}  // namespace gx
