// The layout timeline: frame arithmetic at 60 a second, play once / looped / a frame range,
// the last-frame callback, pausing on a frame, interpolation of every property, and clones.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutSamples.h"
#include "support/EngineFixture.h"

using gx::Point;

namespace {

// "box" has a track of every property; "in" is frames 0..30 and "pulse" 30..40 of 160.
const char* kAnimated = R"({"layout": 1,
  "root": {"kind": "Node", "name": "root", "children": [
    {"kind": "Node", "name": "box", "position": [7, 7], "children": [{"kind": "Node", "name": "inner"}]}]},
  "timeline": {"duration": 160, "animations": {"in": [0, 30], "pulse": [30, 40], "still": [50, 50]}, "tracks": [
    {"node": "box", "property": "position", "keys": [{"frame": 10, "value": [0, 0]}, {"frame": 30, "value": [100, -50]}]},
    {"node": "box", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 30, "value": [2, 4]}]},
    {"node": "box", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 90}, {"frame": 40, "value": 0}]},
    {"node": "box", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}]},
    {"node": "box", "property": "color", "keys": [{"frame": 0, "value": [0, 100, 255]}, {"frame": 30, "value": [255, 100, 0]}]},
    {"node": "box/inner", "property": "visible", "keys": [{"frame": 0, "value": false}, {"frame": 15, "value": true}]}]}})";

// Builds the node tree and the timeline from the same bytes and runs the timeline as an action on
// the root, without playing anything yet. Each test starts playback itself and advances it with
// runFrames, and lastFrames counts the end callbacks.
class Timelines : public ::testing::Test {
protected:
    void SetUp() override {
        scene = gxtest::startScene();
        bytes = gxtest::compileOrFail(kAnimated);
        root = gx::LayoutLoader::createNode(bytes);
        // A fatal failure during set-up keeps the test body from running, so the tests can use
        // these pointers without checking them.
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        timeline = gx::LayoutLoader::createTimeline(bytes, "animated.csb");
        ASSERT_NE(timeline, nullptr);
        root->runAction(timeline);
        box = root->getChildByName("box");
        // The callback captures the fixture, which outlives each test body. A test that sets its
        // own callback replaces this one and has to count for itself.
        timeline->setLastFrameCallFunc([this] { ++lastFrames; });
    }

    gx::Scene* scene = nullptr;
    std::vector<uint8_t> bytes;
    // Plain pointers that keep nothing alive. A test that takes a node or the timeline away from
    // the tree holds it in a RefPtr first.
    gx::Node* root = nullptr;
    gx::Node* box = nullptr;
    gx::Timeline* timeline = nullptr;
    int lastFrames = 0;
};

}  // namespace

TEST_F(Timelines, AnAnimationOfThirtyFramesTakesHalfASecondThenHoldsItsEndFrame) {
    const gx::AnimationInfo in = timeline->getAnimationInfo("in");
    EXPECT_EQ(in.startFrame, 0);
    EXPECT_EQ(in.endFrame, 30);
    // The overlay's arithmetic: the frame difference as an integer, divided as a float.
    EXPECT_FLOAT_EQ(static_cast<float>(in.endFrame - in.startFrame) / 60, 0.5f);

    // play applies the start frame itself, so the opacity is already 0 before a single frame has
    // run.
    timeline->play("in", false);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_EQ(box->getOpacity(), 0) << "the start frame shows at once";
    // Stopping one step short and then taking that step pins the end to exactly the thirtieth
    // frame.
    gxtest::runFrames(29);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(lastFrames, 0);
    gxtest::runFrames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(box->getOpacity(), 255);
    // Long after the end the frame is still held and the callback has not fired again. The action
    // stays unfinished on purpose of being played again, hence isDone is false.
    gxtest::runFrames(90);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_FALSE(timeline->isDone());
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u) << "still the root's running action";
}

TEST_F(Timelines, ALoopWrapsToItsStartFrameAndReportsEachEnd) {
    timeline->play("pulse", true);
    gxtest::runFrames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    EXPECT_EQ(lastFrames, 1);
    // The end frame is shown for a full step before the wrap, so frame 40 is followed by 30 and
    // not by 31.
    gxtest::runFrames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_TRUE(timeline->isPlaying());
    // Eleven frames a cycle (30 to 40), with no drift over many cycles.
    gxtest::runFrames(11 * 50);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    // One end from the first ten steps plus one for each of the fifty cycles.
    EXPECT_EQ(lastFrames, 51);
}

TEST_F(Timelines, AFrameRangePlaysOnceToItsEnd) {
    // The welcome logo: frames 0 to 150, not looped.
    timeline->gotoFrameAndPlay(0, 150, false);
    gxtest::runFrames(149);
    EXPECT_EQ(timeline->getCurrentFrame(), 149);
    // One step would reach frame 150. The other four must neither move past it nor report the end
    // again.
    gxtest::runFrames(5);
    EXPECT_EQ(timeline->getCurrentFrame(), 150);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(lastFrames, 1);

    // Ranges are held within the timeline; a one-frame range ends on its first step.
    timeline->gotoFrameAndPlay(150, 999, false);
    EXPECT_EQ(timeline->getEndFrame(), 160);
    // Replaces the range from 150 to 160 before it has taken a step, so that range never reports
    // an end and the count below goes from 1 to 2.
    timeline->play("still", false);
    gxtest::runFrames(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 50);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(lastFrames, 2);
}

TEST_F(Timelines, PausingOnAFrameShowsItAndStaysThere) {
    timeline->gotoFrameAndPause(20);
    // Frame 20 is halfway between the position keys at 10 and 30, so the value is half of (100,
    // -50). It shows without running a frame.
    EXPECT_EQ(box->getPosition(), Point(50, -25));
    gxtest::runFrames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_EQ(box->getPosition(), Point(50, -25));
    // Playing goes on from the paused frame, so ten steps lead from 20 to 30.
    timeline->resume();
    gxtest::runFrames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
}

TEST_F(Timelines, EveryPropertyChangesLinearlyAndVisibilitySteps) {
    struct Case {
        int frame;
        Point position;
        float scaleX, scaleY, rotation;
        uint8_t opacity;
        gx::Color3 color;
        bool innerVisible;
    };
    // Frame 5 is a sixth of the way to 30: scale x is 1 + 1/6, scale y is 1 + 3/6, and opacity is
    // 42.5, which rounds to 43. Blue falls to 212.5 and rounds to 213. The pair 14 and 15 shows
    // visibility switching only on its key, and 35 is halfway through the rotation back from 90 to
    // 0.
    const Case cases[] = {
        // Before the position track's first key, its first value holds.
        {0, {0, 0}, 1, 1, 0, 0, {0, 100, 255}, false},
        {5, {0, 0}, 7.f / 6, 1.5f, 15, 43, {43, 100, 213}, false},
        {14, {20, -10}, 1.4667f, 2.4f, 42, 119, {119, 100, 136}, false},
        {15, {25, -12.5f}, 1.5f, 2.5f, 45, 128, {128, 100, 128}, true},
        {30, {100, -50}, 2, 4, 90, 255, {255, 100, 0}, true},
        {35, {100, -50}, 2, 4, 45, 255, {255, 100, 0}, true},
        // After every last key, the last values hold.
        {160, {100, -50}, 2, 4, 0, 255, {255, 100, 0}, true},
    };
    gx::Node* inner = box->getChildByName("inner");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Each frame is set directly and applied at once, so a case depends on its own frame
        // number and not on the one before it.
        timeline->gotoFrameAndPause(c.frame);
        EXPECT_NEAR(box->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(box->getPositionY(), c.position.y, 1e-3);
        EXPECT_NEAR(box->getScaleX(), c.scaleX, 1e-3);
        EXPECT_NEAR(box->getScaleY(), c.scaleY, 1e-3);
        EXPECT_NEAR(box->getRotation(), c.rotation, 1e-3);
        // Opacity and colour are whole bytes and must match exactly after rounding; only the float
        // values above get a tolerance.
        EXPECT_EQ(box->getOpacity(), c.opacity);
        EXPECT_EQ(box->getColor(), c.color);
        EXPECT_EQ(inner->isVisible(), c.innerVisible);
    }
}

TEST_F(Timelines, NothingMovesUntilAnAnimationPlays) {
    gxtest::runFrames(20);
    // The position is the one written in the layout. Frame 0 would have put the box at (0, 0) with
    // opacity 0, so these two checks show that no track has been applied.
    EXPECT_EQ(box->getPosition(), Point(7, 7));
    EXPECT_EQ(box->getOpacity(), 255);
    // Has to exist before play is called in order to catch its message.
    gx::LogCapture log;
    timeline->play("missing", true);
    EXPECT_TRUE(log.contains("timeline: no animation \"missing\""));
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_FALSE(timeline->isAnimationInfoExists("missing"));
    // An unknown name gives an info whose end frame is 0, so isAnimationInfoExists is the way to
    // tell whether a name is known.
    EXPECT_EQ(timeline->getAnimationInfo("missing").endFrame, 0);
}

TEST_F(Timelines, AClonePlaysOnItsOwnTreeWithoutMovingTheOriginal) {
    // A second tree from the same bytes gives the clone nodes of the same names to move, apart
    // from the original's.
    gx::Node* other = gx::LayoutLoader::createNode(bytes);
    scene->addChild(other);
    gx::Timeline* copy = timeline->clone();
    other->runAction(copy);
    EXPECT_EQ(copy->getDuration(), 160);
    EXPECT_EQ(copy->getAnimations().size(), 3u);

    // Holding the original at frame 5 while the copy runs to 30 makes any sharing between them
    // visible: the opacities must end at 43 and 255.
    timeline->gotoFrameAndPause(5);
    copy->play("in", false);
    gxtest::runFrames(30);
    EXPECT_EQ(copy->getCurrentFrame(), 30);
    EXPECT_EQ(timeline->getCurrentFrame(), 5);
    EXPECT_EQ(other->getChildByName("box")->getOpacity(), 255);
    EXPECT_EQ(box->getOpacity(), 43);
    // The original is paused and reaches no end, so the single count comes from the copy calling
    // the callback it took over.
    EXPECT_EQ(lastFrames, 1) << "the clone keeps the callback";
}

TEST_F(Timelines, ACallbackMayChainTheNextAnimationAndRemovedNodesAreLeftAlone) {
    timeline->setLastFrameCallFunc([this] {
        ++lastFrames;
        // Starts the next animation from inside the end callback. The condition lets this happen
        // after the first end only, otherwise "pulse" would start itself again each time it
        // finished.
        if (lastFrames == 1) timeline->play("pulse", false);
    });
    // The RefPtr keeps the node alive once it has left its parent, so its visibility can still be
    // read.
    gx::RefPtr<gx::Node> inner = box->getChildByName("inner");
    inner->removeFromParent();
    // Sets the opposite of what the track holds at frame 0, so a write to the removed node would
    // show.
    inner->setVisible(true);
    timeline->play("in", false);
    EXPECT_TRUE(inner->isVisible()) << "frame 0 hides it, but it has left the tree";
    gxtest::runFrames(30);
    // "in" has just ended on frame 30 and the callback has already started "pulse", which begins
    // on the same frame.
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    gxtest::runFrames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    EXPECT_EQ(lastFrames, 2);
    EXPECT_NEAR(box->getRotation(), 0, 1e-3);
}

TEST_F(Timelines, AStoppedTimelineLetsGoOfItsNodes) {
    timeline->play("in", true);
    // Stopping the actions makes the root give up the timeline, so the test needs its own
    // reference to look at it afterwards.
    gx::RefPtr<gx::Timeline> keep = timeline;
    root->stopAllActions();
    gxtest::runFrames(5);
    EXPECT_EQ(keep->getTarget(), nullptr);
    // play had put it on frame 0, and the five frames run after the stop must not move it.
    EXPECT_EQ(keep->getCurrentFrame(), 0);
}
