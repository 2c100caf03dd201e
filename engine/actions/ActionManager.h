// ActionManager: runs every node's actions once a frame. Holds a reference to each running
// action and to its target until the action ends or is removed. Removing actions (even the one
// that is running, from its own callback) is safe at any time: removal is deferred to the end
// of that target's pass.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionRunner.h"

namespace gx {

class Action;
class Node;

class ActionManager : public ActionRunner {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager() override;

    // Starts the action on the target; a paused target keeps it waiting until resumed.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, const Node* target) override;
    void removeAllActionsFromTarget(const Node* target) override;
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const override;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    void pauseTarget(const Node* target) override;
    void resumeTarget(const Node* target) override;

    // Advances every running action by dt seconds.
    void update(float dt);

private:
    struct Element {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;
        std::vector<bool> removed;
        bool paused = false;
        bool updating = false;
    };

    Element* find(const Node* target) const;
    void markRemoved(Element& element, size_t index);
    void compact(Element& element);
    void purgeEmptyElements();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    bool _updating = false;
};

}  // namespace gx
