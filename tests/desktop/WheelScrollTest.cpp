// The mouse wheel through the window's input path: real SDL wheel events from SDL's queue scroll
// the scroll view under the pointer and nothing else (not over the bars, not under a dialog on top
// or the host's settings), and a recorded session brings the same scroll back in its replay.
#include <gtest/gtest.h>

#include <memory>

#include "desktop/InputScript.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/SessionRecorder.h"
#include "desktop/WheelScroll.h"
#include "desktop/WindowInput.h"
#include "dialogs/LayerPause.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniHelper.h"
#include "engine/ui/Widgets.h"
#include "host/DesktopHost.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

constexpr float kStep = gx::ScrollView::kWheelStep;

// A 720 x 1280 frame (the design size: world y = 1280 - frame y) letterboxed in a 1440 x 1280
// window, bars of 360 pixels at the sides, and a vertical list of 200 x 600 in a 200 x 200 view
// whose bottom-left corner is at world (100, 100): window x 460..660, y 980..1180.
class WheelScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = gxtest::startScene({720, 1280});
        list = makeList(scene);
        input = std::make_unique<WindowInput>(
            touch, WindowInput::Hooks{[] {
                                          return WindowInput::Geometry{{1440, 1280}, {360, 0, 720, 1280}, {720, 1280}};
                                      },
                                      {},
                                      {}});
    }
    void TearDown() override {
        input.reset();
        gx::JniHelper::resetForTests();
    }

    static gx::ListView* makeList(gx::Node* parent) {
        auto* view = gx::ListView::create();
        view->setContentSize({200, 200});
        view->setPosition(100, 100);
        for (int i = 0; i < 3; ++i) {
            auto* item = gx::Layout::create();
            item->setContentSize({200, 200});
            view->pushBackCustomItem(item);
        }
        parent->addChild(view);
        return view;
    }

    // A wheel turn through SDL's own queue, as the window's loop takes it.
    void turn(int windowX, int windowY, int notchesUp, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notchesUp;
        event.wheel.direction = direction;
        event.wheel.mouseX = windowX;
        event.wheel.mouseY = windowY;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event taken;
        while (SDL_PollEvent(&taken)) input->handle(taken);
    }
    float scrolled() const { return list->getInnerContainerPosition().y; }

    gx::Scene* scene = nullptr;
    gx::ListView* list = nullptr;
    TouchInput touch;
    std::unique_ptr<WindowInput> input;
};

TEST_F(WheelScrollTest, TheWheelScrollsTheViewUnderThePointerAndNothingElse) {
    const float top = -400;
    ASSERT_EQ(scrolled(), top);
    turn(560, 1080, -1);
    EXPECT_EQ(scrolled(), top + kStep) << "down the list";
    turn(560, 1080, 1, SDL_MOUSEWHEEL_FLIPPED);
    EXPECT_EQ(scrolled(), top + 2 * kStep) << "a flipped wheel's up is down";
    turn(300, 1080, -1);
    turn(700, 1080, -1);
    EXPECT_EQ(scrolled(), top + 2 * kStep) << "over the bar and beside the view";

    // A dialog on top takes the wheel to its own views only.
    gx::Node* dialog = gx::Node::create();
    dialog->setName(LayerPause::kName);
    scene->addChild(dialog);
    gx::ListView* inDialog = makeList(dialog);
    inDialog->setPosition(400, 100);
    turn(560, 1080, -1);
    EXPECT_EQ(scrolled(), top + 2 * kStep) << "under the dialog";
    turn(860, 1080, -1);
    EXPECT_EQ(inDialog->getInnerContainerPosition().y, top + kStep);
    dialog->removeFromParent();

    // Nor while the host's settings take the input.
    gxtest::TempDir data;
    gx::FileLookup::getInstance().setWritablePath(data.path());
    host::DesktopHost host({}, nullptr);
    host.install();
    host.openSettings();
    turn(560, 1080, -1);
    EXPECT_EQ(scrolled(), top + 2 * kStep) << "under the host's settings";
    host.closeSettings();
    turn(560, 1080, -1);
    EXPECT_EQ(scrolled(), top + 3 * kStep);
    gx::FileLookup::getInstance().setWritablePath("");
}

TEST_F(WheelScrollTest, ARecordedTurnReplaysToTheSameScroll) {
    gxtest::TempDir dir;
    const std::string file = dir.path() + "/record.txt";
    std::unique_ptr<SessionRecorder> recorder = SessionRecorder::create(file, 1, "--seed 1");
    ASSERT_TRUE(recorder);
    touch.setRecorder(recorder.get());
    recorder->setFrame(7);
    turn(560, 1080, -2);
    recorder->setFrame(8);
    turn(300, 1080, -2);  // over the bar: nothing scrolled, nothing written
    ASSERT_TRUE(recorder->finish(9));
    touch.setRecorder(nullptr);
    const std::string text = gxtest::readFile(file);
    EXPECT_NE(text.find("\n7 wheel 200 200 0 -2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" 8 wheel"), std::string::npos) << text;

    const float played = scrolled();
    list->jumpToTop();
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, script, error)) << error;
    TouchInput replayed;
    ScriptPlayer player(script, replayed, {});
    for (unsigned frame = 1; frame <= 9; ++frame) player.beforeFrame(frame);
    EXPECT_EQ(scrolled(), played);
    EXPECT_EQ(player.failures(), 0);
}

}  // namespace
