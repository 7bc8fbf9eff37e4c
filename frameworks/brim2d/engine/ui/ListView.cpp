// ListView: items kept in order, their layout parameters, the container's
// size and the selection of the touched item.
#include "ui/ListView.h"

#include <algorithm>

#include "2d/AutoreleasedIfInitialised.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"

namespace brim {
namespace ui {

using LinearGravity = LinearLayoutParameter::LinearGravity;

namespace {

// The linear gravity a list gravity gives an item; false when the list
// gravity does not apply along this direction, which leaves the item's own.
bool linearGravityFor(ListView::Gravity gravity, ScrollView::Direction direction, LinearGravity* linear) {
    using Gravity = ListView::Gravity;
    // Every direction but VERTICAL counts as horizontal here; remedyLayoutParameter turns the ones
    // that are neither away before it calls. The output is written even when the result is false:
    // RIGHT in a horizontal list sets it and returns false, so callers must test the result first.
    const bool vertical = direction == ScrollView::Direction::VERTICAL;
    switch (gravity) {
    case Gravity::LEFT:
        *linear = LinearGravity::LEFT;
        return vertical;
    case Gravity::RIGHT:
        *linear = LinearGravity::RIGHT;
        return vertical;
    case Gravity::CENTER_HORIZONTAL:
        *linear = LinearGravity::CENTER_HORIZONTAL;
        return vertical;
    case Gravity::TOP:
        *linear = LinearGravity::TOP;
        return !vertical;
    case Gravity::BOTTOM:
        *linear = LinearGravity::BOTTOM;
        return !vertical;
    case Gravity::CENTER_VERTICAL:
        *linear = LinearGravity::CENTER_VERTICAL;
        return !vertical;
    }
    return false;
}

}  // namespace

// --- creation ------------------------------------------------------------------------------

ListView::ListView() = default;

// Gives back the list's hold on the model taken in setItemModel.
ListView::~ListView() { BRIM_SAFE_RELEASE(_model); }

ListView* ListView::create() {
    auto* list = new ListView();
    return autoreleasedIfInitialised(list, list->init());
}

Ref* ListView::createInstance() { return create(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

std::string ListView::getDescription() const { return "ListView"; }

Widget* ListView::createCloneInstance() { return create(); }

// The setters raise the refresh flag where a value differs. The item model is shared with the
// source list, not cloned, and a source without a model leaves this list's model in place.
void ListView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) return;
    ScrollView::copySpecialProperties(model);
    setItemModel(model->_model);
    setItemsMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _listEventCallback = model->_listEventCallback;
}

// Clones go through pushBackCustomItem, so they are registered as items and get their layout
// parameters from this list's settings.
void ListView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) return;
    for (Widget* item : model->_items) pushBackCustomItem(item->clone());
}

// --- settings --------------------------------------------------------------------------------

void ListView::setDirection(Direction direction) {
    switch (direction) {
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    default:
        // Leaves before the base call, so that the layout type and the scroll direction cannot
        // drift apart.
        return;
    }
    ScrollView::setDirection(direction);
    // The margins and gravities run along the other axis now.
    _refreshViewDirty = true;
}

void ListView::setGravity(Gravity gravity) {
    if (gravity == _gravity) return;
    _gravity = gravity;
    _refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin) {
    if (margin == _itemsMargin) return;
    _itemsMargin = margin;
    _refreshViewDirty = true;
}

void ListView::addEventListener(const EventCallback& callback) { _listEventCallback = callback; }

// The inner container takes its width or height across the scroll axis from the list's own size,
// so it has to be worked out again.
void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    _refreshViewDirty = true;
}

// --- children -----------------------------------------------------------------------------------

void ListView::addItemChild(Node* child) {
    auto* widget = dynamic_cast<Widget*>(child);
    // A child the container refused (it had a parent already) is no item.
    if (!widget || widget->getParent() != _innerContainer || _items.contains(widget)) return;
    _items.pushBack(widget);
    _refreshViewDirty = true;
}

// The overloads without a tag all end in the one that takes a name, which keeps the registering of
// items in one place.
void ListView::addChild(Node* child) {
    if (child) addChild(child, child->getLocalZOrder(), child->getName());
}

void ListView::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->getName());
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    // Has to come first: addItemChild accepts only a widget whose parent is already the inner
    // container.
    ScrollView::addChild(child, localZOrder, tag);
    addItemChild(child);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    ScrollView::addChild(child, localZOrder, name);
    addItemChild(child);
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        _items.eraseObject(widget);
        _refreshViewDirty = true;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _refreshViewDirty = true;
}

// --- items ---------------------------------------------------------------------------------------------

void ListView::setItemModel(Widget* model) {
    // Null is ignored, so a model can be replaced but not taken away.
    if (model) assignRetained(_model, model);
}

void ListView::pushBackDefaultItem() {
    // Adds a clone, so one model can serve for many items; without a model nothing happens.
    if (_model) pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index) {
    if (_model) insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    // The item is not in _items yet, so its margin here is provisional; refreshView sets it again
    // from the final index.
    remedyLayoutParameter(item);
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    // insertItem casts the index to an unsigned type, where -1 would turn into a huge value and
    // end up as an append.
    if (index < 0) {
        log("ListView: insert at the negative index %zd; nothing changes", index);
        return;
    }
    // Checked up front because insertItem lists the item before the container could refuse it.
    if (item->getParent()) {
        log("ListView: insert of an item that has a parent already; nothing changes");
        return;
    }
    // Listing comes first so that remedyLayoutParameter sees the real index and gives an item
    // inserted at 0 no margin. The neighbours it pushed along get theirs in refreshView.
    insertItem(item, index);
    remedyLayoutParameter(item);
    _refreshViewDirty = true;
}

void ListView::insertItem(Widget* item, ssize_t index) {
    // An index past the end appends rather than writing past the vector.
    const std::size_t at = std::min(static_cast<std::size_t>(index), _items.size());
    // With three items, index 9 becomes 3. The base addChild is called directly, since the item
    // already has its place in the list and need not go through addItemChild.
    _items.insert(at, item);
    ScrollView::addChild(item, item->getLocalZOrder(), item->getName());
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    removeChild(item, true);
    _refreshViewDirty = true;
}

// In an empty list the index is -1, for which getItem returns null, so nothing is removed.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(_items.size()) - 1); }

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _items.size()) return nullptr;
    return _items.at(static_cast<std::size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const { return item ? _items.getIndex(item) : -1; }

// --- placement ------------------------------------------------------------------------------------------------

void ListView::remedyLayoutParameter(Widget* item) {
    if (!item) return;
    const bool vertical = _direction == Direction::VERTICAL;
    if (!vertical && _direction != Direction::HORIZONTAL) return;
    // The first item sits at the start; each further one one margin after its neighbour.
    Margin margin;
    // With a margin of 8, the second item of a vertical list gets 8 above it and zero on its other
    // sides.
    if (getIndex(item) != 0) margin = vertical ? Margin(0, _itemsMargin, 0, 0) : Margin(_itemsMargin, 0, 0, 0);
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    // A linear parameter already on the item is changed in place and loses its own margins; a
    // missing one or one of another kind is replaced.
    const bool fresh = !parameter;
    if (fresh) parameter = LinearLayoutParameter::create();
    parameter->setMargin(margin);
    LinearGravity gravity;
    // When the list's gravity belongs to the other axis, the item keeps the gravity it has.
    if (linearGravityFor(_gravity, _direction, &gravity)) parameter->setGravity(gravity);
    if (fresh) item->setLayoutParameter(parameter);
}

void ListView::updateInnerContainerSize() {
    const std::size_t count = _items.size();
    // There is one gap fewer than items: three items 20 high with a margin of 5 need 2 * 5 + 60 =
    // 70. The test for zero keeps the unsigned count - 1 from wrapping round.
    float total = count > 0 ? static_cast<float>(count - 1) * _itemsMargin : 0.0f;
    switch (_direction) {
    case Direction::VERTICAL:
        for (Widget* item : _items) total += item->getContentSize().height;
        setInnerContainerSize(Size(_contentSize.width, total));
        break;
    case Direction::HORIZONTAL:
        for (Widget* item : _items) total += item->getContentSize().width;
        setInnerContainerSize(Size(total, _contentSize.height));
        break;
    default:
        break;
    }
}

void ListView::refreshView() {
    int order = 0;
    for (Widget* item : _items) {
        // Ties the z order to the list index, so an item inserted at the front ranks first
        // although it was added to the container last.
        item->setLocalZOrder(order++);
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
}

void ListView::doLayout() {
    ScrollView::doLayout();
    if (!_refreshViewDirty) return;
    refreshView();
    // Cleared last, so a flag raised by the refresh itself, for instance through onSizeChanged,
    // does not cause another one.
    _refreshViewDirty = false;
}

// --- selection -----------------------------------------------------------------------------------------------------

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    // Moves go to the scroll view alone; they neither change the selected index nor reach the
    // callback.
    if (event == TouchEventType::MOVED) return;
    // The sender may be nested deep inside an item, so this climbs to the widget that sits
    // directly in the inner container. If there is none, the selected index keeps its value.
    for (Widget* widget = sender; widget; widget = widget->getWidgetParent()) {
        if (widget->getParent() == _innerContainer) {
            _curSelectedIndex = getIndex(widget);
            break;
        }
    }
    // A touch that turned into a scroll took the sender's highlight away.
    if (sender->isHighlighted()) selectedItemEvent(event);
}

// Reports only the start and the end of a touch; a cancelled one reaches no callback.
// interceptTouchEvent updates _curSelectedIndex before it calls this.
void ListView::selectedItemEvent(TouchEventType event) {
    if (!_listEventCallback) return;
    if (event == TouchEventType::BEGAN) {
        _listEventCallback(this, EventType::ON_SELECTED_ITEM_START);
    } else if (event == TouchEventType::ENDED) {
        _listEventCallback(this, EventType::ON_SELECTED_ITEM_END);
    }
}

}  // namespace ui
}  // namespace brim
