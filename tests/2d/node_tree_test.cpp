/*
 * Checks the node tree: child order, lookups, pattern searches, refused edits, ownership, and the
 * enter, exit and cleanup sequence with its script events and timers. The tests build small trees
 * of autoreleased nodes under the fixture's pool, change them and compare names, reference counts
 * or a journal. Callbacks and the recording script engine write into the same journal, so one list
 * shows how the two interleave. Refused edits are checked twice: the tree must be unchanged, and
 * exactly one log line must appear. Timer tests step the director's shared scheduler by hand.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "../support/LogCapture.h"
#include "FakePhysics.h"
#include "RecordingScriptEngine.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

using test::ScopedScriptEngine;

// The z is set before the node has a parent, and the addChild() form without a z keeps it.
Node* named(const std::string& name, int z = 0) {
    Node* node = Node::create();
    node->setName(name);
    node->setLocalZOrder(z);
    return node;
}

// Sorts the parent first, so calling this changes the stored order as well as reading it.
std::vector<std::string> namesOf(Node* parent) {
    parent->sortAllChildren();
    std::vector<std::string> names;
    for (Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

class NodeTreeTest : public ::testing::Test {
protected:
    AutoreleasePool pool;
    Node* root = Node::create();
};

TEST_F(NodeTreeTest, ChildrenSortByLocalZThenArrival) {
    root->addChild(named("b", 1));
    root->addChild(named("a", 0));
    root->addChild(named("c", 1));
    root->addChild(named("m", -1));
    // m has the lowest z and a the next; b and c share z 1, so arrival decides between them.
    EXPECT_EQ((std::vector<std::string>{"m", "a", "b", "c"}), namesOf(root));

    // Reordering, even to the same z, sends the child after its equals.
    root->reorderChild(root->getChildByName("b"), 1);
    EXPECT_EQ((std::vector<std::string>{"m", "a", "c", "b"}), namesOf(root));
}

TEST_F(NodeTreeTest, SetLocalZOrderRestampsOnlyOnChange) {
    Node* first = named("first");
    root->addChild(first);
    root->addChild(named("second"));
    const int stamp = first->getOrderOfArrival();

    // Zero is the z the node already has, so its stamp, and with it its place before second,
    // stays.
    first->setLocalZOrder(0);
    EXPECT_EQ(stamp, first->getOrderOfArrival());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), namesOf(root));

    first->setLocalZOrder(2);
    // Both calls are real changes, so the node returns to z 0 with a newer stamp and sorts behind
    // second.
    first->setLocalZOrder(0);
    EXPECT_GT(first->getOrderOfArrival(), stamp);
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), namesOf(root));
}

TEST_F(NodeTreeTest, AddChildFormsKeepWhatTheyDoNotSet) {
    // Starts from z 4, tag 7 and the name "kept", which differ from the values passed to the adds
    // below, so a kept value can be told from one that was set.
    auto prepared = [] {
        Node* child = named("kept", 4);
        child->setTag(7);
        return child;
    };
    Node* plain = prepared();
    root->addChild(plain);
    EXPECT_EQ(7, plain->getTag());
    EXPECT_EQ("kept", plain->getName());
    EXPECT_EQ(4, plain->getLocalZOrder());

    Node* tagged = prepared();
    root->addChild(tagged, 1, 9);
    EXPECT_EQ(9, tagged->getTag());
    EXPECT_EQ("kept", tagged->getName());
    EXPECT_EQ(1, tagged->getLocalZOrder());

    Node* renamed = prepared();
    root->addChild(renamed, 2, std::string("new"));
    EXPECT_EQ(7, renamed->getTag());
    EXPECT_EQ("new", renamed->getName());
    EXPECT_EQ(root, renamed->getParent());
}

TEST_F(NodeTreeTest, LookupsAnswerTheFirstMatchInCurrentOrder) {
    Node* late = named("twin", 1);
    Node* early = named("twin", 0);
    late->setTag(3);
    early->setTag(3);
    root->addChild(late);
    root->addChild(early);
    // late arrived first but has the higher z, so sorting puts early in front and makes it the
    // first match.
    root->sortAllChildren();
    EXPECT_EQ(early, root->getChildByName("twin"));
    EXPECT_EQ(early, root->getChildByTag(3));
    EXPECT_EQ(nullptr, root->getChildByName("twins"));
    EXPECT_EQ(nullptr, root->getChildByTag(4));

    root->removeChildByName("nobody");
    root->removeChildByTag(42);
    EXPECT_EQ(2u, root->getChildrenCount());
    // Takes out one match, early; late carries the same tag and stays.
    root->removeChildByTag(3);
    EXPECT_EQ(late, root->getChildByTag(3));
}

class EnumerateChildrenTest : public NodeTreeTest {
protected:
    // root
    //  +- a1 (b1, b2 (c1))
    //  +- a2 (b3)
    EnumerateChildrenTest() {
        Node* a1 = named("a1");
        Node* a2 = named("a2");
        Node* b2 = named("b2");
        root->addChild(a1);
        root->addChild(a2);
        a1->addChild(named("b1"));
        a1->addChild(b2);
        b2->addChild(named("c1"));
        a2->addChild(named("b3"));
    }

    // Gathers names in the order the callback is called. Returning true ends the search, and
    // because the name is recorded before that, the node that stops the search is part of the
    // result.
    std::vector<std::string> visit(const std::string& pattern, const std::string& stopAt = "") {
        std::vector<std::string> seen;
        root->enumerateChildren(pattern, [&](Node* node) {
            seen.push_back(node->getName());
            return node->getName() == stopAt;
        });
        return seen;
    }
};

TEST_F(EnumerateChildrenTest, PatternsSelectLevelsAndSubtrees) {
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a.", {"a1", "a2"}},
        {"a1", {"a1"}},
        {"b1", {}},  // one level only
        {"a.*/b.", {"b1", "b2", "b3"}},
        {"a1/b2/c1", {"c1"}},
        // Each node's children, then the first child's subtree, and so on.
        {"//.*", {"a1", "a2", "b1", "b2", "c1", "b3"}},
        {"//b.", {"b1", "b2", "b3"}},
        {"//", {}},  // too short to be recursive: a pattern itself
        // "X/.." becomes "[[:alnum:]]+/X": nodes named X one level below.
        {"a1/..", {}},
        {"b1/..", {"b1"}},
        {"//c1/..", {"c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.expected, visit(c.pattern));
    }
}

TEST_F(EnumerateChildrenTest, StopsAtTheFirstTrueAcrossLevels) {
    // b1 is the first node below a1, so b2, c1 and b3 are never offered to the callback.
    EXPECT_EQ((std::vector<std::string>{"a1", "a2", "b1"}), visit("//.*", "b1"));
    // The search is inside a1 when it stops; the stop has to reach the outer level too, or a2
    // would still contribute b3.
    EXPECT_EQ((std::vector<std::string>{"b1", "b2"}), visit("a./b.", "b2"));
}

// Compiling one would overflow the stack.
TEST_F(EnumerateChildrenTest, AVeryLongPatternSearchesNothing) {
    EXPECT_TRUE(visit(std::string(65536, 'a')).empty());
    // Grows by three characters from a length of two and ends at 2 + 3 * 340 = 1022, as one more
    // step would pass 1024. The added alternatives match no node, so a1 remains the one result.
    std::string longest = "a1";
    while (longest.size() + 3 <= 1024) longest += "|zz";
    EXPECT_EQ(visit(longest), std::vector<std::string>{"a1"}) << "patterns up to 1024 characters still search";
}

TEST_F(EnumerateChildrenTest, InvalidPatternIsReportedNotThrown) {
    // The broken part is in the second level here, while the next line has nothing but a broken
    // pattern; neither may let an exception out.
    EXPECT_NO_THROW(visit("a1/(unclosed"));
    EXPECT_TRUE(visit("[").empty());
}

TEST_F(NodeTreeTest, GetSceneFindsTheRootScene) {
    Scene* scene = Scene::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    scene->addChild(child);
    child->addChild(grandChild);
    EXPECT_EQ(scene, grandChild->getScene());
    EXPECT_EQ(scene, scene->getScene());

    root->addChild(Node::create());
    // The topmost node is not a scene, so the answer is null both from below and from that node
    // itself.
    EXPECT_EQ(nullptr, root->getChildren().at(0)->getScene());
    EXPECT_EQ(nullptr, root->getScene());
}

TEST_F(NodeTreeTest, LoopsAndSecondParentsAreRefusedWithALogLine) {
    Node* child = named("child");
    Node* grandChild = named("grandChild");
    root->addChild(child);
    child->addChild(grandChild);
    Node* other = named("other");

    // take() hands over the captured lines and empties the capture, so each refusal is counted on
    // its own.
    testing::LogCapture logs;
    const struct {
        const char* what;
        std::function<void()> edit;
    } refused[] = {
        {"a node as its own child", [&] { root->addChild(root); }},
        {"an ancestor as a child", [&] { grandChild->addChild(root); }},
        {"a child that has a parent", [&] { other->addChild(grandChild); }},
        {"a node as its own parent", [&] { root->setParent(root); }},
        {"a descendant as the parent", [&] { root->setParent(grandChild); }},
    };
    // As the edits are refused, each one is tried on the same unchanged tree: root, child,
    // grandChild.
    for (const auto& r : refused) {
        r.edit();
        EXPECT_EQ(1u, logs.take().size()) << r.what;
    }
    EXPECT_EQ(nullptr, root->getParent());
    EXPECT_EQ(child, grandChild->getParent());
    EXPECT_EQ(std::vector<std::string>{"child"}, namesOf(root));
    EXPECT_TRUE(other->getChildren().empty());
    EXPECT_EQ(nullptr, grandChild->getScene()) << "the walk up ends";
}

// A chain of `levels` nodes below `top`; the bottom one.
Node* chainBelow(Node* top, int levels) {
    // With zero levels the loop is skipped and top itself is the bottom.
    Node* bottom = top;
    for (int i = 0; i < levels; ++i) {
        Node* next = Node::create();
        bottom->addChild(next);
        bottom = next;
    }
    return bottom;
}

// The engine walks trees by recursion: a tree deeper than it can walk is
// refused where it would grow, whether built from the top or from below.
TEST_F(NodeTreeTest, ATreeDeeperThanTheEngineWalksIsRefusedWhereItWouldGrow) {
    constexpr int kMax = Node::kMaxTreeDepth;
    // The joined depth is parentDepth + 1 + childHeight, the 1 being the child itself, and may be
    // at most kMax. The two rows with halves assume an even kMax: with 10, 5 + 1 + 4 = 10 is
    // accepted and 5 + 1 + 5 = 11 is refused. An odd limit would bring the last row within the
    // bound.
    const struct {
        int parentDepth;  // the parent's levels below its root
        int childHeight;  // the levels below the child
        bool accepted;
    } cases[] = {
        {kMax - 1, 0, true}, {kMax, 0, false}, {0, kMax - 1, true}, {0, kMax, false},
        {kMax / 2, kMax / 2 - 1, true}, {kMax / 2, kMax / 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "parent " << c.parentDepth << " deep, child " << c.childHeight << " high");
        brim::testing::LogCapture logs;
        Node* top = Node::create();
        Node* parent = chainBelow(top, c.parentDepth);
        Node* child = Node::create();
        chainBelow(child, c.childHeight);
        // Also empties the capture, so a line found later can only come from joining the two
        // chains. An assertion, because a chain cut short would make the sums below meaningless.
        ASSERT_TRUE(logs.take().empty()) << "the two halves are within the bound";

        parent->addChild(child);
        // Stored because taking the lines empties the capture, and both branches need them.
        const std::vector<std::string> lines = logs.take();
        if (c.accepted) {
            EXPECT_EQ(parent, child->getParent());
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(nullptr, child->getParent());
            EXPECT_TRUE(parent->getChildren().empty());
            ASSERT_EQ(1u, lines.size());
            // The log line has to name the depth the joined tree would have reached as well as the
            // limit.
            const std::string deepest = std::to_string(c.parentDepth + 1 + c.childHeight);
            EXPECT_NE(std::string::npos, lines[0].find(deepest + " levels")) << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find(std::to_string(kMax))) << lines[0];
        }
    }
}

TEST_F(NodeTreeTest, DestroyedParentLeavesSurvivingChildrenParentless) {
    Node* child = Node::create();
    const unsigned int before = child->getReferenceCount();
    {
        AutoreleasePool inner;
        // The parent is held by the inner pool alone and dies at the closing brace. The child
        // belongs to the outer pool, so it can be asked afterwards for its parent and for the
        // reference the parent gave back.
        Node::create()->addChild(child);
    }
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_EQ(before, child->getReferenceCount());
}

TEST_F(NodeTreeTest, UserObjectIsRetainedAndSwapped) {
    Node* first = Node::create();
    Node* second = Node::create();
    const unsigned int base = first->getReferenceCount();
    root->setUserObject(first);
    EXPECT_EQ(base + 1, first->getReferenceCount());
    root->setUserObject(second);
    EXPECT_EQ(base, first->getReferenceCount());
    // Setting the same object again must not add a second reference. base was read from first, but
    // applies to second as well, since both were created in the same way.
    root->setUserObject(second);
    EXPECT_EQ(base + 1, second->getReferenceCount());
}

TEST_F(NodeTreeTest, DescriptionHasNoClosingBracket) {
    root->setTag(12);
    EXPECT_EQ("<Node | Tag = 12", root->getDescription());
}

// --- lifecycle ------------------------------------------------------------------

class LifecycleTest : public NodeTreeTest {
protected:
    // Nodes made after the engine is installed get the Lua script type.
    Node* tracked(const std::string& name) {
        // The callbacks journal "name:onEnter" and the like, while the engine journals
        // "name:enter", which keeps the two sources apart in one list. name is copied into each
        // callback because the callbacks run long after this method has returned.
        Node* node = named(name);
        node->setOnEnterCallback([this, name] { journal.push_back(name + ":onEnter"); });
        node->setOnExitCallback([this, name] { journal.push_back(name + ":onExit"); });
        node->setonEnterTransitionDidFinishCallback(
            [this, name] { journal.push_back(name + ":onEnterTransitionDidFinish"); });
        node->setonExitTransitionDidStartCallback(
            [this, name] { journal.push_back(name + ":onExitTransitionDidStart"); });
        return node;
    }

    // Declared before the engine, which is given its address. Both are destroyed before the base's
    // pool, so nodes still in that pool die with neither of them left.
    std::vector<std::string> journal;
    ScopedScriptEngine lua{kScriptTypeLua, &journal};
};

TEST_F(LifecycleTest, LuaEventsFollowTheDescendantsWhileCallbacksPrecedeThem) {
    Node* parent = tracked("p");
    parent->addChild(tracked("c"));
    EXPECT_EQ(kScriptTypeLua, parent->getScriptType());

    // The stages are run by hand from enter to cleanup, each called on the parent only; the
    // child's entries show that the parent passes them on.
    parent->onEnter();
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildByName("c")->isRunning());
    parent->onEnterTransitionDidFinish();
    parent->onExitTransitionDidStart();
    parent->onExit();
    parent->cleanup();
    EXPECT_FALSE(parent->isRunning());

    // In the first four stages each node's callback runs on the way down and its script event on
    // the way up. Cleanup differs: it has no callback here, and the parent's event comes before
    // the child's.
    EXPECT_EQ((std::vector<std::string>{
                  "p:onEnter", "c:onEnter", "c:enter", "p:enter",
                  "p:onEnterTransitionDidFinish", "c:onEnterTransitionDidFinish",
                  "c:enterTransitionFinish", "p:enterTransitionFinish",
                  "p:onExitTransitionDidStart", "c:onExitTransitionDidStart",
                  "c:exitTransitionStart", "p:exitTransitionStart",
                  "p:onExit", "c:onExit", "c:exit", "p:exit",
                  "p:cleanup", "c:cleanup"}),
              journal);
}

TEST_F(LifecycleTest, ChildJoiningARunningParentEntersAtOnce) {
    Node* parent = tracked("p");
    parent->onEnter();
    journal.clear();

    // Transition not finished yet: only onEnter.
    parent->addChild(tracked("early"));
    EXPECT_EQ((std::vector<std::string>{"early:onEnter", "early:enter"}), journal);

    // From here on the parent counts as past its transition, so a child added later has to catch
    // up on both stages within addChild().
    parent->onEnterTransitionDidFinish();
    journal.clear();
    parent->addChild(tracked("late"));
    EXPECT_EQ((std::vector<std::string>{"late:onEnter", "late:enter",
                                        "late:onEnterTransitionDidFinish",
                                        "late:enterTransitionFinish"}),
              journal);
}

TEST_F(LifecycleTest, RemovalFromARunningParentExitsThenCleansUpBeforeRelease) {
    Node* parent = tracked("p");
    Node* child = tracked("c");
    parent->addChild(child);
    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    journal.clear();

    // Keeps the child alive after the removal, so that its state and count can still be read.
    child->retain();
    // Includes the parent's reference, which is why the count has to be one lower once the removal
    // is over.
    const unsigned int heldByParent = child->getReferenceCount();
    // Replaces the callback that tracked() installed, so it writes the same journal entry itself.
    // It checks that the child is not let go before its exit handlers have run.
    child->setOnExitCallback([&] {
        journal.push_back("c:onExit");
        // Still held by the parent (the removal holds it too, for its handlers).
        EXPECT_LE(heldByParent, child->getReferenceCount());
    });
    parent->removeChild(child, true);
    EXPECT_EQ((std::vector<std::string>{"c:onExitTransitionDidStart", "c:exitTransitionStart",
                                        "c:onExit", "c:exit", "c:cleanup"}),
              journal);
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(heldByParent - 1, child->getReferenceCount());
    child->release();
}

TEST_F(LifecycleTest, RemoveAllChildrenDetachesEachOne) {
    Node* parent = tracked("p");
    parent->addChild(tracked("a"));
    parent->addChild(tracked("b"));
    parent->onEnter();
    journal.clear();
    // With false no cleanup events may appear, though both children still exit because the parent
    // is running. The journal also shows that a is completely finished before b is begun.
    parent->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(0u, parent->getChildrenCount());
    EXPECT_EQ((std::vector<std::string>{"a:onExitTransitionDidStart", "a:exitTransitionStart",
                                        "a:onExit", "a:exit", "b:onExitTransitionDidStart",
                                        "b:exitTransitionStart", "b:onExit", "b:exit"}),
              journal);
}

TEST_F(NodeTreeTest, HandledJavascriptEventSkipsTheRestOfTheOperation) {
    std::vector<std::string> journal;
    ScopedScriptEngine js(kScriptTypeJavascript, &journal);
    // Makes the engine answer that it has handled the event.
    js.engine->handledResult = 1;
    Node* parent = named("p");
    parent->addChild(named("c"));

    // Here the script event comes before the node's own work. Once it is reported as handled,
    // onEnter() stops: neither node is running, and the child gets no event.
    parent->onEnter();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->getChildByName("c")->isRunning());
    EXPECT_EQ((std::vector<std::string>{"p:enter"}), journal);
}

TEST_F(NodeTreeTest, LuaUpdateHandlerIsReplacedAndFreed) {
    std::vector<std::string> journal;
    ScopedScriptEngine lua(kScriptTypeLua, &journal);
    Node* node = Node::create();
    node->scheduleUpdateWithPriorityLua(11, 0);
    // The second handler takes the place of the first, and 11 has to be handed back to the engine
    // at that moment.
    node->scheduleUpdateWithPriorityLua(12, 0);
    EXPECT_EQ(std::vector<int>{11}, lua.engine->removedHandlers);
    EXPECT_EQ(12, node->getUpdateScriptHandler());

    node->update(0.5f);
    EXPECT_EQ(std::vector<std::string>{"update:12"}, journal);

    // Hands back 12 as well and resets the stored handler to 0, so the node no longer refers to a
    // handler it has given up.
    node->unscheduleUpdate();
    EXPECT_EQ((std::vector<int>{11, 12}), lua.engine->removedHandlers);
    EXPECT_EQ(0, node->getUpdateScriptHandler());
}

// A node that counts its scheduled calls.
class TickingNode : public Node {
public:
    static TickingNode* create() {
        auto* node = new TickingNode();
        node->autorelease();
        return node;
    }
    // The float parameter is there because the schedule selector calls a member with the elapsed
    // time.
    void tick(float) { ++ticks; }
    int ticks = 0;
};

TEST_F(NodeTreeTest, SchedulesArePausedWhileNotRunning) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    TickingNode* node = TickingNode::create();
    node->schedule(BRIM_SCHEDULE_SELECTOR(TickingNode::tick));
    EXPECT_TRUE(node->isScheduled(BRIM_SCHEDULE_SELECTOR(TickingNode::tick)));
    // The timer is registered but paused, since the node has not entered, so time passing leaves
    // the count at zero.
    for (int i = 0; i < 3; ++i) scheduler->update(0.1f);
    EXPECT_EQ(0, node->ticks);

    node->onEnter();
    // Stepped several times and checked for more than zero, which leaves open whether the very
    // first step already fires the timer.
    for (int i = 0; i < 3; ++i) scheduler->update(0.1f);
    const int ticksWhileRunning = node->ticks;
    EXPECT_GT(ticksWhileRunning, 0);

    // Cleanup removes the timer altogether instead of pausing it, which the last check confirms.
    node->cleanup();
    for (int i = 0; i < 3; ++i) scheduler->update(0.1f);
    EXPECT_EQ(ticksWhileRunning, node->ticks);
    EXPECT_FALSE(node->isScheduled(BRIM_SCHEDULE_SELECTOR(TickingNode::tick)));
}

TEST_F(NodeTreeTest, ReleasedNodeLeavesNoTimerBehind) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Ref* deadAddress = nullptr;  // compared only, never followed
    {
        AutoreleasePool inner;
        TickingNode* node = TickingNode::create();
        // Entered, so that the timers are live; paused ones would stay silent even if they were
        // left behind.
        node->onEnter();
        node->schedule(BRIM_SCHEDULE_SELECTOR(TickingNode::tick));
        // A second kind of schedule beside the selector. isScheduled() below asks about the
        // selector, and the scheduler step that follows covers both.
        node->scheduleUpdate();
        deadAddress = node;
    }  // released without a cleanup
    EXPECT_FALSE(scheduler->isScheduled(BRIM_SCHEDULE_SELECTOR(TickingNode::tick), deadAddress));
    scheduler->update(0.1f);  // must not call into the dead node
}

TEST_F(NodeTreeTest, NullChildIsRefusedWithALogLineAndChangesNothing) {
    struct Case {
        const char* operation;
        std::function<void(Node*)> call;
    };
    // The operation is the name expected in the log line; all four addChild() forms have to report
    // the same one.
    const std::vector<Case> cases = {
        {"addChild", [](Node* parent) { parent->addChild(nullptr); }},
        {"addChild", [](Node* parent) { parent->addChild(nullptr, 3); }},
        {"addChild", [](Node* parent) { parent->addChild(nullptr, 3, 5); }},
        {"addChild", [](Node* parent) { parent->addChild(nullptr, 3, std::string("n")); }},
        {"removeChild", [](Node* parent) { parent->removeChild(nullptr, true); }},
        {"reorderChild", [](Node* parent) { parent->reorderChild(nullptr, 2); }},
    };
    // A scene with a physics world takes its own addChild path.
    test::ScopedFakeWorlds worlds;
    // Made after the fake worlds are in place, as the scene needs a physics world to be created.
    Scene* physicsScene = Scene::createWithPhysics();
    ASSERT_NE(nullptr, physicsScene);
    // The cast gives the list a single element type, and both parents are then called through
    // Node.
    for (Node* parent : {root, static_cast<Node*>(physicsScene)}) {
        Node* kept = named("kept");
        parent->addChild(kept);
        // A running parent would make a new child enter at once, so the null is tried where
        // addChild() has the most to do with its argument.
        parent->onEnter();
        parent->sortAllChildren();
        // reorderChild() renews a child's stamp, so an unchanged stamp shows that the null reorder
        // did not touch the child that is there.
        const int stamp = kept->getOrderOfArrival();
        for (const Case& c : cases) {
            SCOPED_TRACE(parent->getDescription() + " " + c.operation);
            // Opened after the valid child was added, so it sees just the refused call and the
            // reads that follow.
            testing::LogCapture log;
            c.call(parent);
            EXPECT_EQ(std::vector<std::string>{"kept"}, namesOf(parent));
            EXPECT_EQ(stamp, kept->getOrderOfArrival());
            EXPECT_EQ((std::vector<std::string>{std::string("Node: ") + c.operation +
                                                " needs a child; nothing changes\n"}),
                      log.take());
        }
        // Balances the onEnter() above, so that the parent is no longer running when the fixture
        // releases it.
        parent->onExit();
    }
}

}  // namespace
}  // namespace brim
