/*
 * Scrolls one inner container behind a fixed view by changing that container's position. Drags,
 * wheel turns, jumps and timed scrolls all end in moveInnerTo(), which drops movement across the
 * direction, clamps and reports events; resizing and setInnerContainerPosition() place the content
 * without events. Touches arrive either on the view itself or through onChildTouch(), and both
 * feed the same onDragBegan(), onDragMoved() and onDragEnded() hooks. A new drag, wheel turn or
 * timed scroll first stops the timed scroll in progress. init() has to run before the other calls,
 * since they use the container unchecked, except setContentSize().
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace gx {

namespace {

const char* const kAutoScrollKey = "scrollview.autoscroll";
// Time summed in floats falls a hair short of round durations.
constexpr float kTimeTolerance = 1e-4f;

}  // namespace

ScrollView* ScrollView::create() { return gx::create<ScrollView>(); }

bool ScrollView::init() {
    _inner = Layout::create();
    _inner->setContentSize(getContentSize());
    // The base version is named because this class's addChild() would put the container inside
    // itself.
    Node::addChild(_inner.get(), 0);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
    // Moves nothing when the position is already in range; otherwise the content is brought back
    // to the edges and the move is reported.
    moveInnerTo(getInnerContainerPosition());
}

// --- content --------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
    Layout::setContentSize(size);
    // The size can be set before init() has made the container. Passing the container's own size
    // again grows it to a larger view and clamps its position.
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = getContentSize();
    const Size old = _inner->getContentSize();
    const Size inner(std::max(size.width, view.width), std::max(size.height, view.height));
    _inner->setContentSize(inner);
    // Keep the content's top edge where it was.
    const Point p = _inner->getPosition();
    // With a view 100 high, content growing from 100 to 300 at y = 0 goes to 0 + 100 - 300 = -200,
    // so its top stays at 100.
    _inner->setPosition(clampInner({p.x, p.y + old.height - inner.height}));
}

Size ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

void ScrollView::setInnerContainerPosition(Point position) { _inner->setPosition(position); }

Point ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

Point ScrollView::getMinInnerPosition() const {
    const Size view = getContentSize();
    const Size inner = _inner->getContentSize();
    // A view of 100 over content of 300 gives -200. The cap at 0 keeps the lower bound from
    // passing the upper one, which std::clamp requires.
    return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Point ScrollView::clampInner(Point p) const {
    const Point low = getMinInnerPosition();
    return {std::clamp(p.x, low.x, 0.f), std::clamp(p.y, low.y, 0.f)};
}

void ScrollView::moveInnerTo(Point target) {
    const Point old = _inner->getPosition();
    Point p = old;
    if (_direction != Direction::VERTICAL) p.x = target.x;
    if (_direction != Direction::HORIZONTAL) p.y = target.y;
    p = clampInner(p);
    // Clamping returns the bound itself, so pushing against an edge compares equal and sends no
    // repeated events.
    if (p == old) return;
    _inner->setPosition(p);
    // A callback may drop the last outside reference to the view, and the code below still uses
    // its members.
    RefPtr<ScrollView> keepAlive(this);
    dispatchEvent(EventType::SCROLLING);
    const Point low = getMinInnerPosition();
    // Edge events need movement on their own axis, so a sideways move along the top does not
    // report SCROLL_TO_TOP again.
    if (p.y != old.y && p.y == low.y) dispatchEvent(EventType::SCROLL_TO_TOP);
    if (p.y != old.y && p.y == 0.f) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    if (p.x != old.x && p.x == 0.f) dispatchEvent(EventType::SCROLL_TO_LEFT);
    if (p.x != old.x && p.x == low.x) dispatchEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::dispatchEvent(EventType type) {
    if (!_eventCallback) return;
    // Calls a copy, so a callback that installs another listener does not destroy the function
    // being run.
    const EventCallback callback = _eventCallback;
    callback(this, type);
}

void ScrollView::jumpToTop() { moveInnerTo({_inner->getPositionX(), getMinInnerPosition().y}); }
void ScrollView::jumpToBottom() { moveInnerTo({_inner->getPositionX(), 0.f}); }
void ScrollView::jumpToLeft() { moveInnerTo({0.f, _inner->getPositionY()}); }
void ScrollView::jumpToRight() { moveInnerTo({getMinInnerPosition().x, _inner->getPositionY()}); }

void ScrollView::scrollToPosition(Point position, float seconds) {
    stopAutoScroll();
    if (seconds <= 0.f) {
        moveInnerTo(position);
        // An immediate move also reports its end, so overrides of the hook need no separate case.
        onAutoScrollEnded();
        return;
    }
    _autoScrolling = true;
    _autoFrom = _inner->getPosition();
    // Clamping the target first lets the easing slow down at the edge instead of stopping there
    // partway through.
    _autoTo = clampInner(position);
    _autoSeconds = seconds;
    _autoElapsed = 0.f;
    schedule([this](float dt) { stepAutoScroll(dt); }, 0.f, kAutoScrollKey);
}

bool ScrollView::scrollByWheel(Point notches) {
    // The content moves against the way the view looks: showing what is above moves it down.
    Point delta(-notches.x * kWheelStep, -notches.y * kWheelStep);
    // One notch down (y = -1) gives x = -60, the same as one notch right (x = 1).
    if (_direction == Direction::HORIZONTAL) delta = Point((notches.y - notches.x) * kWheelStep, 0.f);
    stopAutoScroll();
    const Point before = _inner->getPosition();
    moveInnerTo(before + delta);
    return _inner->getPosition() != before;
}

void ScrollView::stepAutoScroll(float dt) {
    _autoElapsed += dt;
    float t = _autoElapsed / _autoSeconds;
    // A sum that reaches 0.99995 of the duration counts as finished, and a long last frame cannot
    // overshoot the target.
    if (t > 1.f - kTimeTolerance) t = 1.f;
    // Ease-out: halfway through the time, 1 - 0.5 * 0.5 = 0.75 of the distance is covered.
    const float eased = 1.f - (1.f - t) * (1.f - t);
    RefPtr<ScrollView> keepAlive(this);
    moveInnerTo(_autoFrom + (_autoTo - _autoFrom) * eased);
    // A callback run by the move may have stopped the scroll; its end is then not reported from
    // here.
    if (t < 1.f || !_autoScrolling) return;
    // Stopping comes before the hook so that the hook can start another scroll without it being
    // cancelled here.
    stopAutoScroll();
    onAutoScrollEnded();
}

void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    unschedule(kAutoScrollKey);
}

// --- children -------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) { _inner->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { _inner->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child != _inner.get()) _inner->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) { _inner->removeAllChildren(cleanup); }
Node* ScrollView::getChildByName(const std::string& name) const { return _inner->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return _inner->getChildByTag(tag); }

void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    // Goes through the virtual removeChild(), so a subclass's override also sees removals by name.
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void ScrollView::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

const std::vector<Node*>& ScrollView::getChildren() const { return _inner->getChildren(); }
size_t ScrollView::getChildrenCount() const { return _inner->getChildrenCount(); }

// --- touches --------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!Layout::onTouchBegan(touch)) return false;
    _tracking = true;
    onDragBegan(convertToNodeSpace(touch->getLocation()));
    // Set after onDragBegan(), which clears it. A touch on the view itself has no widget to
    // compete with, so it scrolls from the first move, without the threshold.
    _dragging = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    Layout::onTouchMoved(touch);
    if (_dragging) onDragMoved(convertToNodeSpace(touch->getLocation()));
}

void ScrollView::onTouchEnded(Touch* touch) {
    Layout::onTouchEnded(touch);
    if (_tracking) onDragEnded(convertToNodeSpace(touch->getLocation()));
}

void ScrollView::onTouchCancelled(Touch* touch) {
    Layout::onTouchCancelled(touch);
    if (_tracking) onDragEnded(convertToNodeSpace(touch->getLocation()));
}

void ScrollView::onChildTouch(TouchEventType type, Widget* sender, Touch* touch) {
    const Point local = convertToNodeSpace(touch->getLocation());
    switch (type) {
        case TouchEventType::BEGAN:
            _tracking = true;
            onDragBegan(local);
            break;
        case TouchEventType::MOVED:
            if (!_tracking) break;
            // A move of exactly 8 units still belongs to the widget. _dragLast has not changed
            // since the start, so the move that crosses the threshold, say at 10 units, scrolls by
            // all 10.
            if (!_dragging && local.distance(_dragStart) > kDragThreshold) {
                _dragging = true;
                sender->cancelPress();
            }
            if (_dragging) onDragMoved(local);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            // Also runs for a touch that never became a drag, so onDragEnded() overrides are
            // called after plain taps on a child.
            if (_tracking) onDragEnded(local);
            break;
    }
}

void ScrollView::onDragBegan(Point local) {
    stopAutoScroll();
    _dragging = false;
    _dragStart = local;
    _dragLast = local;
}

void ScrollView::onDragMoved(Point local) {
    const Point delta = local - _dragLast;
    // Follows the finger even while the content is held at an edge, so turning back moves the
    // content at once.
    _dragLast = local;
    moveInnerTo(_inner->getPosition() + delta);
}

// The flags are private, so an override must call this version to end the drag.
void ScrollView::onDragEnded(Point) {
    _tracking = false;
    _dragging = false;
}

// --- cloning --------------------------------------------------------------------------------

void ScrollView::copyKindProperties(const Widget* model) {
    Layout::copyKindProperties(model);
    const auto* view = static_cast<const ScrollView*>(model);
    _direction = view->_direction;
    _eventCallback = view->_eventCallback;
    // The size goes first because setting it shifts and clamps the position, which the next line
    // then replaces with the model's exact one.
    setInnerContainerSize(view->getInnerContainerSize());
    setInnerContainerPosition(view->getInnerContainerPosition());
}

void ScrollView::copyChildrenFrom(const Widget* model) {
    const auto* view = static_cast<const ScrollView*>(model);
    for (const Node* child : view->_inner->getChildren())
        if (Node* copy = cloneLayoutNode(child)) addChild(copy, child->getLocalZOrder());
}

}  // namespace gx
