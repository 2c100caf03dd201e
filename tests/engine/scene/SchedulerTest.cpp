/*
 * Drives a scheduler by hand and checks which callbacks run and on which frame. A test registers
 * callbacks under the address of a local int, which serves as the target's identity, then calls
 * update() once per simulated frame and compares what the callbacks recorded. No real clock is
 * involved, so the results follow from the time steps passed in.
 */
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Scheduler, UpdatesRunByPriorityThenOrderOfScheduling) {
    gx::Scheduler scheduler;
    std::string order;
    int a = 0, b = 0, c = 0;
    scheduler.scheduleUpdate(&a, [&](float) { order += "a"; }, 0, false);
    // A lower priority runs earlier: b at -1 goes ahead of a and c, which share 0 and keep their
    // order.
    scheduler.scheduleUpdate(&b, [&](float) { order += "b"; }, -1, false);
    scheduler.scheduleUpdate(&c, [&](float) { order += "c"; }, 0, false);
    scheduler.update(1.f / 60);
    EXPECT_EQ(order, "bac");
}

TEST(Scheduler, TimersFireOnTheFrameTheirIntervalIsReached) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> expectedFrames;
    };
    const Case cases[] = {
        {0.f, gx::Scheduler::kRepeatForever, 0.f, 3, {1, 2, 3}},
        {0.5f, gx::Scheduler::kRepeatForever, 0.f, 90, {30, 60, 90}},
        {0.f, 0, 0.25f, 60, {15}},   // once, after a delay
        {0.5f, 1, 0.f, 200, {30, 60}},  // the first call and one repeat
    };
    for (const auto& c : cases) {
        gx::Scheduler scheduler;
        int target = 0;
        std::vector<int> fired;
        int frame = 0;
        // The callback holds frame by reference and so records the loop's current count. At 60
        // steps a second, 0.5 s is frame 30 and a 0.25 s delay is frame 15.
        scheduler.schedule([&](float) { fired.push_back(frame); }, &target, c.interval, c.repeat, c.delay, false, "k");
        for (frame = 1; frame <= c.frames; ++frame) scheduler.update(1.f / 60);
        EXPECT_EQ(fired, c.expectedFrames) << "interval " << c.interval << " delay " << c.delay;
    }
}

TEST(Scheduler, CallbacksMayScheduleAndUnscheduleDuringTheFrame) {
    gx::Scheduler scheduler;
    int self = 0, other = 0, late = 0;
    int selfCalls = 0, otherCalls = 0, lateCalls = 0;
    scheduler.schedule([&](float) { ++selfCalls; scheduler.unschedule("k", &self); }, &self, 0, gx::Scheduler::kRepeatForever, 0, false, "k");
    scheduler.schedule(
        [&](float) {
            ++otherCalls;
            // The outer timer has a repeat count of 0 and fires once, so this one is added once
            // and runs in the second and third updates.
            scheduler.schedule([&](float) { ++lateCalls; }, &late, 0, gx::Scheduler::kRepeatForever, 0, false, "k");
        },
        &other, 0, 0, 0, false, "k");
    scheduler.update(1.f / 60);
    EXPECT_EQ(lateCalls, 0) << "added during the frame: runs from the next one";
    scheduler.update(1.f / 60);
    scheduler.update(1.f / 60);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(lateCalls, 2);
    EXPECT_TRUE(scheduler.isScheduled("k", &late));
    EXPECT_FALSE(scheduler.isScheduled("k", &self));
}

TEST(Scheduler, PausedTargetsWaitAndTheSameKeyReplacesTheTimer) {
    gx::Scheduler scheduler;
    int target = 0;
    std::string calls;
    scheduler.schedule([&](float) { calls += "1"; }, &target, 0, gx::Scheduler::kRepeatForever, 0, false, "k");
    // Same target and key as above, so "1" must not appear in the result.
    scheduler.schedule([&](float) { calls += "2"; }, &target, 0, gx::Scheduler::kRepeatForever, 0, false, "k");
    scheduler.update(0.1f);
    scheduler.pauseTarget(&target);
    scheduler.update(0.1f);
    scheduler.resumeTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, "22");
}
