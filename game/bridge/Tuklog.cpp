/*
 * Formats a printf-style text into a fixed stack buffer, shortens it to the limit at a character
 * boundary and sends it over the message bridge. One macro generates the level methods, which
 * differ only in the letter they pass.
 */
#include "bridge/Tuklog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "bridge/NDKHelper.h"
#include "contract/JavaBridge.h"
#include "foundation/Config.h"

namespace {

// The length of the text cut to `length` bytes without splitting a UTF-8 sequence at the end,
// so that a cut text that was valid UTF-8 stays valid.
size_t cutAtCharacter(const char* text, size_t length) {
    // Steps back over up to three continuation bytes to the lead byte. If a cut at 16384 leaves E2
    // 82 of a three-byte character, the lead is at 16382 and only 2 of 3 bytes are present, so
    // 16382 is returned.
    size_t start = length;
    while (start > 0 && length - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return length;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < expected ? start - 1 : length;
}

void send(const char* level, const char* format, va_list args) {
    if (!Config::SHOW_LOG) return;
    // The extra byte holds the terminator.
    char buffer[Tuklog::kMaxLength + 1];
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    // vsnprintf returns the untruncated length, which can exceed the buffer, or a negative value
    // on failure, treated as empty text.
    size_t length = written < 0 ? 0 : static_cast<size_t>(written);
    if (length > static_cast<size_t>(Tuklog::kMaxLength)) length = cutAtCharacter(buffer, Tuklog::kMaxLength);
    gx::ValueMap params;
    params["logType"] = level;
    params["logMessage"] = std::string(buffer, length);
    sendMessageWithParams(JavaBridge::Sent::kMyLog, gx::Value(std::move(params)));
}

}  // namespace

#define TUKLOG_LEVEL(letter)                       \
    void Tuklog::letter(const char* format, ...) { \
        va_list args;                              \
        va_start(args, format);                    \
        send(#letter, format, args);               \
        va_end(args);                              \
    }

TUKLOG_LEVEL(d)
TUKLOG_LEVEL(e)
TUKLOG_LEVEL(v)
TUKLOG_LEVEL(i)
TUKLOG_LEVEL(w)

void Tuklog::setEnabled(bool enabled) {
    gx::ValueMap params;
    params["isEnabled"] = enabled;
    sendMessageWithParams(JavaBridge::Sent::kSetUp, gx::Value(std::move(params)));
}
