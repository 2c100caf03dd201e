/*
 * Recognises the desktop host's options and stores their values. Each value is checked before it
 * is stored, so a refused one leaves the earlier setting in place. The option names appear in the
 * recogniser, in the parser and in the help text, and the three must be changed together.
 */
#include "host/HostOptions.h"

namespace host {

bool HostOptions::isHostOption(std::string_view name) {
    return name == "--host-ads" || name == "--host-reward" || name == "--host-installed" || name == "--bridge-log";
}

bool HostOptions::apply(std::string_view name, std::string_view value, std::string& error) {
    if (name == "--host-ads") {
        if (value != "ready" && value != "none") {
            error = "--host-ads takes ready or none";
            return false;
        }
        adsReady = value == "ready";
        return true;
    }
    if (name == "--host-reward") {
        if (value != "complete" && value != "early") {
            error = "--host-reward takes complete or early";
            return false;
        }
        rewardEnd = value == "complete" ? RewardEnd::Complete : RewardEnd::Early;
        return true;
    }
    if (name == "--host-installed") {
        // A repeated option replaces the earlier list instead of adding to it; an empty value
        // leaves no packages.
        installedPackages.clear();
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string_view::npos) comma = value.size();
            // Empty items are dropped: "a,,b" gives "a" from 0 to 1, nothing at 2 and "b" from 3
            // to 4, after which start is 5 and the loop ends. Spaces are kept.
            if (comma > start) installedPackages.emplace_back(value.substr(start, comma - start));
            start = comma + 1;
        }
        return true;
    }
    if (name == "--bridge-log") {
        if (value.empty()) {
            error = "--bridge-log takes a file name";
            return false;
        }
        bridgeLogPath = value;
        return true;
    }
    error = "not an option of the host: " + std::string(name);
    return false;
}

const char* HostOptions::help() {
    return "  --host-ads ready|none        whether the desktop host serves ads (default ready)\n"
           "  --host-reward complete|early how a rewarded video ends (default complete)\n"
           "  --host-installed PKG,...     packages that count as installed\n"
           "  --bridge-log FILE            one JSON line per bridge message and direct query\n";
}

}  // namespace host
