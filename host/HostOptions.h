// HostOptions: how the desktop host behaves, settable for tests and demos from the game's
// command line (which reads and checks the values): which ads are ready, whether the stand-in
// interstitials and rewarded videos show, how a rewarded video ends, which packages count as
// installed, where the bridge log goes, and whether the run is headless (then interstitials,
// house ads, alerts and leaderboard views close themselves after a second). Plain data, no
// failure of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    enum class RewardEnd { Complete, Early };

    // "--host-ads ready|none": whether banners, interstitials, videos, house and native ads
    // are served at all.
    bool adsReady = true;
    // Whether the stand-in interstitials and rewarded videos show at the start of the run (off:
    // the host answers that none is ready); the settings overlay may change them afterwards.
    // "--host-interstitials on|off", "--host-videos on|off"; none: the choice stored by the
    // settings overlay, else the defaults below (HostSettings::resolveAdSwitches).
    std::optional<bool> showInterstitials;
    std::optional<bool> showRewardedVideos;
    // Interstitials show by default headless and in tests, where runs rely on them; in a window
    // they do not, since a stand-in ad there only interrupts the player. Videos always do: the
    // player asks for each one.
    bool interstitialsByDefault = true;
    // "--host-reward complete|early": a video plays to its end and closes by itself, or
    // closes itself after one second (not watched to the end).
    RewardEnd rewardEnd = RewardEnd::Complete;
    // "--host-installed PKG,...": the packages isAppInstalled answers true for.
    std::vector<std::string> installedPackages;
    // "--bridge-log FILE": one JSON object per line for every message and direct query.
    std::string bridgeLogPath;
    // No window (the game's --headless): overlays that wait for a tap close themselves. Where they
    // wait for the player, the host's settings button shows.
    bool headless = false;
    // The answers of the network and sign-in queries, and the device id ("" derives one from
    // the machine id).
    bool networkAvailable = true;
    bool loggedIn = false;
    std::string deviceId;
    // What a video watched to the end pays, as reported to the game.
    int rewardValue = 1;
};

}  // namespace host
