// The menu as a game meets it: touches from the view through the real
// dispatcher select, track and activate items, pass on when they miss, and
// the layouts place the items by the menu's own arithmetic.

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../events/running_scene.h"
#include "../support/LogCapture.h"
#include "2d/Menu.h"
#include "MenuFixtures.h"
#include "director/EventListenerTouch.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kWindowWidth = 960;
constexpr float kWindowHeight = 640;

class MenuTest : public RunningSceneTest {
protected:
    void SetUp() override
    {
        RunningSceneTest::SetUp();
        // The flat projection maps view points onto GL points exactly.
        director->setProjection(Director::Projection::_2D);
        behind = EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](Touch*, Event*) {
            journal.push_back("behind:began");
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(behind, 1);
    }

    void TearDown() override
    {
        dispatcher->removeEventListener(behind);
        RunningSceneTest::TearDown();
    }

    // A menu in the scene holding items named a, b, ... The menu's origin is
    // the window's centre; each item's centre sits at the given point of it.
    Menu* menuWith(const std::vector<Vec2>& centres, Node* parent = nullptr)
    {
        Menu* menu = Menu::create();
        char name = 'a';
        for (const Vec2& centre : centres) {
            JournalItem* item = JournalItem::create(&journal, std::string(1, name++));
            item->setPosition(centre);
            menu->addChild(item);
        }
        (parent ? parent : scene)->addChild(menu);
        return menu;
    }

    // Touch id 1 at a point given in GL coordinates relative to the window's centre.
    void touch(void (GLViewProtocol::*phase)(int, const intptr_t[], const float[], const float[]), float x, float y)
    {
        const intptr_t ids[] = {1};
        const float xs[] = {kWindowWidth / 2 + x};
        const float ys[] = {kWindowHeight / 2 - y};
        (view->*phase)(1, ids, xs, ys);
    }
    void press(float x, float y) { touch(&GLViewProtocol::handleTouchesBegin, x, y); }
    void move(float x, float y) { touch(&GLViewProtocol::handleTouchesMove, x, y); }
    void lift(float x, float y) { touch(&GLViewProtocol::handleTouchesEnd, x, y); }
    void cancel(float x, float y) { touch(&GLViewProtocol::handleTouchesCancel, x, y); }

    static JournalItem* item(Menu* menu, const char* name)
    {
        return static_cast<JournalItem*>(menu->getChildByName(name));
    }

    // What a press and lift at the point did, and clears the journal.
    std::vector<std::string> tap(float x, float y)
    {
        journal.clear();
        press(x, y);
        lift(x, y);
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    EventListenerTouchOneByOne* behind = nullptr;
};

TEST_F(MenuTest, IsWindowSizedCentredAndHoldsItsItemsAtTheirIndex)
{
    Vector<MenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        items.pushBack(MenuItem::create());
    }
    Menu* menu = Menu::createWithArray(items);
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getContentSize(), Size(kWindowWidth, kWindowHeight));
    EXPECT_EQ(menu->getPosition(), Vec2(kWindowWidth / 2, kWindowHeight / 2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.at(i)->getParent(), menu);
        EXPECT_EQ(items.at(i)->getLocalZOrder(), i);
    }
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);

    Menu* listed = Menu::create(MenuItem::create(), MenuItem::create(), nullptr);
    EXPECT_EQ(listed->getChildrenCount(), 2u);
    menu->setTag(7);
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = 7>");
}

TEST_F(MenuTest, TouchesOnAHittableItemAreSwallowedAndOthersPassOn)
{
    const struct {
        const char* name;
        std::function<void(Menu*, Node* holder)> arrange;
        bool claimed;
    } cases[] = {
        {"plain item", [](Menu*, Node*) {}, true},
        {"item hidden", [](Menu* m, Node*) { item(m, "a")->setVisible(false); }, false},
        {"item disabled", [](Menu* m, Node*) { item(m, "a")->setEnabled(false); }, false},
        {"menu disabled", [](Menu* m, Node*) { m->setEnabled(false); }, false},
        {"menu hidden", [](Menu* m, Node*) { m->setVisible(false); }, false},
        {"ancestor hidden", [](Menu*, Node* holder) { holder->setVisible(false); }, false},
    };
    for (const auto& c : cases) {
        Node* holder = Node::create();
        scene->addChild(holder);
        Menu* menu = menuWith({Vec2(0, 0)}, holder);
        c.arrange(menu, holder);
        const std::vector<std::string> heard = tap(10, -15);
        if (c.claimed) {
            EXPECT_THAT(heard, ElementsAre("a:selected", "a:unselected", "a:activate")) << c.name;
        } else {
            EXPECT_THAT(heard, ElementsAre("behind:began")) << c.name;
            EXPECT_EQ(menu->getState(), Menu::State::WAITING) << c.name;
        }
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, AMissIsNotClaimedAndForgetsTheSelectedItem)
{
    Menu* menu = menuWith({Vec2(0, 0)});
    // The item spans 50 points either side of its centre and 20 above and below.
    EXPECT_THAT(tap(49, 19), ElementsAre("a:selected", "a:unselected", "a:activate"));
    EXPECT_EQ(menu->getSelectedItem(), item(menu, "a"));
    EXPECT_THAT(tap(51, 0), ElementsAre("behind:began"));
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, MovingBetweenItemsSwitchesTheSelectionAndTheEndActivatesTheLast)
{
    menuWith({Vec2(-100, 0), Vec2(100, 0)});
    press(-100, 0);
    move(-90, 5);  // still on a: nothing changes
    move(100, 0);
    move(300, 0);  // off both
    move(100, 10);
    lift(100, 10);
    EXPECT_THAT(journal, ElementsAre("a:selected", "a:unselected", "b:selected", "b:unselected", "b:selected",
                                     "b:unselected", "b:activate"));

    journal.clear();
    press(100, 0);
    move(300, 0);
    lift(300, 0);
    EXPECT_THAT(journal, ElementsAre("b:selected", "b:unselected")) << "ended off every item: nothing activates";
}

TEST_F(MenuTest, WhereItemsOverlapTheLaterChildWins)
{
    Menu* menu = menuWith({Vec2(0, 0), Vec2(40, 0)});
    EXPECT_THAT(tap(45, 0), ElementsAre("b:selected", "b:unselected", "b:activate"));
    EXPECT_THAT(tap(-45, 0), ElementsAre("a:selected", "a:unselected", "a:activate"));
    item(menu, "a")->setLocalZOrder(5);
    menu->sortAllChildren();
    EXPECT_THAT(tap(45, 0), ElementsAre("a:selected", "a:unselected", "a:activate"));
}

TEST_F(MenuTest, CancelAndExitOnlyUnselect)
{
    Menu* menu = menuWith({Vec2(0, 0)});
    press(0, 0);
    cancel(0, 0);
    EXPECT_THAT(journal, ElementsAre("a:selected", "a:unselected"));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);

    journal.clear();
    press(0, 0);
    menu->retain();
    menu->removeFromParent();
    EXPECT_THAT(journal, ElementsAre("a:selected", "a:unselected"));
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    lift(0, 0);
    EXPECT_THAT(journal, ElementsAre("a:selected", "a:unselected")) << "the menu's listener left with it";
    menu->release();
}

TEST_F(MenuTest, OneTouchAtATimeAndDisablingDoesNotEndTheTrackedOne)
{
    Menu* menu = menuWith({Vec2(-100, 0), Vec2(100, 0)});
    press(-100, 0);
    const intptr_t ids[] = {2};
    const float xs[] = {kWindowWidth / 2 + 100};
    const float ys[] = {kWindowHeight / 2};
    view->handleTouchesBegin(1, ids, xs, ys);
    view->handleTouchesEnd(1, ids, xs, ys);
    menu->setEnabled(false);
    lift(-100, 0);
    EXPECT_THAT(journal, ElementsAre("a:selected", "behind:began", "a:unselected", "a:activate"));

    EXPECT_THAT(tap(-100, 0), ElementsAre("behind:began")) << "a disabled menu takes no new touch";
}

TEST_F(MenuTest, RemovingAChildClearsTheSelectionSoTheEndActivatesNothing)
{
    const std::function<void(Menu*)> removals[] = {
        [](Menu* m) { m->removeChild(item(m, "a")); },
        [](Menu* m) { item(m, "a")->removeFromParent(); },
        [](Menu* m) { m->removeAllChildren(); },
    };
    for (const auto& remove : removals) {
        Menu* menu = menuWith({Vec2(0, 0)});
        press(0, 0);
        journal.clear();
        remove(menu);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        lift(0, 0);
        EXPECT_THAT(journal, IsEmpty());
        menu->removeFromParent();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// The callback takes the menu out of the scene, which holds the only
// reference; the item's script event is still sent about a live item. The
// menu leaves while it still tracks the touch, so its exit unselects too.
TEST_F(MenuTest, ACallbackThatRemovesItsMenuLeavesEverythingAliveUntilTheActivationReturns)
{
    new TagReadingScriptEngine(&journal);
    Menu* menu = menuWith({Vec2(0, 0)});
    JournalItem* a = item(menu, "a");
    a->setTag(4);
    a->setCallback([this, menu](Ref*) {
        journal.push_back("callback");
        menu->removeFromParent();
    });
    PoolManager::getInstance()->getCurrentPool()->clear();

    press(0, 0);
    lift(0, 0);
    TagReadingScriptEngine::uninstall();
    EXPECT_THAT(journal,
                ElementsAre("a:selected", "a:unselected", "a:activate", "callback", "a:unselected", "script:1 tag 4",
                            "a:deleted"));
}

// The item leaves its menu between its unselection and its activation; the
// menu's own reference keeps it alive for the activation.
TEST_F(MenuTest, AnItemThatLeavesOnUnselectionIsStillActivatedAlive)
{
    Menu* menu = menuWith({Vec2(0, 0)});
    JournalItem* a = item(menu, "a");
    a->onUnselected = [a] { a->removeFromParent(); };
    PoolManager::getInstance()->getCurrentPool()->clear();
    press(0, 0);
    lift(0, 0);
    EXPECT_THAT(journal, ElementsAre("a:selected", "a:unselected", "a:activate", "a:deleted"));
    EXPECT_EQ(menu->getChildrenCount(), 0u);
}

// Layouts ---------------------------------------------------------------------------------

class MenuLayoutTest : public MenuTest {
protected:
    Menu* menuOf(const std::vector<Size>& sizes)
    {
        Menu* menu = Menu::create();
        for (const Size& size : sizes) {
            MenuItem* item = MenuItem::create();
            item->setContentSize(size);
            item->setPosition(7, 7);
            menu->addChild(item);
        }
        return menu;
    }

    static std::vector<Vec2> positions(Menu* menu)
    {
        std::vector<Vec2> placed;
        for (Node* child : menu->getChildren()) {
            placed.push_back(child->getPosition());
        }
        return placed;
    }
};

TEST_F(MenuLayoutTest, RowsAndColumnsAreCentredOnTheMenusOrigin)
{
    Menu* column = menuOf({Size(10, 20), Size(30, 20), Size(10, 20)});
    column->alignItemsVertically();
    EXPECT_THAT(positions(column), ElementsAre(Vec2(0, 25), Vec2(0, 0), Vec2(0, -25)));

    // Scale counts: the middle item is 40 wide on screen.
    Menu* row = menuOf({Size(20, 5), Size(20, 5), Size(30, 5)});
    row->getChildren().at(1)->setScaleX(2);
    row->alignItemsHorizontallyWithPadding(10);
    // Width -10 + 30 + 50 + 40 = 110, from x = -55.
    EXPECT_THAT(positions(row), ElementsAre(Vec2(-45, 0), Vec2(-5, 0), Vec2(40, 0)));

    Menu* empty = Menu::create();
    empty->alignItemsVertically();
    empty->alignItemsHorizontally();
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(MenuLayoutTest, GridOfRowsSpreadsEachRowAcrossTheWindowInWholePoints)
{
    const float w = kWindowWidth;
    Menu* even = menuOf({Size(10, 30), Size(10, 30), Size(10, 30)});
    even->alignItemsInColumns(2, 1, 0);
    // Height -5 + 35 + 35 = 65; the first row's centre line is at 65 / 2 = 32.
    EXPECT_THAT(positions(even), ElementsAre(Vec2(w / 3 - w / 2, 17), Vec2(2 * w / 3 - w / 2, 17), Vec2(0, -18)));

    // Rows of 21.5 count as 21: height -5 + 26 + 26 = 47, first line at 23.
    Menu* fractional = menuOf({Size(10, 21.5f), Size(10, 21.5f), Size(10, 21.5f)});
    fractional->alignItemsInColumnsWithArray({Value(1), Value(2)});
    EXPECT_THAT(positions(fractional),
                ElementsAre(Vec2(0, 12.25f), Vec2(w / 3 - w / 2, -13.75f), Vec2(2 * w / 3 - w / 2, -13.75f)));
}

TEST_F(MenuLayoutTest, GridOfColumnsKeepsItsOwnSpacingConstants)
{
    Menu* menu = menuOf({Size(40, 20), Size(60, 20), Size(50, 20)});
    menu->alignItemsInRows(2, 1, 0);
    // Columns 60 and 50 wide, 45 and 20 high; width -10 + 70 + 60 = 120, so
    // x starts at -60 and the second column at -60 + 60 + 5. Each column
    // starts at its height less half the window's.
    const float half = kWindowHeight / 2;
    EXPECT_THAT(positions(menu), ElementsAre(Vec2(-30, 45 - half), Vec2(-30, 15 - half), Vec2(30, 20 - half)));
}

TEST_F(MenuLayoutTest, GridCountsThatDoNotCoverTheItemsExactlyAreRefused)
{
    const ValueVector refused[] = {
        {Value(2), Value(0), Value(1)},  // a zero count
        {Value(4), Value(-1)},           // adds up, but one is negative
        {Value(2)},                      // too few
        {Value(2), Value(2)},            // too many
        {},
    };
    LogCapture log;
    Menu* menu = menuOf({Size(10, 30), Size(10, 30), Size(10, 30)});
    for (const ValueVector& counts : refused) {
        menu->alignItemsInColumnsWithArray(counts);
        menu->alignItemsInRowsWithArray(counts);
        EXPECT_THAT(positions(menu), ElementsAre(Vec2(7, 7), Vec2(7, 7), Vec2(7, 7)));
        EXPECT_EQ(log.take().size(), 2u) << "each refusal is logged";
    }
}

}  // namespace
}  // namespace testing
}  // namespace brim
