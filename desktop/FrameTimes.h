// FrameTimes: the --frame-times file, one line per application frame with its duration in
// milliseconds (from the frame's start to the next one's, so the pacing wait is included; the
// last frame ends when the run does). Lines go out through the C library's buffer, so a frame
// costs no allocation and no system call of its own.
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

class FrameTimes {
public:
    FrameTimes() = default;
    ~FrameTimes();
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    // Starts the file (replacing one there); false, with one logged line, when it cannot.
    bool open(const std::string& path);
    // A frame starts now: the previous one's duration is written.
    void frameStarted();
    // The last frame ends now; the file is complete and closed. False when a write failed.
    bool finish();

private:
    using Clock = std::chrono::steady_clock;
    void write(Clock::time_point end);

    std::FILE* _file = nullptr;
    std::string _path;
    std::optional<Clock::time_point> _frameStart;
};
