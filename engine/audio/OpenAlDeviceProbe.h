// Internal to engine/audio: the device probe on OpenAL Soft. The default device is read on a
// worker thread, because asking for it makes OpenAL enumerate the devices anew (a round trip
// to the sound server): each call returns the answer of the previous query and starts the
// next, so the engine thread never waits. The default opens through OpenAlBackend. Engine
// thread only; its destructor waits for a query under way.
#pragma once

#include <future>
#include <string>

#include "engine/audio/DeviceProbe.h"

namespace gx {

class OpenAlDeviceProbe : public DeviceProbe {
public:
    std::string defaultDevice() override;
    std::unique_ptr<AudioBackend> openDefault(std::string* error) override;

private:
    std::future<std::string> _query;
    std::string _lastAnswer;
};

}  // namespace gx
