// The input delegate and the controller component: listeners exist only
// while their input is on, the touch mode and priority rebuild the touch
// listener, and the controller has its owner updated every frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Node.h"
#include "director/Director.h"
#include "director/EventAcceleration.h"
#include "director/EventDispatcher.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/EventTouch.h"
#include "director/Scheduler.h"
#include "director/Touch.h"
#include "editors/brimstudio/ComController.h"
#include "editors/brimstudio/InputDelegate.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

using brimstudio::ComController;
using brimstudio::InputDelegate;
using Code = EventTouch::EventCode;

// Notes each handler call.
class RecordingDelegate : public InputDelegate {
public:
    bool onTouchBegan(Touch*, Event*) override
    {
        journal.push_back("began");
        // Claiming the touch makes a one-by-one dispatch send the matching ENDED here as well, and
        // lets a swallowing listener withhold it from later ones.
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { journal.push_back("ended"); }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override
    {
        // The count is part of the entry, so a single finger reads "touches began 1".
        journal.push_back("touches began " + std::to_string(touches.size()));
    }
    void onKeyPressed(EventKeyboard::KeyCode, Event*) override { journal.push_back("key pressed"); }
    void onKeyReleased(EventKeyboard::KeyCode, Event*) override { journal.push_back("key released"); }
    void onAcceleration(Acceleration* acceleration, Event*) override
    {
        // The cast drops the fraction; std::to_string on a floating-point value would append six
        // decimals.
        journal.push_back("acceleration " + std::to_string(int(acceleration->x)));
    }

    // Entries stand in call order. Tests compare the whole vector, so a missing, extra or
    // misplaced call fails them; they clear it between phases.
    std::vector<std::string> journal;
};

// Events go through the Director's dispatcher, which outlives each test. A listener still
// registered when a test ends could therefore be called during the next one, so tests switch their
// input off or remove their listener before they finish.
class InputDelegateTest : public ::testing::Test {
protected:
    // The Director enables its dispatcher once it has a view; no view is needed here.
    void SetUp() override { dispatcher()->setEnabled(true); }
    // No main loop runs here to drain the pool, so objects autoreleased during the test are let go
    // now, while the fixture's members still exist.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // Dispatch is synchronous: the handlers have run by the time this returns, so a test can read
    // the journal right after the call.
    void touch(Code code)
    {
        Touch finger;
        finger.setTouchInfo(0, 1, 1);
        EventTouch event;
        event.setEventCode(code);
        event.addTouch(&finger);
        dispatcher()->dispatchEvent(&event);
    }

    // A one-by-one listener behind every priority the tests give the delegate.
    EventListenerTouchOneByOne* addLaterListener()
    {
        auto* listener = EventListenerTouchOneByOne::create();
        // The lambda holds the fixture's address, so a test that adds this listener has to remove
        // it before the fixture is destroyed.
        listener->onTouchBegan = [this](Touch*, Event*) {
            laterListenerSaw = true;
            return true;
        };
        // Lower fixed priorities are served first, so 100 comes after a delegate at 1 and ahead of
        // one at 200.
        dispatcher()->addEventListenerWithFixedPriority(listener, 100);
        return listener;
    }

    RecordingDelegate delegate;
    // The listener only ever sets this flag; a test that sends a second touch must reset it by
    // hand to learn anything from it.
    bool laterListenerSaw = false;
};

TEST_F(InputDelegateTest, TouchListenerExistsOnlyWhileEnabledAndOnlyOnce)
{
    touch(Code::BEGAN);
    EXPECT_TRUE(delegate.journal.empty());

    delegate.setTouchEnabled(true);
    // Were a second listener added here, the single touch below would be journaled twice.
    delegate.setTouchEnabled(true);
    touch(Code::BEGAN);
    // The all-at-once entry also shows which mode applies when setTouchMode was not called.
    EXPECT_EQ(delegate.journal, std::vector<std::string>{"touches began 1"}) << "two enables, one listener";

    delegate.journal.clear();
    delegate.setTouchEnabled(false);
    delegate.setTouchEnabled(false);
    touch(Code::BEGAN);
    EXPECT_TRUE(delegate.journal.empty());
    EXPECT_FALSE(delegate.isTouchEnabled());
}

TEST_F(InputDelegateTest, ModeChangedWhileDisabledIsOnlyStoredAndTheNextEnableUsesIt)
{
    delegate.setTouchMode(InputDelegate::kTouchModeOneByOne);
    EXPECT_EQ(delegate.getTouchMode(), InputDelegate::kTouchModeOneByOne);
    touch(Code::BEGAN);
    EXPECT_TRUE(delegate.journal.empty()) << "no listener was made by the mode change";

    delegate.setTouchEnabled(true);
    touch(Code::BEGAN);
    // ENDED arrives because onTouchBegan returned true for the BEGAN before it.
    touch(Code::ENDED);
    EXPECT_EQ(delegate.journal, (std::vector<std::string>{"began", "ended"}));
    delegate.setTouchEnabled(false);
}

TEST_F(InputDelegateTest, ModeChangeWhileEnabledReplacesTheListener)
{
    delegate.setTouchEnabled(true);
    delegate.setTouchMode(InputDelegate::kTouchModeOneByOne);
    touch(Code::BEGAN);
    EXPECT_EQ(delegate.journal, std::vector<std::string>{"began"}) << "the all-at-once listener is gone";
    delegate.setTouchEnabled(false);
}

TEST_F(InputDelegateTest, OneByOneModeSwallowsClaimedTouches)
{
    EventListenerTouchOneByOne* later = addLaterListener();
    delegate.setTouchMode(InputDelegate::kTouchModeOneByOne);
    // Priority 1 puts the delegate ahead of the listener at 100, so it gets the chance to swallow
    // the touch first.
    delegate.setTouchPriority(1);
    delegate.setTouchEnabled(true);
    touch(Code::BEGAN);
    EXPECT_EQ(delegate.journal, std::vector<std::string>{"began"});
    EXPECT_FALSE(laterListenerSaw);

    // The counter-check: with the delegate off, the same touch does reach the later listener, so
    // the false above came from swallowing and not from a listener that was never called.
    delegate.setTouchEnabled(false);
    touch(Code::BEGAN);
    EXPECT_TRUE(laterListenerSaw);
    dispatcher()->removeEventListener(later);
}

TEST_F(InputDelegateTest, PriorityChangeWhileEnabledReordersTheListener)
{
    EventListenerTouchOneByOne* later = addLaterListener();
    delegate.setTouchMode(InputDelegate::kTouchModeOneByOne);
    // 200 sorts behind the listener at 100, the reverse of the order wanted after the change.
    delegate.setTouchPriority(200);
    delegate.setTouchEnabled(true);
    touch(Code::BEGAN);
    EXPECT_TRUE(laterListenerSaw) << "the other listener comes first and claims the touch";

    laterListenerSaw = false;
    // The new priority has to take effect without another enable: going from 200 to 1 moves the
    // delegate ahead of 100, and its swallowing now keeps the flag false.
    delegate.setTouchPriority(1);
    touch(Code::BEGAN);
    EXPECT_FALSE(laterListenerSaw);
    delegate.setTouchEnabled(false);
    dispatcher()->removeEventListener(later);
}

// The dispatcher refuses fixed priority 0; the delegate must not be left
// holding a listener that then dies with the frame's pool.
TEST_F(InputDelegateTest, RefusedPriorityLeavesNothingDangling)
{
    delegate.setTouchPriority(0);
    delegate.setTouchEnabled(true);
    // Draining the pool mid-test imitates the end of a frame: a listener held by nothing but the
    // pool dies here, before the next touch and before the disable that must cope with its
    // absence.
    PoolManager::getInstance()->getCurrentPool()->clear();
    touch(Code::BEGAN);
    EXPECT_TRUE(delegate.journal.empty());
    delegate.setTouchEnabled(false);
}

TEST_F(InputDelegateTest, KeypadAndAccelerometerListenWhileEnabled)
{
    delegate.setKeypadEnabled(true);
    delegate.setAccelerometerEnabled(true);
    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_A, true);
    // The bool alone tells a release from a press; the key is the same.
    EventKeyboard released(EventKeyboard::KeyCode::KEY_A, false);
    Acceleration sample;
    sample.x = 3;
    EventAcceleration acceleration(sample);
    dispatcher()->dispatchEvent(&pressed);
    dispatcher()->dispatchEvent(&released);
    dispatcher()->dispatchEvent(&acceleration);
    EXPECT_EQ(delegate.journal, (std::vector<std::string>{"key pressed", "key released", "acceleration 3"}));

    delegate.journal.clear();
    delegate.setKeypadEnabled(false);
    delegate.setAccelerometerEnabled(false);
    dispatcher()->dispatchEvent(&pressed);
    dispatcher()->dispatchEvent(&acceleration);
    EXPECT_TRUE(delegate.journal.empty());
}

TEST_F(InputDelegateTest, DestroyingTheDelegateRemovesItsListeners)
{
    {
        RecordingDelegate shortLived;
        shortLived.setTouchEnabled(true);
        shortLived.setKeypadEnabled(true);
        shortLived.setAccelerometerEnabled(true);
    }
    // A listener left behind would call into the destroyed delegate.
    touch(Code::BEGAN);
    // The delegate and its journal are gone, so nothing is compared; the test passes if these
    // dispatches run through.
    EventKeyboard pressed(EventKeyboard::KeyCode::KEY_A, true);
    dispatcher()->dispatchEvent(&pressed);
}

// Counts its updates; a component the controller's owner holds.
class CountingComponent : public Component {
public:
    // The component is returned autoreleased, so it must be added to a node before the pool is
    // next drained if it is to stay alive.
    static CountingComponent* create(const char* name)
    {
        auto* component = new CountingComponent();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

// The test never schedules the owner itself. Attaching the controller does that, and the scheduler
// then drives the owner, whose update reaches its components. The counter is a sibling of the
// controller, so its count shows that the owner was updated.
TEST_F(InputDelegateTest, ControllerHasItsOwnerUpdatedEveryFrame)
{
    Node* owner = Node::create();
    owner->onEnter();  // a node off the stage has its updates paused
    CountingComponent* counter = CountingComponent::create("counter");
    owner->addComponent(counter);
    ComController* controller = ComController::create();
    // An assertion that ends the test, since the pointer is dereferenced next.
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getName(), "CCComController");
    EXPECT_TRUE(owner->addComponent(controller));

    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(1.0f / 60);
    scheduler->update(1.0f / 60);
    EXPECT_EQ(counter->updates, 2);

    // Components are removed by name, here the one checked above. The third frame still counts,
    // taking updates from 2 to 3.
    owner->removeComponent("CCComController");
    scheduler->update(1.0f / 60);
    EXPECT_EQ(counter->updates, 3) << "detaching does not unschedule the owner";
    owner->onExit();
    // The schedule outlives the controller and sits in the Director's scheduler, so it is undone
    // by hand.
    owner->unscheduleUpdate();
}

}  // namespace
}  // namespace brim
