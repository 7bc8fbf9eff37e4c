/*
 * Checks a list view in a running scene: where it puts its items, which requests it ignores, how
 * it reports a selection and what a clone carries over. Tests fill the list with widgets of known
 * size, run layOut() where positions matter, and compare edges and sizes with sums worked out
 * beforehand. Changes to the list are only marked at first and take effect in the next layout
 * pass, so reading a position before layOut() would give stale numbers.
 */
#include "ui/ListView.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "container_scene.h"
#include "ui/Button.h"
#include "../widget_creation.h"

namespace brim {
namespace ui {
namespace {

using ListEvent = ListView::EventType;

// A list that shows whether it waits for a refresh.
class ProbedListView : public ListView {
public:
    // Goes up when a setting really changes and is down again after a layout pass, so a test can
    // tell a change from a repeated value.
    bool refreshPending() const { return _refreshViewDirty; }
};

// Adapting to content is switched off before the size is set; left on, the widget could take its
// size from its content and the sums in the tests would not hold.
Widget* sizedWidget(const Size& size) {
    Widget* widget = Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(size);
    return widget;
}

// A vertical list 100 x 200 at (100, 100) in a running scene.
class ListViewTest : public testing::ContainerSceneTest {
protected:
    void SetUp() override {
        ContainerSceneTest::SetUp();
        list = testing::createInitialised<ProbedListView>();
        list->setContentSize(Size(100, 200));
        list->setPosition(Vec2(100, 100));
        scene->addChild(list);
    }

    // What drawing does first: the list's own pass, then the container's placement.
    void layOut() {
        list->doLayout();
        list->getInnerContainer()->doLayout();
    }

    // Measured in the container's space from its bottom edge, so the first item's top equals the
    // container's height. The index must name an existing item, since getItem() gives null past
    // the end and the result is used unchecked.
    float itemTop(ssize_t index) {
        Widget* item = list->getItem(index);
        return item->getTopBoundary();
    }

    ProbedListView* list = nullptr;
};

TEST_F(ListViewTest, ItemsStackDownFromTheTopWithTheMarginBetween) {
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(sizedWidget(Size(100, 40)));
    list->setItemsMargin(10);
    layOut();
    // 3 x 40 + 2 x 10 = 140, raised to the list's own height.
    EXPECT_EQ(Size(100, 200), list->getInnerContainerSize());
    EXPECT_FLOAT_EQ(200.0f, itemTop(0));
    EXPECT_FLOAT_EQ(150.0f, itemTop(1));
    EXPECT_FLOAT_EQ(100.0f, itemTop(2));

    // Six items no longer fit: the container grows and shows its top.
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(sizedWidget(Size(100, 40)));
    layOut();
    // 6 x 40 + 5 x 10 = 290, which is 90 more than the list's 200, so the container sits at 200 -
    // 290 = -90 to keep its top in view.
    EXPECT_EQ(Size(100, 290), list->getInnerContainerSize());
    EXPECT_FLOAT_EQ(-90.0f, list->getInnerContainer()->getPositionY());
    EXPECT_FLOAT_EQ(290.0f, itemTop(0));
}

TEST_F(ListViewTest, TurnedHorizontalTheListPlacesItsItemsInARow) {
    list->setItemsMargin(5);
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(sizedWidget(Size(60, 40)));
    layOut();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    layOut();
    // 3 x 60 + 2 x 5 = 190 wide, with the height held at the list's 200. The second item starts at
    // 60 + 5 = 65, and the centred third has (200 - 40) / 2 = 80 below it.
    EXPECT_EQ(Size(190, 200), list->getInnerContainerSize());
    EXPECT_FLOAT_EQ(0.0f, list->getItem(0)->getLeftBoundary());
    EXPECT_FLOAT_EQ(65.0f, list->getItem(1)->getLeftBoundary());
    // The default gravity centres a row's items vertically.
    EXPECT_FLOAT_EQ(80.0f, list->getItem(2)->getBottomBoundary());

    list->setGravity(ListView::Gravity::BOTTOM);
    layOut();
    EXPECT_FLOAT_EQ(0.0f, list->getItem(2)->getBottomBoundary());
}

TEST_F(ListViewTest, OnlyChangesMarkTheListForARefresh) {
    list->setItemsMargin(10);
    layOut();
    ASSERT_FALSE(list->refreshPending());
    list->setItemsMargin(10);
    // This is the gravity the list starts with, so nothing changes, just as with the second margin
    // of 10.
    list->setGravity(ListView::Gravity::CENTER_VERTICAL);
    EXPECT_FALSE(list->refreshPending());
    list->setItemsMargin(12);
    EXPECT_TRUE(list->refreshPending());
}

TEST_F(ListViewTest, RequestsThatNameNothingChangeNothing) {
    list->pushBackCustomItem(sizedWidget(Size(100, 40)));
    struct Case {
        const char* name;
        std::function<void(ListView*)> request;
    };
    // With one item in the list, index 1 is the first past the end. The cases share the list
    // without a reset, so a request that did add or remove an item would fail the later cases too.
    const Case cases[] = {
        {"default item without a model", [](ListView* l) { l->insertDefaultItem(0); }},
        {"pushed default item without a model", [](ListView* l) { l->pushBackDefaultItem(); }},
        {"remove past the end", [](ListView* l) { l->removeItem(1); }},
        {"remove a negative index", [](ListView* l) { l->removeItem(-1); }},
        {"insert at a negative index", [](ListView* l) { l->insertCustomItem(sizedWidget(Size(1, 1)), -1); }},
        {"null model", [](ListView* l) { l->setItemModel(nullptr); }},
        {"both directions", [](ListView* l) { l->setDirection(ScrollView::Direction::BOTH); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.request(list);
        EXPECT_EQ(1u, list->getItems().size());
        EXPECT_EQ(1u, list->getInnerContainer()->getChildrenCount());
        EXPECT_EQ(ScrollView::Direction::VERTICAL, list->getDirection());
        EXPECT_EQ(Layout::Type::VERTICAL, list->getLayoutType());
    }
    EXPECT_EQ(nullptr, list->getItem(5));
    EXPECT_EQ(-1, list->getIndex(nullptr));

    list->removeLastItem();
    list->removeLastItem();  // now empty
    EXPECT_TRUE(list->getItems().empty());
    // No items means no gaps, so even a margin of 30 must leave the container at the list's own
    // size.
    list->setItemsMargin(30);
    layOut();
    EXPECT_EQ(Size(100, 200), list->getInnerContainerSize());
}

TEST_F(ListViewTest, DefaultItemsAreClonesOfTheModelInTheirPlaces) {
    Widget* model = sizedWidget(Size(100, 30));
    model->setName("row");
    list->setItemModel(model);
    // The order grows from row, row to row, custom, row and then row, row, custom, row, with the
    // last widget appended. That puts the custom item at 2 and the clones at 0, 1 and 3.
    list->pushBackDefaultItem();
    list->pushBackDefaultItem();
    Widget* custom = sizedWidget(Size(100, 30));
    list->insertCustomItem(custom, 1);
    list->insertDefaultItem(0);
    // An index past the end appends.
    Widget* last = sizedWidget(Size(100, 30));
    list->insertCustomItem(last, 40);

    ASSERT_EQ(5u, list->getItems().size());
    EXPECT_EQ(5u, list->getInnerContainer()->getChildrenCount());
    EXPECT_EQ(2, list->getIndex(custom));
    EXPECT_EQ(4, list->getIndex(last));
    for (ssize_t i : {0, 1, 3}) {
        EXPECT_EQ("row", list->getItem(i)->getName());
        EXPECT_NE(model, list->getItem(i));
    }
    layOut();
    // 5 x 30 = 150 fits into 200 and no margin is set, so the third top is 200 - 2 x 30 = 140.
    EXPECT_FLOAT_EQ(140.0f, itemTop(2));
}

TEST_F(ListViewTest, RemovingAChildRemovesTheItem) {
    Widget* first = sizedWidget(Size(100, 40));
    list->pushBackCustomItem(first);
    list->pushBackCustomItem(sizedWidget(Size(100, 40)));
    list->removeChild(first);
    ASSERT_EQ(1u, list->getItems().size());
    EXPECT_EQ(-1, list->getIndex(first));
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(0u, list->getInnerContainer()->getChildrenCount());

    // A widget that has a parent already becomes no item.
    Widget* elsewhere = sizedWidget(Size(10, 10));
    scene->addChild(elsewhere);
    list->pushBackCustomItem(elsewhere);
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(ListViewTest, ATouchedItemIsSelectedAndATapReportsStartAndEnd) {
    // Four items, each a layout holding a button that fills it.
    for (int i = 0; i < 4; ++i) {
        Layout* item = Layout::create();
        item->setContentSize(Size(100, 50));
        Button* button = Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 50));
        // The button covers its whole layout, so touches land on the button and the list has to
        // work out which item holds it.
        button->setPosition(Vec2(50, 25));
        item->addChild(button);
        list->pushBackCustomItem(item);
    }
    layOut();
    std::vector<ListEvent> events;
    list->addEventListener([&](Ref* sender, ListEvent event) {
        EXPECT_EQ(list, sender);
        events.push_back(event);
    });

    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        ssize_t selected;
        std::vector<ListEvent> events;
    };
    // Item i spans 50 points down from 300 - 50 i on the screen.
    const Case cases[] = {
        {"tap on the second item", {150, 225}, {150, 225}, 1,
         {ListEvent::ON_SELECTED_ITEM_START, ListEvent::ON_SELECTED_ITEM_END}},
        {"tap on the fourth item", {150, 120}, {150, 120}, 3,
         {ListEvent::ON_SELECTED_ITEM_START, ListEvent::ON_SELECTED_ITEM_END}},
        {"drag from the first item", {150, 280}, {150, 270}, 0, {ListEvent::ON_SELECTED_ITEM_START}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->jumpToTop();
        events.clear();
        began(c.from);
        // A tap sends no move. The drag covers 10 points, enough to take the touch away from the
        // button, so its start is reported but no end follows.
        if (c.to != c.from) moved(c.to);
        ended(c.to);
        EXPECT_EQ(c.selected, list->getCurSelectedIndex());
        EXPECT_EQ(c.events, events);
    }
}

TEST_F(ListViewTest, AClonedListHasItsOwnCopiesOfTheItems) {
    list->setItemsMargin(7);
    list->setGravity(ListView::Gravity::RIGHT);
    for (int i = 0; i < 2; ++i) list->pushBackCustomItem(sizedWidget(Size(50, 40)));
    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_FLOAT_EQ(7.0f, copy->getItemsMargin());
    EXPECT_EQ(ListView::Gravity::RIGHT, copy->getGravity());
    ASSERT_EQ(2u, copy->getItems().size());
    EXPECT_EQ(2u, copy->getInnerContainer()->getChildrenCount());
    EXPECT_NE(list->getItem(0), copy->getItem(0));
    // The copied items must hang in the copy's own container, not in the original's.
    EXPECT_EQ(copy->getInnerContainer(), copy->getItem(0)->getParent());
}

}  // namespace
}  // namespace ui
}  // namespace brim
