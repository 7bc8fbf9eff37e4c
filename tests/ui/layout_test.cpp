/*
 * Exercises the layout containers: when a pass runs, how children get parameters, and where the
 * linear and relative passes put them, ending with touches on a clipped button. Most tests build a
 * layout, add widgets of known size, adjust each widget's parameter, run doLayout or a visit, and
 * compare positions worked out by hand. A child must join its layout before its parameter is
 * adjusted, because joining is what supplies the parameter. Positions refer to the anchor point
 * with y growing upwards, so the top of a 100-high layout is y = 100.
 */
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../events/running_scene.h"
#include "ui/LayoutBoxes.h"
#include "ui/LayoutManager.h"

namespace brim {
namespace ui {
namespace {

using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// The anchor decides which expected numbers apply: a 20 x 10 widget in the top left corner of a
// 100-high layout sits at (10, 95) with the middle anchor but at (0, 90) with Vec2::ZERO.
Widget* sizedWidget(float width, float height, const Vec2& anchor = Vec2::ANCHOR_MIDDLE) {
    Widget* widget = Widget::create();
    // Has to be off so that the explicit size below is what the layout pass measures.
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(Size(width, height));
    widget->setAnchorPoint(anchor);
    return widget;
}

Layout* layoutOf(Layout::Type type, const Size& size) {
    Layout* layout = Layout::create();
    layout->setLayoutType(type);
    layout->setContentSize(size);
    return layout;
}

// Null when the widget has no parameter or its current one is of another kind, so this doubles as
// a test of the kind. Callers that dereference the result must first have added the widget to a
// horizontal or vertical layout.
LinearLayoutParameter* linearOf(Widget* widget) {
    return dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
}

RelativeLayoutParameter* relativeOf(Widget* widget) {
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
}

class LayoutTest : public ::testing::Test {
protected:
    // The fixture keeps no references of its own, so raw pointers from the create calls are good
    // until the pool is emptied here, after the test body.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Stands in for a drawn frame. It is the visit, not addChild, that triggers a pending layout
    // pass.
    static void visit(Node* node) {
        node->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    }
};

// --- the layout ------------------------------------------------------------------------

TEST_F(LayoutTest, ChildrenArePlacedAtTheNextVisitNotWhenAdded) {
    Layout* column = layoutOf(Layout::Type::VERTICAL, Size(100, 100));
    Widget* first = sizedWidget(30, 30);
    Widget* second = sizedWidget(30, 30);
    column->addChild(first);
    column->addChild(second);
    // Still at the origin, since addChild only leaves the work pending.
    EXPECT_EQ(second->getPosition(), Vec2::ZERO);

    visit(column);
    // The first centre is 100 - 15 = 85. Its bottom edge is at 70, which puts the second centre at
    // 70 - 15 = 55.
    EXPECT_FLOAT_EQ(first->getPosition().y, 85);
    EXPECT_FLOAT_EQ(second->getPosition().y, 55);

    // Placed once: until something marks it dirty a moved child stays.
    second->setPosition(Vec2(7, 7));
    visit(column);
    EXPECT_EQ(second->getPosition(), Vec2(7, 7));
    // Without this request the next visit would leave the child at (7, 7), as the visit before it
    // did.
    column->requestDoLayout();
    visit(column);
    EXPECT_FLOAT_EQ(second->getPosition().y, 55);
}

TEST_F(LayoutTest, TheLayoutTypeGivesChildWidgetsTheParameterKindItNeeds) {
    Layout* layout = Layout::create();
    Widget* plain = sizedWidget(10, 10);
    Widget* relative = sizedWidget(10, 10);
    // A relative parameter given in advance, to show that a later switch to a linear type does not
    // discard it.
    RelativeLayoutParameter* kept = RelativeLayoutParameter::create();
    relative->setLayoutParameter(kept);
    layout->addChild(plain);
    layout->addChild(relative);
    // A bare Node is not a Widget and cannot hold a parameter, so the type changes below have to
    // pass over it.
    layout->addChild(Node::create());
    EXPECT_EQ(plain->getLayoutParameter(), nullptr) << "absolute layouts give nothing";

    layout->setLayoutType(Layout::Type::HORIZONTAL);
    EXPECT_NE(linearOf(plain), nullptr);
    // A widget can hold one parameter per kind. getLayoutParameter() without an argument now
    // answers with the linear one, while asking for RELATIVE still finds the earlier object.
    EXPECT_NE(linearOf(relative), nullptr);
    EXPECT_EQ(relative->getLayoutParameter(LayoutParameter::Type::RELATIVE), kept);

    // A child added later gets one as well; one it has already stays.
    LinearLayoutParameter* own = LinearLayoutParameter::create();
    own->setGravity(Gravity::BOTTOM);
    Widget* late = sizedWidget(10, 10);
    late->setLayoutParameter(own);
    layout->addChild(late);
    EXPECT_EQ(late->getLayoutParameter(), own);

    // Plain holds only a linear parameter by now, so the switch must supply a relative one and
    // make it current.
    layout->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_EQ(plain->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::RELATIVE);
}

TEST_F(LayoutTest, CloneCopiesTypeClippingAndBackgroundChoices) {
    Layout* model = layoutOf(Layout::Type::HORIZONTAL, Size(40, 30));
    model->setClippingType(Layout::ClippingType::SCISSOR);
    model->setClippingEnabled(true);
    model->setLoopFocus(true);
    model->setBackGroundColorVector(Vec2(1, 0));
    // The child gets its linear parameter from the model on joining, and its copy is checked for
    // one at the end.
    model->addChild(sizedWidget(5, 5));

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(copy->isLoopFocus());
    EXPECT_EQ(copy->getBackGroundColorVector(), Vec2(1, 0));
    EXPECT_EQ(copy->getContentSize(), Size(40, 30));
    // Asserted rather than expected, because at(0) below needs a child to exist.
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_NE(linearOf(static_cast<Widget*>(copy->getChildren().at(0))), nullptr);
}

// --- linear managers -----------------------------------------------------------------------

TEST_F(LayoutTest, AColumnStacksFromTheTopWithMarginsAndGravity) {
    Layout* column = layoutOf(Layout::Type::VERTICAL, Size(100, 100));
    Widget* left = sizedWidget(20, 30);
    Widget* centred = sizedWidget(20, 20);
    Widget* right = sizedWidget(20, 10, Vec2::ZERO);
    column->addChild(left);
    column->addChild(centred);
    column->addChild(right);
    // Margin takes left, top, right, bottom. Here the left 4 gives x = 4 + 10 = 14, and the bottom
    // 6 pushes the next child down.
    linearOf(left)->setMargin(Margin(4, 0, 0, 6));
    linearOf(centred)->setGravity(Gravity::CENTER_HORIZONTAL);
    linearOf(centred)->setMargin(Margin(0, 2, 0, 0));
    linearOf(right)->setGravity(Gravity::RIGHT);

    column->doLayout();
    EXPECT_EQ(left->getPosition(), Vec2(14, 85));
    // The first child's bottom edge is at 70, minus its bottom margin 6.
    EXPECT_EQ(centred->getPosition(), Vec2(50, 64 - 10 - 2));
    // The centred child is at y = 52 with its bottom edge at 42. This one has its anchor in the
    // lower left corner, so y = 42 - 10 = 32 and x = 100 - 20 = 80.
    EXPECT_EQ(right->getPosition(), Vec2(80, 42 - 10));
}

TEST_F(LayoutTest, ARowRunsFromTheLeftWithMarginsAndGravity) {
    Layout* row = layoutOf(Layout::Type::HORIZONTAL, Size(200, 100));
    Widget* first = sizedWidget(20, 10, Vec2::ZERO);
    Widget* second = sizedWidget(20, 10, Vec2::ZERO);
    Widget* third = sizedWidget(20, 10);
    row->addChild(first);
    row->addChild(second);
    row->addChild(third);
    // The first child spans x from 10 to 30, and its right margin 5 moves the start of the next
    // one to 35.
    linearOf(first)->setMargin(Margin(10, 0, 5, 0));
    linearOf(second)->setMargin(Margin(7, 3, 0, 0));
    linearOf(second)->setGravity(Gravity::BOTTOM);
    linearOf(third)->setGravity(Gravity::CENTER_VERTICAL);

    row->doLayout();
    EXPECT_EQ(first->getPosition(), Vec2(10, 90));
    // The left margin 7 gives x = 42. The top margin is subtracted even with bottom gravity, so y
    // goes below the layout to -3.
    EXPECT_EQ(second->getPosition(), Vec2(35 + 7, 0 - 3));
    // The second child ends at 42 + 20 = 62 with no right margin, and half the third child's width
    // gives x = 72.
    EXPECT_EQ(third->getPosition(), Vec2(62 + 10, 50));
}

// Centring across the axis belongs to one direction only.
TEST_F(LayoutTest, GravityOfTheOtherAxisActsAsNone) {
    // The child is 20 x 10 in a 100 x 100 layout, so with no effective gravity it lands at (10,
    // 95), top left, in either direction. Only the coordinate across the stacking direction can
    // differ: x = 50 for a column, y = 50 for a row.
    struct Case {
        Layout::Type type;
        Gravity gravity;
        Vec2 expected;
    } cases[] = {
        {Layout::Type::VERTICAL, Gravity::CENTER_HORIZONTAL, {50, 95}},
        {Layout::Type::VERTICAL, Gravity::CENTER_VERTICAL, {10, 95}},
        {Layout::Type::VERTICAL, Gravity::BOTTOM, {10, 95}},
        {Layout::Type::HORIZONTAL, Gravity::CENTER_HORIZONTAL, {10, 95}},
        {Layout::Type::HORIZONTAL, Gravity::CENTER_VERTICAL, {10, 50}},
        {Layout::Type::HORIZONTAL, Gravity::RIGHT, {10, 95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gravity));
        Layout* layout = layoutOf(c.type, Size(100, 100));
        Widget* child = sizedWidget(20, 10);
        layout->addChild(child);
        linearOf(child)->setGravity(c.gravity);
        layout->doLayout();
        EXPECT_EQ(child->getPosition(), c.expected);
    }
}

TEST_F(LayoutTest, ManagersLeaveChildrenOfAnotherParameterKindAlone) {
    Layout* column = layoutOf(Layout::Type::VERTICAL, Size(100, 100));
    Widget* stranger = sizedWidget(10, 10);
    column->addChild(stranger);
    // Must follow addChild: the column has already given the widget a linear parameter, and this
    // makes the relative one current in its place.
    stranger->setLayoutParameter(RelativeLayoutParameter::create());
    stranger->setPosition(Vec2(3, 4));
    Widget* placed = sizedWidget(10, 10);
    column->addChild(placed);
    column->doLayout();
    EXPECT_EQ(stranger->getPosition(), Vec2(3, 4));
    EXPECT_EQ(placed->getPosition(), Vec2(5, 95)) << "the stranger takes no room either";
}

// --- relative manager -------------------------------------------------------------------------

class RelativeLayoutTest : public LayoutTest {
protected:
    // A 200 x 100 relative layout.
    void SetUp() override { layout = layoutOf(Layout::Type::RELATIVE, Size(200, 100)); }

    // Joins the layout first, because that gives the widget the relative parameter which the next
    // lines fill in. The name is what other widgets refer to, and relativeTo is the name this one
    // is placed against. It is resolved during the pass, so the sibling may be added later.
    Widget* add(Widget* widget, Align align, const std::string& name, const std::string& relativeTo = "") {
        layout->addChild(widget);
        RelativeLayoutParameter* parameter = relativeOf(widget);
        parameter->setAlign(align);
        parameter->setRelativeName(name);
        parameter->setRelativeToWidgetName(relativeTo);
        return widget;
    }

    // Replaced by each SetUp call, so widgets added earlier belong to the previous layout.
    Layout* layout = nullptr;
};

struct AlignCase {
    // A plain int rather than the enum, so that values outside the enum can be listed too.
    int align;
    Vec2 expected;
};

// A 20 x 10 widget (anchor in the middle, margins left 1, top 2, right 3,
// bottom 4) against the 200 x 100 layout, or against a 40 x 20 sibling
// centred at (100, 50): left 80, right 120, bottom 40, top 60.
class AllAligns : public RelativeLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// The sibling is named for every case, though aligns 0 to 9 take their place from the layout
// alone.
TEST_P(AllAligns, PlaceAgainstTheLayoutOrTheSiblingAndApplyTheirMargins) {
    const AlignCase& c = GetParam();
    Widget* widget = add(sizedWidget(20, 10), static_cast<Align>(c.align), "w", "sibling");
    relativeOf(widget)->setMargin(Margin(1, 2, 3, 4));
    // After the widget, so the aligns against it wait one sweep.
    add(sizedWidget(40, 20), Align::CENTER_IN_PARENT, "sibling");
    layout->doLayout();
    EXPECT_EQ(widget->getPosition(), c.expected);
}

// Values 0 and 1 give the same place, and 1 to 9 go row by row over the layout: for 3, x = 200 -
// 10 - 3 = 187 and y = 100 - 5 - 2 = 93. Then come above (10 to 12), left of (13 to 15), right of
// (16 to 18) and below (19 to 21) the sibling. For 13, x = 80 - 10 - 3 = 67 and y = 60 - 5 - 2 =
// 53. A margin counts only on the side the align holds to, so centred coordinates ignore it.
INSTANTIATE_TEST_SUITE_P(
    Aligns, AllAligns,
    ::testing::Values(AlignCase{0, {11, 93}}, AlignCase{1, {11, 93}}, AlignCase{2, {100, 93}},
                      AlignCase{3, {187, 93}}, AlignCase{4, {11, 50}}, AlignCase{5, {100, 50}},
                      AlignCase{6, {187, 50}}, AlignCase{7, {11, 9}}, AlignCase{8, {100, 9}},
                      AlignCase{9, {187, 9}}, AlignCase{10, {91, 69}}, AlignCase{11, {100, 69}},
                      AlignCase{12, {107, 69}}, AlignCase{13, {67, 53}}, AlignCase{14, {67, 50}},
                      AlignCase{15, {67, 49}}, AlignCase{16, {131, 53}}, AlignCase{17, {131, 50}},
                      AlignCase{18, {131, 49}}, AlignCase{19, {91, 33}}, AlignCase{20, {100, 33}},
                      AlignCase{21, {107, 33}},
                      // Beyond the table: the origin, no margins.
                      AlignCase{22, {0, 0}}, AlignCase{1000, {0, 0}}, AlignCase{-1, {0, 0}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so -1 becomes
        // AlignMinus1 instead of carrying a minus sign.
        const int align = info.param.align;
        return (align < 0 ? "AlignMinus" : "Align") + std::to_string(align < 0 ? -align : align);
    });

TEST_F(RelativeLayoutTest, AWidgetBelowItsSiblingWaitsUntilTheSiblingIsPlaced) {
    for (bool siblingFirst : {true, false}) {
        SCOPED_TRACE(siblingFirst ? "sibling first" : "sibling after");
        // Called again by hand so that each round starts with an empty layout; otherwise the
        // second round would hold two widgets named A.
        SetUp();
        Widget* a = sizedWidget(40, 20);
        Widget* b = sizedWidget(20, 10);
        if (siblingFirst) add(a, Align::PARENT_TOP_LEFT, "A");
        add(b, Align::LOCATION_BELOW_CENTER, "B", "A");
        if (!siblingFirst) add(a, Align::PARENT_TOP_LEFT, "A");
        layout->doLayout();
        ASSERT_EQ(a->getPosition(), Vec2(20, 90));
        // Centred under A's final place, not its place before the pass.
        EXPECT_EQ(b->getPosition(), Vec2(20, 75));
    }
}

TEST_F(RelativeLayoutTest, SiblingsThatNameEachOtherAreNeverMoved) {
    // Each waits for the other to be placed first, so no sweep can make progress on the pair and
    // the pass has to end regardless.
    Widget* a = add(sizedWidget(10, 10), Align::LOCATION_BELOW_CENTER, "A", "B");
    Widget* b = add(sizedWidget(10, 10), Align::LOCATION_ABOVE_CENTER, "B", "A");
    Widget* free = add(sizedWidget(10, 10), Align::PARENT_LEFT_BOTTOM, "C");
    // Distinct positions away from the origin show that the pair is left alone, not reset.
    a->setPosition(Vec2(1, 2));
    b->setPosition(Vec2(3, 4));
    layout->doLayout();
    EXPECT_EQ(a->getPosition(), Vec2(1, 2));
    EXPECT_EQ(b->getPosition(), Vec2(3, 4));
    EXPECT_EQ(free->getPosition(), Vec2(5, 5));
    // isPut tells a widget the pass has placed from one it gave up on.
    EXPECT_FALSE(relativeOf(a)->isPut());
    EXPECT_TRUE(relativeOf(free)->isPut());
}

TEST_F(RelativeLayoutTest, TheSiblingIsFoundByItsRelativeNameNotItsNodeName) {
    Widget* sibling = add(sizedWidget(40, 20), Align::CENTER_IN_PARENT, "");
    // A lookup by node name would find this sibling at (100, 50) and place the widget at (100,
    // 35).
    sibling->setName("A");
    Widget* widget = add(sizedWidget(20, 10), Align::LOCATION_BELOW_CENTER, "B", "A");
    // Starts away from the origin, so the result below shows that the widget was moved there and
    // not skipped.
    widget->setPosition(Vec2(9, 9));
    layout->doLayout();
    // No sibling: the align succeeds against nothing and leaves the origin.
    EXPECT_EQ(widget->getPosition(), Vec2::ZERO);
}

// --- boxes ------------------------------------------------------------------------------------

TEST_F(LayoutTest, BoxesHaveTheirFixedTypeAndTheSizeTheyAreCreatedWith) {
    HBox* row = HBox::create(Size(120, 40));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getContentSize(), Size(120, 40));
    EXPECT_EQ(row->getLayoutType(), Layout::Type::HORIZONTAL);
    Widget* first = sizedWidget(30, 40);
    Widget* second = sizedWidget(30, 40);
    row->addChild(first);
    row->addChild(second);
    visit(row);
    // The middle anchor gives x = 30 / 2 = 15, then 30 + 15 = 45. The children are as high as the
    // box, so y is 20 whatever end they align to.
    EXPECT_EQ(first->getPosition(), Vec2(15, 20));
    EXPECT_EQ(second->getPosition(), Vec2(45, 20));

    EXPECT_EQ(VBox::create()->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_EQ(RelativeBox::create(Size(5, 6))->getLayoutType(), Layout::Type::RELATIVE);
    EXPECT_EQ(RelativeBox::create(Size(5, 6))->getContentSize(), Size(5, 6));
}

// --- touches through a clipping layout ----------------------------------------------------------

class ClippedTouchTest : public testing::RunningSceneTest {
protected:
    // Presses and lifts one finger at a point given with y upwards, so a widget that takes the
    // touch reports two events.
    void touch(const Vec2& at) {
        const intptr_t id = 0;
        const float x = at.x;
        // The view expects y measured from the top, hence the flip.
        const float y = view->getDesignResolutionSize().height - at.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
};

// A 100 x 100 button centred on (100, 100) inside a layout covering
// (0, 0) to (100, 100): its upper right quarter lies outside the layout.
TEST_F(ClippedTouchTest, AWidgetInsideAClippingLayoutIgnoresTouchesOutsideTheLayout) {
    Layout* layout = layoutOf(Layout::Type::ABSOLUTE, Size(100, 100));
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    Widget* button = sizedWidget(100, 100);
    button->setPosition(Vec2(100, 100));
    button->setTouchEnabled(true);
    // Events land in the fixture's journal. Whatever is not BEGAN is noted as "other", so the test
    // can count events and check the first.
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        journal.push_back(type == Widget::TouchEventType::BEGAN ? "began" : "other");
    });
    layout->addChild(button);
    // The layout must be in the running scene for the view's touches to reach the button.
    scene->addChild(layout);

    // The button covers (50, 50) to (150, 150), so this point is on it but beyond the layout's
    // corner at (100, 100).
    touch(Vec2(130, 130));
    EXPECT_EQ(journal.size(), 2u) << "without clipping the whole button answers";
    journal.clear();

    // Choosing the SCISSOR type earlier did not clip by itself; this switch is what starts
    // restricting touches.
    layout->setClippingEnabled(true);
    touch(Vec2(130, 130));
    EXPECT_TRUE(journal.empty());
    // Inside both the button and the layout, which shows that clipping cuts off only the outer
    // part.
    touch(Vec2(70, 70));
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "began");
}

}  // namespace
}  // namespace ui
}  // namespace brim
