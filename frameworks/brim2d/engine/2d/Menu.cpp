/*
 * Builds menus, turns a touch into selection and activation of their items, and lays the items out
 * around the menu's origin. The creation functions all end in initWithArray, which adds the items
 * and registers the menu's touch listener. From then on _state and _selectedItem carry a touch:
 * onTouchBegan goes from WAITING to TRACKING, onTouchMoved swaps the selection, and endTracking or
 * onExit goes back to WAITING. The grid layouts first have readGridCounts check the counts, then
 * walk the children twice, once to measure and once to place.
 */
#include "2d/Menu.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "2d/MenuItem.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerTouch.h"
#include "director/TouchHandlerBinding.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"

namespace brim {

namespace {

constexpr float kDefaultPadding = 5.0f;

// The widest (or tallest) so far, in whole points. A NaN extent leaves it as
// it is; one past the type's range gives its largest value.
unsigned int widened(unsigned int extent, float candidate)
{
    // With 20 so far, 25.9 gives 25 and 12 leaves 20. NaN needs its own test because the
    // comparison with it is false, which would otherwise send it on to the conversion.
    return (float(extent) >= candidate || std::isnan(candidate)) ? extent : truncateToUnsigned(candidate);
}

// The counts of a zero-terminated argument list that starts with `first`.
ValueVector collectCounts(int first, va_list rest)
{
    ValueVector counts;
    // The zero only ends the list and is not stored. A first count of 0 gives an empty list, which
    // readGridCounts accepts just for a menu without children.
    for (int count = first; count; count = va_arg(rest, int)) {
        counts.push_back(Value(count));
    }
    return counts;
}

}  // namespace

// Creation ---------------------------------------------------------------------------

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::create(MenuItem* item, ...)
{
    // The arguments after `item` must be MenuItem pointers closed by a null, as nothing else tells
    // createWithItems where to stop reading.
    va_list rest;
    va_start(rest, item);
    Menu* menu = createWithItems(item, rest);
    va_end(rest);
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) { return create(item, nullptr); }

Menu* Menu::createWithItems(MenuItem* firstItem, va_list rest)
{
    Vector<MenuItem*> items;
    // A null first item ends the loop at once and gives an empty menu.
    for (MenuItem* item = firstItem; item; item = va_arg(rest, MenuItem*)) {
        items.pushBack(item);
    }
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    // When memory runs out the nothrow new gives null, and the && then keeps initWithArray from
    // being called on it.
    auto* menu = new (std::nothrow) Menu();
    return autoreleasedIfInitialised(menu, menu && menu->initWithArray(items));
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Layer::init()) {
        return false;
    }
    _enabled = true;
    const Size& window = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(window);
    // The layouts place children around 0, so the menu itself sits at half the window, (240, 160)
    // for one of 480 by 320.
    setPosition(window.width * 0.5f, window.height * 0.5f);
    int z = 0;
    for (MenuItem* item : items) {
        // The rising Z order follows the array, so where two items overlap the later one is above
        // and getItemForTouch, searching from the back, finds it first.
        addChild(item, z++);
    }
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // The layer's own touch switch does not reach this listener: the menu
    // always listens, and the dispatcher drops the listener with the node.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    bindTouchHandlers(listener, this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

std::string Menu::getDescription() const
{
    char text[48];
    // The longest result takes 27 bytes with its terminator, for a tag of eleven characters, so
    // the text is not cut.
    std::snprintf(text, sizeof text, "<Menu | Tag = %d>", _tag);
    return text;
}

// Children and lifecycle -------------------------------------------------------------

void Menu::removeChild(Node* child, bool cleanup)
{
    // The pointer must go before the base call, which may drop the last reference to the child.
    // _state stays as it is: a touch being followed goes on and can still select another item.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup)
{
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit()
{
    // A menu that leaves the scene in mid-touch must not keep an item highlighted, nor stay in
    // TRACKING, since onTouchBegan would then refuse every later touch.
    if (_state == State::TRACKING) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

// Touches ----------------------------------------------------------------------------

bool Menu::isShownWithAncestors() const
{
    // The walk starts at the parent because onTouchBegan tests the menu's own _visible itself.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    const Vec2 location = touch->getLocation();
    // Children that are not menu items are passed over, as are hidden and disabled items, so an
    // enabled item beneath one of those can still be hit.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The touch is converted into the item's own space, where its content starts at zero. Only
        // the size of rect() is therefore used; its origin belongs to the parent's space.
        const Rect area(Vec2::ZERO, item->rect().size);
        if (area.containsPoint(item->convertToNodeSpace(location))) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/)
{
    // The state test turns away a second finger while a first one is being followed.
    if (_state != State::WAITING || !_visible || !_enabled || !isShownWithAncestors()) {
        return false;
    }
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) {
        return false;
    }
    _state = State::TRACKING;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/)
{
    // Null is a valid result here: sliding off every item clears the selection but keeps TRACKING,
    // so sliding back onto an item selects it again.
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem) {
        return;
    }
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    _selectedItem = current;
    if (_selectedItem) {
        _selectedItem->selected();
    }
}

// There is no new hit test at the end: what gets activated is the selection left by the last began
// or moved event.
void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/) { endTracking(true); }

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) { endTracking(false); }

void Menu::endTracking(bool activate)
{
    // The item's callback may take the menu, the item or both out of the
    // scene; both stay alive until the activation has returned.
    retain();
    // The local copy is needed because the callback may remove the item, which sets _selectedItem
    // to null before release() is reached.
    if (MenuItem* item = _selectedItem) {
        item->retain();
        // Unselecting comes first because a label item starts its zoom back here, and its
        // activate() then stops that zoom and restores the scale.
        item->unselected();
        if (activate) {
            item->activate();
        }
        item->release();
    }
    // The state changes only after the callback, so the menu claims no other touch while it runs.
    // The release comes last, as it may destroy the menu.
    _state = State::WAITING;
    release();
}

// Layouts ------------------------------------------------------------------------------

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

// A column is a row read from the top: the same centres, negated (exactly,
// in floats).
void Menu::alignItemsVerticallyWithPadding(float padding)
{
    const std::vector<float> centres =
        centresEndToEnd(padding, [](const Node* child) { return child->getContentSize().height * child->getScaleY(); });
    for (std::size_t i = 0; i < centres.size(); ++i) {
        _children.at(i)->setPosition(0, -centres[i]);
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    const std::vector<float> centres =
        centresEndToEnd(padding, [](const Node* child) { return child->getContentSize().width * child->getScaleX(); });
    for (std::size_t i = 0; i < centres.size(); ++i) {
        _children.at(i)->setPosition(centres[i], 0);
    }
}

std::vector<float> Menu::centresEndToEnd(float padding, float (*extent)(const Node*)) const
{
    // Starting at minus one padding cancels the extra one the loop adds. Sizes 20 and 30 with
    // padding 5 give -5 + 25 + 35 = 55, the edge starts at -27.5, and the centres are -17.5 and
    // 12.5.
    float length = -padding;
    for (Node* child : _children) {
        length += extent(child) + padding;
    }
    std::vector<float> centres;
    float edge = length * -0.5f;
    for (Node* child : _children) {
        const float size = extent(child);
        centres.push_back(edge + size * 0.5f);
        edge += size + padding;
    }
    return centres;
}

void Menu::alignItemsInColumns(int columns, ...)
{
    va_list rest;
    va_start(rest, columns);
    const ValueVector counts = collectCounts(columns, rest);
    va_end(rest);
    alignItemsInColumnsWithArray(counts);
}

void Menu::alignItemsInRows(int rows, ...)
{
    va_list rest;
    va_start(rest, rows);
    const ValueVector counts = collectCounts(rows, rest);
    va_end(rest);
    alignItemsInRowsWithArray(counts);
}

bool Menu::readGridCounts(const ValueVector& counts, const char* layout, std::vector<int>& out) const
{
    // Both checks protect the callers' loops: with positive counts that add up to the children,
    // the row or column index stays inside the list while a child is being handled. On false,
    // `out` may hold part of the counts and must not be used.
    out.clear();
    std::size_t total = 0;
    for (const Value& value : counts) {
        const int count = value.asInt();
        if (count <= 0) {
            log("Menu: %s got a count of %d; the items keep their places", layout, count);
            return false;
        }
        out.push_back(count);
        total += std::size_t(count);
    }
    if (total != _children.size()) {
        log("Menu: %s counts %zu items but the menu has %zu; the items keep their places", layout, total,
            _children.size());
        return false;
    }
    return true;
}

void Menu::alignItemsInColumnsWithArray(const ValueVector& rowCounts)
{
    std::vector<int> rows;
    if (!readGridCounts(rowCounts, "alignItemsInColumns", rows)) {
        return;
    }
    // Row heights are whole points and scale plays no part: the layout's
    // integer steps are what games have been placed by.
    int height = -5;
    std::size_t row = 0;
    unsigned int rowHeight = 0;
    int inRow = 0;
    for (Node* child : _children) {
        rowHeight = widened(rowHeight, child->getContentSize().height);
        if (++inRow >= rows[row]) {
            // Rows 20 and 30 high sum to -5 + 25 + 35 = 55.
            height += int(rowHeight) + 5;
            inRow = 0;
            rowHeight = 0;
            ++row;
        }
    }

    const Size& window = Director::getInstance()->getWinSize();
    // The integer division drops the half: 55 gives a top edge of 27.
    float y = float(height / 2);
    float step = 0.0f;
    float x = 0.0f;
    row = 0;
    rowHeight = 0;
    inRow = 0;
    for (Node* child : _children) {
        if (inRow == 0) {
            // A row of n items leaves n + 1 equal gaps between centres and window edges. Three
            // items in a width of 480 step by 120 and land at -120, 0 and 120.
            step = window.width / float(rows[row] + 1);
            x = step;
        }
        rowHeight = widened(rowHeight, child->getContentSize().height);
        // Items hang from the row's top edge, so a low item lines up with the top of a taller
        // neighbour, not with its middle.
        child->setPosition(x - window.width * 0.5f, y - child->getContentSize().height * 0.5f);
        x += step;
        if (++inRow >= rows[row]) {
            y -= float(rowHeight + 5);
            inRow = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void Menu::alignItemsInRowsWithArray(const ValueVector& columnCounts)
{
    std::vector<int> columns;
    if (!readGridCounts(columnCounts, "alignItemsInRows", columns)) {
        return;
    }
    // The second pass steps by +10 down and +5 across where the first pass
    // summed +5 and +10: games have been laid out by these constants.
    std::vector<int> widths;
    // Widths and heights are stored per column because the second pass needs both before it places
    // a column's first item.
    std::vector<int> heights;
    int width = -10;
    int columnHeight = -5;
    std::size_t column = 0;
    unsigned int columnWidth = 0;
    int inColumn = 0;
    for (Node* child : _children) {
        columnWidth = widened(columnWidth, child->getContentSize().width);
        columnHeight += truncateToInt(child->getContentSize().height + 5.0f);
        if (++inColumn >= columns[column]) {
            widths.push_back(int(columnWidth));
            heights.push_back(columnHeight);
            width += int(columnWidth) + 10;
            inColumn = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }

    const Size& window = Director::getInstance()->getWinSize();
    // Columns 40 and 60 wide sum to -10 + 50 + 70 = 110, so x starts at -55. The first column's
    // centre is -55 + 20 = -35, x moves by 45 to -10, and the second's is 20.
    float x = float(-(width / 2));
    float y = 0.0f;
    column = 0;
    columnWidth = 0;
    inColumn = 0;
    for (Node* child : _children) {
        if (inColumn == 0) {
            // Each column starts from its own sum: two items 30 high give -5 + 35 + 35 = 65, and
            // with steps of 40 they sit at 65 and 25, less half the window's height.
            y = float(heights[column]);
        }
        columnWidth = widened(columnWidth, child->getContentSize().width);
        child->setPosition(x + float(widths[column] / 2), y - window.height * 0.5f);
        y -= child->getContentSize().height + 10.0f;
        if (++inColumn >= columns[column]) {
            x += float(columnWidth + 5);
            inColumn = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

}  // namespace brim
