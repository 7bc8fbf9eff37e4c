/*
 * Checks the order in which the dispatcher calls its listeners, and what happens when listeners
 * are filed, removed or paused, also in the middle of a dispatch. Each listener writes its name
 * into a shared journal, so the list press() returns is the order of the calls. Listeners with a
 * negative fixed priority come first, then those filed on nodes, then those with a positive
 * priority. Nodes hang under a running scene, because the listeners of a node that is not running
 * stay paused.
 */
#include "running_scene.h"

#include "2d/Node.h"
#include "director/EventCustom.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerCustom.h"
#include "director/EventListenerKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brim {
namespace {

using Key = EventKeyboard::KeyCode;

class SceneGraphDispatchTest : public testing::RunningSceneTest {
protected:
    // The callback keeps its own copy of the name, because it runs long after this call has
    // returned. The name is written before the event is stopped, so a stopper still appears in the
    // journal.
    EventListenerKeyboard* keyListener(const std::string& name, bool stop = false)
    {
        EventListenerKeyboard* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this, name, stop](Key, Event* event) {
            journal.push_back(name);
            if (stop) {
                event->stopPropagation();
            }
        };
        return listener;
    }

    void onNode(Node* node, const std::string& name) { dispatcher->addEventListenerWithSceneGraphPriority(keyListener(name), node); }
    void fixed(int priority, const std::string& name, bool stop = false)
    {
        dispatcher->addEventListenerWithFixedPriority(keyListener(name, stop), priority);
    }

    // Clears the journal, sends one key press and returns a copy of what was written. Dispatching
    // runs every callback before it returns, so the event can live on the stack.
    std::vector<std::string> press()
    {
        journal.clear();
        EventKeyboard event(Key::KEY_A, true);
        dispatcher->dispatchEvent(&event);
        return journal;
    }

    // Children of `scene` enter a running scene and run at once, so listeners filed on them are
    // active without further steps.
    Node* child(Node* parent, int localZ)
    {
        Node* node = Node::create();
        parent->addChild(node, localZ);
        return node;
    }
};

TEST_F(SceneGraphDispatchTest, BandsRunNegativeFixedThenSceneGraphThenOtherFixed)
{
    // Filed in an order that differs from the expected one, so the result cannot come from the
    // filing order.
    onNode(child(scene, 0), "node");
    fixed(5, "+5");
    fixed(-10, "-10");
    fixed(1, "+1");
    EXPECT_EQ(press(), (std::vector<std::string>{"-10", "node", "+1", "+5"}));
}

TEST_F(SceneGraphDispatchTest, StoppingEndsTheDispatchInEveryBand)
{
    // `stopper` names the one listener that stops the event; everything expected runs up to and
    // including it.
    struct Case {
        const char* stopper;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"-1", {"-1"}},
        {"node", {"-1", "node"}},
        {"+1", {"-1", "node", "+1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopper);
        // The nodes of earlier cases stay in the scene, but without listeners they no longer add
        // to the journal.
        dispatcher->removeAllEventListeners();
        Node* node = child(scene, 0);
        EventListenerKeyboard* onNodeListener = keyListener("node", std::string(c.stopper) == "node");
        dispatcher->addEventListenerWithSceneGraphPriority(onNodeListener, node);
        fixed(-1, "-1", std::string(c.stopper) == "-1");
        fixed(1, "+1", std::string(c.stopper) == "+1");
        // Never expected in any case. When "+1" stops the event, this one shows that the rest of
        // the same band is cut off too.
        fixed(2, "+2");
        EXPECT_EQ(press(), c.expected);
    }
}

TEST_F(SceneGraphDispatchTest, NodeDrawnLastHearsFirstAndGlobalZOutranksTheTree)
{
    // The tree is drawn as behind (z -1), scene, middle, inside, front, and is heard in reverse.
    // The two listeners on `middle` share a node and keep the order in which they were filed.
    Node* behind = child(scene, -1);
    Node* middle = child(scene, 0);
    Node* inside = child(middle, 0);
    Node* front = child(scene, 1);
    onNode(scene, "scene");
    onNode(behind, "behind");
    onNode(middle, "middle");
    onNode(middle, "middle-second");
    onNode(inside, "inside");
    onNode(front, "front");
    EXPECT_EQ(press(), (std::vector<std::string>{"front", "inside", "middle", "middle-second", "scene", "behind"}));

    // The other nodes stay at global z 0, so 1 puts this node on top although its local z is the
    // lowest.
    behind->setGlobalZOrder(1.0f);
    EXPECT_EQ(press().front(), "behind");
}

TEST_F(SceneGraphDispatchTest, ListenersFollowTheirNodeIntoAndOutOfTheRunningScene)
{
    Node* node = Node::create();
    onNode(node, "node");
    EXPECT_TRUE(press().empty()) << "a node that is not running keeps its listeners paused";

    scene->addChild(node);
    EXPECT_EQ(press(), std::vector<std::string>{"node"});

    node->pause();
    EXPECT_TRUE(press().empty());
    // Filing another listener on a running node resumes all of its listeners.
    onNode(node, "second");
    EXPECT_EQ(press(), (std::vector<std::string>{"node", "second"}));

    // Pausing the scene recursively reaches the listeners on its child node, and resuming
    // recursively wakes both again.
    dispatcher->pauseEventListenersForTarget(scene, true);
    EXPECT_TRUE(press().empty());
    dispatcher->resumeEventListenersForTarget(scene, true);
    EXPECT_EQ(press().size(), 2u);

    node->removeFromParent();
    EXPECT_TRUE(press().empty());
}

TEST_F(SceneGraphDispatchTest, RemovingATargetRecursivelyTakesFiledAndPendingListeners)
{
    Node* parent = child(scene, 0);
    Node* kid = child(parent, 0);
    onNode(parent, "parent");
    EventListenerKeyboard* filed = keyListener("kid");
    dispatcher->addEventListenerWithSceneGraphPriority(filed, kid);
    filed->retain();

    EventListenerKeyboard* pending = keyListener("pending");
    pending->retain();
    EventListenerKeyboard* adder = EventListenerKeyboard::create();
    // `pending` is filed while a dispatch runs, so it is still waiting to enter the lists when the
    // recursive removal comes. Removed listeners count as unregistered again, so the second press
    // goes through the same steps and must also end with an empty journal.
    adder->onKeyPressed = [&](Key, Event*) {
        if (!pending->isRegistered()) {
            dispatcher->addEventListenerWithSceneGraphPriority(pending, kid);
            dispatcher->removeEventListenersForTarget(parent, true);
        }
    };
    // Priority -1 runs before the node listeners, so "parent" and "kid" are removed before their
    // turn comes.
    dispatcher->addEventListenerWithFixedPriority(adder, -1);

    EXPECT_EQ(press(), std::vector<std::string>{}) << "removed inside the callback, so no longer called";
    EXPECT_FALSE(filed->isRegistered());
    EXPECT_FALSE(pending->isRegistered());
    // Left: the autorelease pool's reference and ours.
    EXPECT_EQ(pending->getReferenceCount(), 2u) << "the dispatcher gave back its reference";
    EXPECT_EQ(filed->getReferenceCount(), 2u);
    EXPECT_TRUE(press().empty());
    filed->release();
    pending->release();
}

TEST_F(SceneGraphDispatchTest, PrioritiesChangeOnlyForFixedListeners)
{
    Node* node = child(scene, 0);
    EventListenerKeyboard* onNodeListener = keyListener("node");
    dispatcher->addEventListenerWithSceneGraphPriority(onNodeListener, node);
    EventListenerKeyboard* movable = keyListener("movable");
    dispatcher->addEventListenerWithFixedPriority(movable, 3);
    fixed(2, "two");

    dispatcher->setPriority(movable, -3);
    // A listener filed on a node ignores a new priority. Had -5 been taken, "node" would run
    // before "movable" at -3; its fixed priority stays 0 instead.
    dispatcher->setPriority(onNodeListener, -5);
    EXPECT_EQ(press(), (std::vector<std::string>{"movable", "node", "two"}));
    EXPECT_EQ(onNodeListener->getFixedPriority(), 0);
}

TEST_F(SceneGraphDispatchTest, NestedDispatchSeesTheSameListsAndNothingIsSweptUntilTheOuterEnds)
{
    EventListenerKeyboard* outer = EventListenerKeyboard::create();
    EventListenerKeyboard* victim = keyListener("victim");
    victim->retain();
    int depth = 0;
    outer->onKeyPressed = [&](Key, Event*) {
        journal.push_back("outer");
        // Only the first call changes the lists and dispatches again. The nested dispatch calls
        // this listener a second time, which just writes its name, so the nesting stops there.
        if (depth++ == 0) {
            dispatcher->removeEventListener(victim);
            // Priority -20 would come first, but a listener filed during a dispatch joins neither
            // the running dispatch nor the nested one.
            fixed(-20, "added");
            EventKeyboard inner(Key::KEY_B, true);
            dispatcher->dispatchEvent(&inner);
            // The pool's, ours and the dispatcher's.
            EXPECT_EQ(victim->getReferenceCount(), 3u) << "kept until the outermost dispatch sweeps";
        }
    };
    dispatcher->addEventListenerWithFixedPriority(outer, -1);
    dispatcher->addEventListenerWithFixedPriority(victim, 1);

    // One "outer" comes from each dispatch. The victim is silent in both, although the dispatcher
    // still holds a reference to it.
    EXPECT_EQ(press(), (std::vector<std::string>{"outer", "outer"}));
    EXPECT_EQ(victim->getReferenceCount(), 2u);
    // Any value but zero keeps `outer` from changing the lists again, so this press shows them
    // after the sweep, with "added" in its place.
    depth = 1;
    EXPECT_EQ(press(), (std::vector<std::string>{"added", "outer"}));
    victim->release();
}

TEST_F(SceneGraphDispatchTest, BulkRemovalsSpareWhatTheyDoNotName)
{
    fixed(1, "key");
    int custom = 0;
    int reserved = 0;
    dispatcher->addCustomEventListener("mine", [&](EventCustom*) { ++custom; });
    dispatcher->addCustomEventListener("event_come_to_foreground", [&](EventCustom*) { ++reserved; });

    // Removing by the type CUSTOM leaves listeners for named custom events in place, so "mine" is
    // still counted below. No focus listener is filed, and the removal for that type must not
    // touch others.
    dispatcher->removeEventListenersForType(EventListener::Type::CUSTOM);
    dispatcher->removeEventListenersForType(EventListener::Type::FOCUS);
    dispatcher->dispatchCustomEvent("mine");
    EXPECT_EQ(custom, 1);

    dispatcher->removeEventListenersForType(EventListener::Type::KEYBOARD);
    EXPECT_TRUE(press().empty());

    fixed(1, "key");
    dispatcher->removeAllEventListeners();
    EXPECT_TRUE(press().empty());
    // The counter stays at 1 because removeAllEventListeners took this listener, while the one
    // under the reserved name still hears its event.
    dispatcher->dispatchCustomEvent("mine");
    dispatcher->dispatchCustomEvent("event_come_to_foreground");
    EXPECT_EQ(custom, 1);
    EXPECT_EQ(reserved, 1) << "listeners under reserved names survive removeAllEventListeners";
}

}  // namespace
}  // namespace brim
