/*
 * Keeps the best score of each board and the unlocked achievements in memory, backed by a JSON
 * file. The public calls that touch this data first run load, which does its work once; a change
 * is then followed by a save of the complete state. A file that cannot be used is moved aside, and
 * if that fails saving is switched off, so the old data is not overwritten while the boards go on
 * working in memory.
 */
#include "host/HostLeaderboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "host/HostJson.h"

namespace host {

bool HostLeaderboard::submit(const std::string& board, int64_t score) {
    load();
    auto it = _scores.find(board);
    // An equal score is no improvement: with 500 stored, 500 returns false and writes nothing. The
    // first score of a board is taken whatever its value, even 0 or below.
    if (it != _scores.end() && it->second >= score) return false;
    _scores[board] = score;
    save();
    // Reports the new best, not the outcome of the save.
    return true;
}

bool HostLeaderboard::unlock(const std::string& achievement) {
    load();
    if (std::find(_achievements.begin(), _achievements.end(), achievement) != _achievements.end()) return false;
    _achievements.push_back(achievement);
    save();
    return true;
}

const std::map<std::string, int64_t>& HostLeaderboard::scores() {
    load();
    return _scores;
}

const std::vector<std::string>& HostLeaderboard::achievements() {
    load();
    return _achievements;
}

void HostLeaderboard::load() {
    if (_loaded) return;
    // Set before the read, so that a failed load is not tried again by the next call.
    _loaded = true;
    std::string text;
    if (!gx::readRegularFile(_path, text, kMaxFileBytes)) {
        // No file yet (or no folder): empty boards. One that is there but cannot be read is not
        // saved over.
        if (errno != ENOENT && errno != ENOTDIR) keepAside("cannot be read", std::strerror(errno));
        return;
    }
    JsonValue root;
    std::string error;
    bool ok = parseJson(text, root, error) && root.isObject();
    const JsonValue* scores = ok ? root.find("scores") : nullptr;
    const JsonValue* achievements = ok ? root.find("achievements") : nullptr;
    // Both parts must be present and of the right kind, or the whole file is kept aside.
    ok = ok && scores && scores->isObject() && achievements && achievements->kind() == JsonValue::Kind::Array;
    if (ok) {
        // Entries of another kind are skipped, so a best of 12.5 is dropped here and is absent
        // from the next save.
        for (const auto& [board, best] : scores->members())
            if (best.kind() == JsonValue::Kind::Integer) _scores[board] = best.asInteger();
        for (const auto& name : achievements->elements())
            if (name.isString()) _achievements.push_back(name.asString());
        return;
    }
    // An empty error means that the text was valid JSON but not laid out as expected.
    keepAside("is corrupt", error.empty() ? "unexpected layout" : error);
}

void HostLeaderboard::keepAside(const char* fault, const std::string& why) {
    // An empty result means the file could not be moved.
    if (!gx::keepAside(_path).empty()) {
        gx::log("host: the leaderboard file %s %s (%s); kept aside, starting empty", _path.c_str(), fault, why.c_str());
        return;
    }
    _savesOff = true;
    gx::log("host: the leaderboard file %s %s (%s) and cannot be kept aside; scores are not saved", _path.c_str(),
            fault, why.c_str());
}

void HostLeaderboard::save() {
    if (_savesOff) return;
    JsonValue scores = JsonValue::object();
    for (const auto& [board, best] : _scores) scores.set(board, JsonValue::integer(best));
    JsonValue achievements = JsonValue::array();
    for (const auto& name : _achievements) achievements.push(JsonValue::string(name));
    JsonValue root = JsonValue::object();
    root.set("scores", std::move(scores));
    root.set("achievements", std::move(achievements));
    // One line per outage: a folder that cannot be written fails every save the same way.
    const bool written = gx::writeFileAtomically(_path, writeJson(root) + "\n");
    if (!written && !_writeFailing) gx::log("host: cannot write the leaderboard file %s", _path.c_str());
    // A save that succeeds clears the flag, so a later outage is logged again.
    _writeFailing = !written;
}

}  // namespace host
