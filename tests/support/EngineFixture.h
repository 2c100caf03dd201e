// Shared test support: every test starts from a fresh engine (EngineServices::reset: no scene,
// no view, empty caches, the random source seeded with 1), and helpers to run frames and tap
// (SceneStart.h starts the scene).
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/services/EngineServices.h"
#include "support/SceneStart.h"

namespace gxtest {

// Runs `reset` before the first test and after each test.
class ResetAfterEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit ResetAfterEachTest(std::function<void()> reset) : _reset(std::move(reset)) { _reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { _reset(); }

private:
    std::function<void()> _reset;
};

// Runs every test, calling `reset` before the first and after each.
inline int runAllTestsResetting(std::function<void()> reset) {
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    auto* listener = new ResetAfterEachTest(std::move(reset));
    listeners.Append(listener);
    const int status = RUN_ALL_TESTS();
    // The listener list outlives this call; the listener must not outlive what it resets.
    delete listeners.Release(listener);
    return status;
}

// Runs every test on engine services of the test program's own, reset after each test.
inline int runAllTestsWithFreshEngine() {
    gx::EngineServices services;
    return runAllTestsResetting([&services] { services.reset(); });
}

// Runs n frames of 1/60 s.
inline void runFrames(int n) {
    for (int i = 0; i < n; ++i) gx::Director::getInstance()->mainLoop(1.f / 60);
}

// A finger put down and lifted at the world point (design units) within one frame.
inline void tapAt(gx::Point at, int id = 1) {
    gx::Touch touch(id, at);
    gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Began, touch);
    gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Ended, touch);
}

// The same at the centre of the node's box.
inline void tapCentre(const gx::Node* node, int id = 1) {
    const gx::Size size = node->getContentSize();
    tapAt(node->convertToWorldSpace(gx::Point(size.width / 2, size.height / 2)), id);
}

}  // namespace gxtest
