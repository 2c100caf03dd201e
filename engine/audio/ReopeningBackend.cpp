/*
 * Forwards voice calls to the back end in use and keeps beside it a record of the looping voices,
 * enough to start them again elsewhere. poll() asks the watcher whether a move is due; a move
 * replaces the back end and replays the record into it. Changes to a loop must therefore reach
 * both the back end and the record, or a move would bring back an old gain or pause.
 */
#include "engine/audio/ReopeningBackend.h"

#include "engine/audio/RecordingBackend.h"
#include "engine/base/Log.h"

namespace gx {

// The watcher is given the member, because the parameter has been moved from by then. This relies
// on _probe being declared before _watcher.
ReopeningBackend::ReopeningBackend(std::unique_ptr<AudioBackend> device, std::unique_ptr<DeviceProbe> probe)
    : _probe(std::move(probe)), _watcher(*_probe), _device(std::move(device)) {}

bool ReopeningBackend::start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
                             const VoiceParams& params) {
    if (!_device->start(channel, id, sound, params)) return false;
    // Recorded only once the back end has taken the voice, so a refused start is not brought back
    // by a later move.
    if (params.loop) _loops[{channel, id}] = Loop{sound, params, false};
    return true;
}

void ReopeningBackend::stop(AudioChannel channel, int id) {
    _device->stop(channel, id);
    _loops.erase({channel, id});
}

void ReopeningBackend::pause(AudioChannel channel, int id) {
    _device->pause(channel, id);
    if (auto it = _loops.find({channel, id}); it != _loops.end()) it->second.paused = true;
}

void ReopeningBackend::resume(AudioChannel channel, int id) {
    _device->resume(channel, id);
    if (auto it = _loops.find({channel, id}); it != _loops.end()) it->second.paused = false;
}

void ReopeningBackend::setGain(AudioChannel channel, int id, float gain) {
    _device->setGain(channel, id, gain);
    if (auto it = _loops.find({channel, id}); it != _loops.end()) it->second.params.gain = gain;
}

VoiceState ReopeningBackend::state(AudioChannel channel, int id) {
    // A loop never ends by itself; a gone device would report it stopped before the move.
    if (auto it = _loops.find({channel, id}); it != _loops.end())
        return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
    return _device->state(channel, id);
}

void ReopeningBackend::releaseSounds() {
    _device->releaseSounds();
    // Dropping the records also gives up their shared hold on the samples.
    _loops.clear();
}

void ReopeningBackend::poll(Clock::time_point now) {
    // While silent, the watcher is told that the device is lost, whatever the recording back end
    // would answer.
    if (_watcher.moveDue(!_onDevice || _device->isLost(), now)) moveToDefaultDevice();
}

void ReopeningBackend::moveToDefaultDevice() {
    // One device at a time: the old one closes before the new one opens.
    if (_onDevice) _device.reset();
    std::string error;
    std::unique_ptr<AudioBackend> device = _probe->openDefault(&error);
    if (!device) {
        if (!_failureLogged)
            log("audio: the default sound device does not open (%s); sound is silent until it does", error.c_str());
        _failureLogged = true;
        if (!_onDevice) return;  // silent already: its voices play on
        _onDevice = false;
        _device = std::make_unique<RecordingBackend>();
    } else {
        log("audio: the sound device changed; sound plays on the default device");
        _failureLogged = false;
        _onDevice = true;
        _device = std::move(device);
        _watcher.deviceOpened();
    }
    // Reached after a successful open and after the first fall into silence. Repeated failures
    // return earlier, since the recording back end already holds the loops.
    restartLoops();
}

void ReopeningBackend::restartLoops() {
    for (auto it = _loops.begin(); it != _loops.end();) {
        const auto& [key, loop] = *it;
        if (!_device->start(key.first, key.second, loop.sound, loop.params)) {
            // Once forgotten, the loop no longer reads as Playing in state(), which asks the back
            // end instead.
            it = _loops.erase(it);
            continue;
        }
        if (loop.paused) _device->pause(key.first, key.second);
        ++it;
    }
}

}  // namespace gx
