// Internal to engine/audio: what the reopening back end asks of the sound system outside the
// device it plays on: which device is the system's default now, and a back end on that device.
// OpenAlDeviceProbe is the real one; tests stand in for it to play through device changes
// without hardware. Engine thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace gx {

class DeviceProbe {
public:
    virtual ~DeviceProbe() = default;

    // The name of the system's default output device as last seen; "" while it is not known.
    // Cheap: it never waits on the sound system.
    virtual std::string defaultDevice() = 0;
    // A new back end on the default device, owned by the caller; null, with the reason in
    // `error`, when none opens.
    virtual std::unique_ptr<AudioBackend> openDefault(std::string* error) = 0;
};

}  // namespace gx
