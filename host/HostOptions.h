// HostOptions: how the desktop host behaves, settable for tests and demos from the game's
// command line (which reads and checks the values): which ads are ready, how a rewarded video
// ends, which packages count as installed, where the bridge log goes, and whether the run is
// headless (then interstitials, house ads, alerts and leaderboard views close themselves after
// a second). Plain data, no failure of its own.
#pragma once

#include <string>
#include <vector>

namespace host {

struct HostOptions {
    enum class RewardEnd { Complete, Early };

    // "--host-ads ready|none": whether banners, interstitials, videos, house and native ads
    // are served at all.
    bool adsReady = true;
    // "--host-reward complete|early": a video plays to its end and closes by itself, or
    // closes itself after one second (not watched to the end).
    RewardEnd rewardEnd = RewardEnd::Complete;
    // "--host-installed PKG,...": the packages isAppInstalled answers true for.
    std::vector<std::string> installedPackages;
    // "--bridge-log FILE": one JSON object per line for every message and direct query.
    std::string bridgeLogPath;
    // No window (the game's --headless): overlays that wait for a tap close themselves.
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
