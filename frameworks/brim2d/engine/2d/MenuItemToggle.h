#pragma once

#include <climits>

#include "2d/MenuItem.h"
#include "foundation/Vector.h"

namespace brim {

/**
 * An item that shows one of its sub-items and steps to the next one, round
 * to the first, on each activation; the callback then sees the new index.
 * The shown sub-item is the child under kCurrentItemTag, and the toggle
 * takes its size.
 */
class MenuItemToggle : public MenuItem {
public:
    static constexpr int kCurrentItemTag = int(0xC0C05001u);
    static constexpr unsigned int kNoIndex = UINT_MAX;

    /** No sub-item. */
    static MenuItemToggle* create();
    /** One sub-item, or none when the item is null. */
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items);
    /** The items end with a null. */
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, MenuItem* item, ...);
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler member, const Vector<MenuItem*>& items);
    /** The items end with a null. */
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler member, MenuItem* item, ...);

    ~MenuItemToggle() override;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void addSubItem(MenuItem* item);
    /** Replaces the list; the shown sub-item stays until the index changes. */
    void setSubItems(const Vector<MenuItem*>& items) { _subItems = items; }
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }

    unsigned int getSelectedIndex() const { return _selectedIndex; }
    /** Shows the sub-item at the index; an index past the sub-items is refused. */
    void setSelectedIndex(unsigned int index);
    /** Null while the index names no sub-item. */
    MenuItem* getSelectedItem() const;

    bool initWithItem(MenuItem* item);
    bool initWithCallback(const MenuCallback& callback, const Vector<MenuItem*>& items);

protected:
    MenuItemToggle() = default;

    unsigned int _selectedIndex = kNoIndex;
    Vector<MenuItem*> _subItems;
};

}  // namespace brim
