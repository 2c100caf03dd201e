// Logging: one line per message to standard error, with a tag ("layout: ...", "settings: ...").
// A program may install a sink that takes every line instead of standard error (the desktop
// binary filters the terminal and keeps a log file). Tests capture lines with LogCapture, which
// comes before any sink. GX_ASSERT reports a broken contract of our own code: it aborts in
// debug builds and logs in release builds.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace gx {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);
// Writes the text as it is, never as a format.
void logText(const std::string& text);

// Where lines go when no LogCapture is active; null goes back to standard error. The sink runs
// on the thread that logs and must not log itself.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink);

// While one exists, logged lines are collected instead of printed.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& fragment) const;
    void clear() { _lines.clear(); }

private:
    friend void logText(const std::string& text);

    std::vector<std::string> _lines;
    LogCapture* _previous;
};

void assertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace gx

#ifdef NDEBUG
#define GX_ASSERT(cond, msg) ((cond) ? (void)0 : ::gx::log("assert: %s (%s:%d)", (msg), __FILE__, __LINE__))
#else
#define GX_ASSERT(cond, msg) ((cond) ? (void)0 : ::gx::assertFailed(#cond, (msg), __FILE__, __LINE__))
#endif
