// FrameClock: turns real time into the game's fixed 1/60 s steps for the windowed loop. Each call
// of stepsDue() says how many steps the time since the previous call asks for, whatever the
// display's refresh rate: a 144 Hz present often asks for none, a 30 Hz one for two. Time that is
// not yet a whole step is carried to the next call. After a stall (a debugger, a dragged window,
// a machine that cannot keep up) at most kMaxSteps run and the rest of the time is dropped, so
// the game slows down instead of racing to catch up. The clock is injected (tests use a fake
// one). Not thread-safe: the engine thread owns it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

class FrameClock {
public:
    using Clock = std::chrono::steady_clock;
    // The simulation step: 1/60 s.
    static constexpr int kStepsPerSecond = 60;
    // Steps one present may carry at most: a display down to 15 pictures a second keeps the
    // game at its real speed; anything slower plays in slow motion rather than in bursts.
    static constexpr unsigned kMaxSteps = 4;

    // Time starts at the first call of `now`; the first step is due at once.
    explicit FrameClock(std::function<Clock::time_point()> now = Clock::now);

    // The whole steps due since the previous call (0 to kMaxSteps); marks them as taken.
    unsigned stepsDue();
    // The time left until the next step is due (zero when one is due now).
    Clock::duration untilNextStep() const;

private:
    // Time is counted in ticks of 1/(60 * 10^9) s, so that a step is a whole number of ticks
    // and nanoseconds convert exactly.
    static constexpr int64_t kTicksPerStep = 1'000'000'000;
    // A present a little early still takes its step: vsync'd presents jitter around the step
    // length, and flooring them strictly would alternate none and two steps at 60 Hz.
    static constexpr int64_t kEarlyTicks = kTicksPerStep / 8;

    std::function<Clock::time_point()> _now;
    Clock::time_point _last;
    int64_t _owedTicks = kTicksPerStep;
};
