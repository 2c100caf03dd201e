/*
 * Keeps one running balance of owed time in integer ticks: stepsDue() adds the time since the last
 * call and takes whole steps out, while untilNextStep() only reads it.
 */
#include "desktop/FrameClock.h"

#include <algorithm>

FrameClock::FrameClock(std::function<Clock::time_point()> now) : _now(std::move(now)), _last(_now()) {}

unsigned FrameClock::stepsDue() {
    const Clock::time_point now = _now();
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - _last).count();
    _last = now;
    _owedTicks += std::max<int64_t>(0, elapsed) * kStepsPerSecond;
    const int64_t due = (_owedTicks + kEarlyTicks) / kTicksPerStep;
    if (due > kMaxSteps) {
        _owedTicks = 0;
        return kMaxSteps;
    }
    // An early step leaves a debt: 15 ms from zero is 900,000,000 ticks, one step is due, and
    // -100,000,000 is carried on.
    _owedTicks -= due * kTicksPerStep;
    return static_cast<unsigned>(due);
}

FrameClock::Clock::duration FrameClock::untilNextStep() const {
    const int64_t ticks = std::max<int64_t>(0, kTicksPerStep - kEarlyTicks - _owedTicks);
    // Rounded up: waking a nanosecond early would find no step due yet.
    const int64_t ns = (ticks + kStepsPerSecond - 1) / kStepsPerSecond;
    return std::chrono::ceil<Clock::duration>(std::chrono::nanoseconds(ns));
}
