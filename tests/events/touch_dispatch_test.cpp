/*
 * Feeds hand-built touch events to the event dispatcher and compares the calls its listeners
 * receive with expected text. The listeners made by the helpers append to one shared journal,
 * which send() empties before each event and returns afterwards, so each comparison covers a
 * single event. Since entries are kept in call order, the same comparison checks which listener
 * ran, for which touch ids and in what sequence. The last tests go through a Layer instead and
 * check the listeners it creates, replaces and drops as its settings change.
 */
#include "running_scene.h"

#include "2d/Layer.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/EventTouch.h"
#include "director/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

using Code = EventTouch::EventCode;

class TouchDispatchTest : public testing::RunningSceneTest {
protected:
    void SetUp() override
    {
        // Two touches with ids 0 and 1 serve all the tests; the ids are what the journal shows, as
        // in "later:began1".
        RunningSceneTest::SetUp();
        first.setTouchInfo(0, 1, 1);
        second.setTouchInfo(1, 2, 2);
    }

    // A fixed-priority one-by-one listener that claims the touches `claims` accepts.
    EventListenerTouchOneByOne* oneByOne(const std::string& name, int priority, bool swallow,
                                         std::function<bool(Touch*)> claims)
    {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The entry is written before the claim is decided, so a refused touch is journaled as
        // well. The name and the predicate are captured by value because the listener outlives
        // this call.
        listener->onTouchBegan = [this, name, claims](Touch* touch, Event*) {
            journal.push_back(name + ":began" + std::to_string(touch->getId()));
            return claims(touch);
        };
        // Builds one callback per phase. Keeping the bare pointer is fine only for string
        // literals, which last as long as the program.
        auto note = [this, name](const char* what) {
            return [this, name, what](Touch* touch, Event*) {
                journal.push_back(name + ":" + what + std::to_string(touch->getId()));
            };
        };
        listener->onTouchMoved = note("moved");
        listener->onTouchEnded = note("ended");
        listener->onTouchCancelled = note("cancelled");
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    void allAtOnce(const std::string& name)
    {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        // The ids are joined without a separator, so one call with touches 0 and 1 gives "all:01",
        // while two separate calls would give two entries.
        listener->onTouchesBegan = [this, name](const std::vector<Touch*>& touches, Event*) {
            std::string ids;
            for (Touch* touch : touches) {
                ids += std::to_string(touch->getId());
            }
            journal.push_back(name + ":" + ids);
        };
        // Ten is a larger number than each one-by-one priority used in these tests, so this
        // listener is the last in line.
        dispatcher->addEventListenerWithFixedPriority(listener, 10);
    }

    std::vector<std::string> send(Code code, std::vector<Touch*> touches)
    {
        journal.clear();
        EventTouch event;
        event.setEventCode(code);
        for (Touch* touch : touches) {
            event.addTouch(touch);
        }
        dispatcher->dispatchEvent(&event);
        // Returned as a copy, so a later send() does not alter a result already taken.
        return journal;
    }

    static bool onlyFirst(Touch* touch) { return touch->getId() == 0; }

    Touch first;
    Touch second;
};

TEST_F(TouchDispatchTest, SwallowedTouchIsHiddenFromLaterListenersOfBothKinds)
{
    oneByOne("swallower", 1, true, onlyFirst);
    oneByOne("later", 2, false, [](Touch*) { return true; });
    allAtOnce("all");
    // Touch 0 is claimed and swallowed, so neither later listener sees it. Touch 1 was offered and
    // refused, so it goes on to both.
    EXPECT_EQ(send(Code::BEGAN, {&first, &second}),
              (std::vector<std::string>{"swallower:began0", "swallower:began1", "later:began1", "all:1"}));
}

TEST_F(TouchDispatchTest, ClaimedWithoutSwallowingGoesOnToTheNextListeners)
{
    oneByOne("claimer", 1, false, onlyFirst);
    allAtOnce("all");
    EXPECT_EQ(send(Code::BEGAN, {&first, &second}),
              (std::vector<std::string>{"claimer:began0", "claimer:began1", "all:01"}));
}

TEST_F(TouchDispatchTest, NoAllAtOnceCallWhenEveryTouchWasSwallowed)
{
    oneByOne("swallower", 1, true, [](Touch*) { return true; });
    allAtOnce("all");
    // With no touches left the listener is not called at all; a call with an empty list would have
    // shown up as "all:".
    EXPECT_EQ(send(Code::BEGAN, {&first, &second}),
              (std::vector<std::string>{"swallower:began0", "swallower:began1"}));
}

TEST_F(TouchDispatchTest, OnlyClaimedTouchesGoOnAndEndingForgetsThem)
{
    EventListenerTouchOneByOne* listener = oneByOne("l", 1, false, onlyFirst);
    send(Code::BEGAN, {&first, &second});
    EXPECT_EQ(listener->getClaimedTouches(), std::vector<Touch*>{&first});

    // The event carries both touches, but touch 1 was refused when it began, so its move is not
    // delivered.
    EXPECT_EQ(send(Code::MOVED, {&first, &second}), std::vector<std::string>{"l:moved0"});
    EXPECT_EQ(listener->getClaimedTouches().size(), 1u) << "a move keeps the claim";

    struct Case {
        Code code;
        const char* expected;
    };
    // In the first pass touch 0 is still claimed from the BEGAN above. Beginning it again must not
    // leave a second claim that survives its end.
    for (const Case& c : {Case{Code::ENDED, "l:ended0"}, Case{Code::CANCELLED, "l:cancelled0"}}) {
        send(Code::BEGAN, {&first});
        EXPECT_EQ(send(c.code, {&first, &second}), std::vector<std::string>{c.expected});
        EXPECT_TRUE(listener->getClaimedTouches().empty());
        // A touch that has ended needs a new BEGAN before its moves are delivered again.
        EXPECT_TRUE(send(Code::MOVED, {&first}).empty());
    }
}

TEST_F(TouchDispatchTest, StoppingInsideATouchCallbackStillFilesWhatWasAddedMeanwhile)
{
    EventListenerTouchOneByOne* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [this](Touch*, Event* event) {
        journal.push_back("stopper");
        // Added in the middle of a dispatch with a priority ahead of the stopper's, so it cannot
        // take part in this event but must come first in the next.
        oneByOne("late", -5, false, [](Touch*) { return false; });
        event->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    allAtOnce("all");

    // One "stopper" entry shows that stopping also holds back the second touch of the same event,
    // not just the later listeners.
    EXPECT_EQ(send(Code::BEGAN, {&first, &second}), std::vector<std::string>{"stopper"});
    stopper->onTouchBegan = [](Touch*, Event*) { return false; };
    EXPECT_EQ(send(Code::BEGAN, {&first}), (std::vector<std::string>{"late:began0", "all:0"}));
}

TEST_F(TouchDispatchTest, ListenerRemovedInItsBeganNeitherClaimsNorSwallows)
{
    EventListenerTouchOneByOne* quitter = EventListenerTouchOneByOne::create();
    quitter->setSwallowTouches(true);
    // Capturing the local pointer by reference works because the event is sent before the test
    // returns. The callback still answers true after removing itself, and that answer must be
    // ignored.
    quitter->onTouchBegan = [this, &quitter](Touch*, Event*) {
        dispatcher->removeEventListener(quitter);
        return true;
    };
    dispatcher->addEventListenerWithFixedPriority(quitter, 1);
    allAtOnce("all");
    EXPECT_EQ(send(Code::BEGAN, {&first}), std::vector<std::string>{"all:0"});
}

// Without a script engine a layer claims every touch it is offered.
TEST_F(TouchDispatchTest, LayerListenersFollowTouchModeSwallowingAndKeyboardSwitches)
{
    Layer* layer = Layer::create();
    scene->addChild(layer);

    layer->setTouchEnabled(true);
    ASSERT_NE(layer->getTouchListener(), nullptr);
    EXPECT_EQ(layer->getTouchListener()->getType(), EventListener::Type::TOUCH_ALL_AT_ONCE);

    layer->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    // Changing the mode replaces the listener, so the pointer is fetched again here rather than
    // before the switch.
    EventListener* oneByOneListener = layer->getTouchListener();
    ASSERT_EQ(oneByOneListener->getType(), EventListener::Type::TOUCH_ONE_BY_ONE);
    EXPECT_TRUE(static_cast<EventListenerTouchOneByOne*>(oneByOneListener)->isSwallowTouches());
    layer->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    EXPECT_EQ(layer->getTouchListener(), oneByOneListener) << "an unchanged mode keeps the listener";

    allAtOnce("all");
    send(Code::BEGAN, {&first, &second});
    EXPECT_EQ(static_cast<EventListenerTouchOneByOne*>(oneByOneListener)->getClaimedTouches().size(), 2u);
    EXPECT_TRUE(journal.empty()) << "the swallowing layer took both touches";

    layer->setSwallowsTouches(false);
    EXPECT_FALSE(static_cast<EventListenerTouchOneByOne*>(layer->getTouchListener())->isSwallowTouches());
    // The layer still claims the touch but no longer swallows it, so the listener behind it is
    // called.
    EXPECT_EQ(send(Code::BEGAN, {&first}), std::vector<std::string>{"all:0"});

    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);

    layer->setKeyboardEnabled(true);
    EventListenerKeyboard* keyboard = layer->getKeyboardListener();
    // Enabling twice must keep the same listener, not register a second one.
    layer->setKeyboardEnabled(true);
    EXPECT_EQ(layer->getKeyboardListener(), keyboard);
    EXPECT_TRUE(keyboard->isRegistered());
    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
}

TEST_F(TouchDispatchTest, LayerListenersStayValidWhenTheNodeListenersAreRemovedElsewhere)
{
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    dispatcher->removeEventListenersForTarget(layer);
    // Lets go of the pool's references at once, so listeners that the dispatcher has already
    // dropped survive only if the layer holds its own. The layer itself stays alive as a child of
    // the scene.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Switching off removes listeners the dispatcher no longer knows.
    layer->setTouchEnabled(false);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
}

}  // namespace
}  // namespace brim
