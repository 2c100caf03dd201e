#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>

namespace gx {

namespace {

// Closes a descriptor on every exit path; close() errors matter only after a write, where
// the caller checks them itself through release().
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }
    int release() { int fd = _fd; _fd = -1; return fd; }

private:
    int _fd;
};

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Opens a temporary file beside `path` that no one else uses. The process id keeps two
// processes apart, the counter two writes of one process; a name left by a killed process
// whose id came back is skipped.
int openTemporary(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void syncFolder(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems refuse to sync a folder (EINVAL); the rename has happened either way.
    ::fsync(fd);
    ::close(fd);
}

enum class Links { Follow, Refuse };

template <class Buffer>
bool readInto(const std::string& path, Buffer& out, size_t maxBytes, Links links = Links::Follow) {
    out.clear();
    // Non-blocking so that opening a FIFO (refused below) cannot hang; no effect on files.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int raw;
    do {
        raw = ::open(path.c_str(), flags);
    } while (raw < 0 && errno == EINTR);
    if (raw < 0) return false;
    Descriptor fd(raw);

    struct stat info;
    if (::fstat(fd.get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // A file over the bound is refused before anything is allocated for it.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        errno = EFBIG;
        return false;
    }
    // The size is a hint: the file may change while it is read, so read until the end.
    out.reserve(static_cast<size_t>(info.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            out.clear();
            errno = error;
            return false;
        }
        if (n == 0) return true;
        if (static_cast<size_t>(n) > maxBytes - out.size()) {
            out.clear();
            errno = EFBIG;
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
}

CommitHook& commitHook() {
    static CommitHook hook;
    return hook;
}

// Whether the file name is one of openTemporary's whose writer is gone.
bool isCutWrite(const std::string& name) {
    const size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos) return false;
    const char* digits = name.data() + mark + 5;
    const char* end = name.data() + name.size();
    long long pid = 0, counter = 0;
    auto [dash, pidError] = std::from_chars(digits, end, pid);
    if (pidError != std::errc() || dash == digits || dash == end || *dash != '-') return false;
    auto [rest, counterError] = std::from_chars(dash + 1, end, counter);
    if (counterError != std::errc() || rest == dash + 1 || rest != end) return false;
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

template <class Iterator>
void removeCutWritesIn(const std::string& folder) {
    std::error_code error;
    for (Iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && isCutWrite(it->path().filename().string()))
            std::filesystem::remove(it->path(), ignored);
    }
}

// Moves the copies kept aside for `path` one place on (the oldest of three goes) and returns
// the name of the free first place.
std::string makeRoomAside(const std::string& path) {
    constexpr int kKept = 3;
    std::string aside = path + ".corrupt";
    // Older copies first, so that each rename has its place free; a missing one is no matter.
    for (int older = kKept - 1; older > 0; --older)
        ::rename((older == 1 ? aside : aside + "." + std::to_string(older - 1)).c_str(),
                 (aside + "." + std::to_string(older)).c_str());
    return aside;
}

}  // namespace

std::string keepAside(const std::string& path) {
    const std::string aside = makeRoomAside(path);
    return ::rename(path.c_str(), aside.c_str()) == 0 ? aside : "";
}

std::string keepCopyAside(const std::string& path, const std::string& contents) {
    const std::string aside = makeRoomAside(path);
    return writeFileAtomically(aside, contents) ? aside : "";
}

void removeCutWrites(const std::string& folder, bool recursive) {
    if (recursive)
        removeCutWritesIn<std::filesystem::recursive_directory_iterator>(folder);
    else
        removeCutWritesIn<std::filesystem::directory_iterator>(folder);
}

void setCommitHook(CommitHook hook) { commitHook() = std::move(hook); }

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    std::string tempPath;
    int raw = openTemporary(path, tempPath);
    if (raw < 0) return false;
    Descriptor fd(raw);

    bool written = writeAll(fd.get(), contents.data(), contents.size());
    while (written && ::fsync(fd.get()) != 0) {
        if (errno != EINTR) written = false;
    }
    // Delayed write errors (a full disk on a network file system) may surface only at close.
    if (written && ::close(fd.release()) != 0) written = false;
    if (written && ::rename(tempPath.c_str(), path.c_str()) == 0) {
        syncFolder(path);
        if (commitHook()) commitHook()(path);
        return true;
    }
    int error = errno;
    ::unlink(tempPath.c_str());
    errno = error;
    return false;
}

bool readWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
    return readInto(path, out, maxBytes);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    return readInto(path, out, maxBytes);
}

bool readRegularFile(const std::string& path, std::string& out, size_t maxBytes) {
    return readInto(path, out, maxBytes, Links::Refuse);
}

}  // namespace gx
