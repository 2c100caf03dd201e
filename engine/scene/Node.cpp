/*
 * Keeps a tree of retained children and carries state through it: transforms are composed upwards
 * to the root, while colour, opacity, lifecycle calls and drawing travel downwards. The list holds
 * raw pointers with one manual reference each, taken in insertChild and given back in removeChild
 * or the destructor. Ordering is lazy: changes mark the list dirty and getChildren sorts it.
 * Scheduling and actions are forwarded to the runners supplied by NodeServices with this node as
 * the target, and they start paused unless the node is running and not paused.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/ActionRunner.h"
#include "engine/scene/NodeServices.h"
#include "engine/scene/Scheduler.h"

namespace gx {

namespace {

unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

// Both operands widen to int, so 255 * 255 does not overflow. 255 leaves the other value
// unchanged; the division truncates, so 128 with 128 gives 64.
uint8_t multiplyChannel(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

Scheduler& scheduler() { return NodeServices::get().getScheduler(); }
ActionRunner& actionManager() { return NodeServices::get().getActionRunner(); }

}  // namespace

Node::Node() = default;

Node* Node::create() { return gx::create<Node>(); }

Node::~Node() {
    // Without services nothing can have been scheduled or listened for this node: both need them.
    if (NodeServices* services = NodeServices::find()) {
        services->getScheduler().unscheduleAllForTarget(this);
        services->removeEventListenersForTarget(this);
    }
    // A child that others still retain outlives this node, so its parent pointer is cleared before
    // the reference is dropped. No exit or cleanup calls are made here.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
}

// --- children ---------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    GX_ASSERT(child != nullptr, "addChild of a null node");
    GX_ASSERT(child == nullptr || child->_parent == nullptr, "addChild of a node that already has a parent");
    if (!child || child->_parent) return;
    insertChild(child, localZOrder);
}

// The tag is set first so that it is already in place when the child's onEnter runs.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

// Links the child completely and gives it its cascaded colour and opacity before any handler runs,
// so onEnter sees the final parent, order and displayed values.
void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    _children.push_back(child);
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _reorderChildDirty = true;
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    // Under a running node the child enters at once. Otherwise it waits for this node's own
    // onEnter to reach it.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Anything that is not a direct child, null included, is ignored. Exit handlers run before cleanup
// and while the child still has its parent.
void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Find it again: an exit handler may have changed the children.
    it = std::find(_children.begin(), _children.end(), child);
    // A handler that removed the child has already given back the list's reference; going on would
    // release it twice.
    if (it == _children.end()) return;
    _children.erase(it);
    // Cleared before the release, which may destroy the child.
    child->_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // removeChild erases from _children, so the loop needs the copy. Children added by a handler
    // meanwhile are not in it and stay.
    for (const auto& child : snapshotChildren()) removeChild(child.get(), cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node must not be touched after the call.
    if (_parent) _parent->removeChild(this, cleanup);
}

// Searches in drawing order, so with duplicates the lowest z-order wins: of two children tagged 7
// at z 5 and z 1, the one at z 1 is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->_name == name) return child;
    return nullptr;
}

// Returns the live list, not a copy. Adding or removing children invalidates iterators into it;
// loops that call handlers use snapshotChildren instead.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

void Node::sortChildrenIfNeeded() const {
    if (!_reorderChildDirty) return;
    // std::sort is not stable, so arrival numbers settle equal z-orders. Children given as (z,
    // arrival) (0, 3), (-1, 4), (0, 2) end up as (-1, 4), (0, 2), (0, 3).
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child && child->_parent == this) child->setLocalZOrder(localZOrder);
}

// The arrival number is kept, so a child moved to another z-order still takes its place among
// equals by when it was added. The parent sorts at its next getChildren.
void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    _localZOrder = z;
    if (_parent) _parent->_reorderChildDirty = true;
}

std::vector<RefPtr<Node>> Node::snapshotChildren() const {
    const auto& children = getChildren();
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

// --- transform --------------------------------------------------------------------------

Point Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

Transform Node::getNodeToParentTransform() const {
    const Point anchor = getAnchorPointInPoints();
    Point origin = _position;
    // With anchor (0.5, 0.5) and size 100 x 40, the anchor is (50, 20) in points. Position (10,
    // 10) then gives origin (60, 30), and unrotated and unscaled the translation is (10, 10): the
    // corner sits on the position, while rotation still turns around the anchor.
    if (_ignoreAnchorPointForPosition) origin += anchor;
    // Clockwise rotation in a y-up space.
    const float radians = _rotation * static_cast<float>(M_PI) / 180.f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, a is
    // 0 and b is -1, so (1, 0) turns to (0, -1), which is clockwise with y up.
    Transform t;
    t.a = cosine * _scaleX;
    t.b = -sine * _scaleX;
    t.c = sine * _scaleY;
    t.d = cosine * _scaleY;
    // Translate so that the anchor lands on the position.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // The right-hand transform applies first, so each ancestor is multiplied on the left. Nothing
    // is cached: the cost grows with the depth of the node.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

// Needs non-zero scales on this node and its ancestors, since a flattened transform has no
// inverse.
Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Point Node::convertToWorldSpace(Point nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Point Node::convertToNodeSpace(Point worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// The anchor offset is added before the conversion here and subtracted after it in
// convertToNodeSpaceAR, because in both cases it is measured in node space.
Point Node::convertToWorldSpaceAR(Point nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point Node::convertToNodeSpaceAR(Point worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// Covers this node's content size only; children reaching outside it are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Point(), _contentSize));
}

// --- colour -----------------------------------------------------------------------------

void Node::setColor(Color3 color) {
    _realColor = color;
    // A parent that does not cascade counts as white, which leaves the node's own colour
    // unchanged.
    const Color3 parentColor = _parent && _parent->_cascadeColorEnabled ? _parent->_displayedColor : Color3::white();
    updateDisplayedColor(parentColor);
}

// Starts from the real colour each time, so repeated updates do not darken the result further. The
// walk goes no deeper than a node with cascading off.
void Node::updateDisplayedColor(Color3 parentColor) {
    _displayedColor = {multiplyChannel(_realColor.r, parentColor.r), multiplyChannel(_realColor.g, parentColor.g),
                       multiplyChannel(_realColor.b, parentColor.b)};
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    const uint8_t parentOpacity = _parent && _parent->_cascadeOpacityEnabled ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Opacity 128 under a displayed parent opacity of 128 shows as 64; the real value stays 128,
    // so it returns in full when the parent does.
    _displayedOpacity = multiplyChannel(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColorEnabled = enabled;
    // Turning the cascade off sends white down, which gives the children their own colours back.
    // This node's displayed colour does not depend on its own flag.
    const Color3 own = enabled ? _displayedColor : Color3::white();
    for (Node* child : _children) child->updateDisplayedColor(own);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacityEnabled = enabled;
    const uint8_t own = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(own);
}

// --- drawing ----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentToWorld) {
    // Hiding a node hides its whole subtree, whatever the children's own flags say.
    if (!_visible) return;
    const Transform toWorld = parentToWorld * getNodeToParentTransform();
    // Drawing changes nothing in the tree, so the sorted children can be walked directly.
    const auto& children = getChildren();
    // Both loops share the index, which relies on the sorted order: with z-orders -2, -1, 0, 3 the
    // first two are drawn, then this node, then the last two.
    size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const Transform&) {}

// --- lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added here by one of their handlers enters through
    // insertChild; it is not in the snapshot and does not enter twice.
    _running = true;
    // Entering also clears an earlier pause() on the node.
    resume();
    for (const auto& child : snapshotChildren()) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (const auto& child : snapshotChildren()) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (const auto& child : snapshotChildren()) child->onExitTransitionDidStart();
}

void Node::onExit() {
    for (const auto& child : snapshotChildren()) child->onExit();
    // Scheduled work and actions are only paused, so a node removed without cleanup carries on
    // with them when it enters again.
    pause();
    _running = false;
}

void Node::cleanup() {
    stopAllActions();
    scheduler().unscheduleAllForTarget(this);
    for (const auto& child : snapshotChildren()) child->cleanup();
}

// Affects this node alone; children keep their own paused state.
void Node::pause() {
    _paused = true;
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

// --- scheduling -------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // The callback holds a plain pointer to this node, so the destructor has to unschedule it.
    // Work scheduled before the node enters starts paused and is released by the resume in
    // onEnter.
    scheduler().scheduleUpdate(this, [this](float dt) { update(dt); }, 0, !_running || _paused);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, Scheduler::kRepeatForever, 0.f, !_running || _paused, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Zero repeats after the delay makes a single call. The key goes to the same scheduler and
    // target as in schedule, so unschedule and isScheduled serve both.
    scheduler().schedule(std::move(callback), this, 0.f, 0, delay, !_running || _paused, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// --- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    GX_ASSERT(action != nullptr, "runAction of a null action");
    // The action may be given before the node enters: it is added paused and onEnter resumes it.
    if (action) actionManager().addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }

// Passes no target, so unlike the tag version it is not limited to this node's actions.
void Node::stopAction(Action* action) { actionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actionManager().getNumberOfRunningActionsInTarget(this); }

}  // namespace gx
