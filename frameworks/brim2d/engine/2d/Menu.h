#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"

namespace brim {

class MenuItem;

/**
 * A window-sized layer, centred on the window, whose children are menu
 * items. It follows one touch at a time through a swallowing one-by-one
 * listener of its own: a touch that begins on an enabled, visible item is
 * claimed and selects it, moving selects the item under the touch, and the
 * end activates the item under it. Touches that begin off every item pass
 * on to the listeners behind. The layout functions arrange the items in a
 * row, a column, or a grid of rows or columns around the menu's origin.
 */
class Menu : public Layer {
public:
    enum class State : int {
        WAITING = 0,
        TRACKING = 1,
    };

    /** An empty menu. */
    static Menu* create();
    /** The items end with a null. */
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithItem(MenuItem* item);
    /** `rest` holds the items after the first, ending with a null. */
    static Menu* createWithItems(MenuItem* firstItem, va_list rest);
    static Menu* createWithArray(const Vector<MenuItem*>& items);

    /** "<Menu | Tag = N>". */
    std::string getDescription() const override;

    bool init() override;
    /** Each item becomes a child at the local Z order of its index. */
    bool initWithArray(const Vector<MenuItem*>& items);

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /** A disabled menu claims no new touch; one it follows already goes on. */
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    /** A column, top to bottom, 5 points apart. */
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    /** A row, left to right, 5 points apart. */
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    /** Rows from the top, each counting its items: the counts end with a 0. */
    void alignItemsInColumns(int columns, ...);
    /**
     * Rows from the top holding rows[i] items each, spread across the window.
     * Every count must be positive and the counts must add up to the number
     * of items; otherwise the items stay where they are.
     */
    void alignItemsInColumnsWithArray(const ValueVector& rows);
    /** Columns from the left, each counting its items: the counts end with a 0. */
    void alignItemsInRows(int rows, ...);
    /** Columns from the left holding columns[i] items each; the counts are checked as for rows. */
    void alignItemsInRowsWithArray(const ValueVector& columns);

protected:
    Menu() = default;

    /** The enabled, visible item under the touch, the one drawn last winning; or null. */
    MenuItem* getItemForTouch(Touch* touch);
    bool isShownWithAncestors() const;
    /** Unselects the tracked item, activating it when asked, and waits for the next touch. */
    void endTracking(bool activate);
    /** The centres of the children laid end to end, `padding` apart, the whole centred on 0. */
    std::vector<float> centresEndToEnd(float padding, float (*extent)(const Node*)) const;
    /** The counts as integers when each is positive and they add up to the children; logs otherwise. */
    bool readGridCounts(const ValueVector& counts, const char* layout, std::vector<int>& out) const;

    bool _enabled = false;
    State _state = State::WAITING;
    // Not retained: the child relation holds it, and removing the child clears it.
    MenuItem* _selectedItem = nullptr;
};

}  // namespace brim
