/*
 * Implements a menu item that cycles through a list of other menu items, with one of them attached
 * as its child at a time. The factories gather the sub-items and initialisation shows the first
 * through setSelectedIndex(), the one place where the shown child is swapped. Activation advances
 * the index before it runs the callback. Presses are passed to the current sub-item, whereas
 * enabling and disabling reach the whole list.
 */
#include "2d/MenuItemToggle.h"

#include <cstdarg>
#include <new>

#include "foundation/Log.h"

namespace brim {

namespace {

// The items of a null-terminated argument list that starts with `first`.
Vector<MenuItem*> collectItems(MenuItem* first, va_list rest)
{
    Vector<MenuItem*> items;
    // A null first item ends the loop before any argument is read. For the arguments a, b, null
    // the loop stores a, then b, and stops at the null; without that null it would read past the
    // arguments.
    for (MenuItem* item = first; item; item = va_arg(rest, MenuItem*)) {
        items.pushBack(item);
    }
    return items;
}

}  // namespace

MenuItemToggle* MenuItemToggle::create()
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    return autoreleasedIfInitialised(toggle, toggle && toggle->initWithItem(nullptr));
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item)
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    return autoreleasedIfInitialised(toggle, toggle && toggle->initWithItem(item));
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items)
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    return autoreleasedIfInitialised(toggle, toggle && toggle->initWithCallback(callback, items));
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, MenuItem* item, ...)
{
    va_list rest;
    va_start(rest, item);
    const Vector<MenuItem*> items = collectItems(item, rest);
    va_end(rest);
    return createWithCallback(callback, items);
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler member,
                                                 const Vector<MenuItem*>& items)
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    return autoreleasedIfInitialised(toggle,
                                     toggle && toggle->initWithCallback(toggle->bindTarget(target, member), items));
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler member, MenuItem* item, ...)
{
    va_list rest;
    va_start(rest, item);
    const Vector<MenuItem*> items = collectItems(item, rest);
    va_end(rest);
    return createWithTarget(target, member, items);
}

// The sub-items' actions and schedules were kept alive across the switches;
// they end with the toggle.
MenuItemToggle::~MenuItemToggle()
{
    for (MenuItem* item : _subItems) {
        item->cleanup();
    }
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items)
{
    MenuItem::initWithCallback(callback);
    _subItems = items;
    // Clearing the index first keeps setSelectedIndex(0) from being taken for no change. With an
    // empty list the index stays kNoIndex.
    _selectedIndex = kNoIndex;
    setSelectedIndex(0);
    return true;
}

bool MenuItemToggle::initWithItem(MenuItem* item)
{
    MenuItem::initWithCallback(MenuCallback());
    if (item) {
        _subItems.pushBack(item);
    }
    _selectedIndex = kNoIndex;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item) {
        _subItems.pushBack(item);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    // kNoIndex is the largest unsigned value and so fails this test, as does an index left over
    // after setSubItems() brought in a shorter list.
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index)
{
    if (index == _selectedIndex || _subItems.empty()) {
        return;
    }
    if (index >= _subItems.size()) {
        log("MenuItemToggle: index %u is past the %zu sub-items; the shown item stays", index, _subItems.size());
        return;
    }
    _selectedIndex = index;
    // The old child leaves before the new one is added, so the tag names a single child, and an
    // item listed at two indexes is detached before it is added again.
    if (Node* shown = getChildByTag(kCurrentItemTag)) {
        // Without cleanup: the sub-item may be shown again, actions and all.
        shown->removeFromParent(false);
    }
    MenuItem* item = _subItems.at(index);
    addChild(item, 0, kCurrentItemTag);
    const Size& size = item->getContentSize();
    setContentSize(size);
    // The sub-item is placed at the middle of the toggle: a size of 80 by 40 gives the position
    // (40, 20).
    item->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void MenuItemToggle::activate()
{
    if (_enabled && !_subItems.empty()) {
        // With three sub-items, index 2 gives 3 % 3 = 0. From kNoIndex the unsigned sum wraps to
        // 0, so a toggle that was filled after an empty creation shows its first sub-item on the
        // first activation. The emptiness test also prevents a remainder by zero.
        setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned int>(_subItems.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are switched too, so they match the toggle when their turn comes.
    for (MenuItem* item : _subItems) {
        item->setEnabled(enabled);
    }
}

}  // namespace brim
