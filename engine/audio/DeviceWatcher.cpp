/*
 * Limits how often the default device is looked up and compares its name with the one first seen
 * after opening.
 */
#include "engine/audio/DeviceWatcher.h"

namespace gx {

bool DeviceWatcher::moveDue(bool lost, Clock::time_point now) {
    if (_lastPoll && now - *_lastPoll < kPollInterval) return false;
    _lastPoll = now;
    if (lost) return true;
    const std::string current = _probe.defaultDevice();
    if (current.empty()) return false;
    // This first known name becomes the baseline, not a change.
    if (_openedOn.empty()) {
        _openedOn = current;
        return false;
    }
    return current != _openedOn;
}

}  // namespace gx
