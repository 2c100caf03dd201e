#include "desktop/FrameClock.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using namespace std::chrono_literals;
using Clock = FrameClock::Clock;

// A clock that moves only when the test says. The frame clock's first reading is time zero, where
// its first step is due; the loop takes that step at once.
class FrameClockTest : public ::testing::Test {
protected:
    Clock::time_point now{};
    FrameClock clock{[this] { return now; }};

    FrameClockTest() { EXPECT_EQ(clock.stepsDue(), 1u); }

    // Steps due at a present `at` after time zero.
    unsigned presentAt(Clock::duration at) {
        now = Clock::time_point{} + at;
        return clock.stepsDue();
    }
    static Clock::duration presentTime(int n, int hz) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(n * 1'000'000'000LL / hz));
    }
};

TEST_F(FrameClockTest, ASecondOfPresentsAtAnyRefreshRateRunsSixtyEvenlySpreadSteps) {
    struct Case {
        int hz;
        // How many presents of the second carry that many steps.
        std::map<unsigned, int> stepsPerPresent;
    };
    const Case cases[] = {
        {30, {{2, 30}}},
        {60, {{1, 60}}},
        {75, {{0, 15}, {1, 60}}},
        {144, {{0, 84}, {1, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        FrameClock fresh([this] { return now; });
        now = {};
        ASSERT_EQ(fresh.stepsDue(), 1u);
        std::map<unsigned, int> seen;
        for (int n = 1; n <= c.hz; ++n) {
            now = Clock::time_point{} + presentTime(n, c.hz);
            ++seen[fresh.stepsDue()];
        }
        EXPECT_EQ(seen, c.stepsPerPresent);
    }
}

TEST_F(FrameClockTest, PresentsJitteringAroundSixtyHertzEachCarryOneStep) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitterUs(-1500, 1500);
    for (int n = 1; n <= 600; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(presentAt(presentTime(n, 60) + std::chrono::microseconds(jitterUs(random))), 1u);
    }
}

TEST_F(FrameClockTest, AStallRunsAtMostTheCapAndDropsTheRestOfItsTime) {
    for (int n = 1; n <= 60; ++n) ASSERT_EQ(presentAt(presentTime(n, 60)), 1u);
    // A two-second stall: the cap, then play goes on at its own pace with no burst to catch up.
    EXPECT_EQ(presentAt(3s), FrameClock::kMaxSteps);
    unsigned after = 0;
    for (int n = 1; n <= 60; ++n) after += presentAt(3s + presentTime(n, 60));
    EXPECT_EQ(after, 60u);
    // Just over the cap's worth is still the cap.
    EXPECT_EQ(presentAt(4s + presentTime(FrameClock::kMaxSteps + 1, 60)), FrameClock::kMaxSteps);
}

TEST_F(FrameClockTest, WaitingUntilTheNextStepPacesAnUnsyncedLoopToSixtyStepsASecond) {
    unsigned steps = 0;
    int waits = 0;
    for (;;) {
        const Clock::duration wait = clock.untilNextStep();
        ASSERT_GT(wait, 0ns);
        ASSERT_LE(wait, presentTime(1, 60) + 1ns);
        if (now + wait > Clock::time_point{} + 1s) break;
        now += wait;
        ++waits;
        steps += clock.stepsDue();
    }
    // Besides the step at time zero, one step per wait within the second, never one early.
    EXPECT_EQ(steps, 60u);
    EXPECT_EQ(waits, 60);
}

TEST_F(FrameClockTest, AClockThatStepsBackAsksForNothing) {
    EXPECT_EQ(presentAt(50ms), 3u);
    EXPECT_EQ(presentAt(25ms), 0u);
    EXPECT_EQ(presentAt(25ms + presentTime(1, 60)), 1u);
}

}  // namespace
