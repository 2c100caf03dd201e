// HostSettings: the desktop host's own stored settings, the choices made in its settings overlay,
// kept apart from the game's stored settings as one JSON object in the writable folder
// ("host_settings.json"):
//   {"showInterstitials": B, "showRewardedVideos": B, "effectsVolume": PERCENT}
// A key is there once the player has chosen it; until then the run's default holds, and with
// nothing chosen no file is written at all. Read on first use; every change is written at once,
// atomically. A file that is corrupt or cannot be read is kept aside (".corrupt") with one logged
// line and nothing counts as chosen; members of another type, or a volume outside 0..100, count
// as not chosen. Members it does not know are kept. Engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/HostJson.h"
#include "host/HostOptions.h"

namespace host {

class HostSettings {
public:
    static constexpr const char* kFileName = "host_settings.json";
    static constexpr const char* kShowInterstitials = "showInterstitials";
    static constexpr const char* kShowRewardedVideos = "showRewardedVideos";
    static constexpr const char* kEffectsVolume = "effectsVolume";
    // A settings file larger than this is not read (kept aside): three keys take a few dozen bytes.
    static constexpr size_t kMaxFileBytes = size_t{64} << 10;

    // The settings kept in that folder (the writable folder, ending in "/" or empty), read when
    // first needed.
    static HostSettings inFolder(const std::string& folder);
    explicit HostSettings(std::string path) : _path(std::move(path)) {}

    // The stored choice; none when never made.
    std::optional<bool> getSwitch(const char* key);
    void setSwitch(const char* key, bool on);
    // Percent, 0..100; none when never chosen.
    std::optional<int> getPercent(const char* key);
    void setPercent(const char* key, int percent);

    // Fills the ad switches the options leave open: the stored choice, else the default
    // (interstitials as `interstitialsByDefault` says, videos on).
    void resolveAdSwitches(HostOptions& options);

    const std::string& path() const { return _path; }

private:
    const JsonValue* find(const char* key);
    void set(const char* key, JsonValue value);
    void load();
    void save();

    std::string _path;
    bool _loaded = false;
    bool _writeFailing = false;  // the last save failed (already logged)
    bool _savesOff = false;      // the file could be neither read nor kept aside
    std::map<std::string, JsonValue> _values;
};

}  // namespace host
