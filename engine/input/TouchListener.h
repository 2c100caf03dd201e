// TouchListener: the one-touch listener. A touch goes to onTouchBegan; only when that returns
// true (the listener claims the touch) do its moves, end and cancel reach this listener.
// With swallowing on, a claimed touch is not offered to the listeners below.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace gx {

class Node;

class TouchListener : public Ref {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(Touch*, TouchEvent*)> onTouchBegan;
    std::function<void(Touch*, TouchEvent*)> onTouchMoved;
    std::function<void(Touch*, TouchEvent*)> onTouchEnded;
    std::function<void(Touch*, TouchEvent*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // A new listener with the same handlers and settings, not registered anywhere.
    TouchListener* clone() const;

private:
    friend class EventDispatcher;
    bool claims(int touchId) const;
    void releaseClaim(int touchId);

    bool _swallowTouches = false;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;  // scene-graph listeners only; cleared when the node goes
    int _fixedPriority = 0;
    std::vector<int> _claimedTouches;
};

}  // namespace gx
