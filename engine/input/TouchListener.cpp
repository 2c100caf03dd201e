/*
 * Creates and copies one-touch listeners and keeps the list of touch ids each has claimed, which
 * the dispatcher fills and clears.
 */
#include "engine/input/TouchListener.h"

#include <algorithm>

namespace gx {

TouchListener* TouchListener::create() { return gx::create<TouchListener>(); }

TouchListener* TouchListener::clone() const {
    TouchListener* copy = create();
    // Claims stay behind, so a copy made during a touch gets none of its later events.
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_swallowTouches = _swallowTouches;
    copy->_enabled = _enabled;
    return copy;
}

bool TouchListener::claims(int touchId) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touchId) != _claimedTouches.end();
}

void TouchListener::releaseClaim(int touchId) { std::erase(_claimedTouches, touchId); }

}  // namespace gx
