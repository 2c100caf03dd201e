/*
 * Turns time into changes of a node. startWithTarget() binds an action and resets it, step() turns
 * elapsed seconds into a progress from 0 to 1, and update() applies that progress to the node.
 * Sequence and RepeatForever drive other actions: a sequence calls its children's update() with a
 * progress worked out from its own time, while a repeat calls step() on its inner action. A
 * callback may stop the action that is running it, so both compare _target again before going on.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace gx {

namespace {

// Autoreleases a freshly built action (the actions have no failing init step).
template <class T>
T* handOut(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Set before update(), so that a callback which starts this action anew keeps the reset made
    // by startWithTarget().
    _done = true;
    update(1.f);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.f;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    // Snapping to the end makes isDone() true and t exactly 1. With a duration of 1, an elapsed
    // 0.99995 becomes 1, while 0.9998 stays as it is.
    if (_elapsed < _duration && _elapsed > _duration - kTimeTolerance) _elapsed = _duration;
    const float t = _duration > 0 ? std::clamp(_elapsed / _duration, 0.f, 1.f) : 1.f;
    if (_duration <= 0) _elapsed = 0.f;  // zero-length: done after this step
    update(t);
}

// --- DelayTime, CallFunc ------------------------------------------------------------------

DelayTime* DelayTime::create(float seconds) {
    auto* a = new DelayTime();
    a->initWithDuration(seconds);
    return handOut(a);
}

DelayTime* DelayTime::clone() const { return create(_duration); }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->_fn = std::move(fn);
    return handOut(a);
}

CallFunc* CallFunc::clone() const { return create(_fn); }

void CallFunc::update(float) {
    if (_fn) _fn();
}

// --- Sequence -----------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    float end = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        s->_actions.emplace_back(a);
        end += a->getDuration();
        // _ends stays parallel to _actions: durations 1, 0 and 2 give the ends 1, 1 and 3. Null
        // entries are left out of both, and without actions the duration is 0.
        s->_ends.push_back(end);
    }
    s->initWithDuration(end);
    return handOut(s);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : _actions) copies.push_back(a->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Children before this one were stopped as they finished, and those after it have not started.
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    ActionInterval::stop();
}

// Take a 1 s delay, a call and a 2 s move: at t = 0.5, now is 1.5, so the delay finishes, the call
// runs and the move gets (1.5 - 1) / 2 = 0.25. One long step can thus pass several children, and
// each one passed still gets its update(1).
void Sequence::update(float t) {
    const float now = t * _duration;
    Node* target = _target;
    while (_current < _actions.size() && _target == target) {
        FiniteTimeAction* action = _actions[_current].get();
        if (!_currentStarted) {
            action->startWithTarget(target);
            _currentStarted = true;
        }
        const float end = _ends[_current];
        const float start = end - action->getDuration();
        if (now < end - kTimeTolerance) {
            // A zero-length child does not reach this division: it ends at 0 or where the child
            // before it ended, and now has come to that time already.
            action->update((now - start) / action->getDuration());
            return;
        }
        // This action's time is over: finish it and go on to the next one.
        action->update(1.f);
        action->stop();
        ++_current;
        _currentStarted = false;
    }
}

// --- RepeatForever ------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    r->_inner = action;
    return handOut(r);
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* target = _target;
    _inner->step(dt);
    if (_inner->isDone() && _target == target && target) {
        // Carry the time past the end into the next round.
        const float overshoot = _inner->getElapsed() - _inner->getDuration();
        // Restarting sets the elapsed time back to 0, so the overshoot is taken first: at 1.02 s
        // of a 1 s round, the next round begins 0.02 s in.
        _inner->startWithTarget(target);
        if (overshoot > 0 && _inner->getDuration() > 0) _inner->step(overshoot);
    }
}

// --- MoveBy, RotateBy, ScaleTo ------------------------------------------------------------

MoveBy* MoveBy::create(float seconds, Point delta) {
    auto* a = new MoveBy();
    a->initWithDuration(seconds);
    a->_delta = delta;
    return handOut(a);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Whatever moved the node since the last step moves the path too.
    _start += _target->getPosition() - _previous;
    // With a start of (0, 0) and a delta of (10, 0), a node moved by (0, 3) from outside has
    // _start at (0, 3) and goes to (5, 3) at t = 0.5.
    const Point next = _start + _delta * t;
    _target->setPosition(next);
    _previous = next;
}

RotateBy* RotateBy::create(float seconds, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(seconds);
    a->_delta = degrees;
    return handOut(a);
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

// Works from the angle read at the start, so unlike MoveBy it overwrites what others did to the
// rotation since.
void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(seconds);
    a->_endX = scaleX;
    a->_endY = scaleY;
    return handOut(a);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startX + (_endX - _startX) * t);
    _target->setScaleY(_startY + (_endY - _startY) * t);
}

// --- CatmullRomTo -------------------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float seconds, std::vector<Point> points) {
    auto* a = new CatmullRomTo();
    a->initWithDuration(seconds);
    a->_points = std::move(points);
    return handOut(a);
}

CatmullRomTo* CatmullRomTo::clone() const { return create(_duration, _points); }

Point CatmullRomTo::pointAt(float t) const {
    if (_points.empty()) return {};
    const int last = static_cast<int>(_points.size()) - 1;
    if (last == 0) return _points[0];
    const float scaled = std::clamp(t, 0.f, 1.f) * static_cast<float>(last);
    // The cap keeps t = 1 inside the last segment: with 4 points, last and scaled are 3, which
    // gives segment 2 and u = 1, the last point. t = 0.5 gives segment 1 and u = 0.5.
    const int segment = std::min(static_cast<int>(scaled), last - 1);
    const float u = scaled - static_cast<float>(segment);
    // The curve needs a neighbour on both sides of the segment; beyond either end, the end point
    // is used again.
    auto at = [&](int i) { return _points[static_cast<size_t>(std::clamp(i, 0, last))]; };
    const Point p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    // The uniform Catmull-Rom basis.
    const float u2 = u * u, u3 = u2 * u;
    const float b0 = -0.5f * u3 + u2 - 0.5f * u;
    const float b1 = 1.5f * u3 - 2.5f * u2 + 1.f;
    const float b2 = -1.5f * u3 + 2.f * u2 + 0.5f * u;
    const float b3 = 0.5f * u3 - 0.5f * u2;
    return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

// The node's own position is not part of the path: the first update puts it on the spline,
// wherever it was.
void CatmullRomTo::update(float t) {
    if (_target && !_points.empty()) _target->setPosition(pointAt(t));
}

// --- RemoveSelf ---------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create() { return handOut(new RemoveSelf()); }

RemoveSelf* RemoveSelf::clone() const { return create(); }

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(true);
}

}  // namespace gx
