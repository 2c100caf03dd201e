// Shared test support: every test starts from a fresh engine (no scene, no view, empty pools,
// the random source seeded with 1), and helpers to run frames and tap
// (SceneStart.h starts the scene).
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "support/SceneStart.h"

namespace gxtest {

// Puts the engine back to its start state after each test.
class ResetEngineAfterEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { gx::Random::getInstance().seed(1); }
    void OnTestEnd(const ::testing::TestInfo&) override { gx::Director::getInstance()->reset(); }
};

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
