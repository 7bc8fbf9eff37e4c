#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

#include "foundation/Ref.h"
#include "foundation/Vector.h"

namespace brim {

class Action;
class Node;

/**
 * Owns every running action, filed per target node, and steps them once per
 * frame from update(). The set of actions may change while they are being
 * stepped: a step may add actions, remove itself, other actions or every
 * action of any target. Removal during a step is deferred with salvage flags
 * so that neither the walk nor the objects go stale.
 *
 * Targets are stepped in the order their entries were created, and each
 * target's actions in the order they were added. A node is retained while it
 * has actions here.
 */
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    /** Files the action under the target and starts it. `paused` only applies
        to a target that has no actions yet: an existing entry keeps its state. */
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    /** Removes the action from the entry of its original target. */
    void removeAction(Action* action);
    /** Removes the first action with the tag whose original target is the target. */
    void removeActionByTag(int tag, Node* target);

    /** The first action of the target with that tag, or null. */
    Action* getActionByTag(int tag, const Node* target) const;
    std::ptrdiff_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /** Pauses every running target and answers the ones it paused. */
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targets);

    /** Steps every action once. */
    void update(float dt);

private:
    struct Element;
    using ElementList = std::list<Element>;
    using ElementIt = ElementList::iterator;

    Element* findElement(const Node* target);
    const Element* findElement(const Node* target) const;
    void removeActionAt(std::size_t index, ElementIt element);
    void deleteElement(ElementIt element);
    void stepElement(Element& element, float dt);

    // The list keeps insertion order and stays valid when other entries are
    // erased; the index finds an entry by its target.
    ElementList _elementOrder;
    std::unordered_map<const Node*, ElementIt> _elements;
    Element* _currentElement = nullptr;
    bool _currentElementEmptied = false;
};

}  // namespace brim
