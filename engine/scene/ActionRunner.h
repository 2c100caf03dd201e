// ActionRunner: what a node asks of whoever runs its actions (the action manager, a layer
// above the scene tree). Engine thread only; see ActionManager for ownership and failure rules.
#pragma once

#include <cstddef>

namespace gx {

class Action;
class Node;

class ActionRunner {
public:
    virtual ~ActionRunner() = default;
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, const Node* target) = 0;
    virtual void removeAllActionsFromTarget(const Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(const Node* target) = 0;
    virtual void resumeTarget(const Node* target) = 0;
};

}  // namespace gx
