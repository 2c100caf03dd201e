// KeyActions: what the keyboard does in the game, shared by the window, the input script and the
// gamepad (which presses the same buttons through the public actions below).
// Esc presses the back button of the top dialog (Resume on the pause dialog, Back on the store,
// No on the watch-video offer, Menu on game over, Collect on level-up), else the pause button of
// a mode; Space and Enter (without Alt) tap the color-match layer while no dialog is up; C
// toggles the colour aid (and stores it); F11 and Alt+Enter toggle full screen. A key presses a button by tapping its
// centre through TouchInput, the same way a finger would, so the game sees an ordinary touch; a key with nothing to
// press (no such button, or one that a tap would not reach right now, such as a dialog still popping in) does nothing.
// A key press that acts is written to the touch's session recorder, if any, by its script name. Engine thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "desktop/TouchInput.h"

namespace gx {
class Node;
}

class KeyActions {
public:
    // The key of a script key name ("Escape", "Space", "Return", "C", "F11", as SDL names them);
    // SDLK_UNKNOWN for any other.
    static SDL_Keycode keyNamed(const std::string& name);
    // The accepted names, for messages: "Escape, Space, Return, C or F11".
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

    // Acts on one key press with its modifiers (SDL's KMOD_ flags).
    void press(SDL_Keycode key, Uint16 modifiers);

    // Presses the top dialog's back button, else the mode's pause button.
    void back();
    // Presses the mode's pause button while no dialog is up.
    void pause();
    // Taps the middle of the color-match play field while no dialog is up.
    void tapColorMatch();
    // Taps the centre of the button if a tap there would reach it.
    void pressButton(gx::Node* button);

private:
    void tapAt(gx::Point world);

    TouchInput& _touch;
    std::function<void()> _toggleFullscreen;
};
