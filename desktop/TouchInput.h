// TouchInput: the one finger of the desktop, fed by the mouse (in window pixels turned into frame
// pixels by the window renderer) and by the input script (in design units turned into frame
// pixels here). Both then take the same way: frame pixels to world space through the director's
// view, and Director::dispatchTouch.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

class TouchInput {
public:
    // Frame pixels (y down) of a world point (design units, y up) through the director's view,
    // and back.
    static gx::Point worldToFrame(gx::Point world);
    static gx::Point frameToWorld(gx::Point framePixel);

    // A touch begins at the frame pixel. One already down ends there first (one finger).
    void began(gx::Point framePixel);
    // Ignored while no touch is down.
    void moved(gx::Point framePixel);
    void ended(gx::Point framePixel);
    // The touch down, if any, is cancelled where it is (the application leaves the screen).
    void cancelled();
    bool isDown() const { return _down; }

private:
    void dispatch(gx::TouchEvent::Code code, gx::Point framePixel);

    gx::Touch _touch;
    bool _down = false;
    int _nextId = 0;
};
