// Actions: timed changes of a node, run by the action manager. The base classes (Action,
// FiniteTimeAction, ActionInstant, ActionInterval) and the actions the game uses: DelayTime,
// CallFunc, Sequence, RepeatForever, MoveBy, RotateBy, ScaleTo, CatmullRomTo, RemoveSelf.
// An action's time runs from its first step: a 1 s action at 60 frames a second ends on its
// 60th step. Each create() returns an autoreleased action; clone() a fresh copy to run elsewhere.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace gx {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    // Binds the action to the node it runs on and resets its progress.
    virtual void startWithTarget(Node* target) { _target = target; }
    virtual void stop() { _target = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t) = 0;

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    int _tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float _duration = 0.f;
};

// Done after its first step, at which it applies update(1).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    void step(float dt) override;

private:
    bool _done = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _elapsed >= _duration; }
    void step(float dt) override;
    float getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;

protected:
    // Frame times summed in floats fall a hair short of round durations (60 x 1/60 < 1); this
    // much short counts as the end, so a 1 s action ends on its 60th step at 60 frames a second.
    static constexpr float kTimeTolerance = 1e-4f;

    void initWithDuration(float seconds) { _duration = seconds > 0 ? seconds : 0.f; }
    float _elapsed = 0.f;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    void update(float) override {}
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    void update(float) override;

private:
    std::function<void()> _fn;
};

// Runs its actions one after another; its duration is the sum of theirs.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<float> _ends;  // end time of each action, seconds from the start
    size_t _current = 0;
    bool _currentStarted = false;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float) override {}
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
};

// Moves by a delta; moves of other actions on the same node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, Point delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Point _delta;
    Point _start;
    Point _previous;
};

class RotateBy : public ActionInterval {
public:
    // degrees clockwise
    static RotateBy* create(float seconds, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0.f;
    float _start = 0.f;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _endX = 1.f, _endY = 1.f;
    float _startX = 1.f, _startY = 1.f;
};

// Moves through absolute points on a Catmull-Rom spline (passing through every point), each
// segment taking an equal share of the duration.
class CatmullRomTo : public ActionInterval {
public:
    static CatmullRomTo* create(float seconds, std::vector<Point> points);
    CatmullRomTo* clone() const override;
    void update(float t) override;
    // The spline's point at progress t in [0, 1].
    Point pointAt(float t) const;

private:
    std::vector<Point> _points;
};

// Removes its node from the parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
    void update(float) override;
};

}  // namespace gx
