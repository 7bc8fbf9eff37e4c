// Layout: the directional focus search through nested layouts.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "ui/Layout.h"

namespace brim {
namespace ui {

namespace {

// Layouts that handed the search up to their parent during the search under
// way. A parent passing the focus down again skips them: without this, a
// layout that cannot take the focus (no focus-enabled widget inside, or
// pass-focus-to-child off) would bounce the search with its parent forever.
std::vector<const Layout*> s_handedUp;
// Counts the findNextFocusedWidget calls on the stack. Like the list above, it is shared by all
// layouts, and clearing the list in an inner call would let a parent offer the focus to a layout
// that has just given it back. Neither is locked, so searches have to stay on one thread.
int s_searchDepth = 0;

// Marks one (possibly nested) search; the outermost one forgets the layouts
// that handed it up when it ends.
class SearchScope {
public:
    SearchScope() { ++s_searchDepth; }
    ~SearchScope() {
        if (--s_searchDepth == 0) s_handedUp.clear();
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
};

bool handedUp(const Layout* layout) {
    return std::find(s_handedUp.begin(), s_handedUp.end(), layout) != s_handedUp.end();
}

// A null node or one of another kind gives null, so both casts can be applied straight to a parent
// pointer that may not exist.
Widget* asWidget(Node* node) { return dynamic_cast<Widget*>(node); }
Layout* asLayout(Node* node) { return dynamic_cast<Layout*>(node); }

bool isFocusEnabledWidget(Node* node) {
    Widget* widget = asWidget(node);
    return widget && widget->isFocusEnabled();
}

// What the distance searches measure: a focus-enabled widget, below
// layouts whether these are focus-enabled or not.
bool holdsFocusEnabledWidget(Layout* layout) {
    for (Node* child : layout->getChildren()) {
        Layout* inner = asLayout(child);
        if (inner ? holdsFocusEnabledWidget(inner) : isFocusEnabledWidget(child)) return true;
    }
    return false;
}

}  // namespace

// --- the search ------------------------------------------------------------------------------

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // Declared first so that it outlives the nested searches run by the return expressions below.
    SearchScope scope;
    // Two modes share this method. When the layout itself has the focus, or was flagged just
    // before the call, the focus is entering and a child is picked by onPassFocusToChild.
    // Otherwise one of its children is the starting point and the search steps along the row or
    // column.
    if (_isFocusPassing || isFocused()) {
        Layout* parent = asLayout(_parent);
        // The flag serves one call. Left set, it would make the next ordinary step from a child
        // look like a fresh entry into the layout.
        _isFocusPassing = false;
        if (!_passFocusToChild) return parent ? handFocusUp(parent, direction) : this;
        Widget* next = passFocusToChild(direction, current);
        // A layout as the result means that no plain widget took the focus, so the parent gets to
        // try its other children. Without a parent that layout is the answer.
        if (asLayout(next) && parent) return handFocusUp(parent, direction);
        return next;
    }
    // A layout is accepted without having the focus because a climbing search passes the layout it
    // is leaving as current. An unfocused plain widget comes back unchanged.
    if (!current || !(current->isFocused() || asLayout(current))) return current;

    const bool horizontal = _layoutType == Type::HORIZONTAL;
    if (!horizontal && _layoutType != Type::VERTICAL) return current;
    const FocusDirection back = horizontal ? FocusDirection::LEFT : FocusDirection::UP;
    const FocusDirection forward = horizontal ? FocusDirection::RIGHT : FocusDirection::DOWN;
    if (direction == back) return getPreviousFocusedWidget(direction, current);
    if (direction == forward) return getNextFocusedWidget(direction, current);
    if (direction >= FocusDirection::LEFT && direction <= FocusDirection::DOWN) {
        return crossFocus(direction, current);
    }
    return current;
}

Widget* Layout::crossFocus(FocusDirection direction, Widget* current) {
    // In a column inside a row, RIGHT cannot move within the column, so the column's place in the
    // row decides. If another child follows the column, or a row above loops, the search climbs;
    // otherwise current is returned.
    if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(current, direction)) {
        // The qualified call picks the base class version; an unqualified one would dispatch back
        // to this class's override.
        return Widget::findNextFocusedWidget(direction, this);
    }
    return current;
}

Widget* Layout::handFocusUp(Layout* parent, FocusDirection direction) {
    // Recorded before the parent searches, because the parent's canTakeFocus reads the list to
    // skip this layout.
    s_handedUp.push_back(this);
    // Makes the parent choose among its remaining children through onPassFocusToChild instead of
    // stepping on from this layout.
    parent->_isFocusPassing = true;
    return parent->findNextFocusedWidget(direction, this);
}

Widget* Layout::keptFocus(Widget* current) {
    // The walk may have moved current onto a focus-disabled widget, so the widget that really
    // holds the focus is preferred. A layout is returned as it is.
    if (asLayout(current)) return current;
    Widget* focused = getCurrentFocusedWidget();
    return focused ? focused : current;
}

Widget* Layout::takeFocusedChild(FocusDirection direction, Widget* current, Widget* child) {
    // A layout child gets no event here. It is flagged as being entered and searches on itself, so
    // the event is sent by whichever layout finally reaches a plain widget.
    if (Layout* layout = asLayout(child)) {
        // A layout that already gave the search back cannot take it now.
        if (handedUp(layout)) return this;
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, child);
    return child;
}

// Each step moves to another child; with every child visited once the walk
// has nowhere new to go (a row of focus-disabled widgets around a plain node
// would otherwise cycle for ever).
Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    const Vector<Node*>& children = getChildren();
    // With loop focus and the children widget A (focused), a plain node and a disabled widget B,
    // the first step skips the node and lands on B. B is refused and becomes current, the next
    // index is 3, past the end, and the wrap to 0 offers the focus to A again.
    for (std::size_t step = 0; step <= children.size(); ++step) {
        const ssize_t index = children.getIndex(current) + 1;
        Widget* next = nullptr;
        if (index < ssize_t(children.size())) {
            next = getChildWidgetByIndex(index);
            if (!next) return current;
        } else if (_loopFocus) {
            // Wrapping is pointless when no child is focus-enabled, so the focus stays where it
            // is.
            if (!checkFocusEnabledChild()) return keptFocus(current);
            next = getChildWidgetByIndex(0);
        } else {
            // For DOWN from the last widget of a column that is itself the first of two children
            // of an outer column, the widget ends the inner column but not the outer one. The test
            // is therefore false and the search climbs with this layout as its starting point.
            if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction)) {
                return Widget::findNextFocusedWidget(direction, this);
            }
            return keptFocus(current);
        }
        if (canTakeFocus(next)) return takeFocusedChild(direction, current, next);
        current = next;
    }
    return keptFocus(current);
}

// Mirrors getNextFocusedWidget, walking towards index 0 and skipping plain nodes backwards.
Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    const Vector<Node*>& children = getChildren();
    for (std::size_t step = 0; step <= children.size(); ++step) {
        ssize_t index = children.getIndex(current) - 1;
        if (index < 0) {
            if (!_loopFocus) {
                if (!isLastWidgetInContainer(current, direction) ||
                    isWidgetAncestorSupportLoopFocus(this, direction)) {
                    return Widget::findNextFocusedWidget(direction, this);
                }
                return keptFocus(current);
            }
            if (!checkFocusEnabledChild()) return keptFocus(current);
            // The wrap starts from the last slot, whatever is in it. With a trailing plain node at
            // index 2, getChildWidgetBackFrom goes on to index 1.
            index = ssize_t(children.size()) - 1;
        }
        Widget* previous = getChildWidgetBackFrom(index);
        if (!previous) return current;
        if (canTakeFocus(previous)) return takeFocusedChild(direction, current, previous);
        current = previous;
    }
    return keptFocus(current);
}

bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    Layout* parent = asLayout(widget->getParent());
    // Reached at the topmost layout, when no enclosing row or column had a further child in this
    // direction.
    if (!parent) return true;
    const Vector<Node*>& siblings = parent->getChildren();
    const ssize_t index = siblings.getIndex(widget);
    const bool first = index == 0;
    const bool last = index == ssize_t(siblings.size()) - 1;
    const bool horizontal = parent->_layoutType == Type::HORIZONTAL;
    // A parent without rows or columns has no end, and false lets the callers climb.
    if (!horizontal && parent->_layoutType != Type::VERTICAL) return false;
    const FocusDirection back = horizontal ? FocusDirection::LEFT : FocusDirection::UP;
    const FocusDirection forward = horizontal ? FocusDirection::RIGHT : FocusDirection::DOWN;
    // A direction across the parent's flow fails neither test, so the decision moves up. For
    // RIGHT, a column never objects, and its own index in the enclosing row is what counts.
    if (direction == back && !first) return false;
    if (direction == forward && !last) return false;
    return isLastWidgetInContainer(parent, direction);
}

bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    const bool acrossRow = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    // Starts at the widget's parent, so a caller passing this asks only about the layouts above
    // and leaves its own loop setting out.
    for (Layout* layout = asLayout(widget->getParent()); layout; layout = asLayout(layout->getParent())) {
        // Layouts without loop focus are skipped whatever their type; the default case below ends
        // the search only at a looping absolute or relative layout.
        if (!layout->_loopFocus) continue;
        switch (layout->_layoutType) {
        case Type::HORIZONTAL:
            if (acrossRow) return true;
            break;
        case Type::VERTICAL:
            if (!acrossRow) return true;
            break;
        default:
            // Loop focus means nothing in a layout without rows or columns.
            return false;
        }
    }
    return false;
}

// --- entering a layout ------------------------------------------------------------------------

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    // Returning this, a layout, is the signal on which findNextFocusedWidget hands the search up.
    if (!hasChildThatCanTakeFocus()) return this;
    // Distances are measured from the widget that holds the focus, not from current, which may be
    // a layout the search is passing through.
    Widget* base = getCurrentFocusedWidget();
    findProperSearchingFunctor(direction, base);
    // An empty function selects index 0.
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, base) : 0;
    Widget* child = getChildWidgetByIndex(index);
    return child ? takeFocusedChild(direction, current, child) : this;
}

void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* base) {
    if (!base) return;
    // One widget stands for the side on which the whole layout lies. If there is none, or nothing
    // has the focus, the function already installed stays in place.
    Widget* first = findFirstNonLayoutWidget();
    if (!first) return;
    const Vec2 from = getWorldCenterPoint(base);
    const Vec2 to = getWorldCenterPoint(first);
    bool nearest;
    switch (direction) {
    case FocusDirection::LEFT:
        nearest = from.x > to.x;
        break;
    case FocusDirection::RIGHT:
        // For RIGHT from x = 100 to a first widget at x = 300 the layout lies ahead and its
        // nearest child is wanted. From x = 500 to one at x = 40 the focus has wrapped round, and
        // the farthest child is the one at the far left where the row begins. Equal x counts as
        // nearest for RIGHT but as farthest for LEFT.
        nearest = !(from.x > to.x);
        break;
    case FocusDirection::DOWN:
        // World y grows upwards, so a layout below the focused widget has the smaller y.
        nearest = from.y > to.y;
        break;
    case FocusDirection::UP:
        nearest = from.y < to.y;
        break;
    default:
        return;
    }
    if (nearest) {
        // The lambda is bound to this layout: a copy of the function held elsewhere still searches
        // here and must not outlive it.
        onPassFocusToChild = [this](FocusDirection d, Widget* b) { return findNearestChildWidgetIndex(d, b); };
    } else {
        onPassFocusToChild = [this](FocusDirection d, Widget* b) { return findFarthestChildWidgetIndex(d, b); };
    }
}

int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* base) {
    // With no focused widget, or with this layout holding the focus itself, there is no outside
    // point to measure from, so the first suitable child is used.
    if (!base || base == this) return findFirstFocusEnabledWidgetIndex();
    if (direction < FocusDirection::LEFT || direction > FocusDirection::DOWN) return 0;
    return findChildWidgetIndex(base, true);
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* base) {
    if (!base || base == this) return findFirstFocusEnabledWidgetIndex();
    if (direction < FocusDirection::LEFT || direction > FocusDirection::DOWN) return 0;
    return findChildWidgetIndex(base, false);
}

// The first of equal distances wins.
int Layout::findChildWidgetIndex(Widget* base, bool nearest) {
    const Vec2 from = getWorldCenterPoint(base);
    float best = nearest ? FLT_MAX : -FLT_MAX;
    int found = 0;
    const Vector<Node*>& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // This also keeps out layouts with no focus-enabled widget inside, whose distance would be
        // only the start value.
        if (!canTakeFocus(children.at(i))) continue;
        float distance;
        if (Layout* layout = asLayout(children.at(i))) {
            distance = nearest ? layout->calculateNearestDistance(base) : layout->calculateFarthestDistance(base);
        } else {
            distance = (getWorldCenterPoint(asWidget(children.at(i))) - from).length();
        }
        // Layouts report whole points while plain widgets are compared exactly. In a nearest
        // search a layout at 120.7 reports 120 and beats a widget at 120.4.
        if (nearest ? distance < best : distance > best) {
            best = distance;
            found = int(i);
        }
    }
    return found;
}

float Layout::calculateNearestDistance(Widget* base) { return distanceInside(base, true); }

float Layout::calculateFarthestDistance(Widget* base) { return distanceInside(base, false); }

float Layout::distanceInside(Widget* base, bool nearest) {
    const Vec2 from = getWorldCenterPoint(base);
    float best = nearest ? FLT_MAX : -FLT_MAX;
    for (Node* child : getChildren()) {
        float distance;
        if (Layout* layout = asLayout(child)) {
            // An inner layout with nothing to measure returns FLT_MAX or -FLT_MAX, which cannot
            // displace a real distance in the min or max below.
            distance = layout->distanceInside(base, nearest);
        } else if (isFocusEnabledWidget(child)) {
            distance = (getWorldCenterPoint(asWidget(child)) - from).length();
        } else {
            continue;
        }
        // Whole points; truncated as a float, so that "none inside" keeps its start value.
        distance = std::trunc(distance);
        best = nearest ? std::min(best, distance) : std::max(best, distance);
    }
    return best;
}

// --- geometry --------------------------------------------------------------------------------------

Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    const Layout* layout = asLayout(widget);
    // A layout's centre comes from the space its children take, which can differ from its content
    // size.
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

Size Layout::getLayoutAccumulatedSize() const {
    Size size;
    int counted = 0;
    for (Node* child : getChildren()) {
        if (const Layout* layout = asLayout(child)) {
            size = size + layout->getLayoutAccumulatedSize();
        } else if (const Widget* widget = asWidget(child)) {
            ++counted;
            const Size& content = widget->getContentSize();
            Margin margin;
            if (const LayoutParameter* parameter = widget->getLayoutParameter()) margin = parameter->getMargin();
            // Margins of 10 on the left and 10 on the right add 10 to the width, not 20.
            size.width += content.width + (margin.left + margin.right) / 2;
            size.height += content.height + (margin.top + margin.bottom) / 2;
        }
    }
    // Along a row the heights do not add up, nor the widths down a column.
    if (counted >= 1) {
        const float others = float(counted - 1);
        // Leaves the average height. Two widgets of 100 by 40 and 100 by 60 without margins sum to
        // 200 by 100; 100 / 2 * 1 = 50 is taken off, giving 200 by 50. Absolute and relative
        // layouts keep both sums.
        if (_layoutType == Type::HORIZONTAL) size.height -= size.height / float(counted) * others;
        if (_layoutType == Type::VERTICAL) size.width -= size.width / float(counted) * others;
    }
    return size;
}

// --- children ------------------------------------------------------------------------------------

Widget* Layout::findFirstNonLayoutWidget() {
    // Focus flags are not read, since findProperSearchingFunctor uses the result only as a
    // reference point and not as a target.
    for (Node* child : getChildren()) {
        if (Layout* layout = asLayout(child)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) return found;
        } else if (Widget* widget = asWidget(child)) {
            return widget;
        }
    }
    return nullptr;
}

int Layout::findFirstFocusEnabledWidgetIndex() {
    const Vector<Node*>& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (canTakeFocus(children.at(i))) return int(i);
    }
    // Zero is also a valid index, so callers cannot tell "none" from the first child;
    // passFocusToChild rules out "none" beforehand.
    return 0;
}

Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
    const Vector<Node*>& children = getChildren();
    const ssize_t count = ssize_t(children.size());
    const ssize_t start = std::max<ssize_t>(index, 0);
    for (ssize_t i = 0; i < count; ++i) {
        // Index 4 of 5 children tries 4, 0, 1, 2, 3. With no children the loop body never runs, so
        // the modulo never sees a zero count.
        if (Widget* widget = asWidget(children.at((start + i) % count))) return widget;
    }
    return nullptr;
}

Widget* Layout::getChildWidgetBackFrom(ssize_t index) const {
    const Vector<Node*>& children = getChildren();
    const ssize_t count = ssize_t(children.size());
    // Needed before the clamp, whose upper bound would be -1 and below the lower one, which
    // std::clamp does not allow.
    if (count == 0) return nullptr;
    const ssize_t start = std::clamp<ssize_t>(index, 0, count - 1);
    for (ssize_t i = 0; i < count; ++i) {
        // Adding count keeps the operand from going negative: with 4 children, start 1 and i 2 it
        // gives (1 - 2 + 4) % 4 = 3.
        if (Widget* widget = asWidget(children.at((start - i + count) % count))) return widget;
    }
    return nullptr;
}

bool Layout::checkFocusEnabledChild() const {
    const Vector<Node*>& children = getChildren();
    // A looser test than canTakeFocus: a focus-enabled layout with nothing focusable inside passes
    // here. The walks can therefore wrap without finding a taker, which is why they bound their
    // steps.
    return std::any_of(children.begin(), children.end(), isFocusEnabledWidget);
}

// A layout child counts only while it holds a focus-enabled widget and has
// not given this search back: the focus could not stay in it.
bool Layout::canTakeFocus(Node* child) {
    if (!isFocusEnabledWidget(child)) return false;
    Layout* layout = asLayout(child);
    // The answer can change during one search, as layouts join the list when they hand the focus
    // up.
    return !layout || (!handedUp(layout) && holdsFocusEnabledWidget(layout));
}

bool Layout::hasChildThatCanTakeFocus() {
    const Vector<Node*>& children = getChildren();
    return std::any_of(children.begin(), children.end(), [this](Node* child) { return canTakeFocus(child); });
}

}  // namespace ui
}  // namespace brim
