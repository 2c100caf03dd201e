// Stand-ins for a sound device and the system around it, for playing through device changes
// without hardware: a device back end that can be unplugged, and a probe whose default device
// and whose opens the test decides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/DeviceProbe.h"
#include "engine/audio/RecordingBackend.h"

namespace gxtest {

// Keeps voices as the recording back end does and every start it was given. Unplugged, it
// reports every voice stopped, as a real device does once it has gone.
class StandInDevice : public gx::RecordingBackend {
public:
    struct Start {
        gx::AudioChannel channel;
        int id;
        gx::VoiceParams params;
    };

    bool start(gx::AudioChannel channel, int id, const std::shared_ptr<const gx::SoundData>& sound,
               const gx::VoiceParams& params) override {
        starts.push_back({channel, id, params});
        return gx::RecordingBackend::start(channel, id, sound, params);
    }
    gx::VoiceState state(gx::AudioChannel channel, int id) override {
        return unplugged ? gx::VoiceState::Stopped : gx::RecordingBackend::state(channel, id);
    }
    bool isLost() override { return unplugged; }

    std::vector<Start> starts;
    bool unplugged = false;
};

class StandInProbe : public gx::DeviceProbe {
public:
    std::string defaultDevice() override {
        ++defaultQueries;
        return defaultName;
    }
    std::unique_ptr<gx::AudioBackend> openDefault(std::string* error) override {
        ++opens;
        if (!opensSucceed) {
            *error = "no device here";
            return nullptr;
        }
        auto device = std::make_unique<StandInDevice>();
        latest = device.get();
        return device;
    }

    std::string defaultName = "speakers";
    bool opensSucceed = true;
    int opens = 0;
    int defaultQueries = 0;
    StandInDevice* latest = nullptr;  // the device opened last; owned by the reopening back end
};

}  // namespace gxtest
