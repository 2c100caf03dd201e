/*
 * Keeps the running actions grouped by target and steps them in update(). An Element holds a
 * reference to its target and two parallel lists, the actions and their removed flags; _byTarget
 * finds it by node. Actions may add or remove others while they run, so a removal first sets the
 * flag and stops the action. compact() drops flagged entries once that target is not being
 * stepped, and purgeEmptyElements() frees targets left without actions once no pass is under way.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Guard.h"
#include "engine/scene/Node.h"

namespace gx {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        _elements.push_back(std::make_unique<Element>());
        element = _elements.back().get();
        element->target = target;
        // Taken from the call that creates the element; for a target that already has one, the
        // parameter is ignored and its state stays.
        element->paused = paused;
        _byTarget[target] = element;
    }
    element->actions.emplace_back(action);
    element->removed.push_back(false);
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Element& element, size_t index) {
    if (element.removed[index]) return;
    element.removed[index] = true;
    element.actions[index]->stop();
    // While the target is being stepped the entry stays in place, so the indices of the running
    // loop remain valid. Otherwise compact() may free the element, which is why removeAction()
    // returns straight after this call.
    if (!element.updating) compact(element);
}

void ActionManager::compact(Element& element) {
    size_t kept = 0;
    for (size_t i = 0; i < element.actions.size(); ++i) {
        if (element.removed[i]) continue;
        element.actions[kept] = std::move(element.actions[i]);
        element.removed[kept] = false;
        ++kept;
    }
    element.actions.resize(kept);
    element.removed.resize(kept);
    if (!_updating) purgeEmptyElements();
}

void ActionManager::purgeEmptyElements() {
    // Moving the elements out first: releasing a target may destroy it, and its destructor may
    // come back here.
    std::vector<std::unique_ptr<Element>> empty;
    for (auto& e : _elements)
        if (e->actions.empty() && !e->updating) empty.push_back(std::move(e));
    if (empty.empty()) return;
    std::erase_if(_elements, [](const auto& e) { return !e; });
    // The lookup entries go first; the targets are released when empty leaves scope, and by then
    // both containers are in order for a destructor that calls back.
    for (auto& e : empty) _byTarget.erase(e->target.get());
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // stop() clears the target, so an action already removed finds no element here.
    Element* element = find(action->getTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i].get() == action && !element->removed[i]) return markRemoved(*element, i);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (!element->removed[i] && element->actions[i]->getTag() == tag) return markRemoved(*element, i);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (!element) return;
    // compact() may free the element and its reference to the node; this one lasts until the
    // function returns.
    RefPtr<Node> keepAlive = element->target;
    const bool wasUpdating = element->updating;
    element->updating = true;  // compact once, below
    for (size_t i = 0; i < element->actions.size(); ++i) markRemoved(*element, i);
    element->updating = wasUpdating;
    if (!wasUpdating) compact(*element);
}

void ActionManager::removeAllActions() {
    // Listed first, since a removal can take elements out of _elements.
    std::vector<const Node*> targets;
    for (const auto& e : _elements) targets.push_back(e->target.get());
    // This class's own removal: the destructor runs this sweep too.
    for (const Node* t : targets) ActionManager::removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (!element->removed[i] && element->actions[i]->getTag() == tag) return element->actions[i].get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    return static_cast<size_t>(std::count(element->removed.begin(), element->removed.end(), false));
}

void ActionManager::pauseTarget(const Node* target) {
    // A target without an element has nothing to pause, and the call is not remembered for actions
    // added later.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Index loops: actions added during the pass are appended and also run in this pass.
    for (size_t e = 0; e < _elements.size(); ++e) {
        // Stays valid when _elements grows, as the elements are held by unique_ptr, and purging
        // waits for the end of the pass.
        Element* element = _elements[e].get();
        if (element->paused) continue;
        RefPtr<Node> keepAlive = element->target;
        element->updating = true;
        for (size_t i = 0; i < element->actions.size(); ++i) {
            if (element->removed[i]) continue;
            // A reference of its own, because step() may add to this list and so move its storage.
            RefPtr<Action> action = element->actions[i];
            const bool stepped = runGuarded("actions", [&] { action->step(dt); });
            // An action that threw is dropped: its state is unknown and it would throw again.
            if (!element->removed[i] && (!stepped || action->isDone())) markRemoved(*element, i);
            // When an action pauses its own target, the actions after it wait too.
            if (element->paused) break;
        }
        element->updating = false;
        compact(*element);
    }
    _updating = false;
    purgeEmptyElements();
}

}  // namespace gx
