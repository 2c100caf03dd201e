// The session recorder writes what reached the game, and the input script it writes plays back
// the very same: each touch at the same frame, with the same code, at exactly the same world
// point (at a frame whose pixel mapping rounds), the key lines instead of the taps the keys made,
// the application events, the HTTP completions with their tags escaped.
#include "desktop/SessionRecorder.h"

#include <gtest/gtest.h>

#include "desktop/InputScript.h"
#include "desktop/KeyActions.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/TouchLog.h"
#include "engine/director/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Widget.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

using Code = gx::TouchEvent::Code;

using desktoptest::Seen;

// A 1536x2048 frame (a 4:3 tablet): 2.13 pixels a design unit, where a point's way to pixels
// and back rounds for some points.
// A listener claims every touch and notes it; a pause button on the right takes Esc's tap.
class SessionRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = gxtest::startScene({1536, 2048});
        auto* button = gx::Widget::create();
        button->setName("pause_btn");
        button->setContentSize({80, 80});
        button->setPosition(600, 1100);
        button->setTouchEnabled(true);
        button->addTouchEventListener([this](gx::Ref*, gx::Widget::TouchEventType type) {
            if (type == gx::Widget::TouchEventType::ENDED) buttonPresses.push_back(frame);
        });
        scene->addChild(button);
        desktoptest::logTouches(scene, frame, seen);
    }

    void at(unsigned f) {
        frame = f;
        recorder->setFrame(f);
    }

    // Plays the recorded script into a new touch until `last`, noting what the player hands out.
    void replay(unsigned last) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::parse(gxtest::readFile(file), script, error)) << error;
        TouchInput replayed;
        ScriptPlayer player(
            script, replayed,
            {[this] { events.push_back("background@" + std::to_string(frame)); },
             [this] { events.push_back("foreground@" + std::to_string(frame)); },
             {},
             {},
             [this](const std::string& tag, unsigned number) {
                 events.push_back("http " + tag + " " + std::to_string(number) + "@" + std::to_string(frame));
                 return true;
             }});
        for (frame = 1; frame <= last; ++frame) {
            player.beforeFrame(frame);
            gx::Director::getInstance()->mainLoop(1.f / 60);
            player.afterFrame(frame);
        }
        EXPECT_EQ(player.failures(), 0);
    }

    gxtest::TempDir dir;
    const std::string file = dir.path() + "/record.txt";
    gx::Scene* scene = nullptr;
    std::unique_ptr<SessionRecorder> recorder;
    TouchInput touch;
    unsigned frame = 0;
    std::vector<Seen> seen;
    std::vector<std::string> events;
    std::vector<unsigned> buttonPresses;
};

TEST_F(SessionRecorderTest, TheRecordReplaysWhatReachedTheGameExactly) {
    recorder = SessionRecorder::create(file, 42, "--seed 42 --frame 1536x2048");
    ASSERT_TRUE(recorder);
    touch.setRecorder(recorder.get());
    KeyActions keys(touch, {});

    // A drag in uneven window-like pixels, a second touch cancelled (the window went away), a
    // key that taps the pause button, keys that do nothing, events and answers.
    at(3);
    touch.began({101.37f, 877.01f});
    for (int i = 1; i <= 40; ++i) {
        at(3 + i);
        touch.moved({101.37f + static_cast<float>(i) * 13.331f, 877.01f + static_cast<float>(i) * 7.077f});
    }
    at(44);
    touch.ended({640.7f, 1160.3f});
    at(50);
    touch.began({333.3333f, 999.9999f});
    touch.cancelled();
    recorder->applicationEvent(true);
    at(52);
    recorder->applicationEvent(false);
    keys.press(SDLK_ESCAPE, KMOD_NONE);
    keys.press(SDLK_a, KMOD_NONE);
    at(53);
    keys.press(SDLK_RETURN, KMOD_LALT);
    recorder->http("tuk_moregame_data", 1);
    recorder->http("a b#c%.png", 2);
    ASSERT_TRUE(recorder->finish(60));
    const std::vector<Seen> played = seen;
    ASSERT_EQ(played.size(), 44u);
    EXPECT_EQ(buttonPresses, std::vector<unsigned>{52});

    const std::string text = gxtest::readFile(file);
    EXPECT_EQ(text.rfind("# A gyrolume session recorded with --record", 0), 0u) << text;
    for (const char* line :
         {"\n# seed 42\n", "build/gyrolume --seed 42 --frame 1536x2048 --input ", "\n52 key Escape\n", "\n53 key F11\n",
          "\n53 http a%20b%23c%25.png 2\n", "\n50 cancel\n", "# the session ended after frame 60"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
    EXPECT_EQ(text.find("52 press"), std::string::npos) << "the key's own tap was recorded:\n" << text;

    seen.clear();
    replay(60);
    // Equal as floats: the replay gets the very points the played session got.
    EXPECT_EQ(seen, played);
    EXPECT_EQ(buttonPresses, (std::vector<unsigned>{52, 52}));
    EXPECT_EQ(events, (std::vector<std::string>{"background@50", "foreground@52", "http tuk_moregame_data 1@53",
                                                "http a b#c%.png 2@53"}));
}

TEST_F(SessionRecorderTest, AReplayablePointIsNearAndComesBackThroughTheFramesPixelsUnchanged) {
    int moved = 0;
    for (int i = 0; i < 2000; ++i) {
        const gx::Point touched =
            TouchInput::frameToWorld({static_cast<float>(i) * 0.7371f, 2047.f - static_cast<float>(i) * 1.0173f});
        const gx::Point kept = SessionRecorder::replayablePoint(touched);
        const gx::Point back = TouchInput::frameToWorld(TouchInput::worldToFrame(kept));
        ASSERT_EQ(back.x, kept.x) << i;
        ASSERT_EQ(back.y, kept.y) << i;
        ASSERT_NEAR(kept.x, touched.x, 1e-3) << i;
        ASSERT_NEAR(kept.y, touched.y, 1e-3) << i;
        if (kept != touched) ++moved;
    }
    // Some of these points do not come back as themselves: the case the search is for.
    EXPECT_GT(moved, 0);
}

TEST_F(SessionRecorderTest, AFileThatCannotBeCreatedGivesNoRecorder) {
    EXPECT_FALSE(SessionRecorder::create(dir.path() + "/missing/record.txt", 1, "--seed 1"));
    EXPECT_FALSE(SessionRecorder::create(dir.path(), 1, "--seed 1"));
}

}  // namespace
