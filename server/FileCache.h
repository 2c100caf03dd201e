// The files of one folder of the data folder kept in memory, so that a busy server neither
// resolves a name nor reads a file per request. Shared by every serving thread (one mutex).
//
// Policy. A name is checked (no absolute path, no ".." part, no NUL, links followed and kept
// inside the folder; see resolveInside) the first time it is asked for. After that each request
// costs one stat() of the file found, not a resolution: when its device, inode, size or
// modification time differ from what was kept, the name is checked and the file read again, so
// a change is served from the next request on, and a file gone, replaced by a link leading
// outside or under a folder swapped for one answers not found. A file modified less than
// kSettleTime before it was read may yet change within the same tick of the file system's clock
// without its time moving: it is read again at every request until a read comes later than that.
// Only files that exist are kept: a miss costs a resolution every time but no memory.
//
// Limits. Files up to `maxFileBytes` are kept while the sum stays under `maxTotalBytes` and the
// number of names under `maxNames` (names through links to the same file count apart); beyond
// that they are read per request (up to `maxFileBytes`) or, larger, left for the caller to send
// from its path.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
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
};

class FileCache {
public:
    struct Found {
        std::shared_ptr<const std::string> bytes;  // the content; empty for a file over maxFileBytes
        std::filesystem::path path;                // where the file really is; empty when not found
        std::size_t size = 0;
        explicit operator bool() const { return !path.empty(); }
    };

    static constexpr auto kSettleTime = std::chrono::seconds(1);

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
        bool settled = false;  // read at least kSettleTime after its modification
    };

    Found check(const std::string& key, const std::string& name);
    static bool sameFile(const Entry& entry, const struct stat& info);
    void forget(const std::string& key);
    void keep(const std::string& key, const Entry& entry);

    std::filesystem::path _root;
    FileCacheLimits _limits;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, Entry> _entries;
    std::size_t _keptBytes = 0;
};

}  // namespace gyrolume_server
