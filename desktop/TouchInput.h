// TouchInput: the one finger of the desktop, fed by the mouse (in window pixels turned into frame
// pixels by the window renderer) and by the input script (in design units turned into frame
// pixels here). Both then take the same way: frame pixels to world space through the director's
// view, and Director::dispatchTouch. A session recorder, when set, hears each touch just before
// it is dispatched, at the world point the game gets; while recording, that point is moved by a
// rounding step where needed so that the record's replay gives the game exactly the same one.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

class SessionRecorder;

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

    // Not owned; null (the default) records nothing.
    void setRecorder(SessionRecorder* recorder) { _recorder = recorder; }
    SessionRecorder* recorder() const { return _recorder; }

private:
    void dispatch(gx::TouchEvent::Code code, gx::Point framePixel);
    gx::Point worldPointOf(gx::Point framePixel) const;
    // Records the touch as it is now, then hands it to the director.
    void send(gx::TouchEvent::Code code);

    gx::Touch _touch;
    bool _down = false;
    int _nextId = 0;
    SessionRecorder* _recorder = nullptr;
};
