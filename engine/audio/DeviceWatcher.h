// Internal to engine/audio: tells when the sound output must move to the system's default
// device: the device in use has gone away (or none is open), or another device has become the
// default since it opened. However often it is polled, it asks at most once every
// kPollInterval, so that a change is acted on well within a second without querying the sound
// system every frame. Holds a reference to the probe, which outlives it. Engine thread only.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/audio/DeviceProbe.h"

namespace gx {

class DeviceWatcher {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kPollInterval = std::chrono::milliseconds(250);

    explicit DeviceWatcher(DeviceProbe& probe) : _probe(probe) {}

    // A device has just opened on the default device: later defaults are compared with the
    // first one the probe tells from now on.
    void deviceOpened() { _openedOn.clear(); }
    // True when the output should move to the default device now. `lost`: the device in use is
    // gone or none is open. False between polls (the first poll answers at once).
    bool moveDue(bool lost, Clock::time_point now);

private:
    DeviceProbe& _probe;
    std::optional<Clock::time_point> _lastPoll;
    std::string _openedOn;  // the default device when the output opened; "" until known
};

}  // namespace gx
