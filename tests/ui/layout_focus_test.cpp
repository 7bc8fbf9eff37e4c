/*
 * Builds small trees of layouts and named leaves and checks which widget a directional focus
 * search ends on. The search starts at the focused widget and asks the layout around it, which
 * walks its children, climbs to its own parent at the end, or goes down into a nested layout by
 * distance. The result also becomes the current focus, which is state shared by all widgets. Each
 * case therefore builds its tree in its own autorelease pool, so that tree and focus are gone
 * before the next one.
 */
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <cfloat>
#include <initializer_list>
#include <string>

#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "widget_creation.h"

namespace brim {
namespace ui {
namespace {

using Dir = Widget::FocusDirection;
using Type = Layout::Type;

// Layouts sit at the origin with anchor (0, 0), so a leaf's position is
// its world centre and distances can be read off the case.
Widget* leaf(const std::string& name, float x, float y = 0.0f) {
    Widget* widget = Widget::create();
    widget->setName(name);
    // The size is fixed because a bare widget has no content to take one from; the accumulated
    // sizes checked below count on 10 x 10.
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(Size(10, 10));
    widget->setPosition(Vec2(x, y));
    return widget;
}

// Returns its argument, so that it can wrap a widget inside a nested tree expression; looping and
// keepingFocus do the same for layouts.
Widget* disabled(Widget* widget) {
    widget->setFocusEnabled(false);
    return widget;
}

// A layout whose search steps the tests can call one by one.
class SearchableLayout : public Layout {
public:
    using Layout::calculateFarthestDistance;
    using Layout::calculateNearestDistance;
    using Layout::getChildWidgetByIndex;
    using Layout::getLayoutAccumulatedSize;
    using Layout::getWorldCenterPoint;
};

// The order of the list is the order in which the search walks the children. Their positions
// matter only for distances.
SearchableLayout* box(Type type, std::initializer_list<Node*> children) {
    auto* layout = testing::createInitialised<SearchableLayout>();
    layout->setLayoutType(type);
    for (Node* child : children) layout->addChild(child);
    return layout;
}

SearchableLayout* row(std::initializer_list<Node*> children) { return box(Type::HORIZONTAL, children); }

Layout* looping(Layout* layout) {
    layout->setLoopFocus(true);
    return layout;
}

// With passing switched off, the layout does not send the focus down to its children.
Layout* keepingFocus(Layout* layout) {
    layout->setPassFocusToChild(false);
    return layout;
}

// Searches depth first and returns the first match, so names must be unique within a tree. Gives
// null when no widget has the name.
Widget* findWidget(Node* node, const std::string& name) {
    if (node->getName() == name) return dynamic_cast<Widget*>(node);
    for (Node* child : node->getChildren()) {
        if (Widget* found = findWidget(child, name)) return found;
    }
    return nullptr;
}

struct FocusCase {
    const char* name;
    // A function, so that the tree is built inside the pool of its own case and not while the
    // table is set up.
    std::function<Node*()> tree;
    const char* focused;
    Dir direction;
    const char* expected;
};

// What the directional-pad keys do: ask the focused widget for its next one.
TEST(LayoutFocusTest, TheSearchMovesThroughRowsColumnsAndNestedLayouts) {
    // Shared by the cases that need a plain row of three without loop focus.
    auto abc = [] { return row({leaf("A", 10), leaf("B", 30), leaf("C", 50)}); };
    const FocusCase cases[] = {
        {"right along a row", abc, "B", Dir::RIGHT, "C"},
        {"left along a row", abc, "B", Dir::LEFT, "A"},
        {"right off the end wraps with loop focus",
         [] { return looping(row({leaf("A", 10), leaf("B", 30), leaf("C", 50)})); }, "C", Dir::RIGHT, "A"},
        {"left off the start wraps with loop focus",
         [] { return looping(row({leaf("A", 10), leaf("B", 30), leaf("C", 50)})); }, "A", Dir::LEFT, "C"},
        {"the end of the last row keeps the focus", abc, "C", Dir::RIGHT, "C"},
        {"the end of a row that is not the last climbs to the parent",
         [] { return row({row({leaf("A", 10), leaf("B", 30), leaf("C", 50)}), leaf("D", 70)}); }, "C",
         Dir::RIGHT, "D"},
        {"down from a row moves into the next row, to the nearest child",
         [] {
             // Seen from C at (50, 50), Y lies 40 straight below, while X at (10, 10) is about 57
             // away.
             return box(Type::VERTICAL, {row({leaf("A", 10, 50), leaf("B", 30, 50), leaf("C", 50, 50)}),
                                         row({leaf("X", 10, 10), leaf("Y", 50, 10)})});
         },
         "C", Dir::DOWN, "Y"},
        {"a looping column does not wrap a row",
         [] { return looping(box(Type::VERTICAL, {row({leaf("A", 10), leaf("B", 30), leaf("C", 50)})})); },
         "C", Dir::RIGHT, "C"},
        {"a looping row above wraps into the farthest child",
         [] { return looping(row({row({leaf("A", 10), leaf("B", 30), leaf("C", 50)})})); }, "C", Dir::RIGHT,
         "A"},
        {"a focus-disabled widget is skipped",
         [] { return row({leaf("A", 10), disabled(leaf("B", 30)), leaf("C", 50)}); }, "A", Dir::RIGHT, "C"},
        {"a column moves up and down",
         [] { return box(Type::VERTICAL, {leaf("A", 0, 50), leaf("B", 0, 30)}); }, "B", Dir::UP, "A"},
        {"a column hands left and right to the row around it",
         [] { return row({box(Type::VERTICAL, {leaf("A", 10, 50), leaf("B", 10, 30)}), leaf("D", 40, 40)}); },
         "A", Dir::RIGHT, "D"},
        {"a column alone keeps the focus across",
         [] { return box(Type::VERTICAL, {leaf("A", 0, 50), leaf("B", 0, 30)}); }, "A", Dir::RIGHT, "A"},
        {"an absolute layout keeps the focus",
         [] { return box(Type::ABSOLUTE, {leaf("A", 10), leaf("B", 30)}); }, "A", Dir::RIGHT, "A"},
        // Entering a nested row: nearest to the former focus when it lies on the side the focus comes
        // from, farthest when the focus wrapped around to reach it.
        {"entering from the left moving right takes the nearest",
         [] { return row({leaf("A", 10), row({leaf("X", 40), leaf("Y", 60)})}); }, "A", Dir::RIGHT, "X"},
        {"entering from the right moving left takes the nearest",
         [] { return row({row({leaf("X", 10), leaf("Y", 30)}), leaf("D", 60)}); }, "D", Dir::LEFT, "Y"},
        {"entering from the left moving left takes the farthest",
         [] { return looping(row({leaf("A", 10), row({leaf("X", 40), leaf("Y", 60)})})); }, "A", Dir::LEFT,
         "Y"},
        {"entering from the right moving right takes the farthest",
         [] { return looping(row({row({leaf("X", 10), leaf("Y", 30)}), leaf("D", 60)})); }, "D", Dir::RIGHT,
         "X"},
        {"entering a column takes the child nearest to the former focus",
         [] { return row({leaf("A", 10, 10), box(Type::VERTICAL, {leaf("X", 40, 50), leaf("Y", 40, 10)})}); },
         "A", Dir::RIGHT, "Y"},
        {"a layout that passes focus on gives it to its child",
         [] { return row({leaf("A", 10), row({leaf("X", 40)})}); }, "A", Dir::RIGHT, "X"},
        {"a layout that keeps focus hands the search back to its parent",
         [] { return row({leaf("A", 10), keepingFocus(row({leaf("X", 40)}))}); }, "A", Dir::RIGHT, "A"},
        // These two bounced the search between a layout and its parent for ever.
        {"a keeping layout that is its parent's only child",
         [] { return row({leaf("A", 10), box(Type::VERTICAL, {keepingFocus(row({leaf("X", 40)}))})}); }, "A",
         Dir::RIGHT, "A"},
        {"a layout without a focus-enabled widget is out of reach",
         [] { return row({leaf("A", 10), row({disabled(leaf("E", 30))}), leaf("C", 50)}); }, "A", Dir::RIGHT,
         "C"},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the tree is built, so the widgets made in this round go into it and are
        // released when the round ends.
        AutoreleasePool pool;
        Node* root = c.tree();
        Widget* focused = findWidget(root, c.focused);
        ASSERT_NE(focused, nullptr);
        // The search is asked of a widget that already holds the focus, so the focus is put there
        // first.
        focused->requestFocus();

        Widget* next = focused->findNextFocusedWidget(c.direction, focused);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getName(), c.expected);
        // The search does more than name a widget: it moves the focus there, so the returned
        // pointer and the shared state must agree.
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), next);
        EXPECT_TRUE(next->isFocused());
        // In the cases where the focus stays put, both pointers are the same widget, which must
        // remain focused.
        if (next != focused) {
            EXPECT_FALSE(focused->isFocused());
        }
    }
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr) << "the focused widget went with its tree";
}

TEST(LayoutFocusTest, AFocusedLayoutPassesTheFocusToAChildOrKeepsItWhenItHasNone) {
    AutoreleasePool pool;
    Layout* layout = row({leaf("A", 10), leaf("B", 30)});
    layout->requestFocus();
    // The layout itself has the focus here, so the search goes down into it and not along it:
    // moving right gives the first child, not the second.
    EXPECT_EQ(layout->findNextFocusedWidget(Dir::RIGHT, layout)->getName(), "A");
    EXPECT_EQ(Widget::getCurrentFocusedWidget()->getName(), "A");

    Layout* empty = row({});
    // With no child to take the focus, the search ends on the layout it began with and does not
    // return null.
    empty->requestFocus();
    EXPECT_EQ(empty->findNextFocusedWidget(Dir::RIGHT, empty), empty);

    Layout* keeping = keepingFocus(row({leaf("X", 10)}));
    keeping->requestFocus();
    EXPECT_EQ(keeping->findNextFocusedWidget(Dir::RIGHT, keeping), keeping) << "no parent to hand it to";
}

TEST(LayoutFocusTest, TheDistancesIntoANestedLayoutAreWholePointsAndIgnoreDisabledWidgets) {
    AutoreleasePool pool;
    Widget* base = leaf("base", 0);
    auto* inner = row({disabled(leaf("near", 2.5f)), leaf("mid", 10.7f), leaf("far", 40.2f)});
    // The leaf at 2.5 is nearest but disabled, so it does not count. 10.7 and 40.2 lose their
    // fractions and become 10 and 40.
    EXPECT_EQ(inner->calculateNearestDistance(base), 10.0f);
    EXPECT_EQ(inner->calculateFarthestDistance(base), 40.0f);
    // Without a focus-enabled widget the start values stay: no whole-number conversion of them.
    auto* none = row({disabled(leaf("off", 5))});
    // The nearest distance starts at the largest float and the farthest at its negative, so the
    // first real distance replaces either one. A caller that compares distances can meet these
    // values.
    EXPECT_EQ(none->calculateNearestDistance(base), FLT_MAX);
    EXPECT_EQ(none->calculateFarthestDistance(base), -FLT_MAX);
}

TEST(LayoutFocusTest, TheAccumulatedSizeAddsAlongTheLayoutAndHalvesTheMargins) {
    AutoreleasePool pool;
    Widget* first = leaf("first", 0);
    Widget* second = leaf("second", 0);
    auto* margin = LinearLayoutParameter::create();
    // Left 4, top 2, right 6, bottom 0. The sides differ so that a mix-up between the two
    // directions would show; top and bottom add (2 + 0) / 2 = 1 to the height.
    margin->setMargin(Margin(4, 2, 6, 0));
    second->setLayoutParameter(margin);
    auto* across = row({first, second});
    // Width 10 + 10 + (4 + 6) / 2; height (10 + 10 + 1) less one widget's share.
    EXPECT_EQ(across->getLayoutAccumulatedSize(), Size(25, 10.5f));
    auto* down = box(Type::VERTICAL, {leaf("a", 0), leaf("b", 0)});
    // Across the column, the sum of the widths is shared out again: (10 + 10) less one half is 10.
    // Along it the heights simply add up to 20.
    EXPECT_EQ(down->getLayoutAccumulatedSize(), Size(10, 20));
    // The centre is half of the accumulated 10 x 20. The layout was given no size of its own, so
    // its content size could not yield this point.
    EXPECT_EQ(down->getWorldCenterPoint(down), Vec2(5, 10));
}

TEST(LayoutFocusTest, ChildrenByIndexSkipPlainNodesAndWrapAround) {
    AutoreleasePool pool;
    Widget* a = leaf("A", 10);
    Widget* c = leaf("C", 50);
    auto* layout = row({a, Node::create(), c});
    // Index 1 is the plain node, so the lookup moves on to the next widget, C. Index 3 is past the
    // end and wraps around to A.
    EXPECT_EQ(layout->getChildWidgetByIndex(1), c);
    EXPECT_EQ(layout->getChildWidgetByIndex(3), a);
    // A layout of plain nodes alone must give null; the lookup may not go round for ever.
    EXPECT_EQ(row({Node::create()})->getChildWidgetByIndex(0), nullptr);

    // Moving left over the plain node goes back, not forward onto the widget that has the focus.
    c->requestFocus();
    EXPECT_EQ(c->findNextFocusedWidget(Dir::LEFT, c), a);
}

// A focused widget may be focus-disabled itself: a walk over such widgets
// around a plain node has no end of its own.
TEST(LayoutFocusTest, AWalkOverFocusDisabledWidgetsAroundAPlainNodeEnds) {
    // The flag puts the plain node at the end the walk runs towards: last when moving right, first
    // when moving left.
    const std::pair<Dir, bool> cases[] = {{Dir::RIGHT, true}, {Dir::LEFT, false}};
    for (const auto& [direction, plainLast] : cases) {
        SCOPED_TRACE(int(direction));
        AutoreleasePool pool;
        Widget* focused = disabled(leaf("focused", 30));
        Widget* other = disabled(leaf("other", 10));
        Layout* layout = plainLast ? row({other, focused, Node::create()}) : row({Node::create(), other, focused});
        focused->requestFocus();
        // No widget here can take the focus, so it stays where it was. A walk without a stop would
        // hang at this call and not fail the comparison.
        EXPECT_EQ(focused->findNextFocusedWidget(direction, focused), focused);
        (void)layout;
    }
}

}  // namespace
}  // namespace ui
}  // namespace brim
