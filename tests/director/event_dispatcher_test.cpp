/*
 * Exercises event delivery and the renderer's queues. The dispatcher tests register callbacks that
 * append a text to a shared journal, dispatch by event name and compare the journal with the
 * expected call order; some callbacks also change the listener list or stop the event while it is
 * being delivered. The queue tests sort commands by global order and check when a renderer clears
 * its batch counter. Listeners depend on the autorelease pool for their creation reference, so
 * tests that care about lifetime clear the pool themselves.
 */
#include "director/EventDispatcher.h"

#include "director/EventCustom.h"
#include "director/EventListenerCustom.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/RenderCommand.h"
#include "renderer/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { dispatcher->setEnabled(true); }
    void TearDown() override
    {
        // The dispatcher goes before the pool is cleared, so listeners whose last reference sits
        // in the pool die here and not in a later test.
        dispatcher->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    EventListenerCustom* note(const std::string& eventName, const std::string& text)
    {
        // The text is captured by value because the callback runs long after the caller's string
        // may be gone.
        return dispatcher->addCustomEventListener(eventName, [this, text](EventCustom*) { journal.push_back(text); });
    }

    EventDispatcher* dispatcher = new EventDispatcher();
    std::vector<std::string> journal;
};

TEST_F(EventDispatcherTest, CustomEventsReachOnlyListenersOfTheirNameInPriorityOrder)
{
    note("tick", "first");
    // Registered second but with priority 5, so it must run after "first", which has no fixed
    // priority; -5 below must run before it.
    auto* late = EventListenerCustom::create("tick", [this](EventCustom*) { journal.push_back("late"); });
    dispatcher->addEventListenerWithFixedPriority(late, 5);
    auto* early = EventListenerCustom::create("tick", [this](EventCustom*) { journal.push_back("early"); });
    dispatcher->addEventListenerWithFixedPriority(early, -5);
    note("tock", "other");

    dispatcher->dispatchCustomEvent("tick");

    EXPECT_EQ(journal, (std::vector<std::string>{"early", "first", "late"}));
}

TEST_F(EventDispatcherTest, RemovingAListenerOnlyTheDispatcherHoldsLeavesTheOthersWorking)
{
    // Removal releases the dispatcher's reference: with no other holder the
    // listener is gone before the removal has finished its bookkeeping.
    EventListenerCustom* dropped = note("tick", "dropped");
    note("tick", "kept");
    // Drops the creation references, leaving the dispatcher as sole holder; without this the pool
    // would keep the listener alive through the removal.
    PoolManager::getInstance()->getCurrentPool()->clear();
    dispatcher->removeEventListener(dropped);

    dispatcher->dispatchCustomEvent("tick");

    EXPECT_EQ(journal, (std::vector<std::string>{"kept"}));
}

TEST_F(EventDispatcherTest, DisabledDispatcherDeliversNothing)
{
    note("tick", "heard");
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("tick");
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventDispatcherTest, ListenersChangedFromACallbackTakeEffectSafely)
{
    // Captured by reference and filled in after the first listener is registered, so the callback
    // sees the real pointer at dispatch time.
    EventListenerCustom* second = nullptr;
    dispatcher->addCustomEventListener("tick", [&](EventCustom*) {
        journal.push_back("first");
        dispatcher->removeEventListener(second);  // removed at once: not called now
        note("tick", "added");                    // filed after this dispatch
    });
    second = note("tick", "second");
    // Keeps the object alive after its removal, so that its reference count can still be read
    // below.
    second->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();  // the creation reference

    dispatcher->dispatchCustomEvent("tick");
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
    EXPECT_EQ(second->getReferenceCount(), 1u) << "the dispatcher's reference went with the sweep";

    journal.clear();
    // Also takes out the listener added during the first dispatch; if any were left, the journal
    // would not stay empty.
    dispatcher->removeCustomEventListeners("tick");
    dispatcher->dispatchCustomEvent("tick");
    EXPECT_TRUE(journal.empty());
    second->release();
}

TEST_F(EventDispatcherTest, StoppedEventReachesNoFurtherListener)
{
    dispatcher->addCustomEventListener("tick", [this](EventCustom* event) {
        journal.push_back("stopper");
        event->stopPropagation();
    });
    note("tick", "after");
    dispatcher->dispatchCustomEvent("tick");
    EXPECT_EQ(journal, (std::vector<std::string>{"stopper"}));
}

// The renderer's queues ------------------------------------------------------

class OrderedCommand : public RenderCommand {
public:
    explicit OrderedCommand(float globalOrder) { _globalOrder = globalOrder; }
};

TEST(RenderQueueTest, SortsNegativeAndPositiveBandsAndKeepsZeroInVisitOrder)
{
    // Expected order by value is -7, -1, 0, 0, 3, 5, with the two zeros at indexes 2 and 3 keeping
    // their push order.
    OrderedCommand commands[] = {OrderedCommand(5), OrderedCommand(-1), OrderedCommand(0),
                                 OrderedCommand(0), OrderedCommand(3), OrderedCommand(-7)};
    RenderQueue queue;
    // Iterates by reference because the queue is given addresses, which are compared with the
    // array's own elements later.
    for (OrderedCommand& command : commands) {
        queue.push(&command);
    }
    queue.sort();

    const std::vector<RenderCommand*> expected = {&commands[5], &commands[1], &commands[2],
                                                  &commands[3], &commands[4], &commands[0]};
    ASSERT_EQ(queue.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(queue[i], expected[i]) << "position " << i;
    }
    // Indexing one past the last command yields null instead of reading out of range.
    EXPECT_EQ(queue[expected.size()], nullptr);
}

TEST(RenderQueueTest, RenderEmptiesTheQueuesAndResetsTheCountersOnceTheViewIsSet)
{
    Renderer renderer;
    OrderedCommand command(0);
    // A non-zero count makes the reset visible: it stays 3 through the first render and drops to 0
    // after the second.
    renderer.addDrawnBatches(3);
    renderer.addCommand(&command);
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 3) << "nothing is drawn before the view is set";

    renderer.initGLView();
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 0);
}

}  // namespace
}  // namespace brim
