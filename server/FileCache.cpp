/*
 * Looks a name up in two stages: find() copies the kept entry and confirms it with one stat();
 * failing that, check() resolves, reads and stores the file. The mutex guards _entries and
 * _keptBytes but is not held during file calls, so a slow disk does not stop the other threads.
 * Two of them may read the same file at once, and the later keep() replaces the earlier entry.
 * Contents are shared pointers, so bytes already handed out outlive their entry.
 */
#include "FileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "ConfigServer.h"

namespace gyrolume_server {

namespace fs = std::filesystem;

namespace {}  // namespace

std::shared_ptr<const std::string> FileCache::readWhole(const fs::path& path, std::size_t size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    auto bytes = std::make_shared<std::string>(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, bytes->data() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // One more byte tells whether the file grew: 12 bytes read with a size of 10 fill all 10, then
    // yield an extra one, and the result is null. A size of 0 goes straight to this check.
    char extra;
    bool atEnd = done == size && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    return atEnd ? bytes : nullptr;
}

namespace {

std::int64_t modifiedNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The file system's clock: the one modification times come from.
std::int64_t nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

FileCache::FileCache(fs::path root, FileCacheLimits limits) : _root(std::move(root)), _limits(limits) {}

FileCache::Found FileCache::find(const std::string& name) {
    // Checked on the name as given, because lexically_normal() would fold a ".." part away.
    if (!isPlainRelativeName(name)) return {};
    // "a//b" and "./a/b" are the same file as "a/b": one entry, so that spellings cannot fill
    // the cache.
    const std::string key = fs::path(name).lexically_normal().string();
    Entry kept;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _entries.find(key);
        if (it != _entries.end()) kept = it->second;
    }
    struct stat info {};
    if (kept.settled && ::stat(kept.found.path.c_str(), &info) == 0 && sameFile(kept, info)) return kept.found;
    return check(key, name);
}

std::size_t FileCache::keptBytes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _keptBytes;
}

FileCache::Found FileCache::check(const std::string& key, const std::string& name) {
    Entry entry;
    entry.found.path = resolveInside(_root, name);
    struct stat info {};
    if (entry.found.path.empty() || ::stat(entry.found.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        forget(key);
        return {};
    }
    // These come from the stat() made before the read, so that a change during the read shows as a
    // difference later.
    entry.found.size = static_cast<std::size_t>(info.st_size);
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.modifiedNs = modifiedNs(info);
    // Modified at 10.0 s and read at 10.4 s leaves 0.4 s, less than kSettleTime: find() keeps
    // coming back here until a read at 11.0 s or later.
    entry.settled = nowNs() - entry.modifiedNs >= std::chrono::nanoseconds(kSettleTime).count();
    // A larger file is kept with its path and size but null bytes: it takes up a name, not memory
    // for content.
    if (entry.found.size <= _limits.maxFileBytes) {
        entry.found.bytes = readWhole(entry.found.path, entry.found.size);
        if (!entry.found.bytes) {
            forget(key);
            return {};
        }
    }
    keep(key, entry);
    return entry.found;
}

bool FileCache::sameFile(const Entry& entry, const struct stat& info) {
    return entry.device == info.st_dev && entry.inode == info.st_ino &&
           entry.found.size == static_cast<std::size_t>(info.st_size) && entry.modifiedNs == modifiedNs(info);
}

void FileCache::forget(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    if (it->second.found.bytes) _keptBytes -= it->second.found.bytes->size();
    _entries.erase(it);
}

void FileCache::keep(const std::string& key, const Entry& entry) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(key);
    std::size_t oldBytes = it != _entries.end() && it->second.found.bytes ? it->second.found.bytes->size() : 0;
    std::size_t newBytes = entry.found.bytes ? entry.found.bytes->size() : 0;
    bool room = it != _entries.end() || _entries.size() < _limits.maxNames;
    // The old content is taken off before the new is added: with 64 MiB kept and allowed,
    // replacing 1 MiB by 1 MiB gives 64 - 1 + 1 = 64, which still fits.
    if (!room || _keptBytes - oldBytes + newBytes > _limits.maxTotalBytes) {
        // No room: served this time from what was just read, not kept.
        if (it != _entries.end()) {
            _keptBytes -= oldBytes;
            _entries.erase(it);
        }
        return;
    }
    _keptBytes = _keptBytes - oldBytes + newBytes;
    _entries[key] = entry;
}

}  // namespace gyrolume_server
