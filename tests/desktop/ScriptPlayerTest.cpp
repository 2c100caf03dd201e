/*
 * Plays short scripts against a live scene and checks which touches and hook calls come out, and
 * on which frame. A script's text is parsed, given to a new player, and stepped through a loop
 * that calls the player before and after the director runs each frame. Touches travel through the
 * touch input to a listener that logs them in seen, while the hooks write to events. Both logs are
 * stamped from the shared frame counter, so the tests can compare exact frame numbers.
 */
#include "desktop/ScriptPlayer.h"

#include <gtest/gtest.h>

#include "desktop/TouchLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchListener.h"
#include "support/EngineFixture.h"

namespace {

using Code = gx::TouchEvent::Code;

using desktoptest::Seen;

// A cropped frame (its visible area starts at y = 160) with a listener on the scene that claims
// every touch and records what reaches it, frame by frame.
class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = gxtest::startScene({1536, 2048});
        // The counter is the member that play() advances, so touches logged later carry the frame
        // being played, not the value at set-up.
        desktoptest::logTouches(scene, frame, seen);
    }

    // Plays the script for that many frames as the application's loop does.
    void play(const std::string& text, unsigned frames) {
        // Can be called more than once in a test: the player and finishedAt start afresh, but seen
        // and events keep what earlier calls added.
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::parse(text, script, error)) << error;
        player = std::make_unique<ScriptPlayer>(
            script, touch,
            ScriptPlayer::Hooks{[this] { events.push_back("background@" + std::to_string(frame)); },
                                [this] { events.push_back("foreground@" + std::to_string(frame)); },
                                [this](const std::string& path) {
                                    events.push_back("screenshot " + path + "@" + std::to_string(frame));
                                    // A false result stands for a picture that could not be
                                    // written, which the player counts as a failure.
                                    return path != "fails.png";
                                },
                                {},
                                [this](const std::string& tag, unsigned number) {
                                    events.push_back("http " + tag + " " + std::to_string(number) + "@" +
                                                     std::to_string(frame));
                                    // Likewise, false means that no such request was waiting for
                                    // an answer.
                                    return tag != "unsent";
                                }});
        finishedAt = 0;
        for (frame = 1; frame <= frames; ++frame) {
            // Asked before the frame's own work, so the result is one past the last busy frame: a
            // script whose last act is on frame 7 gives 8.
            if (player->isFinished() && finishedAt == 0) finishedAt = frame;
            if (frame == lateNodeFrame) addNode("late");
            // Also asked ahead of the frame, so a picture entry comes before the entries of the
            // hooks that run on the same frame.
            if (player->takesScreenshotAt(frame)) events.push_back("picture@" + std::to_string(frame));
            // The order matters to the expected events: background and foreground fire before the
            // director runs the frame, and screenshots are taken after it has run.
            player->beforeFrame(frame);
            gx::Director::getInstance()->mainLoop(1.f / 60);
            player->afterFrame(frame);
        }
    }

    void addNode(const std::string& name) {
        gx::Node* node = gx::Node::create();
        node->setName(name);
        scene->addChild(node);
    }

    gx::Scene* scene = nullptr;
    // A node named "late" joins the scene before this frame runs (0: never).
    unsigned lateNodeFrame = 0;
    // The first frame before which the player said it was finished (0: never).
    unsigned finishedAt = 0;
    // Declared before the player that is built on it, so it is destroyed after the player.
    TouchInput touch;
    std::unique_ptr<ScriptPlayer> player;
    unsigned frame = 0;
    std::vector<Seen> seen;
    std::vector<std::string> events;
};

// Positions are compared with a tolerance because they pass through frame pixels and back, which
// costs some float precision. A wrong count returns before the loop can index past the shorter
// list.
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

// The scale is 1536 / 720, about 2.133. World x 100 lands on pixel 213.3, and y 1000 is 840 units
// above the visible bottom, or 1792 pixels, which gives 256 counted down from the top.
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
    play(
        "2 tap 360 640\n"
        "5 swipe 100 300 400 900 3\n"
        "10 press 10 20\n11 move 30 40\n12 release 50 60\n"
        "13 move 1 1\n",  // no touch is down: nothing
        14);
    // The swipe goes down on frame 5, then covers a third of the way, (100, 200), on each of the
    // next three frames. Its end has a frame of its own, 9, so a swipe of N frames takes up N + 2.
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

// The hidden parent is added first, so a search by name alone would find its button. That button's
// own visible flag is untouched; it is passed over because its parent does not show.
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
    // The anchor is in the middle of the button, so its position is its centre: (200, 300) of the
    // panel plus (50, 60) gives (250, 360). The missing name sends no touch and adds one failure.
    expectSeen(seen, {{2, Code::Began, {250, 360}}, {3, Code::Ended, {250, 360}}});
    EXPECT_EQ(player->failures(), 1);
    EXPECT_TRUE(log.contains("input: line 2 (frame 4): no visible node named \"missing\"")) << log.lines().size();
}

TEST_F(ScriptPlayerTest, ApplicationEventsComeBeforeTheirFrameAndPicturesAfterIt) {
    gx::LogCapture log;
    play("3 screenshot a.png\n2 background\n3 foreground\n4 screenshot fails.png\n", 4);
    // The script's lines are out of order on purpose; the events follow the frames.
    EXPECT_EQ(events, (std::vector<std::string>{"background@2", "picture@3", "foreground@3", "screenshot a.png@3",
                                                "picture@4", "screenshot fails.png@4"}));
    EXPECT_EQ(player->failures(), 1);
    // The answer depends on the script, not on progress: it still holds for frame 3 after play has
    // passed it.
    EXPECT_TRUE(player->takesScreenshotAt(3));
    EXPECT_FALSE(player->takesScreenshotAt(2));
}

TEST_F(ScriptPlayerTest, HttpLinesHandOverTheirAnswerBeforeTheFrameAndCancelEndsTheTouchThatIsDown) {
    gx::LogCapture log;
    play(
        "2 http tuk_moregame_data\n3 http a%20b.png 2\n4 http unsent\n"
        "5 press 10 20\n6 cancel\n7 release 10 20\n8 cancel\n",
        9);
    // The number is 1 when the line gives none, and %20 in a tag is read as a space, which a
    // script line could not otherwise hold within one word.
    EXPECT_EQ(events, (std::vector<std::string>{"http tuk_moregame_data 1@2", "http a b.png 2@3", "http unsent 1@4"}));
    expectSeen(seen, {{5, Code::Began, {10, 20}}, {6, Code::Cancelled, {10, 20}}});
    // Only the unsent request counts. The release on 7 and the cancel on 8 find no touch down and
    // pass without a failure.
    EXPECT_EQ(player->failures(), 1);
    EXPECT_TRUE(log.contains("input: line 3 (frame 4): no request \"unsent\" number 1 is waiting for its answer"));
}

TEST_F(ScriptPlayerTest, ItIsFinishedOnceTheLastCommandAndTheTouchEndsItAddedAreDone) {
    struct Case {
        const char* text;
        unsigned finishedAt;
    };
    // A tap at 7 lifts at 8, so the script is finished before 9. The swipe at 7 moves on 8 to 11
    // and lifts on 12, which gives 13. A script without commands is finished before frame 1.
    const Case cases[] = {{"", 1},
                          {"# nothing\n", 1},
                          {"7 background\n", 8},
                          {"7 tap 1 1\n", 9},
                          {"7 swipe 0 0 9 9 4\n3 background\n", 13},
                          {"7 key Escape\n", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        play(c.text, 20);
        EXPECT_EQ(finishedAt, c.finishedAt);
    }
}

TEST_F(ScriptPlayerTest, LinesAfterAWaitCountFromTheFrameTheNodeShowed) {
    // Frame 6 is within the wait's ten frames, which start at 3.
    lateNodeFrame = 6;
    play(
        "2 tap 10 10\n"
        "3 wait late 10\n"
        "1 tap 20 20\n"
        "3 screenshot s.png\n",
        12);
    // The node is there after frame 6 has run: the wait ends at 6, its lines run from 7.
    expectSeen(seen, {{2, Code::Began, {10, 10}},
                      {3, Code::Ended, {10, 10}},
                      {7, Code::Began, {20, 20}},
                      {8, Code::Ended, {20, 20}}});
    // The screenshot's frame 3 counts from the wait's end at 6, hence 9. The player must answer
    // for that shifted frame too, as the picture entry shows.
    EXPECT_EQ(events, (std::vector<std::string>{"picture@9", "screenshot s.png@9"}));
    EXPECT_EQ(player->failures(), 0);
    EXPECT_EQ(finishedAt, 10u);
}

TEST_F(ScriptPlayerTest, AWaitThatRunsOutFailsAndDropsTheRestOfTheScript) {
    gx::LogCapture log;
    // Well after the wait has given up, so the node's arrival must not revive the dropped tap.
    lateNodeFrame = 9;
    play("2 wait late 3\n1 tap 20 20\n", 12);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(player->failures(), 1);
    EXPECT_TRUE(log.contains("input: line 1 (frame 2): no visible node named \"late\" showed within 3 frames"))
        << (log.lines().empty() ? "" : log.lines().back());
    // Frames 2, 3 and 4 were its three.
    EXPECT_EQ(finishedAt, 5u);
}

}  // namespace
