/*
 * Keeps choices in a map that is filled from a JSON file at the first lookup or change and written
 * back whole after each change. Getters go through find() and setters through set(); both call
 * load() first, so callers need no set-up step. A value of the wrong kind reads as no choice,
 * leaving the default to the caller.
 */
#include "host/HostSettings.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"

namespace host {

HostSettings HostSettings::inFolder(const std::string& folder) { return HostSettings(folder + kFileName); }

std::optional<bool> HostSettings::getSwitch(const char* key) {
    const JsonValue* value = find(key);
    if (!value || value->kind() != JsonValue::Kind::Bool) return std::nullopt;
    return value->asBool();
}

void HostSettings::setSwitch(const char* key, bool on) { set(key, JsonValue::boolean(on)); }

std::optional<int> HostSettings::getPercent(const char* key) {
    const JsonValue* value = find(key);
    if (!value || value->kind() != JsonValue::Kind::Integer || value->asInteger() < 0 || value->asInteger() > 100)
        return std::nullopt;
    return static_cast<int>(value->asInteger());
}

void HostSettings::setPercent(const char* key, int percent) { set(key, JsonValue::integer(percent)); }

// An option already set wins over the stored choice, and the result is not saved: false in the
// options and true in the file gives false.
void HostSettings::resolveAdSwitches(HostOptions& options) {
    if (!options.showInterstitials)
        options.showInterstitials = getSwitch(kShowInterstitials).value_or(options.interstitialsByDefault);
    if (!options.showRewardedVideos) options.showRewardedVideos = getSwitch(kShowRewardedVideos).value_or(true);
}

const JsonValue* HostSettings::find(const char* key) {
    load();
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void HostSettings::set(const char* key, JsonValue value) {
    // Needed before the change: save() writes the whole map, so without it the file's other
    // members would be lost.
    load();
    _values[key] = std::move(value);
    save();
}

void HostSettings::load() {
    if (_loaded) return;
    // Set before the read, so that a failed load is not tried again at each lookup.
    _loaded = true;
    std::string text;
    std::string fault;
    if (!gx::readRegularFile(_path, text, kMaxFileBytes)) {
        // No file yet (or no folder): nothing chosen. One that is there but cannot be read is not
        // saved over.
        if (errno == ENOENT || errno == ENOTDIR) return;
        fault = std::strerror(errno);
    } else {
        JsonValue root;
        if (parseJson(text, root, fault) && root.isObject()) {
            for (const auto& [key, value] : root.members()) _values[key] = value;
            return;
        }
        if (fault.empty()) fault = "not a JSON object";
    }
    if (!gx::keepAside(_path).empty()) {
        gx::log("host: the settings file %s cannot be used (%s); kept aside, nothing chosen", _path.c_str(),
                fault.c_str());
        return;
    }
    // Choices still work from _values for this run, but save() now returns early and leaves the
    // file alone.
    _savesOff = true;
    gx::log("host: the settings file %s cannot be used (%s) nor kept aside; choices are not saved", _path.c_str(),
            fault.c_str());
}

void HostSettings::save() {
    if (_savesOff) return;
    JsonValue root = JsonValue::object();
    for (const auto& [key, value] : _values) root.set(key, value);
    // One line per outage: a folder that cannot be written fails every save the same way.
    const bool written = gx::writeFileAtomically(_path, writeJson(root) + "\n");
    if (!written && !_writeFailing) gx::log("host: cannot write the settings file %s", _path.c_str());
    // A successful save clears the flag, so the next outage is logged again.
    _writeFailing = !written;
}

}  // namespace host
