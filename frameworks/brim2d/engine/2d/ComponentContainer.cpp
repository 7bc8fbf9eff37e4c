#include "2d/ComponentContainer.h"

#include <vector>

#include "2d/Component.h"
#include "2d/Node.h"
#include "foundation/Log.h"

namespace brim {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() {
    if (!_components) return;
    // A component kept alive elsewhere must not point at a dead node.
    for (auto& entry : *_components) entry.second->setOwner(nullptr);
    delete _components;
}

Component* ComponentContainer::get(const std::string& name) const {
    return _components ? _components->at(name) : nullptr;
}

bool ComponentContainer::add(Component* component) {
    if (!component) {
        log("ComponentContainer::add: component is null; not added");
        return false;
    }
    if (!_components) _components = new Map<std::string, Component*>();
    if (_components->at(component->getName())) return false;
    component->setOwner(_owner);
    _components->insert(component->getName(), component);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    Component* component = get(name);
    if (!component) return false;
    // Held until it has left: the erase may drop the last reference.
    component->retain();
    component->onExit();
    component->setOwner(nullptr);
    _components->erase(name);
    component->release();
    return true;
}

void ComponentContainer::removeAll() {
    if (!_components) return;
    // Detach the map first: exit callbacks that look the container up find it empty.
    Map<std::string, Component*>* components = _components;
    _components = nullptr;
    for (auto& entry : *components) {
        entry.second->onExit();
        entry.second->setOwner(nullptr);
    }
    delete components;
    if (_owner) _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    if (!_components) return;
    // A component's update may add or remove components: walk a snapshot
    // that keeps each alive, and skip those that left meanwhile.
    std::vector<Component*> snapshot;
    snapshot.reserve(_components->size());
    for (auto& entry : *_components) {
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    if (_owner) _owner->retain();
    for (Component* component : snapshot) {
        if (component->getOwner() == _owner) component->update(delta);
    }
    if (_owner) _owner->release();
    for (Component* component : snapshot) component->release();
}

bool ComponentContainer::isEmpty() const { return !_components || _components->empty(); }

}  // namespace brim
