/*
 * Keeps the default device's name current by polling: a worker asks OpenAL, and a later call
 * collects its answer.
 */
#include "engine/audio/OpenAlDeviceProbe.h"

#include <chrono>

#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/OpenAlExtensions.h"

namespace gx {

namespace {

std::string queryDefaultDevice() {
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    // OpenAL names the default from its last enumeration: enumerating refreshes it.
    alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    const ALCchar* name = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
    return name ? name : "";
}

}  // namespace

std::string OpenAlDeviceProbe::defaultDevice() {
    // The zero wait only tests for completion; get() empties the future, so the check below starts
    // the next query in this same call.
    if (_query.valid() && _query.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        _lastAnswer = _query.get();
    if (!_query.valid()) _query = std::async(std::launch::async, queryDefaultDevice);
    // Empty until a first query has been collected; while one still runs, the earlier name stands.
    return _lastAnswer;
}

std::unique_ptr<AudioBackend> OpenAlDeviceProbe::openDefault(std::string* error) {
    return OpenAlBackend::open("", error);
}

}  // namespace gx
