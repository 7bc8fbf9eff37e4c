/*
 * Checks the actions that take effect in a single frame: visibility, placing, removing a node and
 * calling back. Each is run on a node through the fixture, alone or inside a sequence that decides
 * when its turn comes. A frame lasts a quarter of a second and the first one counts as time 0,
 * which is how the tests predict the frame of the effect. The callback tests use a recorder object
 * that logs which function was called and whether it got the expected argument.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/actions/Actions.h"
#include "RunningActions.h"

namespace brim {
namespace {

class InstantActionTest : public test::RunningActions {};

// Every step starts from the visibility the previous one left, so the order of the runs matters:
// hidden, visible, hidden, visible.
TEST_F(InstantActionTest, VisibilityActionsSetToggleAndReverse) {
    run(ToggleVisibility::create());
    frames(1);
    EXPECT_FALSE(node->isVisible());
    run(ToggleVisibility::create());
    frames(1);
    EXPECT_TRUE(node->isVisible()) << "toggled twice";

    run(Show::create()->reverse());
    frames(1);
    EXPECT_FALSE(node->isVisible()) << "a Show reversed hides";
    run(Hide::create()->reverse());
    frames(1);
    EXPECT_TRUE(node->isVisible()) << "a Hide reversed shows";
}

TEST_F(InstantActionTest, HideDelayShowReversedKeepsItsOrder) {
    Sequence* blinkOnce = Sequence::create(Hide::create(), DelayTime::create(1), Show::create(), nullptr);
    Node* reversedNode = Node::create();
    run(blinkOnce);
    // Reversing swaps the order and also each action: Show becomes Hide at the front and Hide
    // becomes Show at the end, so both nodes must look the same throughout.
    run(blinkOnce->reverse(), reversedNode);
    for (int frame = 0; frame < 7; ++frame) {
        frames(1);
        SCOPED_TRACE(frame);
        // Frames 0 to 3 are at 0 to 0.75 s; frame 4 reaches 1 s and runs the Show. The last two
        // frames check that the state stays.
        EXPECT_EQ(node->isVisible(), frame >= 4) << "hidden until the delay is over";
        EXPECT_EQ(reversedNode->isVisible(), node->isVisible());
    }
}

TEST_F(InstantActionTest, PlaceMovesTheNodeWhenItsTurnComes) {
    // The frames fall at 0, 0.25 and 0.5 s, so the third one places the node. The long delay
    // behind it keeps the sequence running, which shows that Place does not wait for the end.
    run(Sequence::create(DelayTime::create(0.5f), Place::create(Vec2(7, 8)), DelayTime::create(10), nullptr));
    frames(2);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
}

TEST_F(InstantActionTest, RemoveSelfKeepsTheNodesOtherActionsOnlyWithoutCleanup) {
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        run(MoveBy::create(10, Vec2(10, 0)), child);
        // The second frame reaches 0.25 s and removes the child. The sequence is then finished, so
        // without cleanup only the ten-second move is left to count.
        run(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(cleanup), nullptr), child);
        frames(2);
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(child), cleanup ? 0 : 1);
        const float x = child->getPositionX();
        frames(1);
        EXPECT_EQ(child->getPositionX() > x, !cleanup) << "the move goes on only without cleanup";
    }
}

// An engine object whose members the call-function actions call back.
class Recorder : public Ref {
public:
    // Each callback appends one word and a space, so the string shows what was called and how
    // often. A wrong argument gives a different word.
    void plain() { calls += "plain "; }
    void withNode(Node* node) { calls += node == expectedNode ? "node " : "other-node "; }
    void withData(Node*, void* data) { calls += data == expectedData ? "data " : "other-data "; }
    void withObject(Ref* object) { calls += object == expectedObject ? "object " : "other-object "; }

    std::string calls;
    // The expected pointers must be set before the callbacks run; left at null, they would match a
    // null argument.
    Node* expectedNode = nullptr;
    // Only the address is compared; the data is never read.
    void* expectedData = nullptr;
    Ref* expectedObject = nullptr;
};

TEST_F(InstantActionTest, CallbackKindsCallTheirFormAndTheirClonesAndReversesDoToo) {
    auto* recorder = new Recorder();
    recorder->autorelease();
    recorder->expectedNode = node;
    int token = 0;
    recorder->expectedData = &token;
    Node* object = Node::create();
    recorder->expectedObject = object;

    struct Case {
        const char* what;
        std::function<CallFunc*()> make;
        std::string calls;  // of one run
    };
    const std::vector<Case> cases = {
        {"selector", [&] { return CallFunc::create(recorder, BRIM_CALLFUNC_SELECTOR(Recorder::plain)); },
         "plain "},
        {"function given a target",
         [&] {
             // With a target set as well, the action must still call the function.
             CallFunc* action = CallFunc::create([&] { recorder->calls += "function "; });
             action->setTargetCallback(recorder);
             return action;
         },
         "function "},
        {"selector without a target", [] { return CallFunc::create(nullptr, BRIM_CALLFUNC_SELECTOR(Recorder::plain)); },
         ""},
        {"node selector",
         [&] { return CallFuncN::create(recorder, BRIM_CALLFUNCN_SELECTOR(Recorder::withNode)); }, "node "},
        {"node function", [&] { return CallFuncN::create([&](Node* n) { recorder->withNode(n); }); }, "node "},
        {"data selector",
         [&] { return __CCCallFuncND::create(recorder, BRIM_CALLFUNCND_SELECTOR(Recorder::withData), &token); },
         "data "},
        {"object selector",
         [&] { return __CCCallFuncO::create(recorder, BRIM_CALLFUNCO_SELECTOR(Recorder::withObject), object); },
         "object "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->calls.clear();
        CallFunc* action = c.make();
        // All three run in the same frame on one node, so the expected text is one run's text
        // three times, such as "plain plain plain ". For the missing target it stays empty.
        run(action->clone());
        run(action->reverse());
        run(action);
        frames(1);
        EXPECT_EQ(recorder->calls, c.calls + c.calls + c.calls);
    }
}

TEST_F(InstantActionTest, CallbackActionsRetainTheirTargetAndObject) {
    auto* recorder = new Recorder();
    auto* object = new Recorder();
    recorder->expectedObject = object;
    {
        // The actions created in this block belong to this pool and go away with it, which lets
        // the counts below drop back.
        AutoreleasePool scope;
        CallFunc* action = __CCCallFuncO::create(recorder, BRIM_CALLFUNCO_SELECTOR(Recorder::withObject), object);
        CallFunc* copy = action->clone();
        // One reference is the test's own, one the action's and one the clone's.
        EXPECT_EQ(recorder->getReferenceCount(), 3u);
        EXPECT_EQ(object->getReferenceCount(), 3u);
        copy->execute();
        EXPECT_EQ(recorder->calls, "object ") << "the clone calls the same target with the same object";
    }
    EXPECT_EQ(recorder->getReferenceCount(), 1u);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    recorder->release();
    object->release();
}

}  // namespace
}  // namespace brim
