/*
 * Sends each logged line to one place, tried in order: the active capture, the installed sink,
 * standard error.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

namespace gx {

namespace {
LogCapture* activeCapture = nullptr;
LogSink activeSink = nullptr;
}  // namespace

void setLogSink(LogSink sink) { activeSink = sink; }

void logv(const char* format, va_list args) {
    char buffer[4096];
    // Cuts messages at 4095 characters; logText has no such limit.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    logText(buffer);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

void logText(const std::string& text) {
    if (activeCapture) {
        activeCapture->_lines.push_back(text);
        return;
    }
    if (activeSink) {
        activeSink(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Captures nest: each remembers the one before it and puts it back when destroyed, so they must
// end in reverse order of creation.
LogCapture::LogCapture() : _previous(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = _previous; }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : _lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    // Bypasses capture and sink, so the line shows before the abort.
    std::fprintf(stderr, "assert: %s (%s) at %s:%d\n", message, condition, file, line);
    std::abort();
}

}  // namespace gx
