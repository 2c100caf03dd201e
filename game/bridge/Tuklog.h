// Tuklog: the game's logging. Each level formats a printf-style message (at most 16384 bytes)
// and sends it to the Java part as the bridge message "myLog" with the level letter; nothing is
// written locally. Nothing happens at all while Config::SHOW_LOG is false.
#pragma once

class Tuklog {
public:
    static void d(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void e(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void v(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void i(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void w(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Sends "setUp" with "isEnabled", whatever Config::SHOW_LOG says.
    static void setEnabled(bool enabled);

    // The longest text sent, in bytes.
    static constexpr int kMaxLength = 16384;
};
