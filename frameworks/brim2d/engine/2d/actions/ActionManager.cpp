#include "2d/actions/ActionManager.h"

#include "2d/Node.h"
#include "2d/actions/Action.h"
#include "foundation/Log.h"

namespace brim {

struct ActionManager::Element {
    explicit Element(Node* node, bool isPaused) : target(node), paused(isPaused) {
        target->retain();
    }

    Node* target;
    Vector<Action*> actions;  // retains each action, in order of addition
    // Index of the action being stepped; removals before it move it back so
    // that the walk does not skip the action that slid into its place.
    int stepIndex = 0;
    Action* currentAction = nullptr;
    // The current action was removed during its own step and holds one extra
    // reference until the walk has finished with it.
    bool currentActionRemoved = false;
    bool paused;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::findElement(const Node* target) {
    auto found = _elements.find(target);
    return found == _elements.end() ? nullptr : &*found->second;
}

const ActionManager::Element* ActionManager::findElement(const Node* target) const {
    auto found = _elements.find(target);
    return found == _elements.end() ? nullptr : &*found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: %s is null; not added", action ? "target" : "action");
        return;
    }
    auto found = _elements.find(target);
    if (found == _elements.end()) {
        _elementOrder.emplace_back(target, paused);
        found = _elements.emplace(target, std::prev(_elementOrder.end())).first;
    }
    Element& element = *found->second;
    if (element.actions.empty()) element.actions.reserve(4);
    element.actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::deleteElement(ElementIt element) {
    Node* target = element->target;
    _elements.erase(target);
    // Releasing the actions and then the target may run destructors that
    // call back into the manager: the entry is gone from the table by then.
    Vector<Action*> actions = std::move(element->actions);
    _elementOrder.erase(element);
    actions.clear();
    target->release();
}

void ActionManager::removeActionAt(std::size_t index, ElementIt element) {
    Action* action = element->actions.at(index);
    if (action == element->currentAction && !element->currentActionRemoved) {
        action->retain();
        element->currentActionRemoved = true;
    }
    // Held until the element is settled: its release may call back into the
    // manager, for this very target too.
    action->retain();
    element->actions.erase(index);
    if (element->stepIndex >= static_cast<int>(index)) --element->stepIndex;

    if (element->actions.empty()) {
        if (&*element == _currentElement) {
            _currentElementEmptied = true;
        } else {
            deleteElement(element);
        }
    }
    action->release();
}

void ActionManager::removeAllActions() {
    // Letting one target's actions go may free other targets (a node's
    // children with it), and their elements: the walk goes over held targets.
    Vector<Node*> targets;
    for (const Element& element : _elementOrder) targets.pushBack(element.target);
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    auto found = _elements.find(target);
    if (found == _elements.end()) return;
    ElementIt element = found->second;

    Action* current = element->currentAction;
    if (current && !element->currentActionRemoved &&
        element->actions.getIndex(current) != -1) {
        current->retain();
        element->currentActionRemoved = true;
    }
    // Released only when the element is settled: an action's release may
    // call back into the manager, for this very target too.
    const Vector<Action*> dropped = std::move(element->actions);
    element->actions.clear();
    // As if each had been removed on its own: an action appended by the
    // current step is still stepped in this frame.
    element->stepIndex = -1;

    if (&*element == _currentElement) {
        _currentElementEmptied = true;
    } else {
        deleteElement(element);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto found = _elements.find(action->getOriginalTarget());
    if (found == _elements.end()) return;
    ElementIt element = found->second;
    const auto index = element->actions.getIndex(action);
    if (index != -1) removeActionAt(static_cast<std::size_t>(index), element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto found = _elements.find(target);
    if (found == _elements.end()) return;
    ElementIt element = found->second;
    const std::size_t count = element->actions.size();
    for (std::size_t i = 0; i < count; ++i) {
        Action* action = element->actions.at(i);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAt(i, element);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = findElement(target);
    if (!element) return nullptr;
    for (Action* action : element->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

std::ptrdiff_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = findElement(target);
    return element ? static_cast<std::ptrdiff_t>(element->actions.size()) : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = findElement(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = findElement(target)) element->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (Element& element : _elementOrder) {
        if (!element.paused) {
            element.paused = true;
            paused.pushBack(element.target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targets) {
    for (Node* target : targets) resumeTarget(target);
}

void ActionManager::stepElement(Element& element, float dt) {
    // The count is read again every turn: actions added by a step run this frame.
    for (element.stepIndex = 0; element.stepIndex < static_cast<int>(element.actions.size());
         ++element.stepIndex) {
        element.currentAction = element.actions.at(static_cast<std::size_t>(element.stepIndex));
        if (!element.currentAction) continue;
        element.currentActionRemoved = false;

        element.currentAction->step(dt);

        if (element.currentActionRemoved) {
            // The action left during its own step; drop the reference that kept it alive.
            element.currentAction->release();
        } else if (element.currentAction->isDone()) {
            element.currentAction->stop();
            Action* finished = element.currentAction;
            // Not current any more, so its removal takes no salvage reference.
            element.currentAction = nullptr;
            removeAction(finished);
        }
        element.currentAction = nullptr;
    }
}

void ActionManager::update(float dt) {
    // The targets of emptied elements, let go after the walk: a target freed
    // during it could free others, and the elements the walk goes to next.
    Vector<Node*> emptiedTargets;
    for (auto it = _elementOrder.begin(); it != _elementOrder.end();) {
        _currentElement = &*it;
        _currentElementEmptied = false;

        if (!it->paused) stepElement(*it, dt);

        auto next = std::next(it);
        if (_currentElementEmptied && it->actions.empty()) {
            emptiedTargets.pushBack(it->target);
            deleteElement(it);
        }
        it = next;
    }
    _currentElement = nullptr;
}

}  // namespace brim
