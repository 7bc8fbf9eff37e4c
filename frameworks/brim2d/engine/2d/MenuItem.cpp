/*
 * Holds what an item does when chosen: a callback, optionally made from a target and member by
 * bindTarget, and an event for the script engine. activate() runs the two in that order, while
 * selected() and unselected() only record a flag that derived items build on.
 */
#include "2d/MenuItem.h"

#include <cstdio>
#include <new>

#include "foundation/Macros.h"
#include "foundation/ScriptSupport.h"

namespace brim {

MenuItem* MenuItem::create() { return create(MenuCallback()); }

MenuItem* MenuItem::create(const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItem();
    return autoreleasedIfInitialised(item, item && item->initWithCallback(callback));
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler member)
{
    auto* item = new (std::nothrow) MenuItem();
    return autoreleasedIfInitialised(item, item && item->initWithTarget(target, member));
}

MenuItem::~MenuItem() { BRIM_SAFE_RELEASE(_target); }

bool MenuItem::initWithCallback(const MenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _selected = false;
    _enabled = true;
    return true;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler member)
{
    return initWithCallback(bindTarget(target, member));
}

MenuCallback MenuItem::bindTarget(Ref* target, SEL_MenuHandler member)
{
    // The closure captures the bare pointer, so this reference is what keeps the target alive for
    // later calls. The destructor gives it up.
    assignRetained(_target, target);
    if (!target || !member) {
        // Nothing to call a member on: the item activates without a callback.
        return MenuCallback();
    }
    return [target, member](Ref* sender) { (target->*member)(sender); };
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler member) { _callback = bindTarget(target, member); }

std::string MenuItem::getDescription() const
{
    char text[48];
    std::snprintf(text, sizeof text, "<MenuItem | tag = %d>", _tag);
    return text;
}

Rect MenuItem::rect() const
{
    // An item 40 by 20 at (100, 50) with its anchor in the middle gives an origin of (80, 40).
    // Scale and rotation are not counted in.
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

void MenuItem::activate()
{
    if (!_enabled) {
        return;
    }
    // The callback may take the item out of the scene, dropping the last
    // reference; the script event after it still needs the item.
    retain();
    // An item made without a callback holds an empty std::function, and calling that would throw.
    if (_callback) {
        _callback(this);
    }
    if (_scriptType != kScriptTypeNone) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine()) {
            // Both objects live on the stack, so they are valid only during sendEvent.
            BasicScriptData data(this);
            ScriptEvent event(kMenuClickedEvent, &data);
            engine->sendEvent(&event);
        }
    }
    release();
}

void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

}  // namespace brim
