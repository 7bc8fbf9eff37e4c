#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/UIScrollView.h"

namespace brim {
namespace ui {

/**
 * A scroll view whose content is one column (vertical) or one row
 * (horizontal) of item widgets, spaced by the items margin and aligned by
 * the list's gravity. The inner container grows to fit the items; new items
 * can be cloned from an item model. It reports which item a touch began and
 * ended on.
 *
 * Changes to the items are applied lazily, before the next drawing.
 */
class ListView : public ScrollView {
public:
    /** Left, right and centre align a column's items; top, bottom and centre a row's. */
    enum class Gravity : int32_t {
        LEFT = 0,
        RIGHT = 1,
        CENTER_HORIZONTAL = 2,
        TOP = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
    };
    enum class EventType : int32_t { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    /** (the list, what happened to the selected item). */
    using EventCallback = std::function<void(Ref*, EventType)>;

    /** A new autoreleased vertical list, or null when init fails. */
    static ListView* create();
    /** The object factory's entry. */
    static Ref* createInstance();

    ~ListView() override;

    bool init() override;
    /** "ListView". */
    std::string getDescription() const override;

    // --- items ----------------------------------------------------------------------------------

    /** Retained; null is ignored. */
    void setItemModel(Widget* model);
    /** Appends a clone of the item model; nothing without a model. */
    void pushBackDefaultItem();
    /** Inserts a clone of the item model; nothing without a model. */
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    /** Nothing for an index that names no item. */
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    /** Null for an index that names no item. */
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    /** -1 for null or a widget that is not an item. */
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    /** The item a touch last began or ended on. */
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    /** The items are laid out again before the next drawing. */
    void requestRefreshView() { _refreshViewDirty = true; }
    /** Numbers the items, fits their layout parameters and sizes the container. */
    void refreshView();
    void doLayout() override;

    /** Only vertical and horizontal; other directions are ignored. */
    void setDirection(Direction direction) override;

    using ScrollView::addEventListener;
    /** Replaces the callback told of item selections; the scroll events keep theirs. */
    void addEventListener(const EventCallback& callback);

    // --- children: widgets added become items ---------------------------------------------------

    /** The child's own z order and name. */
    void addChild(Node* child) override;
    /** The child's own name. */
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    /** The scroll view's handling, then the selection of the touched item. */
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    ListView();

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    /** Gives the item the gravity and the margin of its place in the list. */
    void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();

    Widget* _model = nullptr;  // retained
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0.0f;
    ssize_t _curSelectedIndex = 0;
    bool _refreshViewDirty = true;
    EventCallback _listEventCallback;

private:
    /** Appends a widget child to the items. */
    void addItemChild(Node* child);
    /** Puts an item at the index of the items and into the container. */
    void insertItem(Widget* item, ssize_t index);
    void selectedItemEvent(TouchEventType event);
};

}  // namespace ui
}  // namespace brim
