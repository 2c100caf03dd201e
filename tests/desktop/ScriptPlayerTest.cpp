#include "desktop/ScriptPlayer.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"

namespace {

using Code = gx::TouchEvent::Code;

struct Seen {
    unsigned frame;
    Code code;
    gx::Point at;
};

// A cropped frame (its visible area starts at y = 160) with a listener on the scene that claims
// every touch and records what reaches it, frame by frame.
class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = gxtest::startScene({1536, 2048});
        auto* listener = gx::TouchListener::create();
        auto note = [this](Code code) {
            return [this, code](gx::Touch* t, gx::TouchEvent*) { seen.push_back({frame, code, t->getLocation()}); };
        };
        listener->onTouchBegan = [this](gx::Touch* t, gx::TouchEvent*) {
            seen.push_back({frame, Code::Began, t->getLocation()});
            return true;
        };
        listener->onTouchMoved = note(Code::Moved);
        listener->onTouchEnded = note(Code::Ended);
        gx::Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
    }

    // Plays the script for that many frames as the application's loop does.
    void play(const std::string& text, unsigned frames) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::parse(text, script, error)) << error;
        player = std::make_unique<ScriptPlayer>(
            script, touch,
            ScriptPlayer::Hooks{[this] { events.push_back("background@" + std::to_string(frame)); },
                                [this] { events.push_back("foreground@" + std::to_string(frame)); },
                                [this](const std::string& path) {
                                    events.push_back("screenshot " + path + "@" + std::to_string(frame));
                                    return path != "fails.png";
                                }});
        for (frame = 1; frame <= frames; ++frame) {
            player->beforeFrame(frame);
            gx::Director::getInstance()->mainLoop(1.f / 60);
            player->afterFrame(frame);
        }
    }

    gx::Scene* scene = nullptr;
    TouchInput touch;
    std::unique_ptr<ScriptPlayer> player;
    unsigned frame = 0;
    std::vector<Seen> seen;
    std::vector<std::string> events;
};

void expectSeen(const std::vector<Seen>& seen, const std::vector<Seen>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].frame, expected[i].frame);
        EXPECT_EQ(seen[i].code, expected[i].code);
        EXPECT_NEAR(seen[i].at.x, expected[i].at.x, 1e-3);
        EXPECT_NEAR(seen[i].at.y, expected[i].at.y, 1e-3);
    }
}

TEST_F(ScriptPlayerTest, DesignUnitsGoThroughTheFramesPixelsAndBackToTheSameWorldPoint) {
    const gx::Point world(100, 1000);
    const gx::Point pixel = TouchInput::worldToFrame(world);
    // 2048 / 1280 is under 1536 / 720: the frame shows 960 of the 1280 units, from y = 160.
    EXPECT_NEAR(pixel.x, 100 * 1536.f / 720, 1e-2);
    EXPECT_NEAR(pixel.y, 2048 - (1000 - 160) * 1536.f / 720, 1e-2);
    EXPECT_NEAR(TouchInput::frameToWorld(pixel).x, world.x, 1e-3);
    EXPECT_NEAR(TouchInput::frameToWorld(pixel).y, world.y, 1e-3);
}

TEST_F(ScriptPlayerTest, TapsEndOnTheNextFrameAndSwipesMoveOverTheirFramesThenEnd) {
    play("2 tap 360 640\n"
         "5 swipe 100 300 400 900 3\n"
         "10 press 10 20\n11 move 30 40\n12 release 50 60\n"
         "13 move 1 1\n",  // no touch is down: nothing
         14);
    expectSeen(seen, {{2, Code::Began, {360, 640}},
                      {3, Code::Ended, {360, 640}},
                      {5, Code::Began, {100, 300}},
                      {6, Code::Moved, {200, 500}},
                      {7, Code::Moved, {300, 700}},
                      {8, Code::Moved, {400, 900}},
                      {9, Code::Ended, {400, 900}},
                      {10, Code::Began, {10, 20}},
                      {11, Code::Moved, {30, 40}},
                      {12, Code::Ended, {50, 60}}});
    EXPECT_EQ(player->failures(), 0);
}

TEST_F(ScriptPlayerTest, TapNodeHitsTheCentreOfTheFirstNodeOfThatNameThatShows) {
    gx::Node* hidden = gx::Node::create();
    hidden->setVisible(false);
    gx::Node* behindHidden = gx::Node::create();
    behindHidden->setName("button");
    hidden->addChild(behindHidden);
    scene->addChild(hidden);
    gx::Node* panel = gx::Node::create();
    panel->setPosition(200, 300);
    gx::Node* button = gx::Node::create();
    button->setName("button");
    button->setContentSize({100, 40});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(50, 60);
    panel->addChild(button);
    scene->addChild(panel);

    gx::LogCapture log;
    play("2 tap-node button\n4 tap-node missing\n", 5);
    expectSeen(seen, {{2, Code::Began, {250, 360}}, {3, Code::Ended, {250, 360}}});
    EXPECT_EQ(player->failures(), 1);
    EXPECT_TRUE(log.contains("input: line 2 (frame 4): no visible node named \"missing\"")) << log.lines().size();
}

TEST_F(ScriptPlayerTest, ApplicationEventsComeBeforeTheirFrameAndPicturesAfterIt) {
    gx::LogCapture log;
    play("3 screenshot a.png\n2 background\n3 foreground\n4 screenshot fails.png\n", 4);
    EXPECT_EQ(events, (std::vector<std::string>{"background@2", "foreground@3", "screenshot a.png@3",
                                                "screenshot fails.png@4"}));
    EXPECT_EQ(player->failures(), 1);
    EXPECT_TRUE(player->takesScreenshotAt(3));
    EXPECT_FALSE(player->takesScreenshotAt(2));
}

}  // namespace
