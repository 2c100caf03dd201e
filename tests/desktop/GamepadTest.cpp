// Game controllers in the running game: an SDL virtual controller (SDL maps one of the game
// controller type by itself) plugged in and out, its events taken from SDL's queue into the
// window's input as the window's loop does, on the real color-match and free-spin scenes and
// their dialogs.
#include "desktop/GamepadInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "desktop/HostSettingsLinks.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/WindowInput.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "dialogs/LayerStore.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "foundation/NodeLookup.h"
#include "game/gameplay/ColorMatchFixture.h"
#include "gameplay/ColorAid.h"
#include "gameplay/WorldGame.h"
#include "gameplay/WorldGame1.h"
#include "host/DesktopHost.h"

namespace {

class GamepadTest : public gxtest::ColorMatchTest {
protected:
    void SetUp() override {
        ColorMatchTest::SetUp();
        gxtest::useGameView();
        // The frame fills the window, as a full-screen phone frame does.
        WindowInput::Hooks hooks;
        hooks.geometry = [] { return WindowInput::Geometry{{720, 1280}, {0, 0, 720, 1280}, {720, 1280}}; };
        input = std::make_unique<WindowInput>(touch, std::move(hooks));
    }
    void TearDown() override {
        unplug();
        input.reset();
        ColorMatchTest::TearDown();
    }

    void plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        pump();
    }
    void unplug() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(device);
        joystick = nullptr;
        pump();
    }
    // Hands SDL's queued events to the window's input.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) input->handle(event);
    }
    void press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        pump();
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        pump();
    }
    // The left stick at that angle (degrees clockwise from the right, as seen) and reach (0..1).
    void tilt(float degrees, float reach) {
        const float radians = degrees * 3.14159265f / 180;
        const auto axis = [reach](float part) { return static_cast<Sint16>(32767 * reach * part); };
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, axis(std::cos(radians)));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, axis(std::sin(radians)));
        pump();
    }

    // Runs the scene from the next frame on, in place of any running one.
    static gx::Scene* start(gx::Scene* scene) {
        auto* director = gx::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        gxtest::runFrames(1);
        return scene;
    }
    // The name of the button the focus frame is on; "" when there is no frame.
    static std::string focused() {
        gx::Node* frame = ScriptPlayer::findVisibleNode(gx::Director::getInstance()->getRunningScene(), "focus");
        return frame && frame->getParent() ? frame->getParent()->getName() : "";
    }

    // The connect lines and the host's own (no ads side in these tests).
    gx::LogCapture log;
    TouchInput touch;
    std::unique_ptr<WindowInput> input;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

// The color-match layer's spinner (the child that has arms); null when there is none.
gx::Node* spinnerOf(const WorldGame* layer) {
    for (gx::Node* child : layer->getChildren())
        if (child->getChildByName("color1") != nullptr) return child;
    return nullptr;
}

// Turns a frame and returns how far the node turned in it (degrees).
float turnOfNextFrame(const gx::Node* node) {
    const float before = node->getRotation();
    gxtest::runFrames(1);
    return node->getRotation() - before;
}

TEST_F(GamepadTest, ColorMatchAReversesStartPausesTheDpadAndAPressTheFocusedButtonAndBBacksOut) {
    gx::Scene* scene = start(WorldGame::createScene());
    plug();
    gxtest::runFrames(1);
    gx::Node* spinner = spinnerOf(childOfKind<WorldGame>(scene));
    ASSERT_NE(spinner, nullptr);
    const float turn = turnOfNextFrame(spinner);
    ASSERT_NE(turn, 0.f);

    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FLOAT_EQ(turnOfNextFrame(spinner), -turn) << "A is a tap";
    // The stick is for free-spin only: no touch, so no reversal.
    tilt(90, 1);
    EXPECT_FALSE(touch.isDown());
    tilt(0, 0);
    EXPECT_FLOAT_EQ(turnOfNextFrame(spinner), -turn);
    EXPECT_EQ(focused(), "") << "no dialog, no focus";

    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(LayerPause::have());
    gxtest::runFrames(30);
    EXPECT_EQ(focused(), "btn_resume");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focused(), "btn_resume") << "nothing above the first button";
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "btn_menu");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "btn_store");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(focused(), "btn_store");

    press(SDL_CONTROLLER_BUTTON_A);
    gxtest::runFrames(30);
    ASSERT_TRUE(LayerStore::have()) << "A pressed the focused Store button";
    EXPECT_EQ(focused(), "back_btn") << "the focus follows the dialog on top";
    press(SDL_CONTROLLER_BUTTON_B);
    gxtest::runFrames(2);
    EXPECT_FALSE(LayerStore::have());
    EXPECT_EQ(focused(), "btn_resume");
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(LayerPause::have()) << "Start pauses; it does not resume";

    press(SDL_CONTROLLER_BUTTON_B);
    gxtest::runFrames(1);
    EXPECT_FALSE(LayerPause::have());
    EXPECT_EQ(focused(), "");
    EXPECT_FLOAT_EQ(turnOfNextFrame(spinner), -turn) << "play goes on";
}

TEST_F(GamepadTest, BackOpensTheHostsSettingsWhereTheDpadAAndBAreItsKeys) {
    gx::Scene* scene = start(WorldGame::createScene());
    plug();
    host::DesktopHost host({}, nullptr);
    host.install();
    host.setSettingsLinks(hostSettingsLinks({}));
    gxtest::runFrames(1);
    gx::Node* spinner = spinnerOf(childOfKind<WorldGame>(scene));
    ASSERT_NE(spinner, nullptr);
    const float turn = turnOfNextFrame(spinner);

    press(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_TRUE(host.getScreen().settings.open);
    // Down to the colour aid (sound, effects volume, full screen, colour aid), pressed with A.
    for (int i = 0; i < 3; ++i) press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(ColorAid::isOn());
    EXPECT_FLOAT_EQ(turnOfNextFrame(spinner), turn) << "A went to the settings, not the play field";
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(host.getScreen().settings.open);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FLOAT_EQ(turnOfNextFrame(spinner), -turn) << "A is a tap again";
}

TEST_F(GamepadTest, TheFocusFrameIsOnlyThereWhileAControllerIsPluggedIn) {
    gx::OffscreenRenderer renderer({720, 1280}, gx::OffscreenRenderer::Backend::Software);
    ASSERT_TRUE(renderer.isReady());
    gx::Director::getInstance()->setRenderer(&renderer);
    gx::Scene* scene = start(WorldGame::createScene());
    gxtest::runFrames(1);
    gx::Node* pauseButton = ScriptPlayer::findVisibleNode(scene, "pause_btn");
    ASSERT_NE(pauseButton, nullptr);
    gxtest::tapCentre(pauseButton);
    gxtest::runFrames(30);
    ASSERT_TRUE(LayerPause::have());
    EXPECT_EQ(focused(), "") << "a mouse or keyboard player sees no frame";
    // The middle of the frame's bottom bar under Resume (its box starts 575 units up; the frame
    // is 720 x 1280, one unit a pixel, y down).
    const gx::Point underResume(360, 1280 - (575 - FocusFrame::kMargin - FocusFrame::kThickness / 2));
    const gx::Color4 unfocused =
        gxtest::pixelAt(renderer, static_cast<int>(underResume.x), static_cast<int>(underResume.y));
    EXPECT_FALSE(gxtest::colorNear(unfocused, FocusFrame::kColor, 20));

    plug();
    EXPECT_TRUE(log.contains("gamepad: test pad connected"));
    gxtest::runFrames(1);
    EXPECT_EQ(focused(), "btn_resume");
    gx::Node* frame = ScriptPlayer::findVisibleNode(scene, "focus");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), frame->getParent()->getContentSize());
    EXPECT_EQ(std::string(frame->getKind()), "FocusFrame");
    EXPECT_TRUE(gxtest::colorNear(gxtest::pixelAt(renderer, underResume.x, underResume.y), FocusFrame::kColor));

    unplug();
    EXPECT_TRUE(log.contains("gamepad: test pad disconnected"));
    EXPECT_EQ(focused(), "");
    gxtest::runFrames(1);
    EXPECT_EQ(gxtest::pixelAt(renderer, underResume.x, underResume.y), unfocused);
    press(SDL_CONTROLLER_BUTTON_B);
    gxtest::runFrames(1);
    EXPECT_TRUE(LayerPause::have()) << "an unplugged controller does nothing";
    gx::Director::getInstance()->setRenderer(nullptr);
}

// The free-spin layer of the running scene and its spinner's centre in world space.
WorldGame1* freeSpinLayer() {
    return findChild<WorldGame1>(gx::Director::getInstance()->getRunningScene(), WorldGame1::kLayerName);
}
gx::Point spinnerCentre(const WorldGame1* layer) {
    const gx::Node* spinner = layer->getChildByName("spinner_01");
    return spinner ? layer->convertToWorldSpace(spinner->getPosition()) : gx::Point();
}

TEST_F(GamepadTest, CirclingTheStickSpinsTheFreeSpinSpinnerAsTheSameSwipeWould) {
    start(WorldGame1::createScene());
    plug();
    // A new player's first game rises to level 1 at once; A collects the reward.
    gxtest::runFrames(30);
    ASSERT_EQ(focused(), "btn_yes");
    press(SDL_CONTROLLER_BUTTON_A);
    gxtest::runFrames(1);
    ASSERT_FALSE(LayerLevelUp::have());

    // One full turn each way in steps of 10 degrees, one step a frame, each in a new game. The
    // steps keep 5 degrees off the horizontal line through the centre, where moves do not count:
    // a point on it would count for the finger and not for the stick by a rounding error.
    constexpr int kSteps = 36;
    constexpr float kOffLine = 5.f;
    for (const float step : {10.f, -10.f}) {
        SCOPED_TRACE(step);
        start(WorldGame1::createScene());
        WorldGame1* layer = freeSpinLayer();
        ASSERT_NE(layer, nullptr);
        for (int i = 0; i <= kSteps; ++i) {
            tilt(kOffLine + step * static_cast<float>(i), 1);
            ASSERT_TRUE(touch.isDown());
            gxtest::runFrames(1);
        }
        tilt(0, 0.1f);
        EXPECT_FALSE(touch.isDown()) << "the stick back in the middle lifts the touch";
        ASSERT_FALSE(LayerLevelUp::have());
        const float stickSpeed = layer->getSpeedRotate();
        EXPECT_GT(stickSpeed * step, 1.f) << "clockwise on the stick spins clockwise";

        // The same circle swiped by a finger, in frame pixels as the window gives them.
        start(WorldGame1::createScene());
        layer = freeSpinLayer();
        const gx::Point centre = spinnerCentre(layer);
        gx::Point at;
        for (int i = 0; i <= kSteps; ++i) {
            const float radians = (kOffLine + step * static_cast<float>(i)) * 3.14159265f / 180;
            at = centre + gx::Point(std::cos(radians), -std::sin(radians)) * GamepadInput::kStickRadius;
            if (i == 0)
                touch.began(TouchInput::worldToFrame(at));
            else
                touch.moved(TouchInput::worldToFrame(at));
            gxtest::runFrames(1);
        }
        touch.ended(TouchInput::worldToFrame(at));
        EXPECT_NEAR(stickSpeed, layer->getSpeedRotate(), 1e-3 * std::abs(stickSpeed));
    }
}

}  // namespace
