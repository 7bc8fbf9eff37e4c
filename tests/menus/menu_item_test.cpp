// Menu items on their own: activation with its callback and script event,
// the label item's press zoom and disabled colour, the sprite item's image
// swap and the toggle's stepping through its sub-items.

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/MenuItemLabel.h"
#include "2d/MenuItemSprite.h"
#include "2d/MenuItemToggle.h"
#include "2d/actions/ActionManager.h"
#include "2d/actions/TransformActions.h"
#include "MenuFixtures.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;

// Exercises items without a Menu or touches: tests call selected, unselected, activate and
// setEnabled directly, then read the item's state or a journal of strings. Callbacks, the script
// engine and the toggle's sub-items append to the same journal, so one comparison checks both what
// ran and in what order. Actions advance only when a test steps the Director's action manager by
// hand, which makes half-way scales predictable. Created nodes belong to the fixture's pool unless
// a test opens its own, and derived fixtures add a ready label item or toggle.
Node* sizedNode(float width, float height)
{
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

class MenuItemTest : public ::testing::Test {
protected:
    // The destructor runs even when an assertion ends the test early. Its body comes before the
    // members are destroyed, so the engine is gone before the journal it writes to, and no action
    // is left in the shared manager for the next test. Tests that install no engine pass through
    // here too.
    ~MenuItemTest() override
    {
        TagReadingScriptEngine::uninstall();
        Director::getInstance()->getActionManager()->removeAllActions();
    }

    static void step(float dt) { Director::getInstance()->getActionManager()->update(dt); }

    // The text is captured by value, so a temporary will do, but `this` is captured as a pointer:
    // the callback must not run after the fixture is gone.
    MenuCallback noting(const std::string& what)
    {
        return [this, what](Ref*) { journal.push_back(what); };
    }

    // Before the pool: items that die with it still write here.
    std::vector<std::string> journal;
    AutoreleasePool pool;
};

// The kinds a game makes without files, each with a callback.
std::vector<std::function<MenuItem*(const MenuCallback&)>> kindsWithoutFiles()
{
    // Factories rather than finished items, so that each pass of a loop gets a fresh item with the
    // callback it needs.
    return {
        [](const MenuCallback& cb) { return MenuItem::create(cb); },
        [](const MenuCallback& cb) { return MenuItemLabel::create(sizedNode(30, 10), cb); },
        [](const MenuCallback& cb) { return MenuItemSprite::create(sizedNode(30, 10), sizedNode(30, 10), cb); },
        [](const MenuCallback& cb) {
            // The null ends the variable argument list. Two sub-items give the toggle something to
            // step to when activated.
            return MenuItemToggle::createWithCallback(cb, MenuItem::create(), MenuItem::create(), nullptr);
        },
    };
}

TEST_F(MenuItemTest, AnEnabledItemCallsItsCallbackThenSendsTheScriptEventAndADisabledOneNothing)
{
    // The pointer is not kept: the engine installs itself, and the fixture's destructor uninstalls
    // it.
    new TagReadingScriptEngine(&journal);
    for (const auto& make : kindsWithoutFiles()) {
        MenuItem* item = make(noting("callback"));
        item->setTag(12);
        EXPECT_EQ(item->getDescription(), "<MenuItem | tag = 12>");
        EXPECT_TRUE(item->isEnabled());
        item->activate();
        EXPECT_THAT(journal, ElementsAre("callback", "script:1 tag 12"));
        // Emptied so that anything the disabled item sends would stand alone in the next check.
        journal.clear();
        item->setEnabled(false);
        item->activate();
        EXPECT_THAT(journal, IsEmpty());
    }
}

TEST_F(MenuItemTest, WithoutAScriptEngineOnlyTheCallbackRuns)
{
    MenuItem* item = MenuItem::create(noting("callback"));
    item->activate();
    EXPECT_THAT(journal, ElementsAre("callback"));
}

// A member-function target, as native games write them.
struct Receiver : Ref {
    // Stores bare pointers that keep no sender alive, so they are compared while the items still
    // exist.
    void clicked(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

TEST_F(MenuItemTest, ATargetIsCalledWithTheItemAndKeptAliveWhileTheItemLives)
{
    // Starts with one reference, owned by the test and given up by the release at the end.
    auto* receiver = new Receiver();
    {
        // Its own pool, so that the items die at the closing brace and their hold on the receiver
        // can be seen to end within the test.
        AutoreleasePool itemPool;
        // The cast is needed because a pointer to a member of a derived class does not convert
        // implicitly to one of its base. The count of 2 is the test's reference plus the item's.
        MenuItem* item = MenuItem::create(receiver, static_cast<SEL_MenuHandler>(&Receiver::clicked));
        EXPECT_EQ(receiver->getReferenceCount(), 2u);
        item->activate();
        EXPECT_THAT(receiver->senders, ElementsAre(item));

        MenuItemLabel* label = MenuItemLabel::create(sizedNode(1, 1), receiver,
                                                     static_cast<SEL_MenuHandler>(&Receiver::clicked));
        label->activate();
        EXPECT_THAT(receiver->senders, ElementsAre(item, label));
    }
    EXPECT_EQ(receiver->getReferenceCount(), 1u) << "the items released their target";
    receiver->release();
}

// The parent holds the item's only reference; the callback drops it.
TEST_F(MenuItemTest, ACallbackThatRemovesItsItemLeavesItAliveForTheScriptEvent)
{
    new TagReadingScriptEngine(&journal);
    for (const auto& make : kindsWithoutFiles()) {
        Node* parent = Node::create();
        // Keeps the parent through the pool's clearing below, which drops the references left from
        // creation.
        parent->retain();
        // Made with an empty callback, as the real one needs the item pointer, which exists only
        // after this line.
        MenuItem* item = make(MenuCallback());
        item->setTag(3);
        item->setCallback([&](Ref*) { item->removeFromParent(); });
        parent->addChild(item);
        pool.clear();
        item->activate();
        // The tag is read after the callback has dropped the parent's reference, so activate has
        // to hold the item until the event is sent.
        EXPECT_THAT(journal, ElementsAre("script:1 tag 3"));
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        journal.clear();
        parent->release();
    }
}

TEST_F(MenuItemTest, TheRectIsTheContentAroundTheAnchoredPosition)
{
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(40, 20));
    item->setPosition(100, 50);
    // The anchor starts at the centre, so half the size comes off the position: 100 - 20 = 80 and
    // 50 - 10 = 40. With anchor (0, 1) nothing comes off x and the full height off y: 50 - 20 =
    // 30.
    EXPECT_EQ(item->rect(), Rect(80, 40, 40, 20));
    item->setAnchorPoint(Vec2(0, 1));
    EXPECT_EQ(item->rect(), Rect(100, 30, 40, 20));
}

// Label items ------------------------------------------------------------------------------

class MenuItemLabelTest : public MenuItemTest {
protected:
    void SetUp() override
    {
        label = sizedNode(50, 20);
        item = MenuItemLabel::create(label, noting("activated"));
        // Actions run only on running nodes.
        item->onEnter();
    }
    // Pairs with the onEnter in SetUp, while the pool still holds the item.
    void TearDown() override { item->onExit(); }

    // The zoom is found by its tag; null means that it has finished or been stopped.
    bool zooming() { return item->getActionByTag(MenuItemLabel::kZoomActionTag) != nullptr; }
    // The frame that starts an action spends no time on it.
    void press()
    {
        // The zero step uses up that first frame, so a following step(0.1f) counts in full.
        item->selected();
        step(0);
    }
    void release()
    {
        item->unselected();
        step(0);
    }

    Node* label = nullptr;
    MenuItemLabel* item = nullptr;
};

TEST_F(MenuItemLabelTest, TakesTheLabelAsAChildAnchoredAtItsCorner)
{
    EXPECT_EQ(item->getLabel(), label);
    EXPECT_EQ(label->getParent(), item);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(item->getContentSize(), Size(50, 20));
    EXPECT_TRUE(item->isCascadeColorEnabled());
    EXPECT_TRUE(item->isCascadeOpacityEnabled());

    // Removing the old label and then adding the new one would be risky here, as both are the same
    // node.
    item->setLabel(label);
    EXPECT_EQ(label->getParent(), item) << "handing over the same label keeps it";

    Node* wider = sizedNode(80, 20);
    item->setLabel(wider);
    // The old label is taken out, not covered, which is why one child remains and the width goes
    // from 50 to 80.
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_EQ(item->getContentSize(), Size(80, 20));
}

TEST_F(MenuItemLabelTest, ThePressZoomsFromTheRestingScaleAndBack)
{
    // A resting scale other than 1 shows that the zoom multiplies it: 2 * 1.2 = 2.4 after 0.1
    // seconds.
    item->setScale(2);
    press();
    EXPECT_TRUE(item->isSelected());
    step(0.1f);
    EXPECT_THAT(item->getScale(), FloatEq(2.4f));

    release();
    EXPECT_FALSE(item->isSelected());
    step(0.05f);
    // Half of the way back from 2.4 to 2.
    EXPECT_THAT(item->getScale(), FloatEq(2.2f));
    // Pressed again while zooming back: the half-way scale is not taken as the rest.
    press();
    // Had 2.2 been taken as the rest, this press would reach 2.64 and the release would settle at
    // 2.2.
    step(0.1f);
    EXPECT_THAT(item->getScale(), FloatEq(2.4f));
    release();
    step(0.1f);
    EXPECT_THAT(item->getScale(), FloatEq(2.0f));
    EXPECT_FALSE(zooming());
}

TEST_F(MenuItemLabelTest, ActivationSnapsBackToTheRestingScale)
{
    press();
    step(0.05f);
    // Half of the press, 1 + 0.2 / 2. An assertion, because without a zoom under way the scale of
    // 1 below would prove nothing.
    ASSERT_THAT(item->getScale(), FloatEq(1.1f));
    // No unselected call and no step follow, so activate itself must stop the zoom and set the
    // scale.
    item->activate();
    EXPECT_THAT(item->getScale(), FloatEq(1.0f));
    EXPECT_FALSE(zooming());
    EXPECT_THAT(journal, ElementsAre("activated"));
}

TEST_F(MenuItemLabelTest, DisablingShowsTheDisabledColourAndEnablingRestoresTheItemsOwn)
{
    item->setColor(Color3B(10, 20, 30));
    item->setEnabled(false);
    EXPECT_EQ(item->getColor(), Color3B(126, 126, 126));
    EXPECT_EQ(label->getDisplayedColor(), Color3B(126, 126, 126)) << "the colour cascades to the label";
    // A second disabling must not take the grey for the item's own colour.
    item->setEnabled(false);
    // One enabling undoes both disablings: the state is a flag, not a count.
    item->setEnabled(true);
    EXPECT_EQ(item->getColor(), Color3B(10, 20, 30));

    item->setDisabledColor(Color3B(1, 2, 3));
    item->setEnabled(false);
    EXPECT_EQ(item->getColor(), Color3B(1, 2, 3));
    item->selected();
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(zooming()) << "a disabled item does not react to the press";
}

// Sprite items -------------------------------------------------------------------------------

using Shown = std::array<bool, 3>;  // normal, selected, disabled

// A missing image counts as hidden, so one kind of triple describes items with two images as well
// as three.
Shown shown(MenuItemSprite* item)
{
    auto visible = [](Node* image) { return image && image->isVisible(); };
    return {visible(item->getNormalImage()), visible(item->getSelectedImage()), visible(item->getDisabledImage())};
}

TEST_F(MenuItemTest, SpriteItemsHoldTheirImagesUnderTheirTagsAndTakeTheNormalSize)
{
    Node* normal = sizedNode(40, 30);
    Node* selected = sizedNode(44, 33);
    Node* disabled = sizedNode(20, 20);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    // The tags are written as numbers, which pins the values behind the constants.
    const std::pair<Node*, int> images[] = {{normal, 1}, {selected, 2}, {disabled, 3}};
    for (const auto& [image, tag] : images) {
        EXPECT_EQ(item->getChildByTag(tag), image);
        EXPECT_EQ(image->getLocalZOrder(), 0);
        EXPECT_EQ(image->getAnchorPoint(), Vec2(0, 0));
    }
    EXPECT_EQ(item->getContentSize(), Size(40, 30));

    Node* bigger = sizedNode(60, 50);
    item->setNormalImage(bigger);
    // The replaced image can still be read after its removal because the pool holds it.
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getChildByTag(1), bigger);
    EXPECT_EQ(item->getContentSize(), Size(60, 50));
    item->setSelectedImage(sizedNode(90, 90));
    EXPECT_EQ(item->getContentSize(), Size(60, 50)) << "only the normal image sizes the item";
}

TEST_F(MenuItemTest, SpriteItemsShowTheImageOfTheirState)
{
    // The steps build on each other: each acts on the same three items in the state the previous
    // one left, so their order matters. Where the image for a state is missing, the normal one
    // shows instead, as in the "disabled" row for withoutDisabled: {true, false, false}.
    const struct {
        const char* step;
        std::function<void(MenuItemSprite*)> apply;
        Shown all;
        Shown withoutDisabled;
        Shown withoutSelected;
    } steps[] = {
        {"made", [](MenuItemSprite*) {}, {true, false, false}, {true, false, false}, {true, false, false}},
        {"selected", [](MenuItemSprite* i) { i->selected(); }, {false, true, false}, {false, true, false},
         {true, false, false}},
        {"unselected", [](MenuItemSprite* i) { i->unselected(); }, {true, false, false}, {true, false, false},
         {true, false, false}},
        {"disabled", [](MenuItemSprite* i) { i->setEnabled(false); }, {false, false, true}, {true, false, false},
         {false, false, true}},
        {"enabled", [](MenuItemSprite* i) { i->setEnabled(true); }, {true, false, false}, {true, false, false},
         {true, false, false}},
    };
    MenuItemSprite* all = MenuItemSprite::create(sizedNode(1, 1), sizedNode(1, 1), sizedNode(1, 1));
    MenuItemSprite* withoutDisabled = MenuItemSprite::create(sizedNode(1, 1), sizedNode(1, 1));
    // The null keeps the place of the selected image, so the last node becomes the disabled one.
    MenuItemSprite* withoutSelected = MenuItemSprite::create(sizedNode(1, 1), nullptr, sizedNode(1, 1));
    for (const auto& s : steps) {
        s.apply(all);
        s.apply(withoutDisabled);
        s.apply(withoutSelected);
        EXPECT_EQ(shown(all), s.all) << s.step;
        EXPECT_EQ(shown(withoutDisabled), s.withoutDisabled) << s.step;
        EXPECT_EQ(shown(withoutSelected), s.withoutSelected) << s.step;
    }
}

// Toggles ------------------------------------------------------------------------------------

class MenuItemToggleTest : public MenuItemTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"}) {
            // The width comes from the number of items already in the list, giving 10, 20 and 30,
            // so the toggle's size tells which sub-item it shows.
            subItems.pushBack(JournalItem::create(&journal, name, Size(10.0f + float(subItems.size()) * 10, 8)));
        }
        // The callback reads `toggle` through `this` when it runs, by which time the assignment is
        // done.
        toggle = MenuItemToggle::createWithCallback(
            [this](Ref*) { journal.push_back("index " + std::to_string(toggle->getSelectedIndex())); }, subItems);
    }

    // Finds the item through the child list, independently of what getSelectedItem reports.
    MenuItem* shownItem() { return static_cast<MenuItem*>(toggle->getChildByTag(MenuItemToggle::kCurrentItemTag)); }

    Vector<MenuItem*> subItems;
    MenuItemToggle* toggle = nullptr;
};

TEST_F(MenuItemToggleTest, ShowsTheSelectedSubItemAndTakesItsSize)
{
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(shownItem(), subItems.at(0));
    EXPECT_EQ(toggle->getSelectedItem(), subItems.at(0));
    EXPECT_EQ(toggle->getContentSize(), Size(10, 8));
    // The shown sub-item sits at the middle of the toggle: half of 10 by 8 here, half of 30 by 8
    // after the switch.
    EXPECT_EQ(subItems.at(0)->getPosition(), Vec2(5, 4));

    toggle->setSelectedIndex(2);
    EXPECT_EQ(shownItem(), subItems.at(2));
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 8));
    EXPECT_EQ(subItems.at(2)->getPosition(), Vec2(15, 4));
}

TEST_F(MenuItemToggleTest, EachActivationStepsOnBeforeTheCallbackAndWrapsToTheFirst)
{
    // The index runs 0, 1, 2, 0, and each callback already sees the new value.
    for (int i = 0; i < 3; ++i) {
        toggle->activate();
    }
    EXPECT_THAT(journal, ElementsAre("index 1", "index 2", "index 0"));
    EXPECT_EQ(shownItem(), subItems.at(0));
}

TEST_F(MenuItemToggleTest, TheHiddenSubItemKeepsItsActions)
{
    toggle->onEnter();
    MenuItem* first = subItems.at(0);
    // Ten seconds long and never stepped, so the action cannot end by itself; only a cleanup on
    // removal could take it away.
    first->runAction(ScaleTo::create(10, 3));
    toggle->activate();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getNumberOfRunningActions(), 1) << "removed without cleanup";
    toggle->onExit();
}

TEST_F(MenuItemToggleTest, SelectionGoesToTheShownSubItemAndEnablingToAll)
{
    toggle->setSelectedIndex(1);
    // Drops whatever the index change may have written, leaving only the calls made below.
    journal.clear();
    toggle->selected();
    toggle->unselected();
    EXPECT_THAT(journal, ElementsAre("b:selected", "b:unselected"));

    toggle->setEnabled(false);
    // Hidden sub-items must follow too, or stepping on could show one whose state differs from the
    // toggle's.
    for (MenuItem* item : subItems) {
        EXPECT_FALSE(item->isEnabled());
    }
    toggle->setEnabled(true);
    EXPECT_TRUE(subItems.at(2)->isEnabled());
}

TEST_F(MenuItemToggleTest, AnIndexPastTheSubItemsIsRefusedWithALogLine)
{
    LogCapture log;
    toggle->setSelectedIndex(1);
    // With three sub-items the last valid index is 2. The refusal keeps index 1 and its item, and
    // the single log line shows that the valid call before it logged nothing.
    toggle->setSelectedIndex(3);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(shownItem(), subItems.at(1));
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(MenuItemTest, AToggleWithoutSubItemsActivatesLikeAPlainItem)
{
    new TagReadingScriptEngine(&journal);
    MenuItemToggle* empty = MenuItemToggle::create();
    empty->setTag(8);
    empty->setCallback(noting("callback"));
    EXPECT_EQ(empty->getSelectedIndex(), MenuItemToggle::kNoIndex);
    EXPECT_EQ(empty->getSelectedItem(), nullptr);
    // There is no sub-item to pass the selection to, so this call has to cope with none.
    empty->selected();
    empty->activate();
    // Activation has nothing to step to, and the index keeps its special value instead of wrapping
    // by a count of zero.
    EXPECT_EQ(empty->getSelectedIndex(), MenuItemToggle::kNoIndex);
    EXPECT_THAT(journal, ElementsAre("callback", "script:1 tag 8"));

    // Items added later show from the first activation on.
    journal.clear();
    empty->addSubItem(JournalItem::create(&journal, "late"));
    empty->activate();
    // The step from kNoIndex leads to 0, so the first sub-item is not skipped.
    EXPECT_EQ(empty->getSelectedIndex(), 0u);
    EXPECT_EQ(empty->getSelectedItem()->getName(), "late");
}

}  // namespace
}  // namespace testing
}  // namespace brim
