#pragma once

#include <string>

#include "foundation/Map.h"

namespace brim {

class Component;
class Node;

/**
 * The components of one node, by name. Owned by the node, which deletes it
 * when it dies. The map is made on the first add and dropped by removeAll.
 */
class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    virtual ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    /** The component under that name, or null. */
    virtual Component* get(const std::string& name) const;
    /** False, changing nothing, when the name is taken; else owns and enters it. */
    virtual bool add(Component* component);
    /** False when absent; else the component exits and loses its owner. */
    virtual bool remove(const std::string& name);
    /** Every component exits; the map goes; the owner's update is unscheduled. */
    virtual void removeAll();
    /** Updates every component, keeping the owner alive meanwhile. */
    virtual void visit(float delta);

    bool isEmpty() const;

private:
    Map<std::string, Component*>* _components = nullptr;
    Node* _owner;
};

}  // namespace brim
