/*
 * Holds the best scores and unlocked achievements in memory and mirrors them to one JSON file.
 * Submitting, unlocking and reading all go through load() first, which reads the file at most
 * once; a change that counts then rewrites the whole file through save(). Memory leads: a failed
 * write does not undo the change.
 */
#include "host/HostLeaderboard.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "host/HostJson.h"

namespace host {

bool HostLeaderboard::submit(const std::string& board, int64_t score) {
    load();
    auto it = _scores.find(board);
    // An equal score is not better: with 100 stored, 100 returns false without a write and 101
    // replaces it. A board's first score is kept even when it is zero or negative.
    if (it != _scores.end() && it->second >= score) return false;
    _scores[board] = score;
    save();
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
    // Set before reading, so a missing or corrupt file is dealt with once and not on each call.
    _loaded = true;
    std::string text;
    if (!gx::readWholeFile(_path, text)) return;  // no file yet: empty boards
    JsonValue root;
    std::string error;
    bool ok = parseJson(text, root, error) && root.isObject();
    const JsonValue* scores = ok ? root.find("scores") : nullptr;
    const JsonValue* achievements = ok ? root.find("achievements") : nullptr;
    ok = ok && scores && scores->isObject() && achievements && achievements->kind() == JsonValue::Kind::Array;
    if (ok) {
        // Entries of another kind, such as a score of 12.5, are skipped without calling the file
        // corrupt; the next save drops them.
        for (const auto& [board, best] : scores->members())
            if (best.kind() == JsonValue::Kind::Integer) _scores[board] = best.asInteger();
        for (const auto& name : achievements->elements())
            if (name.isString()) _achievements.push_back(name.asString());
        return;
    }
    // Moved away now because the next save() writes to the same path and would replace it.
    std::rename(_path.c_str(), (_path + ".corrupt").c_str());
    gx::log("host: the leaderboard file %s is corrupt (%s); kept aside, starting empty", _path.c_str(),
            error.empty() ? "unexpected layout" : error.c_str());
}

void HostLeaderboard::save() {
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
    // A successful write rearms the message: fail, fail, succeed, fail logs two lines.
    _writeFailing = !written;
}

}  // namespace host
