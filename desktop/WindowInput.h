// WindowInput: the window's SDL events turned into what the game sees. The left mouse button and
// the touch screen's fingers are the one touch (TouchInput), whichever began it; SDL's copies of
// each (mouse events made from fingers, finger events made from the mouse) are ignored, so that
// no press is handled twice. A touch that begins in the letterbox bars goes nowhere; one that
// leaves the frame follows along its edge. The mouse wheel scrolls what is under the pointer
// (WheelScroll; nothing over the bars). Key presses go to KeyActions (F11 and Alt+Enter toggle
// full screen through the hook); game controllers' events go to GamepadInput. The window is
// away (the application in the background) while it is minimised or hidden, or while both the
// keyboard focus and the mouse have left it (a screen lock); it comes back when none holds. Where
// the platform says when the page is hidden itself (the browser), the window's events send
// nothing away.
#pragma once

#include <SDL.h>

#include <functional>

#include "desktop/GamepadInput.h"
#include "desktop/KeyActions.h"
#include "desktop/TouchInput.h"
#include "engine/base/Geometry.h"

class WindowInput {
public:
    // Where the frame shows in the window now.
    struct Geometry {
        gx::Size window;       // the window's size in window pixels (as SDL reports the mouse)
        gx::Rect frameRect;    // the letterboxed frame in it, in window pixels
        gx::Size framePixels;  // the frame's own size in pixels
    };
    struct Hooks {
        std::function<Geometry()> geometry;
        std::function<void()> toggleFullscreen;
        // Called when the window goes away (true) or comes back (false).
        std::function<void(bool away)> awayChanged;
        // False where the window's events do not tell whether it is away.
        bool windowEventsTellAway = true;
    };

    WindowInput(TouchInput& touch, Hooks hooks);

    // Handles one event; false when it asks the application to quit.
    bool handle(const SDL_Event& event);
    bool isAway() const { return _away; }

private:
    enum class Source { None, Mouse, Finger };

    void press(Source source, SDL_FingerID finger, gx::Point windowPixel);
    void drag(Source source, SDL_FingerID finger, gx::Point windowPixel, bool release);
    void wheel(const SDL_MouseWheelEvent& wheel);
    void key(const SDL_KeyboardEvent& key);
    void window(const SDL_WindowEvent& window);
    gx::Point fingerToWindow(float x, float y) const;

    TouchInput& _touch;
    Hooks _hooks;
    KeyActions _keys;
    GamepadInput _gamepad;
    Source _source = Source::None;
    SDL_FingerID _finger = 0;
    bool _minimised = false;
    bool _hidden = false;
    bool _keyboardFocus = true;
    bool _mouseInside = true;
    bool _away = false;
};
