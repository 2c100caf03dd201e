/*
 * Keeps one list of registered touch listeners and walks a sorted, retained copy of it for each
 * touch event. A listener's rank comes from its fixed priority or from its node's place in a walk
 * of the tree under the root. Began offers the touch down that order, and a listener whose handler
 * returns true records the touch's id as its claim; later events go to claimers only. Handlers may
 * change the list meanwhile, so activity is checked again just before each call.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Guard.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace gx {

namespace {

// Numbers the nodes in drawing order: children below zero, the node, then the other children.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Relies on the children being sorted by z, since the first loop stops at the first child at
    // zero or above. With children at z -1 and 2, the first gets number 0, the node 1 and the
    // other 2.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

}  // namespace

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    GX_ASSERT(listener && !listener->_registered, "a listener can be registered once");
    if (!listener || listener->_registered || !node) return;
    listener->_registered = true;
    listener->_node = node;
    // A listener once registered with a fixed priority still carries it after removal; left
    // non-zero, it would be ranked by that and its node ignored.
    listener->_fixedPriority = 0;
    _listeners.emplace_back(listener);
}

void EventDispatcher::addListenerWithFixedPriority(TouchListener* listener, int priority) {
    GX_ASSERT(listener && !listener->_registered && priority != 0, "fixed priority must be non-zero, listener new");
    if (!listener || listener->_registered || priority == 0) return;
    listener->_registered = true;
    listener->_fixedPriority = priority;
    _listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(TouchListener* listener) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& l) { return l.get() == listener; });
    if (it == _listeners.end()) return;
    // Done before the erase, which may drop the last reference. The cleared flag also makes a
    // dispatch in progress skip the listener, and allows it to be registered again.
    listener->_registered = false;
    listener->_node = nullptr;
    _listeners.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    std::erase_if(_listeners, [&](const RefPtr<TouchListener>& l) {
        if (l->_node != node) return false;
        l->_registered = false;
        l->_node = nullptr;
        return true;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : _listeners) {
        l->_registered = false;
        l->_node = nullptr;
    }
    _listeners.clear();
}

bool EventDispatcher::isActive(const TouchListener& l) {
    if (!l._registered || !l._enabled) return false;
    if (l._fixedPriority != 0) return true;
    return l._node && l._node->isRunning() && !l._node->isPaused();
}

std::vector<RefPtr<TouchListener>> EventDispatcher::orderedListeners(Node* root) const {
    std::unordered_map<const Node*, int> drawOrder;
    int next = 0;
    if (root) numberInDrawOrder(root, drawOrder, next);

    struct Ranked {
        RefPtr<TouchListener> listener;
        int group;  // 0: fixed < 0, 1: scene graph, 2: fixed > 0
        int key;
    };
    std::vector<Ranked> ranked;
    for (const auto& l : _listeners) {
        if (l->_fixedPriority < 0) {
            ranked.push_back({l, 0, l->_fixedPriority});
        } else if (l->_fixedPriority > 0) {
            ranked.push_back({l, 2, l->_fixedPriority});
        } else {
            auto it = drawOrder.find(l->_node);
            // A node outside the tree under root has no number, so its listener is left out.
            // Negating puts the last drawn first: numbers 0, 1, 2 become keys 0, -1, -2.
            if (it != drawOrder.end()) ranked.push_back({l, 1, -it->second});  // top first
        }
    }
    // Stable, so listeners of equal priority, or on the same node, keep their order of
    // registration.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.group != b.group ? a.group < b.group : a.key < b.key;
    });
    std::vector<RefPtr<TouchListener>> result;
    result.reserve(ranked.size());
    for (auto& r : ranked) result.push_back(std::move(r.listener));
    return result;
}

void EventDispatcher::dispatchTouch(TouchEvent::Code code, Touch& touch, Node* root) {
    // A handler may drop the last other reference to the root, so it is held until the dispatch
    // ends.
    RefPtr<Node> keepRoot = root;
    TouchEvent event(code);
    if (code == TouchEvent::Code::Began)  // a new touch: forget claims whose end never arrived
        for (auto& l : _listeners) l->releaseClaim(touch.getId());
    for (const auto& listener : orderedListeners(root)) {
        // A listener skipped here on the touch's end keeps its claim, which is why Began clears
        // old claims of the same id.
        if (!isActive(*listener)) continue;
        TouchListener& l = *listener;
        if (code == TouchEvent::Code::Began) {
            // A handler that throws has not claimed the touch.
            bool claimed = false;
            if (l.onTouchBegan) runGuarded("input", [&] { claimed = l.onTouchBegan(&touch, &event); });
            if (claimed) {
                if (!l.claims(touch.getId())) l._claimedTouches.push_back(touch.getId());
                if (l._swallowTouches) event.stopPropagation();
            }
        } else if (l.claims(touch.getId())) {
            // Released before the handler runs, so the claim is over whatever the handler does.
            if (code != TouchEvent::Code::Moved) l.releaseClaim(touch.getId());
            const auto handler = code == TouchEvent::Code::Moved   ? l.onTouchMoved
                                  : code == TouchEvent::Code::Ended ? l.onTouchEnded
                                                                    : l.onTouchCancelled;
            if (handler) runGuarded("input", [&] { handler(&touch, &event); });
            if (l._swallowTouches) event.stopPropagation();
        }
        if (event.isStopped()) break;
    }
}

}  // namespace gx
