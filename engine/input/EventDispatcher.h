// EventDispatcher: delivers touches to the registered one-touch listeners, in priority order:
// fixed priorities below 0 (lowest first), then listeners bound to nodes, the node drawn on top
// first, then fixed priorities above 0. A node's listeners are skipped while the node is not
// in the running scene or is paused, and removed when the node is destroyed. Registering or
// removing listeners from a handler is safe: a dispatch works on a snapshot.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"

namespace gx {

class Node;

class EventDispatcher {
public:
    // Retains the listener. Ordered by the node's place in the drawing order.
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    // Retains the listener; priority 0 is reserved for scene-graph listeners.
    void addListenerWithFixedPriority(TouchListener* listener, int priority);
    void removeEventListener(TouchListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();

    // Delivers one touch event for the running scene `root`.
    void dispatchTouch(TouchEvent::Code code, Touch& touch, Node* root);

private:
    std::vector<RefPtr<TouchListener>> orderedListeners(Node* root) const;
    static bool isActive(const TouchListener& listener);

    std::vector<RefPtr<TouchListener>> _listeners;
};

}  // namespace gx
