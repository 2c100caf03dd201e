// Work handed to the engine that throws: every place where the frame loop or the touch dispatch
// runs such work logs one line and carries on, with the rest of the frame and later frames
// unharmed.
#include "engine/base/Guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/input/TouchListener.h"
#include "support/EngineFixture.h"

namespace {

[[noreturn]] void fail(int& calls) {
    ++calls;
    throw std::runtime_error("broken handler");
}

TEST(Guard, ItReportsWhetherTheWorkReturnedAndNamesWhatWasThrown) {
    gx::LogCapture log;
    int calls = 0;
    EXPECT_TRUE(gx::runGuarded("test", [&] { ++calls; }));
    EXPECT_FALSE(gx::runGuarded("test", [&] { fail(calls); }));
    EXPECT_FALSE(gx::runGuarded("test", [] { throw 42; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"test: uncaught exception: broken handler",
                                                     "test: uncaught exception of a type other than std::exception"}));
}

TEST(Guard, ThrowingStepsActionsQueuedWorkAndTouchHandlersCostALineEachAndNothingElse) {
    gx::Scene* scene = gxtest::startScene();
    auto* director = gx::Director::getInstance();
    gx::Node* node = gx::Node::create();
    scene->addChild(node);
    int failures = 0, updates = 0, timers = 0, actions = 0, queued = 0, touches = 0;

    // Each kind of work twice: a throwing one before a sound one, which must still run.
    director->getScheduler().scheduleUpdate(
        &failures, [&](float) { fail(failures); }, -1, false);
    director->getScheduler().scheduleUpdate(
        &updates, [&](float) { ++updates; }, 0, false);
    node->schedule([&](float) { fail(failures); }, 0, "bad");
    node->schedule([&](float) { ++timers; }, 0, "good");
    node->runAction(gx::CallFunc::create([&] { fail(failures); }));
    node->runAction(gx::CallFunc::create([&] { ++actions; }));
    director->runOnEngineThread([&] { fail(failures); });
    director->runOnEngineThread([&] { ++queued; });
    gx::TouchListener* bad = gx::TouchListener::create();
    bad->onTouchBegan = [&](gx::Touch*, gx::TouchEvent*) {
        fail(failures);
        return true;
    };
    director->getEventDispatcher().addListenerWithFixedPriority(bad, -1);
    gx::TouchListener* good = gx::TouchListener::create();
    good->onTouchBegan = [](gx::Touch*, gx::TouchEvent*) { return true; };
    good->onTouchEnded = [&](gx::Touch*, gx::TouchEvent*) { ++touches; };
    director->getEventDispatcher().addListenerWithFixedPriority(good, 1);

    gx::LogCapture log;
    gxtest::runFrames(1);
    gxtest::tapAt({360, 640});
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(touches, 1) << "a began handler that throws claims nothing";
    EXPECT_EQ(failures, 5);
    EXPECT_EQ(log.lines().size(), 5u);
    for (const char* where : {"scheduler: ", "actions: ", "director: ", "input: "})
        EXPECT_TRUE(log.contains(where)) << where;

    // Later frames: the schedules go on and removals still take effect; the action that threw
    // has been dropped, not run again.
    node->unschedule("bad");
    gxtest::runFrames(2);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(timers, 3);
    EXPECT_EQ(failures, 7) << "only the throwing update runs on";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
