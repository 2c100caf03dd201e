/*
 * Receives the engine's log lines through a static sink, which passes them to the one installed
 * DesktopLog. write decides what the terminal shows, then appends to the file and rotates it at
 * the size bound. A null _file means the file was given up and only the terminal is left. openFile
 * and rotate take no lock: they run in the constructor before the sink is set, or under the lock
 * of write.
 */
#include "desktop/DesktopLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace {

// The static sink gets only the line, so it finds its object here.
DesktopLog* installed = nullptr;

// Must be lower case, as the line is lowered before the search. Parts of words match too: "fail"
// also finds "failed".
constexpr const char* kTroubleWords[] = {
    "cannot",    "can not",    "could not", "error", "fail",      "refused", "invalid",
    "corrupt",   "unreadable", "missing",   "lacks", "not found", "unknown", "unsupported",
    "malformed", "warning",    "assert",    "gone",  "dropped",   "silent",
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string lowered(const std::string& text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

DesktopLog::DesktopLog(const std::string& folder, bool verbose, size_t maxFileBytes)
    : _path(folder + "log.txt"), _olderPath(folder + "log.1.txt"), _verbose(verbose), _maxFileBytes(maxFileBytes) {
    if (openFile()) {
        // A file already at its bound from an earlier run starts over.
        if (_fileBytes >= _maxFileBytes) rotate();
    } else {
        // openFile leaves the reason in errno: O_NOFOLLOW gives ELOOP for a link, and EINVAL is
        // set by openFile itself.
        const char* why = errno == ELOOP    ? "it is a link"
                          : errno == EINVAL ? "it is not a regular file"
                                            : std::strerror(errno);
        std::fprintf(stderr, "log: cannot write %s (%s); the log goes to the terminal only\n", _path.c_str(), why);
    }
    // Set before the sink, so that the first line already finds it; the destructor undoes both in
    // reverse.
    installed = this;
    gx::setLogSink(&DesktopLog::sink);
}

DesktopLog::~DesktopLog() {
    gx::setLogSink(nullptr);
    installed = nullptr;
    if (_file) std::fclose(_file);
}

bool DesktopLog::isWarningOrError(const std::string& line) {
    // The level alone decides for these, so "host: [i] no error" stays off the terminal.
    if (startsWith(line, "host: [")) return startsWith(line, "host: [e]") || startsWith(line, "host: [w]");
    if (startsWith(line, "gyrolume: ") || startsWith(line, "input: ")) return true;
    const std::string text = lowered(line);
    return std::any_of(std::begin(kTroubleWords), std::end(kTroubleWords),
                       [&](const char* word) { return text.find(word) != std::string::npos; });
}

void DesktopLog::sink(const std::string& line) {
    if (installed) installed->write(line);
}

void DesktopLog::write(const std::string& line) {
    std::lock_guard lock(_mutex);
    if (_verbose || isWarningOrError(line)) std::fprintf(stderr, "%s\n", line.c_str());
    if (!_file) return;
    // The 1 is the newline. An empty file is not rotated, so a line longer than the bound is still
    // written whole.
    if (_fileBytes > 0 && _fileBytes + line.size() + 1 > _maxFileBytes) rotate();
    // rotate may have failed and left no file.
    if (!_file) return;
    std::fprintf(_file, "%s\n", line.c_str());
    _fileBytes += line.size() + 1;
}

bool DesktopLog::openFile() {
    // Only a regular file of the folder's own: a link is not followed out of the folder, and a
    // pipe or a device in the file's place is not waited on.
    const int fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat info;
    // Asks the open descriptor, not the path, so the file checked is the one written.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    _file = ::fdopen(fd, "a");
    if (!_file) {
        ::close(fd);
        return false;
    }
    // Line by line, so that the file is complete up to the last line should the program die.
    std::setvbuf(_file, nullptr, _IOLBF, BUFSIZ);
    std::error_code error;
    const auto size = std::filesystem::file_size(_path, error);
    // Appending continues an earlier run's file, so its size counts towards the bound.
    _fileBytes = error ? 0 : static_cast<size_t>(size);
    return true;
}

void DesktopLog::rotate() {
    std::fclose(_file);
    // Cleared first, so a failed rename or open leaves the terminal only, for the rest of this
    // object's life.
    _file = nullptr;
    std::error_code error;
    std::filesystem::rename(_path, _olderPath, error);
    if (!error && openFile()) return;
    std::fprintf(stderr, "log: cannot start a new %s; the log goes to the terminal only\n", _path.c_str());
}
