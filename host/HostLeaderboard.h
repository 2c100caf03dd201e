// HostLeaderboard: the desktop's local leaderboard and achievements, kept as one JSON file in
// the writable folder: {"scores": {BOARD: BEST, ...}, "achievements": [NAME, ...]}. Read on
// first use; every change is written atomically. A corrupt file, or one that cannot be read, is
// kept aside (".corrupt") with one logged line and the boards start empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

class HostLeaderboard {
public:
    // A leaderboard file larger than this cannot be read (kept aside, the boards start empty):
    // a few boards and achievements take a few kilobytes.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    // `path` is read when first needed, so that the writable folder may be set later.
    explicit HostLeaderboard(std::string path) : _path(std::move(path)) {}

    // Keeps the better of the stored and the new score; true when the new one is better.
    bool submit(const std::string& board, int64_t score);
    // True when the achievement was not unlocked before.
    bool unlock(const std::string& achievement);
    // The best score of each board, by board name.
    const std::map<std::string, int64_t>& scores();
    // In the order they were unlocked.
    const std::vector<std::string>& achievements();
    const std::string& path() const { return _path; }

private:
    void load();
    void save();
    // Moves the file that cannot be used out of the way, so that no save overwrites it; when it
    // cannot be moved, saves are off. One logged line either way.
    void keepAside(const char* fault, const std::string& why);

    std::string _path;
    bool _loaded = false;
    bool _writeFailing = false;  // the last save failed (already logged)
    bool _savesOff = false;      // the file could be neither read nor kept aside
    std::map<std::string, int64_t> _scores;
    std::vector<std::string> _achievements;
};

}  // namespace host
