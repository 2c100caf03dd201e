// The files of one folder of the data folder kept in memory, so that a busy server neither
// resolves a name nor reads a file per request. Shared by every serving thread (one mutex).
//
// Policy. A name is checked (no absolute path, no ".." part, no NUL, links followed and kept
// inside the folder; see resolveInside) the first time it is asked for and again at the first
// request after `recheckAfter` has passed since its last check. A check that finds the file
// gone, moved outside the folder or no longer a file forgets it (404 from then on); one that
// finds another size, modification time or inode reads it again. So a changed file is served
// at most `recheckAfter` late, and never from outside the folder. Only files that exist are
// kept: a miss costs a resolution every time but no memory.
//
// Limits. Files up to `maxFileBytes` are kept while the sum stays under `maxTotalBytes` and the
// number of names under `maxNames` (names through links to the same file count apart); beyond
// that they are read per request (up to `maxFileBytes`) or, larger, left for the caller to send
// from its path.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gyrolume_server {

struct FileCacheLimits {
    std::size_t maxFileBytes = 1 << 20;
    std::size_t maxTotalBytes = 64 << 20;
    std::size_t maxNames = 4096;
    std::chrono::milliseconds recheckAfter{1000};
};

class FileCache {
public:
    struct Found {
        std::shared_ptr<const std::string> bytes;  // the content; empty for a file over maxFileBytes
        std::filesystem::path path;                // where the file really is; empty when not found
        std::size_t size = 0;
        explicit operator bool() const { return !path.empty(); }
    };

    explicit FileCache(std::filesystem::path root, FileCacheLimits limits = {});

    // The file under the root named by `name`; an empty Found when there is none.
    Found find(const std::string& name);
    // The whole file, or null when it cannot be read or is not `size` bytes long (it is being
    // written): a partial file is never served.
    static std::shared_ptr<const std::string> readWhole(const std::filesystem::path& path, std::size_t size);
    // Bytes held in memory now, for the limits and for tests.
    std::size_t keptBytes() const;

private:
    struct Entry {
        Found found;
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t modifiedNs = 0;
        std::chrono::steady_clock::time_point checkedAt;
    };

    Found check(const std::string& key, const std::string& name);
    void forget(const std::string& key);
    void keep(const std::string& key, const Entry& entry);

    std::filesystem::path _root;
    FileCacheLimits _limits;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::size_t _keptBytes = 0;
};

}  // namespace gyrolume_server
