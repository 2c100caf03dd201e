// DesktopLog: the game binary's log sink. While one is installed, every logged line goes to
// "log.txt" in the given folder (appended; when it would pass the size bound it becomes
// "log.1.txt", replacing the older one, and a new "log.txt" starts, so at most about twice the
// bound is kept), and standard error shows only the warnings and errors, or every line when
// verbose. What the game and the engine log is not changed, only where it goes.
//
// A warning or an error is told by the line's content, conservatively:
//   - the host's copies of the game's own log ("host: [LEVEL] ...") by their level: "e" or "w";
//   - the binary's own cause of exit ("gyrolume: ..."), an input script failure ("input: ...");
//   - any other line that says something went wrong: "cannot", "can not", "could not",
//     "error", "fail", "refused", "invalid", "corrupt", "unreadable", "missing", "lacks",
//     "not found", "unknown", "unsupported", "malformed", "warning", "assert", "gone",
//     "dropped", "silent" (case-insensitive).
// A log file that cannot be opened is said once on standard error; the terminal part still
// works. So is one that is not a regular file of the folder's own (a link, a pipe, a device): it
// is left as it is and never written. One instance at a time; lines may come from any thread (a lock serialises them).
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

class DesktopLog {
public:
    static constexpr size_t kDefaultMaxFileBytes = size_t{1024} * 1024;

    // Installs the sink, with the log file in `folder` (ending in "/").
    DesktopLog(const std::string& folder, bool verbose, size_t maxFileBytes = kDefaultMaxFileBytes);
    // Uninstalls it (lines go to standard error again) and closes the file.
    ~DesktopLog();
    DesktopLog(const DesktopLog&) = delete;
    DesktopLog& operator=(const DesktopLog&) = delete;

    // Whether the line is shown on the terminal without --verbose.
    static bool isWarningOrError(const std::string& line);
    // The current log file's path.
    const std::string& filePath() const { return _path; }

private:
    static void sink(const std::string& line);
    void write(const std::string& line);
    bool openFile();
    void rotate();

    const std::string _path;
    const std::string _olderPath;
    const bool _verbose;
    const size_t _maxFileBytes;
    std::mutex _mutex;
    std::FILE* _file = nullptr;
    size_t _fileBytes = 0;
};
