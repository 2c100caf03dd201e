// HostOptions: how the desktop host behaves, settable for tests and demos from the game's
// command line: which ads are ready, how a rewarded video ends, which packages count as
// installed, where the bridge log goes, and whether the run is headless (then interstitials,
// house ads, alerts and leaderboard views close themselves after a second).
#pragma once

#include <string>
#include <string_view>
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

    // True for the option names above that take a value ("--host-ads", ...).
    static bool isHostOption(std::string_view name);
    // Applies one of them; false with the reason in `error` for a value it does not take.
    bool apply(std::string_view name, std::string_view value, std::string& error);
    // The help lines of these options.
    static const char* help();
};

}  // namespace host
