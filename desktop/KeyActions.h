// KeyActions: what the keyboard does in the game, shared by the window, the input script and the
// gamepad (which presses the same keys and buttons through the public actions below). One table:
// - Esc closes the host's overlay on top (its settings, a full-screen ad, an alert or view) as its
//   close button or OK does; else presses the back button of the top dialog (Resume on the
//   pause dialog, Back on the store, No on the watch-video offer, Menu on game over, Collect on
//   level-up); else the pause button of a mode.
// - Enter (without Alt) presses the first button of what is on top: the host's overlay's (the
//   focused row of its settings, an ad's close, an alert's OK), else the top dialog's first
//   button in reading order (Resume, Yes, Replay, Collect, the store's Back: where a gamepad's
//   focus starts); with neither up it taps the color-match layer. Space only ever taps the
//   color-match layer (while no dialog is up), so that a player who taps with it cannot press a
//   dialog's button by accident when one comes up mid-game.
// - F1 opens and closes the host's settings; while they are open the arrow keys move their focus
//   (Up, Down) and the focused level (Left, Right).
// - C toggles the colour aid (and stores it); F11 and Alt+Enter toggle full screen.
// A key presses a button by tapping its centre through TouchInput, the same way a finger would, so
// the game sees an ordinary touch; a key with nothing to press (no such button, or one that a tap
// would not reach right now, such as a dialog still popping in) does nothing. The host is the one
// installed as the JNI helper's back end; without one, the host's parts do nothing. A key press is
// written to the touch's session recorder, if any, by its script name. Engine thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/TouchInput.h"

namespace gx {
class Node;
class Widget;
}  // namespace gx
namespace host {
class DesktopHost;
}

class KeyActions {
public:
    // A button of the top dialog that a tap would reach now, and where (world space).
    struct DialogButton {
        gx::Widget* widget;
        gx::Point centre;
    };

    // The key of a script key name ("Escape", "Space", "Return", "F1", "Up", ..., as SDL names
    // them); SDLK_UNKNOWN for any other.
    static SDL_Keycode keyNamed(const std::string& name);
    // The accepted names, for messages: "Escape, Space, Return, ... or F11".
    static std::string keyNames();
    // The script name of the key press that does what this one does (Alt+Enter is "F11", the
    // keypad's Enter "Return"); null for a key that does nothing.
    static const char* scriptNameOf(SDL_Keycode key, Uint16 modifiers);

    // `toggleFullscreen` may be empty (headless: there is no window).
    KeyActions(TouchInput& touch, std::function<void()> toggleFullscreen);

    // The dialog drawn on top of the running scene, or null when none is up.
    static gx::Node* topDialog();
    // The centre of the widget in world space when a tap there would reach it right now; none
    // for a node that is not a widget, or one that a tap would miss.
    static std::optional<gx::Point> tapPointOf(const gx::Node* button);
    // Every widget of the top dialog that does something when tapped and that a tap would reach
    // now, in tree order; and the first of them in reading order (the highest, then the
    // leftmost), null when there is none.
    static std::vector<DialogButton> buttonsOfTopDialog();
    static gx::Widget* firstButtonOfTopDialog();
    // The host installed as the JNI helper's back end; null when there is none.
    static host::DesktopHost* installedHost();

    // Acts on one key press with its modifiers (SDL's KMOD_ flags).
    void press(SDL_Keycode key, Uint16 modifiers);
    // Does what the key does (SDLK_ESCAPE, SDLK_RETURN, SDLK_F1, the arrows, ...), written to the
    // recorder as that key's press: the gamepad's B, A on the host's overlays, Back and d-pad on
    // its settings.
    void act(SDL_Keycode key);

    // Presses the mode's pause button while no dialog is up.
    void pause();
    // Taps the middle of the color-match play field while no dialog is up.
    void tapColorMatch();
    // Taps the centre of the button if a tap there would reach it.
    void pressButton(gx::Node* button);

private:
    // Presses the top dialog's back button, else the mode's pause button.
    void back();
    // Presses the top dialog's first button, else taps the color-match play field.
    void confirm();
    void tapAt(gx::Point world);

    TouchInput& _touch;
    std::function<void()> _toggleFullscreen;
};
