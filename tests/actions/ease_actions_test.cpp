/*
 * Checks the ease actions, which wrap an interval action and hand it a progress bent by a curve. A
 * table pairs each kind with the tween function it must apply and the type its reverse must have;
 * the first and last tests walk that table, while the others pin down parameters, duration and
 * ownership. Probe actions record the progress they receive, and real moves show the effect on the
 * node. A frame lasts a quarter of a second and the first one after a start gives progress 0, so a
 * one-second action needs five frames.
 */
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "2d/TweenFunction.h"
#include "2d/actions/Actions.h"
#include "ProbeAction.h"
#include "RunningActions.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

using test::ProbeAction;

class EaseActionTest : public test::RunningActions {};

using Wrap = std::function<ActionEase*(ActionInterval*)>;

// One row of the table. The wrap and the curve must use the same parameters, such as rate 3 or
// period 0.4, because their results are compared for equality.
struct EaseKind {
    const char* name;
    Wrap wrap;
    std::function<float(float)> curve;
    // A reference is enough, since type_info objects live until the program ends.
    const std::type_info& reversedKind;
};

// Every kind with its curve and the kind its reverse must be.
const std::vector<EaseKind>& easeKinds() {
    namespace tf = tweenfunc;
    // Built on the first call and reused afterwards. A create that needs a rate, a period or
    // control values is wrapped in a lambda that supplies them. The reversed type is not always
    // the opposite one: exponential, sine, elastic, bounce and back kinds swap In and Out, while
    // the rate kinds and those from quadratic to cubic keep their own type.
    static const std::vector<EaseKind> kinds = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 3); }, [](float t) { return tf::easeIn(t, 3); },
         typeid(EaseIn)},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 3); },
         [](float t) { return tf::easeOut(t, 3); }, typeid(EaseOut)},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3); },
         [](float t) { return tf::easeInOut(t, 3); }, typeid(EaseInOut)},
        {"EaseExponentialIn", EaseExponentialIn::create, tf::expoEaseIn, typeid(EaseExponentialOut)},
        {"EaseExponentialOut", EaseExponentialOut::create, tf::expoEaseOut, typeid(EaseExponentialIn)},
        {"EaseExponentialInOut", EaseExponentialInOut::create, tf::expoEaseInOut, typeid(EaseExponentialInOut)},
        {"EaseSineIn", EaseSineIn::create, tf::sineEaseIn, typeid(EaseSineOut)},
        {"EaseSineOut", EaseSineOut::create, tf::sineEaseOut, typeid(EaseSineIn)},
        {"EaseSineInOut", EaseSineInOut::create, tf::sineEaseInOut, typeid(EaseSineInOut)},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.4f); },
         [](float t) { return tf::elasticEaseIn(t, 0.4f); }, typeid(EaseElasticOut)},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.4f); },
         [](float t) { return tf::elasticEaseOut(t, 0.4f); }, typeid(EaseElasticIn)},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.4f); },
         [](float t) { return tf::elasticEaseInOut(t, 0.4f); }, typeid(EaseElasticInOut)},
        {"EaseBounceIn", EaseBounceIn::create, tf::bounceEaseIn, typeid(EaseBounceOut)},
        {"EaseBounceOut", EaseBounceOut::create, tf::bounceEaseOut, typeid(EaseBounceIn)},
        {"EaseBounceInOut", EaseBounceInOut::create, tf::bounceEaseInOut, typeid(EaseBounceInOut)},
        {"EaseBackIn", EaseBackIn::create, tf::backEaseIn, typeid(EaseBackOut)},
        {"EaseBackOut", EaseBackOut::create, tf::backEaseOut, typeid(EaseBackIn)},
        {"EaseBackInOut", EaseBackInOut::create, tf::backEaseInOut, typeid(EaseBackInOut)},
        {"EaseBezierAction",
         [](ActionInterval* a) {
             EaseBezierAction* ease = EaseBezierAction::create(a);
             // Without these values the ease would follow the straight line and miss the curve of
             // this row.
             ease->setBezierParamer(0, 0.5f, 0.8f, 1);
             return ease;
         },
         [](float t) { return tf::bezierAt(0, 0.5f, 0.8f, 1, t); }, typeid(EaseBezierAction)},
        {"EaseQuadraticActionIn", EaseQuadraticActionIn::create, tf::quadraticIn, typeid(EaseQuadraticActionIn)},
        {"EaseQuadraticActionOut", EaseQuadraticActionOut::create, tf::quadraticOut, typeid(EaseQuadraticActionOut)},
        {"EaseQuadraticActionInOut", EaseQuadraticActionInOut::create, tf::quadraticInOut,
         typeid(EaseQuadraticActionInOut)},
        {"EaseQuarticActionIn", EaseQuarticActionIn::create, tf::quartEaseIn, typeid(EaseQuarticActionIn)},
        {"EaseQuarticActionOut", EaseQuarticActionOut::create, tf::quartEaseOut, typeid(EaseQuarticActionOut)},
        {"EaseQuarticActionInOut", EaseQuarticActionInOut::create, tf::quartEaseInOut,
         typeid(EaseQuarticActionInOut)},
        {"EaseQuinticActionIn", EaseQuinticActionIn::create, tf::quintEaseIn, typeid(EaseQuinticActionIn)},
        {"EaseQuinticActionOut", EaseQuinticActionOut::create, tf::quintEaseOut, typeid(EaseQuinticActionOut)},
        {"EaseQuinticActionInOut", EaseQuinticActionInOut::create, tf::quintEaseInOut,
         typeid(EaseQuinticActionInOut)},
        {"EaseCircleActionIn", EaseCircleActionIn::create, tf::circEaseIn, typeid(EaseCircleActionIn)},
        {"EaseCircleActionOut", EaseCircleActionOut::create, tf::circEaseOut, typeid(EaseCircleActionOut)},
        {"EaseCircleActionInOut", EaseCircleActionInOut::create, tf::circEaseInOut, typeid(EaseCircleActionInOut)},
        {"EaseCubicActionIn", EaseCubicActionIn::create, tf::cubicEaseIn, typeid(EaseCubicActionIn)},
        {"EaseCubicActionOut", EaseCubicActionOut::create, tf::cubicEaseOut, typeid(EaseCubicActionOut)},
        {"EaseCubicActionInOut", EaseCubicActionInOut::create, tf::cubicEaseInOut, typeid(EaseCubicActionInOut)},
    };
    return kinds;
}

// Plays each ease over a probe to its end, then inspects its reverse and its clone. The rows can
// share one node because an ease has finished before the next one starts.
TEST_F(EaseActionTest, EveryKindHandsItsCurveToTheInnerActionAndReversesIntoItsPartner) {
    for (const EaseKind& kind : easeKinds()) {
        SCOPED_TRACE(kind.name);
        ProbeAction* probe = ProbeAction::create(1);
        ActionEase* ease = run(kind.wrap(probe));
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getInnerAction(), probe);
        frames(5);  // progress 0, 0.25, 0.5, 0.75, 1
        // These steps are exact binary fractions, so the floats below can be compared with
        // EXPECT_EQ: the probe must receive the very value the tween function returns, for
        // instance easeIn(0.5, 3) at index 2.
        const std::vector<float> progress = {0, 0.25f, 0.5f, 0.75f, 1};
        // A wrong count ends the test here, because the loop indexes updates by the length of
        // progress.
        ASSERT_EQ(probe->updates.size(), progress.size());
        for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(probe->updates[i], kind.curve(progress[i]));
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u);

        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        // On a dereferenced polymorphic pointer typeid gives the dynamic type, not ActionEase. It
        // would throw on null, hence the assertion before it.
        EXPECT_EQ(typeid(*reversed), kind.reversedKind);
        EXPECT_NE(reversed->getInnerAction(), probe) << "the reverse must own the reversed inner action";
        ActionEase* copy = ease->clone();
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        EXPECT_NE(copy->getInnerAction(), probe);
    }
}

TEST_F(EaseActionTest, EaseInSlowsAMoveAndReversesWithTheInverseRate) {
    // Rate 2 squares the progress: the third frame is at 0.5, so the move receives 0.25 and x is
    // 25. At progress 1 the curve gives 1 and x is 100.
    EaseIn* ease = run(EaseIn::create(MoveBy::create(1, Vec2(100, 0)), 2));
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);

    // A reversed EaseIn stays an EaseIn with the rate 1 / 2 = 0.5, whereas EaseInOut keeps its
    // rate of 2.
    auto* reversed = dynamic_cast<EaseIn*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getRate(), 0.5f);
    EXPECT_EQ(dynamic_cast<EaseInOut*>(EaseInOut::create(MoveBy::create(1, Vec2()), 2)->reverse())->getRate(), 2);
}

TEST_F(EaseActionTest, CurveParametersDefaultsAndReversedBezierValues) {
    EXPECT_EQ(EaseElasticIn::create(MoveBy::create(1, Vec2()))->getPeriod(), 0.3f);
    EXPECT_EQ(EaseElasticInOut::create(MoveBy::create(1, Vec2()))->getPeriod(), 0.3f);
    // The reverse of an Out is an In, so the cast goes to the base that has the period. The 0.7
    // must carry over instead of falling back to the default 0.3.
    EXPECT_EQ(dynamic_cast<EaseElastic*>(EaseElasticOut::create(MoveBy::create(1, Vec2()), 0.7f)->reverse())
                  ->getPeriod(),
              0.7f);

    // The Bezier curve is read back through what it hands a probe at 0.25.
    auto handedAtQuarter = [this](ActionEase* ease) {
        // The cast holds only for an ease around a probe, which is also what the reverse and the
        // clone of such an ease contain.
        auto* probe = static_cast<ProbeAction*>(ease->getInnerAction());
        // The previous call stopped after two of five frames, so its ease is still on the node.
        manager->removeAllActions();
        run(ease);
        frames(2);
        return probe->updates.back();
    };
    EaseBezierAction* bezier = EaseBezierAction::create(ProbeAction::create(1));
    EXPECT_FLOAT_EQ(handedAtQuarter(bezier), 0.25f) << "before setBezierParamer the curve is the straight line";
    bezier->setBezierParamer(0, 0.5f, 0.8f, 1);
    // Reversing keeps the four control values but puts them in the opposite order; the clone below
    // keeps the order.
    EXPECT_EQ(handedAtQuarter(bezier->reverse()), tweenfunc::bezierAt(1, 0.8f, 0.5f, 0, 0.25f));
    EXPECT_EQ(handedAtQuarter(bezier->clone()), tweenfunc::bezierAt(0, 0.5f, 0.8f, 1, 0.25f));
}

TEST_F(EaseActionTest, ExponentialInStopsAThousandthShortOfTheEnd) {
    run(EaseExponentialIn::create(MoveBy::create(1, Vec2(100, 0))));
    frames(5);
    // This curve gives 0.999 at progress 1, so the move ends at 99.9. The tolerance is far smaller
    // than the missing 0.1, so landing on 100 would fail.
    EXPECT_NEAR(node->getPositionX(), 99.9f, 1e-4f);
}

TEST_F(EaseActionTest, RunsByItsOwnClockAndStopsBothActions) {
    ProbeAction* probe = ProbeAction::create(1);
    EaseSineIn* ease = run(EaseSineIn::create(probe));
    // Lengthens the probe after it was wrapped. An ease that read the inner duration live would
    // still be running after five frames.
    probe->setDuration(10);
    frames(5);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0u) << "the ease's duration was fixed at creation";

    // Two seconds long, so that it is still running after one frame when stop is called on the
    // ease directly.
    ProbeAction* other = ProbeAction::create(2);
    EaseSineIn* running = run(EaseSineIn::create(other));
    frames(1);
    EXPECT_EQ(other->getTarget(), node);
    running->stop();
    EXPECT_EQ(running->getTarget(), nullptr);
    EXPECT_EQ(other->getTarget(), nullptr);
    EXPECT_EQ(other->stops, 1);
    (void)ease;
}

TEST_F(EaseActionTest, CloneWrapsItsOwnCopyOfTheInnerAction) {
    EaseCubicActionOut* ease = EaseCubicActionOut::create(MoveBy::create(1, Vec2(40, 0)));
    EaseCubicActionOut* copy = ease->clone();
    // Changing the copy's inner action must not reach the original, whose inner duration stays 1.
    // The copy itself still finishes in five frames, as its own duration was set before this
    // change.
    static_cast<MoveBy*>(copy->getInnerAction())->setDuration(9);
    EXPECT_FLOAT_EQ(ease->getInnerAction()->getDuration(), 1);
    run(copy);
    frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
}

TEST_F(EaseActionTest, NullInnerActionsAndUnreversibleOnesGiveNull) {
    testing::LogCapture log;
    const std::vector<std::pair<const char*, std::function<Action*()>>> creators = {
        {"EaseIn", [] { return EaseIn::create(nullptr, 2); }},
        {"EaseElasticOut", [] { return EaseElasticOut::create(nullptr); }},
        {"EaseBounceIn", [] { return EaseBounceIn::create(nullptr); }},
        {"EaseBezierAction", [] { return EaseBezierAction::create(nullptr); }},
        {"EaseCubicActionIn", [] { return EaseCubicActionIn::create(nullptr); }},
    };
    for (const auto& [what, create] : creators) {
        SCOPED_TRACE(what);
        EXPECT_EQ(create(), nullptr);
        // Taking the log also empties it, so each refused creation must account for exactly one
        // line.
        EXPECT_EQ(log.take().size(), 1u);
    }
    // ScaleTo has no reverse: the ease wraps nothing instead of a null action.
    for (const EaseKind& kind : easeKinds()) {
        SCOPED_TRACE(kind.name);
        // Here the creation succeeds, and the null comes from the reverse.
        EXPECT_EQ(kind.wrap(ScaleTo::create(1, 2))->reverse(), nullptr);
    }
}

}  // namespace
}  // namespace brim
