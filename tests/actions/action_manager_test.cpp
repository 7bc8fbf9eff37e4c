/*
 * Drives an ActionManager by hand, one update() per frame, and checks which actions run, in what
 * order, and when actions and targets are let go. The fixture's run() files probes that write
 * their name to a shared journal on each step, so journal order is stepping order, while a probe's
 * updates show the times it was given. Changes in mid-frame are made from a probe's onStep. New
 * nodes and actions also belong to the fixture's pool, so tests about lifetime clear it first and
 * leave the manager's references to decide.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/actions/ActionManager.h"
#include "ProbeAction.h"
#include "foundation/AutoreleasePool.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

using test::ProbeAction;

// The pool is a member, so it exists before the constructor body creates the nodes. The destructor
// body releases the manager before the pool member goes, so nodes and actions still in the pool
// outlive the manager.
class ActionManagerTest : public ::testing::Test {
protected:
    ActionManagerTest() {
        manager = new ActionManager();
        a = Node::create();
        b = Node::create();
    }
    ~ActionManagerTest() override { manager->release(); }

    // The default of 10 seconds keeps a probe from finishing within the short updates used here.
    // The returned pointer is not owned: after pool.clear() it lasts only as long as another
    // holder keeps it.
    ProbeAction* run(Node* target, const std::string& name, float duration = 10.0f,
                     bool paused = false) {
        ProbeAction* action = ProbeAction::create(duration, name, &journal);
        manager->addAction(action, target, paused);
        return action;
    }

    AutoreleasePool pool;
    ActionManager* manager;
    Node* a;
    Node* b;
    std::vector<std::string> journal;
};

TEST_F(ActionManagerTest, StepsTargetsInCreationOrderAndActionsInAdditionOrder) {
    // b gets its entry first, so b2 runs before a1 although it was added later.
    run(b, "b1");
    run(a, "a1");
    run(b, "b2");
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"b1", "b2", "a1"}), journal);
}

TEST_F(ActionManagerTest, FinishedActionIsUpdatedToOneStoppedAndReleasedInTheSameFrame) {
    bool destroyed = false;
    ProbeAction* action = run(a, "x", 0.5f);
    action->destroyed = &destroyed;
    // The test's own reference keeps the probe readable after the manager drops it. With the
    // pool's reference gone too, the count of 1 below is this one alone.
    action->retain();
    pool.clear();

    // The first update starts the action at time 0; the next gives 0.5 / 0.5 = 1 and finishes it.
    manager->update(0.0f);
    manager->update(0.5f);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), action->updates);
    EXPECT_EQ(1, action->stops);
    EXPECT_EQ(0, manager->getNumberOfRunningActionsInTarget(a));
    EXPECT_EQ(1u, action->getReferenceCount());
    action->release();
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionManagerTest, ActionRemovingItselfSurvivesItsStepAndIsNotStopped) {
    bool destroyed = false;
    ProbeAction* action = run(a, "self");
    action->destroyed = &destroyed;
    bool aliveAfterRemoval = false;
    action->onStep = [&] {
        // This drops the action whose step() is still running, so the manager must keep it alive
        // until that step returns and release it before update() ends.
        manager->removeAllActionsFromTarget(a);
        aliveAfterRemoval = !destroyed;
    };
    pool.clear();  // the manager holds the only reference now

    manager->update(0.1f);
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(0, manager->getNumberOfRunningActionsInTarget(a));
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDoesNotSkipTheNextOne) {
    ProbeAction* first = run(a, "first");
    ProbeAction* second = run(a, "second");
    run(a, "third");
    // Taking out index 0 while index 1 runs moves "third" down to index 1. The manager's position
    // has to move back as well, or "third" would miss this frame.
    second->onStep = [&] { manager->removeAction(first); };
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), journal);
    EXPECT_EQ(2, manager->getNumberOfRunningActionsInTarget(a));
}

TEST_F(ActionManagerTest, EmptiedTargetIsDroppedAfterItsTurnUnlessRefilled) {
    const unsigned int baseCount = a->getReferenceCount();
    ProbeAction* only = run(a, "only");
    EXPECT_EQ(baseCount + 1, a->getReferenceCount());  // held while it has actions
    ProbeAction* refill = nullptr;
    // The target's entry is empty for a moment in the middle of its own turn. Dropping it at once
    // would lose the refill, so the manager has to wait until the turn is over.
    only->onStep = [&] {
        manager->removeAllActionsFromTarget(a);
        refill = run(a, "refill");
    };
    manager->update(0.1f);
    // The action added during the turn runs in the same frame and keeps the entry.
    EXPECT_EQ((std::vector<std::string>{"only", "refill"}), journal);
    EXPECT_EQ((std::vector<float>{0.0f}), refill->updates);
    EXPECT_EQ(1, manager->getNumberOfRunningActionsInTarget(a));

    refill->onStep = [&] { manager->removeAllActionsFromTarget(a); };
    manager->update(0.1f);
    EXPECT_EQ(0, manager->getNumberOfRunningActionsInTarget(a));
    EXPECT_EQ(baseCount, a->getReferenceCount());
}

TEST_F(ActionManagerTest, ActionAddedToALaterOrNewTargetDuringUpdateRunsThisFrame) {
    Node* c = Node::create();
    ProbeAction* trigger = run(a, "a");
    run(b, "b");
    ProbeAction* late = nullptr;
    ProbeAction* fresh = nullptr;
    trigger->onStep = [&] {
        // b's entry lies ahead of the running one and c's is appended at the end, so the same pass
        // reaches both; each new action gets its first update, at time 0.
        late = run(b, "b-late");
        fresh = run(c, "c-new");
        trigger->onStep = nullptr;
    };
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "b-late", "c-new"}), journal);
    EXPECT_EQ((std::vector<float>{0.0f}), late->updates);
    EXPECT_EQ((std::vector<float>{0.0f}), fresh->updates);
}

TEST_F(ActionManagerTest, PausedFlagOnlyAppliesToANewTarget) {
    run(a, "running");
    run(a, "added-paused", 10.0f, true);
    run(b, "paused-target", 10.0f, true);
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"running", "added-paused"}), journal);

    journal.clear();
    manager->pauseTarget(a);
    manager->resumeTarget(b);
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"paused-target"}), journal);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatch) {
    ProbeAction* untagged = run(a, "untagged");
    ProbeAction* first = run(a, "first");
    ProbeAction* second = run(a, "second");
    first->setTag(3);
    second->setTag(3);

    EXPECT_EQ(first, manager->getActionByTag(3, a));
    // -1 is the tag of an action that was never given one.
    EXPECT_EQ(untagged, manager->getActionByTag(-1, a));
    EXPECT_EQ(nullptr, manager->getActionByTag(3, b));

    manager->removeActionByTag(3, a);
    EXPECT_EQ(second, manager->getActionByTag(3, a));
    manager->removeActionByTag(-1, a);  // -1 is a tag like any other
    EXPECT_EQ(nullptr, manager->getActionByTag(-1, a));
    EXPECT_EQ(1, manager->getNumberOfRunningActionsInTarget(a));
}

TEST_F(ActionManagerTest, TagLookupIgnoresTheOriginalTargetButRemovalDoesNot) {
    ProbeAction* action = run(a, "moved");
    action->setTag(9);
    // This changes the action's original target but not the entry it is filed under. Removal by
    // tag compares both, so the call below leaves the action in place and the count stays 1.
    action->startWithTarget(b);  // restarted elsewhere, still filed under a
    EXPECT_EQ(action, manager->getActionByTag(9, a));
    manager->removeActionByTag(9, a);
    EXPECT_EQ(1, manager->getNumberOfRunningActionsInTarget(a));
}

// An action (or any object) whose release stops another target's actions,
// as a node's destructor may when the manager lets the last reference go.
class StopsOtherOnRelease : public ProbeAction {
public:
    static StopsOtherOnRelease* create(ActionManager* manager, Node* other) {
        auto* action = new StopsOtherOnRelease();
        action->initWithDuration(10.0f);
        action->_manager = manager;
        action->_other = other;
        action->autorelease();
        return action;
    }
    // The manager is not retained, so such an action must be destroyed before it. The tests see to
    // that by clearing the pool and removing the actions while the fixture still holds the
    // manager.
    ~StopsOtherOnRelease() override { _manager->removeAllActionsFromTarget(_other); }

private:
    ActionManager* _manager = nullptr;
    Node* _other = nullptr;
};

TEST_F(ActionManagerTest, LettingATargetGoMayStopTheNextTargetsActions) {
    // The pool holds the only reference to the fixture's nodes, so without these retains
    // pool.clear() would destroy them.
    a->retain();
    b->retain();
    // All actions at once: the first one's release empties the next element.
    manager->addAction(StopsOtherOnRelease::create(manager, b), a, false);
    run(b, "b");
    pool.clear();
    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a), 0);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(b), 0);

    // A step whose finished action empties its element: the target goes,
    // and with it (through its user object) the next target's actions.
    Node* held = Node::create();
    held->setUserObject(StopsOtherOnRelease::create(manager, b));
    run(held, "held", 0.05f);
    run(b, "b");
    pool.clear();
    manager->update(0.1f);  // the first step starts the actions
    // At 0.1 of 0.05 seconds the action finishes and its entry empties. The manager held the last
    // reference to the target, so the node dies, then its user object, whose destructor removes
    // b's actions while update() is still running.
    manager->update(0.1f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(b), 0);
    a->release();
    b->release();
}

TEST_F(ActionManagerTest, AnActionWhoseReleaseStopsItsOwnTargetGoesOnce) {
    a->retain();
    // Released last of a's two: it then stops a's actions from inside the removal.
    run(a, "first");
    manager->addAction(StopsOtherOnRelease::create(manager, a), a, false);
    pool.clear();
    manager->removeAllActionsFromTarget(a);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a), 0);
    // One at a time: the last one's release finds the element being settled.
    StopsOtherOnRelease* last = StopsOtherOnRelease::create(manager, a);
    manager->addAction(last, a, false);
    pool.clear();
    // The manager has the only reference, so the destructor asks to clear this same target before
    // removeAction() has returned.
    manager->removeAction(last);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(a), 0);
    a->release();
}

TEST_F(ActionManagerTest, PauseAllAndResumeRestoreOnlyTheRunningTargets) {
    Node* c = Node::create();
    run(a, "a");
    run(b, "b", 10.0f, true);
    run(c, "c");
    // Only targets that this call paused are returned. b was paused already, so resuming the list
    // leaves it asleep.
    Vector<Node*> paused = manager->pauseAllRunningActions();
    ASSERT_EQ(2u, paused.size());
    EXPECT_EQ(a, paused.at(0));
    EXPECT_EQ(c, paused.at(1));
    manager->update(0.1f);
    EXPECT_TRUE(journal.empty());

    manager->resumeTargets(paused);
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), journal);
}

TEST_F(ActionManagerTest, RemovingEverythingDuringUpdateIsSafe) {
    ProbeAction* trigger = run(a, "a");
    run(b, "b");
    // b's entry disappears before its turn, so "b" never reaches the journal; the second update
    // shows that nothing was left behind.
    trigger->onStep = [&] { manager->removeAllActions(); };
    manager->update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"a"}), journal);
    EXPECT_EQ(0, manager->getNumberOfRunningActionsInTarget(a));
    EXPECT_EQ(0, manager->getNumberOfRunningActionsInTarget(b));
    manager->update(0.1f);
    EXPECT_EQ(1u, journal.size());
}

TEST_F(ActionManagerTest, UnknownTargetsAndActionsAreIgnored) {
    ProbeAction* stray = ProbeAction::create(1.0f);
    manager->removeAction(stray);
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeActionByTag(1, a);
    {
        // Each of the three refused calls must log one line.
        testing::LogCapture logs;
        manager->addAction(nullptr, a, false);
        manager->addAction(ProbeAction::create(1.0f), nullptr, false);
        a->runAction(nullptr);
        EXPECT_EQ(3u, logs.take().size()) << "null actions and targets are refused with a log line";
    }
    manager->pauseTarget(a);
    EXPECT_EQ(0, manager->getNumberOfRunningActionsInTarget(a));
    // A target that was paused before it had actions is not remembered as paused.
    run(a, "a");
    manager->update(0.1f);
    EXPECT_EQ(1u, journal.size());
}

}  // namespace
}  // namespace brim
