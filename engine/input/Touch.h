// Touch: one finger (or the mouse on the desktop) in world coordinates, design units.
#pragma once

#include "engine/base/Geometry.h"

namespace gx {

class Touch {
public:
    Touch() = default;
    Touch(int id, Point location) : _id(id), _start(location), _previous(location), _location(location) {}

    int getId() const { return _id; }
    Point getLocation() const { return _location; }
    Point getPreviousLocation() const { return _previous; }
    Point getStartLocation() const { return _start; }
    Point getDelta() const { return _location - _previous; }
    // Records a new position; the current one becomes the previous.
    void moveTo(Point location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id = 0;
    Point _start;
    Point _previous;
    Point _location;
};

class TouchEvent {
public:
    enum class Code { Began, Moved, Ended, Cancelled };
    explicit TouchEvent(Code code) : _code(code) {}
    Code getCode() const { return _code; }
    // Listeners after this one do not see the event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Code _code;
    bool _stopped = false;
};

}  // namespace gx
