// The back end for play on the default device that follows it: it plays through a device back
// end and, when its watcher says so (the device went away, or another device became the
// default), closes it and opens the default device anew through the probe. The looping voices
// that were playing or paused are started again on the new device under the same ids, at their
// pitch, pan and latest gain, and paused ones stay paused, so the front ends and the game (its
// music id, its sound and music switches) see nothing change. One-shot voices are not
// restarted: they read Stopped once the device has changed.
//
// When no device opens, it plays silently through a recording back end, logs one line, and
// tries again at every poll of the watcher; the next device that opens gets the loops,
// including those started while silent. Owns its device back end and its probe. Engine thread
// only; `poll` is called once a frame.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/DeviceProbe.h"
#include "engine/audio/DeviceWatcher.h"

namespace gx {

class ReopeningBackend : public AudioBackend {
public:
    using Clock = DeviceWatcher::Clock;

    // Plays on `device`, which `probe` opened on the default device.
    ReopeningBackend(std::unique_ptr<AudioBackend> device, std::unique_ptr<DeviceProbe> probe);

    bool start(AudioChannel channel, int id, const std::shared_ptr<const SoundData>& sound,
               const VoiceParams& params) override;
    void stop(AudioChannel channel, int id) override;
    void pause(AudioChannel channel, int id) override;
    void resume(AudioChannel channel, int id) override;
    void setGain(AudioChannel channel, int id, float gain) override;
    // A loop reads Playing or Paused until it is stopped, also while the device is gone and
    // the move to the next one is not done yet.
    VoiceState state(AudioChannel channel, int id) override;
    void releaseSounds() override;

    // Moves to the default device when the watcher finds it due at `now`.
    void poll(Clock::time_point now);
    // False while no device is open and sound is silent.
    bool playsOnDevice() const { return _onDevice; }

private:
    using Key = std::pair<AudioChannel, int>;
    struct Loop {
        std::shared_ptr<const SoundData> sound;
        VoiceParams params;
        bool paused = false;
    };

    // Closes the device in use and opens the default one (or stays silent), then restarts the
    // loops on whatever plays next.
    void moveToDefaultDevice();
    // Starts every kept loop on the back end in use; loops that do not start are forgotten.
    void restartLoops();

    std::unique_ptr<DeviceProbe> _probe;
    DeviceWatcher _watcher;
    std::unique_ptr<AudioBackend> _device;  // the device, or a recording back end while none opens
    bool _onDevice = true;
    bool _failureLogged = false;  // one line for a run of failed opens
    std::map<Key, Loop> _loops;
};

}  // namespace gx
