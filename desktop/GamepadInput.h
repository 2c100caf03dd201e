// GamepadInput: play with game controllers through SDL's game controller interface, fed the
// window's SDL events. A controller is opened when SDL reports it added (those present at the
// start are reported too) and closed when it goes. While one is open:
// - A presses the focused button of the top dialog; with no dialog up it taps the color-match
//   play field (as Space does);
// - B is back (as Esc), Start is the mode's pause button and Back (Select) opens and closes the
//   host's settings (as F1) (KeyActions);
// - while one of the host's overlays takes the input, A, B, Back and the d-pad are the keys
//   Enter, Esc, F1 and the arrows on it (its settings' focus and levels);
// - the d-pad moves the focus to the nearest button in its direction among the top dialog's
//   buttons that a tap would reach now. The focus starts on the first of them in reading order
//   (top to bottom, then left to right: Resume, Yes, Replay, Collect, the store's Back) and is
//   drawn by a FocusFrame on the button;
// - in free-spin, pushing the left stick out puts a touch down on a circle around the spinner's
//   centre at the stick's angle, turning the stick moves it round the circle, and letting the
//   stick back to the middle lifts it: the touches of a finger swiping around the spinner.
// A press of the game's buttons is a touch through TouchInput, as a finger's is; on the host's
// overlays it is the key's action (KeyActions::act). With no controller open, nothing
// of this is in the scene or the scheduler. When SDL's controller subsystem cannot start, one
// line is logged and controllers are ignored. Engine thread only; the touch and the key actions
// must outlive it.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "desktop/FocusFrame.h"
#include "desktop/KeyActions.h"
#include "desktop/TouchInput.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class GamepadInput {
public:
    // How far out the stick must go to put the touch down, and how far back in it lifts it
    // (fractions of full reach; the gap keeps a stick resting near the edge from chattering).
    static constexpr float kStickDown = 0.5f;
    static constexpr float kStickUp = 0.3f;
    // The radius of the stick's circle around the spinner, in design units.
    static constexpr float kStickRadius = 200.f;

    GamepadInput(TouchInput& touch, KeyActions& keys);
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Handles the event when it is a controller's; other events are left alone.
    void handle(const SDL_Event& event);
    // The number of controllers open.
    size_t controllers() const { return _pads.size(); }

private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    void button(Uint8 button);
    void hostButton(Uint8 button);
    // Follows the left stick of that controller with the touch.
    void stick(SDL_JoystickID id, SDL_GameController* controller);
    void lift();
    // Keeps the focus on a button of the top dialog that a tap would reach, or drops it.
    void refreshFocus();
    void moveFocus(gx::Point direction);
    void setFocus(gx::Node* button);

    TouchInput& _touch;
    KeyActions& _keys;
    bool _started = false;
    std::map<SDL_JoystickID, SDL_GameController*> _pads;
    // The controller whose stick holds the touch down, and where the touch is (world space).
    std::optional<SDL_JoystickID> _stickOwner;
    gx::Point _stickCentre;
    gx::Point _stickAt;
    gx::RefPtr<gx::Node> _focused;
    gx::RefPtr<FocusFrame> _frame;
};
