/*
 * Routes SDL events to the game's one touch, the wheel, the keys and the gamepad. handle() sorts
 * them by type; press() claims the touch for one source, drag() moves and releases it for that
 * source alone, and window() cancels it when the window goes away. The geometry is asked for again
 * whenever a position is converted, so a resize between two events is taken into account. While
 * away, new presses and wheel turns are dropped.
 */
#include "desktop/WindowInput.h"

#include "desktop/WheelScroll.h"
#include "engine/render/SdlWindowRenderer.h"

// _keys takes toggleFullscreen from the member, because the parameter has been moved from by then;
// this needs _hooks declared before _keys in the class.
WindowInput::WindowInput(TouchInput& touch, Hooks hooks)
    : _touch(touch), _hooks(std::move(hooks)), _keys(touch, _hooks.toggleFullscreen), _gamepad(touch, _keys) {}

bool WindowInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                press(Source::Mouse, 0, gx::Point(event.button.x, event.button.y));
            else
                drag(Source::Mouse, 0, gx::Point(event.button.x, event.button.y), true);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                drag(Source::Mouse, 0, gx::Point(event.motion.x, event.motion.y), false);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) break;
            const gx::Point at = fingerToWindow(f.x, f.y);
            if (event.type == SDL_FINGERDOWN)
                press(Source::Finger, f.fingerId, at);
            else
                drag(Source::Finger, f.fingerId, at, event.type == SDL_FINGERUP);
            break;
        }
        case SDL_MOUSEWHEEL:
            wheel(event.wheel);
            break;
        case SDL_KEYDOWN:
            key(event.key);
            break;
        case SDL_WINDOWEVENT:
            window(event.window);
            break;
        default:
            _gamepad.handle(event);
            break;
    }
    return true;
}

void WindowInput::press(Source source, SDL_FingerID finger, gx::Point windowPixel) {
    // One touch at a time: a second finger, or the mouse while a finger is down, is not a touch.
    if (_source != Source::None || _away) return;
    const Geometry g = _hooks.geometry();
    const std::optional<gx::Point> at = gx::windowPixelToFrame(g.frameRect, g.framePixels, windowPixel);
    // A press in the bars leaves _source at None, so drag() ignores its later motion and release
    // as well.
    if (!at) return;
    _source = source;
    _finger = finger;
    _touch.began(*at);
}

void WindowInput::drag(Source source, SDL_FingerID finger, gx::Point windowPixel, bool release) {
    // A mouse that moves with no button pressed stops here, as does a finger other than the one
    // that began the touch.
    if (_source != source || (source == Source::Finger && finger != _finger)) return;
    const Geometry g = _hooks.geometry();
    // Clamped, unlike in press(): a release outside the frame must still reach ended(), or the
    // touch would stay down.
    const gx::Point at = gx::windowPixelToFrameClamped(g.frameRect, g.framePixels, windowPixel);
    if (!release) {
        _touch.moved(at);
        return;
    }
    _source = Source::None;
    _touch.ended(at);
}

void WindowInput::wheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID || _away) return;
    const Geometry g = _hooks.geometry();
    const std::optional<gx::Point> at =
        gx::windowPixelToFrame(g.frameRect, g.framePixels, gx::Point(static_cast<float>(wheel.mouseX), static_cast<float>(wheel.mouseY)));
    if (!at) return;
    // A flipped wheel ("natural" scrolling) reports the other way round.
    const float sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
    const gx::Point notches(sign * static_cast<float>(wheel.x), sign * static_cast<float>(wheel.y));
    WheelScroll::turn(_touch.recorder(), TouchInput::frameToWorld(*at), notches);
}

void WindowInput::key(const SDL_KeyboardEvent& key) {
    // A held key sends repeats; they are dropped so that it acts once a press.
    if (!key.repeat) _keys.press(key.keysym.sym, key.keysym.mod);
}

void WindowInput::window(const SDL_WindowEvent& window) {
    if (!_hooks.windowEventsTellAway) return;
    switch (window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            _minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            _minimised = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            _hidden = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            _hidden = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            _keyboardFocus = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            _keyboardFocus = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            _mouseInside = false;
            break;
        case SDL_WINDOWEVENT_ENTER:
            _mouseInside = true;
            break;
        default:
            return;
    }
    // Focus lost with the mouse still inside gives false; once the mouse leaves too it gives true,
    // and the mouse coming back in is enough to make it false again.
    const bool away = _minimised || _hidden || (!_keyboardFocus && !_mouseInside);
    // Several events can tell of one departure; the hook is called for the change alone.
    if (away == _away) return;
    _away = away;
    if (away) {
        // As on a phone, a touch in progress does not survive leaving the screen.
        _source = Source::None;
        // Done before awayChanged is called, so the touch is over by the time the hook runs.
        _touch.cancelled();
    }
    if (_hooks.awayChanged) _hooks.awayChanged(away);
}

// SDL gives finger positions as fractions of the window: (0.5, 0.25) in a window of 800 by 600 is
// the pixel (400, 150).
gx::Point WindowInput::fingerToWindow(float x, float y) const {
    const Geometry g = _hooks.geometry();
    return {x * g.window.width, y * g.window.height};
}
