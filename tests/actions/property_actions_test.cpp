/*
 * Checks the interval actions that change a node's position, scale, rotation, skew, opacity,
 * colour or visibility. Two tables of factories feed the general tests, which play an action and
 * compare snapshots of nodes: a relative action followed by its reverse must restore the node, and
 * a clone must play like a new action. The remaining tests fix the values of single actions at
 * chosen frames. A default frame lasts a quarter of a second and the first one is at progress 0,
 * so one second takes five frames.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/actions/Actions.h"
#include "RunningActions.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

class PropertyActionTest : public test::RunningActions {
protected:
    /** Runs the action to its end on the target (the fixture's node by default). */
    void runToEnd(Action* action, Node* target = nullptr, float dt = kFrame) {
        Node* on = target ? target : node;
        run(action, on);
        // Waits until the target has no actions left, including earlier ones. The limit of 1000
        // frames keeps an action that never finishes from hanging the test.
        for (int i = 0; i < 1000 && manager->getNumberOfRunningActionsInTarget(on) > 0; ++i) frames(1, dt);
    }
};

// Everything a property action can change, for comparing two nodes.
struct NodeState {
    // Copies the values at construction, so a snapshot taken before a run is not affected by it.
    explicit NodeState(const Node* n)
        : position(n->getPosition()),
          scale(n->getScaleX(), n->getScaleY(), n->getScaleZ()),
          rotation(n->getRotation3D()),
          skew(n->getSkewX(), n->getSkewY()),
          opacity(n->getOpacity()),
          color(n->getColor()),
          visible(n->isVisible()) {}

    // Geometry may differ by a distance below 0.001, since interpolating and going back rounds;
    // opacity, colour and visibility must match exactly. A failed geometry check prints this
    // state's values, not the other's.
    void expectNear(const NodeState& other) const {
        auto near2 = [](const Vec2& a, const Vec2& b) { return a.distance(b) < 1e-3f; };
        auto near3 = [](const Vec3& a, const Vec3& b) { return (a - b).length() < 1e-3f; };
        EXPECT_TRUE(near2(position, other.position)) << position.x << "," << position.y;
        EXPECT_TRUE(near3(scale, other.scale)) << scale.x << "," << scale.y << "," << scale.z;
        EXPECT_TRUE(near3(rotation, other.rotation)) << rotation.x << "," << rotation.y << "," << rotation.z;
        EXPECT_TRUE(near2(skew, other.skew)) << skew.x << "," << skew.y;
        EXPECT_EQ(opacity, other.opacity);
        EXPECT_EQ(color, other.color);
        EXPECT_EQ(visible, other.visible);
    }

    Vec2 position;
    Vec3 scale;
    Vec3 rotation;
    Vec2 skew;
    uint8_t opacity;
    Color3B color;
    bool visible;
};

// A node away from every default, so that absolute actions have work to do.
Node* preparedNode() {
    Node* n = Node::create();
    n->setPosition(5, -3);
    n->setScale(1.5f);
    n->setRotation(30);
    n->setSkewX(10);
    // Lies between 0 and 255, so both a fade in and a fade out have a way to go.
    n->setOpacity(180);
    n->setColor(Color3B(40, 80, 120));
    return n;
}

using Make = std::function<ActionInterval*()>;

// Holds factories instead of actions, because each test needs new actions that have not run. The
// fades and Blink belong here although they take no offset: their reverse also brings back the
// state before the pair.
const std::vector<std::pair<const char*, Make>>& relativeActions() {
    static const std::vector<std::pair<const char*, Make>> actions = {
        {"MoveBy", [] { return MoveBy::create(1, Vec2(30, -20)); }},
        {"JumpBy", [] { return JumpBy::create(1, Vec2(30, 10), 25, 3); }},
        {"BezierBy", [] { return BezierBy::create(1, BezierConfig{Vec2(40, 0), Vec2(10, 30), Vec2(30, -30)}); }},
        {"ScaleBy", [] { return ScaleBy::create(1, 2, 0.5f, 4); }},
        {"RotateBy", [] { return RotateBy::create(1, 45); }},
        {"RotateBy skewed", [] { return RotateBy::create(1, 45, -20); }},
        {"RotateBy 3D", [] { return RotateBy::create(1, Vec3(10, 20, 30)); }},
        {"SkewBy", [] { return SkewBy::create(1, 15, -25); }},
        {"TintBy", [] { return TintBy::create(1, 20, -30, 40); }},
        {"Blink", [] { return Blink::create(1, 3); }},
        {"FadeOut", [] { return FadeOut::create(1); }},
        {"FadeIn", [] { return FadeIn::create(1); }},
    };
    return actions;
}

TEST_F(PropertyActionTest, ARelativeActionFollowedByItsReverseLeavesTheNodeAsItWas) {
    for (const auto& [what, make] : relativeActions()) {
        SCOPED_TRACE(what);
        Node* target = preparedNode();
        const NodeState before(target);
        ActionInterval* action = make();
        // The reverse is made before anything has run, so it cannot have taken a start value from
        // the node yet.
        ActionInterval* back = action->reverse();
        ASSERT_NE(back, nullptr);
        // MoveBy, for example, takes the node from (5, -3) to (35, -23) and back, and ScaleBy
        // takes its x scale from 1.5 to 3 and back.
        runToEnd(Sequence::create(action, back, nullptr), target);
        NodeState(target).expectNear(before);
    }
}

TEST_F(PropertyActionTest, ACloneOfAnActionThatRanPlaysLikeAFreshOne) {
    // A copy, because the absolute actions are appended and the shared table is const.
    std::vector<std::pair<const char*, Make>> actions = relativeActions();
    const std::vector<std::pair<const char*, Make>> absolutes = {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(30, -20)); }},
        {"JumpTo", [] { return JumpTo::create(1, Vec2(30, 10), 25, 3); }},
        {"BezierTo", [] { return BezierTo::create(1, BezierConfig{Vec2(40, 0), Vec2(10, 30), Vec2(30, -30)}); }},
        {"ScaleTo", [] { return ScaleTo::create(1, 2, 0.5f, 4); }},
        {"RotateTo", [] { return RotateTo::create(1, 200, -100); }},
        {"SkewTo", [] { return SkewTo::create(1, 15, -25); }},
        {"FadeTo", [] { return FadeTo::create(1, 20); }},
        {"TintTo", [] { return TintTo::create(1, 200, 100, 0); }},
    };
    actions.insert(actions.end(), absolutes.begin(), absolutes.end());
    for (const auto& [what, make] : actions) {
        SCOPED_TRACE(what);
        ActionInterval* action = make();
        action->setTag(5);
        // That node starts at the defaults, not at the prepared values. A clone that kept the old
        // start would be caught: MoveBy would end at (30, -20) instead of (35, -23).
        runToEnd(action, Node::create());  // a run on another node leaves nothing in the clone

        Node* fresh = preparedNode();
        Node* cloned = preparedNode();
        runToEnd(make(), fresh);
        ActionInterval* copy = action->clone();
        // The tag set above is not carried over to the clone.
        EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
        runToEnd(copy, cloned);
        NodeState(cloned).expectNear(NodeState(fresh));
    }
}

TEST_F(PropertyActionTest, PositionActionsStackWithEachOtherAndWithOutsideMoves) {
    // Each move has to add its own share to the current position. If one overwrote the other, the
    // node would end at (100, 0) or (0, 100).
    run(MoveBy::create(1, Vec2(100, 0)));
    run(MoveBy::create(1, Vec2(0, 100)));
    frames(5);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    Node* pushed = Node::create();
    run(MoveTo::create(1, Vec2(100, 0)), pushed);
    frames(3);
    // After three frames the node is at (50, 0) and is pushed to (50, 10). The move keeps the
    // push, so even MoveTo ends 10 away from its stated target.
    pushed->setPosition(pushed->getPosition() + Vec2(0, 10));
    frames(2);
    EXPECT_EQ(pushed->getPosition(), Vec2(100, 10));
}

TEST_F(PropertyActionTest, JumpsAreParabolasThatShareTheTime) {
    run(JumpBy::create(1, Vec2(100, 0), 50, 2));
    // Two jumps share one second, so each lasts 0.5 s: the peaks of 50 fall at 0.25 and 0.75 s,
    // the landings at 0.5 and 1 s, while x grows evenly.
    const std::vector<Vec2> expected = {{0, 0}, {25, 50}, {50, 0}, {75, 50}, {100, 0}};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        frames(1);
        EXPECT_EQ(node->getPosition(), expected[frame]) << "frame " << frame;
    }

    // A jump to a place jumps there on every start, in place once it is there.
    Node* jumper = Node::create();
    // The offset must be worked out anew on each start. Reusing the first one of 100 would bring x
    // to 200 after the second repetition.
    Repeat* repeated = Repeat::create(JumpTo::create(1, Vec2(100, 0), 20, 1), 3);
    run(repeated, jumper);
    for (int repetition = 0; repetition < 3; ++repetition) {
        // Only the first repetition spends a frame on progress 0; the later ones follow on without
        // a pause and take four.
        frames(repetition == 0 ? 5 : 4);
        EXPECT_NEAR(jumper->getPositionX(), 100, 1e-3) << "repetition " << repetition;
        EXPECT_NEAR(jumper->getPositionY(), 0, 1e-3) << "repetition " << repetition;
    }
}

TEST_F(PropertyActionTest, BezierCurvesEndExactlyOnTheirEnd) {
    // Fractions that binary floats cannot hold exactly, so rounding on the way could show at the
    // end.
    node->setPosition(3.3f, 7.7f);
    const BezierConfig curve{Vec2(10.1f, 20.2f), Vec2(5, 50), Vec2(7, -30)};
    runToEnd(BezierBy::create(1, curve));
    EXPECT_EQ(node->getPosition(), Vec2(3.3f, 7.7f) + curve.endPosition);

    runToEnd(BezierTo::create(1, curve));
    EXPECT_EQ(node->getPosition(), curve.endPosition);
}

TEST_F(PropertyActionTest, AbsoluteAnglesTurnTheShortWayFromAReducedStart) {
    struct Case {
        const char* what;
        std::function<void(Node*)> prepare;
        std::function<ActionInterval*()> make;
        std::function<float(Node*)> read;
        float first;  // after the first frame
        float end;
    };
    // The angle is read as stored, not reduced, which reveals the direction of the turn. From 350
    // to 10 the short way is +20, so it ends at 370. A start of 720 is reduced to 0, and 270 is
    // then reached as -90. Skew X of 200 becomes 20, but skew Y stays 200 and goes up by 160 to
    // 360.
    const std::vector<Case> cases = {
        {"rotation from 350 to 10", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](Node* n) { return n->getRotation(); }, 350, 370},
        {"rotation from 720 to 270", [](Node* n) { n->setRotation(720); }, [] { return RotateTo::create(1, 270); },
         [](Node* n) { return n->getRotation(); }, 0, -90},
        {"skew X is reduced by 180", [](Node* n) { n->setSkewX(200); }, [] { return SkewTo::create(1, 0, 0); },
         [](Node* n) { return n->getSkewX(); }, 20, 0},
        {"skew Y is reduced by 360", [](Node* n) { n->setSkewY(200); }, [] { return SkewTo::create(1, 0, 0); },
         [](Node* n) { return n->getSkewY(); }, 200, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* target = Node::create();
        c.prepare(target);
        run(c.make(), target);
        frames(1);
        // Progress 0 already writes the reduced start to the node, before any turning.
        EXPECT_FLOAT_EQ(c.read(target), c.first);
        frames(4);
        EXPECT_FLOAT_EQ(c.read(target), c.end);
    }
}

TEST_F(PropertyActionTest, ScaleByMultipliesAndItsReverseDivides) {
    node->setScale(3);
    ScaleBy* doubling = ScaleBy::create(1, 2);
    runToEnd(doubling);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6);
    EXPECT_FLOAT_EQ(node->getScaleY(), 6);
    // The reverse scales by 1/2 from where it starts, so 6 becomes 3 again.
    runToEnd(doubling->reverse());
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
}

TEST_F(PropertyActionTest, BlinkShowsTheSecondHalfOfEachSliceAndRestoresTheStart) {
    // Five blinks in one second give slices of 0.2 s, hidden for the first 0.1 s. Frame 4 is at
    // 0.26 s, which is 0.06 into its slice and hidden; frame 5 at 0.325 s is 0.125 in and shown.
    // The last of the 16 frames is at 0.975 s, so the end is not reached.
    run(Blink::create(1, 5));
    // Frames of 0.065 s never land near a slice edge (multiples of 0.1 s).
    const std::string expected = "--##-##-##-##-##";
    std::string seen;
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        frames(1, 0.065f);
        seen += node->isVisible() ? '#' : '-';
    }
    EXPECT_EQ(seen, expected);

    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        Node* target = Node::create();
        target->setVisible(visible);
        // The last frame before the end is at 0.9 s, 0.15 into a slice of 0.25, where the node is
        // shown. A node that began hidden must therefore be hidden again by the end of the action.
        runToEnd(Blink::create(1, 4), target, 0.3f);
        EXPECT_EQ(target->isVisible(), visible);
    }
}

TEST_F(PropertyActionTest, FadesReachTheirEndAndAReversedFadeReturnsToItsPairsStart) {
    node->setOpacity(100);
    runToEnd(FadeIn::create(1));
    EXPECT_EQ(node->getOpacity(), 255);

    node->setOpacity(200);
    FadeOut* out = FadeOut::create(1);
    // The opacity of 200 is known only once the fade out starts, so the reverse has to look it up
    // from its partner later.
    run(Sequence::create(out, out->reverse(), nullptr));
    frames(5);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(4);
    EXPECT_EQ(node->getOpacity(), 200);
}

TEST_F(PropertyActionTest, AReversedFadeHoldsTheFadeWhoseStartItReturnsTo) {
    FadeIn* in = nullptr;
    FadeTo* back = nullptr;
    {
        // Releases its references at the end of the block, leaving just those taken by retain and
        // by the reversed fade.
        AutoreleasePool scope;
        in = FadeIn::create(1);
        in->retain();
        back = in->reverse();
        EXPECT_EQ(in->getReferenceCount(), 3u) << "the pool, this test and the reversed fade";
        back->retain();
    }
    EXPECT_EQ(in->getReferenceCount(), 2u);
    // This was the last reference to the reversed fade, so it is destroyed and lets go of the fade
    // in.
    back->release();
    EXPECT_EQ(in->getReferenceCount(), 1u);
    in->release();
}

TEST_F(PropertyActionTest, TintsInterpolateEachChannelAndTintByWrapsToEightBits) {
    node->setColor(Color3B(5, 100, 200));
    // Red gives 5 - 10 = -5, which wraps to 251, and blue gives 200 + 100 = 300, which wraps to
    // 44.
    TintBy* tint = TintBy::create(1, -10, 0, 100);
    runToEnd(tint);
    EXPECT_EQ(node->getColor(), Color3B(251, 100, 44));

    node->setColor(Color3B(5, 100, 200));
    runToEnd(tint->clone());
    EXPECT_EQ(node->getColor(), Color3B(251, 100, 44)) << "the clone tints by the same deltas";

    node->setColor(Color3B(5, 100, 200));
    run(TintTo::create(1, 15, 0, 100));
    // The third frame is at progress 0.5, so red is half-way from 5 to 15, green from 100 to 0 and
    // blue from 200 to 100.
    frames(3);
    EXPECT_EQ(node->getColor(), Color3B(10, 50, 150)) << "half-way";
}

// A Bezier ease with large control values hands its action times like 1e17:
// a colour or opacity no int holds gives the byte 0, as a value past the
// byte's range does, rather than an undefined conversion.
TEST_F(PropertyActionTest, EasedTimesFarOutsideZeroToOneGiveTheByteZero) {
    struct Case {
        const char* name;
        std::function<ActionInterval*()> make;
        Color3B color;
        uint8_t opacity;
    };
    // A tint leaves the opacity at 255 and a fade leaves the colour black, so each row also checks
    // the property its action does not own.
    const Case cases[] = {
        {"TintTo", [] { return TintTo::create(1, 255, 255, 255); }, Color3B(0, 0, 0), 255},
        {"TintBy", [] { return TintBy::create(1, 255, 255, 255); }, Color3B(0, 0, 0), 255},
        {"FadeTo", [] { return FadeTo::create(1, 0); }, Color3B(0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both signs are tried, so the value leaves the byte's range upwards and downwards.
        for (const float bend : {1e17f, -1e17f}) {
            node->setColor(Color3B(0, 0, 0));
            node->setOpacity(255);
            EaseBezierAction* ease = EaseBezierAction::create(c.make());
            ease->setBezierParamer(0, bend, bend, 1);
            run(ease);
            // The first frame hands over the curve's start of 0; the second, at 0.25, is the one
            // that brings the huge value.
            frames(2);
            EXPECT_EQ(node->getColor(), c.color) << bend;
            EXPECT_EQ(node->getOpacity(), c.opacity) << bend;
            // The ease is unfinished after two frames and would keep writing to the same node
            // during the next round.
            manager->removeAllActions();
        }
    }
}

TEST_F(PropertyActionTest, NegativeCountsAreRefusedWithALogLine) {
    testing::LogCapture log;
    EXPECT_EQ(JumpBy::create(1, Vec2(1, 1), 10, -1), nullptr);
    EXPECT_EQ(JumpTo::create(1, Vec2(1, 1), 10, -2), nullptr);
    EXPECT_EQ(Blink::create(1, -3), nullptr);
    // The log is read once, so it holds the lines of all three refusals.
    EXPECT_EQ(log.take().size(), 3u);
    // Zero is the limit that is still accepted.
    EXPECT_NE(JumpBy::create(1, Vec2(1, 1), 10, 0), nullptr);
    EXPECT_NE(Blink::create(1, 0), nullptr);
}

}  // namespace
}  // namespace brim
