/*
 * Runs timed actions on a node in a started scene and checks the node after a counted number of
 * frames. Each test takes its node from runningNode, hands it actions and moves time on with
 * gxtest::runFrames. The counts rest on 60 frames a second, so 0.5 s is 30 frames, and a changed
 * duration needs its frame counts changed too.
 */
#include "engine/actions/Action.h"

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace gx;

namespace {

Node* runningNode() {
    Scene* scene = gxtest::startScene();
    Node* node = Node::create();
    scene->addChild(node);
    return node;
}

}  // namespace

TEST(Actions, SequenceRunsItsActionsInTurnAndCallsOnTime) {
    Node* node = runningNode();
    std::vector<int> calledAt;
    int frame = 0;
    // The callbacks capture `frame` by reference and so record the frame they run in: the 0.5 s
    // move ends in frame 30, the 0.25 s delay 15 frames later in 45, and the last move in 75.
    node->runAction(Sequence::create(MoveBy::create(0.5f, {30, 0}), CallFunc::create([&] { calledAt.push_back(frame); }),
                                     DelayTime::create(0.25f), CallFunc::create([&] { calledAt.push_back(frame); }),
                                     MoveBy::create(0.5f, {0, 60})));
    for (frame = 1; frame <= 30; ++frame) gxtest::runFrames(1);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(calledAt, std::vector<int>{30});
    for (; frame <= 45; ++frame) gxtest::runFrames(1);
    EXPECT_EQ(calledAt, (std::vector<int>{30, 45}));
    for (; frame <= 75; ++frame) gxtest::runFrames(1);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(Actions, RelativeMovesAddUpAndRepeatForeverCarriesOverTime) {
    Node* node = runningNode();
    // Both moves run at once, so the node reaches (60, 60) only if each adds its own share instead
    // of setting the whole position.
    node->runAction(MoveBy::create(1.f, {60, 0}));
    node->runAction(MoveBy::create(1.f, {0, 60}));
    auto* spin = RepeatForever::create(RotateBy::create(0.1f, 36));
    spin->setTag(7);
    node->runAction(spin);
    // One second holds ten 0.1 s turns of 36 degrees, 360 in all; time lost at each restart would
    // leave the angle short.
    gxtest::runFrames(60);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
    EXPECT_NEAR(node->getRotation(), 360, 1e-2);
    EXPECT_EQ(node->getActionByTag(7), spin);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

TEST(Actions, ScaleToReachesItsScaleAndCatmullRomPassesThroughEveryPoint) {
    Node* node = runningNode();
    node->runAction(ScaleTo::create(0.5f, 2.f, 0.5f));
    gxtest::runFrames(30);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);

    const std::vector<Point> points{{0, 0}, {100, 50}, {200, 0}, {300, 100}};
    RefPtr<CatmullRomTo> path = CatmullRomTo::create(1.f, points);
    for (size_t i = 0; i < points.size(); ++i) {
        // Four points make three segments, so point i lies at i / 3 of the way: 0, 1/3, 2/3 and 1.
        const Point p = path->pointAt(static_cast<float>(i) / 3.f);
        EXPECT_NEAR(p.x, points[i].x, 1e-3);
        EXPECT_NEAR(p.y, points[i].y, 1e-3);
    }
    node->runAction(CatmullRomTo::create(0.5f, points));
    gxtest::runFrames(30);
    EXPECT_EQ(node->getPosition(), Point(300, 100));
}

TEST(Actions, RemoveSelfTakesTheNodeOutAndStopsItsOtherActions) {
    Node* node = runningNode();
    // Leaving the scene drops the parent's reference; `keep` holds the node so that it can still
    // be read below.
    RefPtr<Node> keep = node;
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 90)));
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    gxtest::runFrames(6);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    gxtest::runFrames(1);
    EXPECT_EQ(keep->getReferenceCount(), 1u) << "the action manager let go of the removed node";
}

TEST(Actions, AnActionMayStopEveryActionOfItsNodeFromItsOwnCallback) {
    Node* node = runningNode();
    int after = 0;
    // This stops the very sequence that is being stepped, so the second callback must not run and
    // `after` stays 0.
    node->runAction(Sequence::create(CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; })));
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 90)));
    gxtest::runFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(Actions, ClonesRunIndependently) {
    Node* a = runningNode();
    Node* b = Node::create();
    a->getParent()->addChild(b);
    RefPtr<Action> original = Sequence::create(MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.5f, 90));
    a->runAction(original.get());
    gxtest::runFrames(30);
    // The original has already run its 0.5 s move when it is cloned, yet the clone starts from the
    // beginning: b needs 60 frames of its own for the move and the turn.
    b->runAction(original->clone());
    gxtest::runFrames(60);
    EXPECT_NEAR(a->getRotation(), 90, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(b->getRotation(), 90, 1e-3);
}
