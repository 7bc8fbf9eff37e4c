#pragma once

#include <string>

#include "foundation/Ref.h"

namespace brim {

class Node;

/**
 * A named piece of behaviour attached to a node. The base does nothing by
 * itself: subclasses override onEnter, onExit and update. Only a script
 * engine of the type that wants component events hears about them.
 */
class Component : public Ref {
public:
    static Component* create();

    ~Component() override;

    virtual bool init() { return true; }
    virtual void onEnter();
    virtual void onExit();
    virtual void update(float delta);
    /** Reads editor data; the base reads nothing. */
    virtual bool serialize(void* data);
    /** Only stored: neither the container nor the base consults it. */
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    /** Not retained. */
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Component();

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
    int _scriptType = 0;

private:
    /** False unless the script engine handled the event. */
    bool sendComponentEvent(int action);
};

}  // namespace brim
