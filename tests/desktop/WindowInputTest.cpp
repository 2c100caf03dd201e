/*
 * Feeds hand-made SDL events to a WindowInput and checks what comes out of it. Mouse and finger
 * events go through the shared TouchInput to a listener on the scene, which notes them in world
 * points, while the full-screen and away hooks write to a counter and a list. No real window is
 * needed, because the geometry hook answers with fixed numbers. The tests cover bars and scaling,
 * SDL's duplicate events, the full-screen keys, and when the window counts as away.
 */
#include "desktop/WindowInput.h"

#include <gtest/gtest.h>

#include "engine/input/TouchListener.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/director/Director.h"
#include "support/EngineFixture.h"

namespace {

using Code = gx::TouchEvent::Code;

// One touch event as the listener got it, its point in world coordinates with y up, whereas the
// events sent in have y down.
struct Seen {
    Code code;
    gx::Point at;
};

// A 720 x 1280 frame (the design size, so world y = 1280 - frame y) letterboxed in a 1440 x 1280
// window: bars of 360 pixels on the left and the right. A listener on the scene claims every
// touch and records what reaches it.
class WindowInputTest : public ::testing::Test {
protected:
    // The scene must be started first, since the listener is attached to it. Began has a lambda of
    // its own because it must return whether the touch is claimed; the other three return nothing
    // and share `note`.
    void SetUp() override {
        gx::Scene* scene = gxtest::startScene({720, 1280});
        auto* listener = gx::TouchListener::create();
        auto note = [this](Code code) {
            return [this, code](gx::Touch* t, gx::TouchEvent*) { seen.push_back({code, t->getLocation()}); };
        };
        listener->onTouchBegan = [this](gx::Touch* t, gx::TouchEvent*) {
            seen.push_back({Code::Began, t->getLocation()});
            return true;
        };
        listener->onTouchMoved = note(Code::Moved);
        listener->onTouchEnded = note(Code::Ended);
        listener->onTouchCancelled = note(Code::Cancelled);
        gx::Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene);
    }

    // The geometry is the window's size, the rect where the frame shows in it, and the frame's own
    // size. With these numbers window x 460 is world x 460 - 360 = 100, and window y 200 is world
    // y 1280 - 200 = 1080.
    WindowInput::Hooks hooks() {
        return {[] { return WindowInput::Geometry{{1440, 1280}, {360, 0, 720, 1280}, {720, 1280}}; },
                [this] { ++toggles; }, [this](bool away) { awayCalls.push_back(away); }};
    }

    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // The left button is marked as held in all these motions, even when a test has released it, so
    // a motion that must give no touch has to be refused for another reason than this mask.
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // A finger at a window pixel (SDL gives fingers as fractions of the window).
    static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1, SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        // Divided by the window size that hooks() reports, so this helper fits no other geometry.
        // The division can round, one reason why expectSeen() allows a small difference.
        e.tfinger.x = x / 1440;
        e.tfinger.y = y / 1280;
        return e;
    }
    static SDL_Event key(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }

    // Compares all that was noted since the test began, as nothing here clears `seen`. The size
    // check returns early from this helper, which keeps the indexing below in range, but the
    // calling test goes on.
    void expectSeen(const std::vector<Seen>& expected) {
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].code, expected[i].code);
            EXPECT_NEAR(seen[i].at.x, expected[i].at.x, 1e-3);
            EXPECT_NEAR(seen[i].at.y, expected[i].at.y, 1e-3);
        }
    }

    TouchInput touch;
    std::vector<Seen> seen;
    int toggles = 0;
    std::vector<bool> awayCalls;
};

TEST_F(WindowInputTest, TheMouseIsTheTouchInTheFrameAndNothingInTheBars) {
    WindowInput input(touch, hooks());
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));  // the left bar
    // A press that began in the bar starts no touch, so moving into the frame and releasing there
    // must stay silent too.
    input.handle(mouseMotion(500, 300));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 500, 300));
    // This point is inside the frame, so the button alone is the reason for no touch.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 460, 200, 0, SDL_BUTTON_RIGHT));
    expectSeen({});

    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 460, 200));
    input.handle(mouseMotion(600, 1000));
    // 1300 - 360 = 940 is past the frame's width and is held at 720; y is 1280 - 1000 = 280.
    input.handle(mouseMotion(1300, 1000));  // dragged out over the right bar: along the edge
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 1300, 1000));
    input.handle(mouseMotion(600, 1000));  // no button down any more
    expectSeen({{Code::Began, {100, 1080}}, {Code::Moved, {240, 280}}, {Code::Moved, {720, 280}},
                {Code::Ended, {720, 280}}});
}

TEST_F(WindowInputTest, OnAHighDpiDisplayTheMouseInWindowUnitsHitsWhatIsDrawnThere) {
    // A 720 x 640 window drawn in 1440 x 1280 pixels: the frame shows at 180..540 in window units.
    const gx::Rect shown = gx::frameRectInWindow({720, 1280}, {1440, 1280}, {720, 640});
    // One window unit is two pixels here, so x 230 becomes (230 - 180) * 2 = 100 and y 100 becomes
    // 200 from the top, world 1080. The other hooks stay empty because this test sends no key or
    // window events.
    WindowInput input(touch, {[shown] { return WindowInput::Geometry{{720, 640}, shown, {720, 1280}}; }, {}, {}});
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 170, 100));  // the left bar
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 170, 100));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 230, 100));
    // The frame's bottom right corner: (540 - 180) * 2 = 720 across and 640 * 2 = 1280 down, world
    // y 0.
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 540, 640));
    expectSeen({{Code::Began, {100, 1080}}, {Code::Ended, {720, 0}}});
}

TEST_F(WindowInputTest, AFingerIsTheTouchAndTheCopiesSdlMakesOfEitherAreNotHandledAgain) {
    WindowInput input(touch, hooks());
    input.handle(finger(SDL_FINGERDOWN, 460, 200));
    // SDL's mouse copy of the finger, and a second finger, are not touches of their own.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 460, 200, SDL_TOUCH_MOUSEID));
    // The first finger is still down, so this one's press and motion must neither begin a touch
    // nor move the first.
    input.handle(finger(SDL_FINGERDOWN, 700, 700, 2));
    input.handle(finger(SDL_FINGERMOTION, 800, 700, 2));
    input.handle(finger(SDL_FINGERMOTION, 560, 300));
    input.handle(mouseMotion(560, 300, SDL_TOUCH_MOUSEID));
    input.handle(finger(SDL_FINGERUP, 560, 300));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 560, 300, SDL_TOUCH_MOUSEID));
    // The finger copy SDL may make of the mouse; the real mouse event is the one handled.
    input.handle(finger(SDL_FINGERDOWN, 660, 400, 0, SDL_MOUSE_TOUCHID));
    // The touch begins here and not at the finger copy before it; handling both would note Began
    // twice.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 660, 400));
    input.handle(finger(SDL_FINGERUP, 660, 400, 0, SDL_MOUSE_TOUCHID));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 660, 400));
    expectSeen({{Code::Began, {100, 1080}},
                {Code::Moved, {200, 980}},
                {Code::Ended, {200, 980}},
                {Code::Began, {300, 880}},
                {Code::Ended, {300, 880}}});
}

TEST_F(WindowInputTest, F11AndAltEnterToggleFullScreen) {
    struct Case {
        SDL_Keycode code;
        Uint16 mod;
        Uint8 repeat;
        int toggles;
    };
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, 0, 1},         {SDLK_RETURN, KMOD_LALT, 0, 1}, {SDLK_KP_ENTER, KMOD_RALT, 0, 1},
        {SDLK_RETURN, KMOD_NONE, 0, 0},      {SDLK_F11, KMOD_NONE, 1, 0},    {SDLK_F10, KMOD_NONE, 0, 0},
        {SDLK_RETURN, KMOD_LCTRL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.code));
        toggles = 0;
        WindowInput input(touch, hooks());
        // A repeat of 1 is what SDL sends while a key is held, and it must not toggle again.
        input.handle(key(c.code, c.mod, c.repeat));
        EXPECT_EQ(toggles, c.toggles);
    }
}

TEST_F(WindowInputTest, TheWindowIsAwayWhileMinimisedHiddenOrLeftByBothKeyboardAndMouse) {
    struct Case {
        const char* name;
        std::vector<SDL_WindowEventID> events;
        std::vector<bool> calls;
    };
    const Case cases[] = {
        {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {true, false}},
        {"hidden and shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {true, false}},
        {"another window has the keyboard", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
        {"the mouse is elsewhere", {SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_ENTER}, {}},
        {"a screen lock", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_FOCUS_GAINED},
         {true, false}},
        {"restored while still left",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_ENTER},
         {true, false}},
        {"minimised twice", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        awayCalls.clear();
        // A new WindowInput starts each case as not away, so no state leaks from the case before.
        // The hook is expected on changes only: in "restored while still left" the restore is
        // silent because keyboard and mouse are both gone, and the mouse's return gives the single
        // false.
        WindowInput input(touch, hooks());
        for (SDL_WindowEventID id : c.events) input.handle(window(id));
        EXPECT_EQ(awayCalls, c.calls);
    }
}

TEST_F(WindowInputTest, GoingAwayCancelsTheTouchDownAndTakesNoNewOneUntilBack) {
    WindowInput input(touch, hooks());
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 460, 200));
    input.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    // The touch was already cancelled by the minimising, so this release must not add an Ended.
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 460, 200));
    // Inside the frame, but refused because the window is away.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 460, 200));
    input.handle(window(SDL_WINDOWEVENT_RESTORED));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 560, 200));
    expectSeen({{Code::Began, {100, 1080}}, {Code::Cancelled, {100, 1080}}, {Code::Began, {200, 1080}}});
    EXPECT_FALSE(input.isAway());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // handle() returns false for the quit event and true for an ordinary key.
    EXPECT_FALSE(input.handle(quit));
    EXPECT_TRUE(input.handle(key(SDLK_a)));
}

}  // namespace
