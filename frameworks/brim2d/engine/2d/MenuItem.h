#pragma once

#include <functional>
#include <string>

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/Node.h"

namespace brim {

/** What an activated item calls, with the item as argument. */
using MenuCallback = std::function<void(Ref*)>;
/** A member of an engine object that an activated item calls with itself. */
using SEL_MenuHandler = void (Ref::*)(Ref*);

/**
 * A node a Menu selects and activates. The menu calls selected() when a
 * touch begins or moves onto the item, unselected() when it leaves, ends or
 * is cancelled, and activate() after unselected() when the touch ends on it.
 * Activation calls the callback and then tells the script engine, whose
 * handler bound to the item as "menu item clicked" gets the item's tag and
 * the item. A disabled item is never hit and never activates.
 */
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    /** The target is retained for the item's life. */
    static MenuItem* create(Ref* target, SEL_MenuHandler member);

    ~MenuItem() override;
    /** "<MenuItem | tag = N>", for every kind of item. */
    std::string getDescription() const override;

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }

    /** The item's rectangle in its parent's space. */
    Rect rect() const;

    void setCallback(const MenuCallback& callback) { _callback = callback; }
    /** Retains the target and calls the member on it from now on. */
    void setTarget(Ref* target, SEL_MenuHandler member);

    bool initWithCallback(const MenuCallback& callback);
    bool initWithTarget(Ref* target, SEL_MenuHandler member);

protected:
    MenuItem() = default;

    /** Stores the target and the callback that calls the member on it. */
    MenuCallback bindTarget(Ref* target, SEL_MenuHandler member);

    bool _selected = false;
    bool _enabled = false;
    MenuCallback _callback;
    // Kept alive for the item's life, as the callback calls into it.
    Ref* _target = nullptr;
};

}  // namespace brim
