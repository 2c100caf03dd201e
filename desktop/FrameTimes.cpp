/*
 * Times frames by their starts: each start ends the frame before it and writes its line, and
 * finish(), also run by open() and the destructor, ends the last one.
 */
#include "desktop/FrameTimes.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

FrameTimes::~FrameTimes() { finish(); }

bool FrameTimes::open(const std::string& path) {
    finish();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        gx::log("frame times: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    _path = path;
    return true;
}

void FrameTimes::frameStarted() {
    const Clock::time_point now = Clock::now();
    // The first start has no frame before it, so it only notes the time.
    if (_frameStart) write(now);
    _frameStart = now;
}

bool FrameTimes::finish() {
    if (!_file) return true;
    if (_frameStart) write(Clock::now());
    // Cleared so that a file opened later does not begin with the gap between the two.
    _frameStart.reset();
    const bool ok = !std::ferror(_file) && std::fclose(_file) == 0;
    _file = nullptr;
    if (!ok) gx::log("frame times: cannot write %s", _path.c_str());
    return ok;
}

void FrameTimes::write(Clock::time_point end) {
    if (!_file || !_frameStart) return;
    const double ms = std::chrono::duration<double, std::milli>(end - *_frameStart).count();
    std::fprintf(_file, "%.3f\n", ms);
}
