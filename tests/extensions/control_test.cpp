/*
 * Checks the base control: how actions are registered, removed and dispatched, and how state,
 * touch position and visibility are worked out. Journals act as action targets that write down
 * each event they receive, so the order and number of calls can be compared as one string; taking
 * that string also empties the journal for the next step. Small targets that remove the control or
 * add actions in the middle of a dispatch test the lifetime and ordering rules that a dispatch has
 * to keep.
 */
#include "extensions/Control.h"

#include <gtest/gtest.h>

#include "ControlTestContext.h"

namespace brim {
namespace extension {
namespace {

using testing::EventJournal;
using Type = Control::EventType;

// A journal with a second action, to tell actions of one target apart.
class TwoHandedJournal : public EventJournal {
public:
    // The prefix keeps this action's entries apart from those of the inherited one in the same
    // list.
    void other(Ref*, Control::EventType event) { entries.push_back(std::string("other ") + testing::eventName(event)); }
    static Control::Handler otherHandler() { return static_cast<Control::Handler>(&TwoHandedJournal::other); }
};

// A control that says when it dies.
class WatchedControl : public Control {
public:
    // The flag must outlive the control, because the destructor writes through the pointer.
    static WatchedControl* create(bool* died) {
        auto* control = new WatchedControl();
        control->_died = died;
        control->init();
        control->autorelease();
        return control;
    }
    ~WatchedControl() override { *_died = true; }

private:
    bool* _died = nullptr;
};

class ControlTest : public testing::ControlTestContext {};

// Four registrations cover two events each. The first dispatch shows that a duplicate registration
// runs twice; the second, after the removal, shows what is left for both events. One removal takes
// out both duplicates: with target and action given, the first journal keeps only its other
// action.
TEST_F(ControlTest, RemovalMatchesTargetAndActionWhereGivenAndEmptiesWithNeither) {
    const Type events = Type::TOUCH_DOWN | Type::VALUE_CHANGED;
    struct Case {
        const char* name;
        bool byTarget;
        Control::Handler action;
        const char* first;
        const char* second;
    } cases[] = {
        {"target and action", true, EventJournal::handler(), "other down;other value", "down;value"},
        {"target only", true, nullptr, "", "down;value"},
        {"action only", false, EventJournal::handler(), "other down;other value", ""},
        {"neither", false, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control* control = Control::create();
        TwoHandedJournal first;
        EventJournal second;
        first.expectedSender = second.expectedSender = control;
        // The same target and action twice: each runs per dispatch.
        control->addActionForControlEvents(&first, EventJournal::handler(), events);
        control->addActionForControlEvents(&first, EventJournal::handler(), events);
        control->addActionForControlEvents(&first, TwoHandedJournal::otherHandler(), events);
        control->addActionForControlEvents(&second, EventJournal::handler(), events);
        control->sendActionsForControlEvents(Type::VALUE_CHANGED);
        EXPECT_EQ(first.take(), "value;value;other value");
        EXPECT_EQ(second.take(), "value");

        // A null target or action matches anything, so passing null for both clears the given
        // events.
        control->removeActionForControlEvents(c.byTarget ? &first : nullptr, c.action, events);
        control->sendActionsForControlEvents(events);
        EXPECT_EQ(first.take(), c.first);
        EXPECT_EQ(second.take(), c.second);
    }
}

TEST_F(ControlTest, SeveralEventsRunInBitOrderEachToItsOwnActions) {
    Control* control = Control::create();
    EventJournal* everything = journalOf(control);
    EventJournal* values = journalOf(control, Type::VALUE_CHANGED);
    // The events are named out of order on purpose: dispatch goes from the lowest bit up, so touch
    // down (1) comes first and value changed (256) last.
    control->sendActionsForControlEvents(Type::VALUE_CHANGED | Type::DRAG_EXIT | Type::TOUCH_DOWN);
    EXPECT_EQ(everything->take(), "down;drag exit;value");
    EXPECT_EQ(values->take(), "value");

    // Removing from an event that never had actions removes nothing.
    control->removeActionForControlEvents(everything, EventJournal::handler(), Type::TOUCH_CANCEL);
    control->sendActionsForControlEvents(Type::TOUCH_DOWN);
    EXPECT_EQ(everything->take(), "down");
}

// The parent holds the control's only reference; the touch-down action
// takes it away, and the value action still reads the control.
class RemovingTarget : public Ref {
public:
    void removeSender(Ref* sender, Control::EventType) { static_cast<Node*>(sender)->removeFromParent(); }
    void readSender(Ref* sender, Control::EventType) {
        // This runs for both events, and the later call overwrites the earlier one, so the test
        // sees the result of the value event, after the removal.
        aliveWhenRead = !*died;
        stateWhenRead = static_cast<Control*>(sender)->getState();
    }
    bool* died = nullptr;
    bool aliveWhenRead = false;
    // Starts as a state the control never has in this test, so reading NORMAL proves that the
    // action ran.
    Control::State stateWhenRead = Control::State::DISABLED;
};

TEST_F(ControlTest, AnActionThatRemovesTheControlLeavesItAliveUntilTheDispatchEnds) {
    bool died = false;
    Node* parent = Node::create();
    parent->retain();
    WatchedControl* control = WatchedControl::create(&died);
    parent->addChild(control);
    // Clearing the pool drops the control's autorelease reference, which leaves the parent as its
    // sole owner. The parent was retained above so that it survives this.
    PoolManager::getInstance()->getCurrentPool()->clear();

    RemovingTarget target;
    target.died = &died;
    // Registered before the reading action, so by the time that one runs the parent has already
    // let go of the control.
    control->addActionForControlEvents(&target, static_cast<Control::Handler>(&RemovingTarget::removeSender),
                                       Type::TOUCH_DOWN);
    control->addActionForControlEvents(&target, static_cast<Control::Handler>(&RemovingTarget::readSender),
                                       Type::TOUCH_DOWN | Type::VALUE_CHANGED);
    control->sendActionsForControlEvents(Type::TOUCH_DOWN | Type::VALUE_CHANGED);
    EXPECT_TRUE(target.aliveWhenRead);
    EXPECT_EQ(target.stateWhenRead, Control::State::NORMAL);
    EXPECT_TRUE(died) << "the dispatch's own reference was the last one";
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

// An action that adds another action to the event being dispatched.
class GrowingTarget : public EventJournal {
public:
    // Notes the event first and then registers the plain journal action for it, so each run of
    // this action adds one more entry to later dispatches.
    void grow(Ref* sender, Control::EventType event) {
        note(sender, event);
        static_cast<Control*>(sender)->addActionForControlEvents(this, handler(), event);
    }
};

TEST_F(ControlTest, ActionsAddedDuringADispatchRunFromTheNextOne) {
    Control* control = Control::create();
    GrowingTarget target;
    target.expectedSender = control;
    control->addActionForControlEvents(&target, static_cast<Control::Handler>(&GrowingTarget::grow),
                                       Type::VALUE_CHANGED);
    // If the dispatch walked the live list, the action added by grow would run at once and the
    // journal would hold two entries. Instead the second dispatch gives two: grow itself and the
    // action added during the first.
    control->sendActionsForControlEvents(Type::VALUE_CHANGED);
    EXPECT_EQ(target.take(), "value");
    control->sendActionsForControlEvents(Type::VALUE_CHANGED);
    EXPECT_EQ(target.take(), "value;value");
}

// The state does not fall back to selected or highlighted on enabling, although both flags survive
// being disabled.
TEST_F(ControlTest, EnablingGivesTheNormalStateWhateverTheOtherFlags) {
    Control* control = Control::create();
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    control->setSelected(true);
    control->setHighlighted(true);
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::State::DISABLED);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    EXPECT_TRUE(control->isSelected());
    EXPECT_TRUE(control->isHighlighted());
}

// The parent's offset of 5 and the control's position of 10 put its lower-left corner at 15, 15 in
// the window, and its size of 20 x 10 the opposite corner at 35, 25. One pixel past an edge is
// outside.
TEST_F(ControlTest, ATouchIsInsideOnTheBoundingBoxInTheParentsSpace) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(5, 5));
    Control* control = Control::create();
    control->setContentSize(Size(20, 10));
    control->setPosition(Vec2(10, 10));
    parent->addChild(control);
    struct Case {
        Vec2 at;
        bool inside;
    } cases[] = {
        {Vec2(15, 15), true},    // lower-left corner, edges included
        {Vec2(35, 25), true},    // upper-right corner
        {Vec2(36, 25), false},
        {Vec2(14, 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_FALSE(press(control, c.at)) << "a bare control never claims a touch";
        Touch touch;
        // Touch positions count y from the top of the window, so the height is flipped to give the
        // point meant by the case.
        touch.setTouchInfo(0, c.at.x, Director::getInstance()->getWinSize().height - c.at.y);
        EXPECT_EQ(control->isTouchInside(&touch), c.inside);
    }
    Touch touch;
    touch.setTouchInfo(0, 16, Director::getInstance()->getWinSize().height - 17);
    // 16, 17 less the corner at 15, 15 gives 1, 2 in the control's own space.
    EXPECT_EQ(control->getTouchLocation(&touch), Vec2(1, 2));
}

TEST_F(ControlTest, VisibleParentsMeansEveryAncestor) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Control* control = Control::create();
    root->addChild(middle);
    middle->addChild(control);
    EXPECT_TRUE(control->hasVisibleParents());
    // The root is not the control's direct parent, so a check of the nearest parent alone would
    // miss it.
    root->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    root->setVisible(true);
    control->setVisible(false);
    EXPECT_TRUE(control->hasVisibleParents()) << "the control's own flag is not an ancestor's";
}

}  // namespace
}  // namespace extension
}  // namespace brim
