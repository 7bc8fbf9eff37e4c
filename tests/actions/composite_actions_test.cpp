/*
 * Checks the actions that contain other actions: sequences, spawns, repeats, time reversal and
 * forced targets. Probes and callbacks write to one event list, so a test can compare the exact
 * order of starts, updates, stops and calls across several parts; others count frames or runs, or
 * read positions. A wrapper receives progress for its whole length and has to turn it into
 * progress for its parts, also when one frame crosses the boundary between two of them. The last
 * tests cover refused null arguments and actions without a reverse.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/actions/Actions.h"
#include "ProbeAction.h"
#include "RunningActions.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

using test::ProbeAction;
using test::ProbeInstant;

class CompositeActionTest : public test::RunningActions {
protected:
    ProbeAction* probe(const std::string& name, float duration = 1.0f) {
        ProbeAction* action = ProbeAction::create(duration, name);
        action->events = &events;
        return action;
    }
    CallFunc* callback(const std::string& name) {
        // The name is copied into the lambda, as the parameter is gone by the time the callback
        // runs.
        return CallFunc::create([this, name] { events.push_back(name); });
    }
    /** Steps until the target has no actions left; answers the frames it took. */
    int framesToEnd(Node* target, float dt = kFrame, int limit = 1000) {
        int count = 0;
        // The first frame only sets the clock to 0, so a length of 2 s at 0.25 s takes 8 + 1 = 9
        // frames. The limit ends the loop for an action that does not finish.
        while (manager->getNumberOfRunningActionsInTarget(target) > 0 && count < limit) {
            frames(1, dt);
            ++count;
        }
        return count;
    }

    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(CompositeActionTest, SequenceRunsAnInstantPartWhereTheOtherPartEnds) {
    run(Sequence::create(probe("move"), callback("callback"), nullptr));
    frames(4);
    EXPECT_EQ(events.back(), "move update 0.75") << "no callback before the move's time is over";
    frames(1);
    EXPECT_EQ(events, (Events{"move start", "move update 0", "move update 0.25", "move update 0.5",
                              "move update 0.75", "move update 1", "move stop", "callback"}));

    events.clear();
    // With an instant first the split lies at 0, so the first frame already passes it and goes on
    // into the move.
    run(Sequence::create(callback("callback"), probe("move"), nullptr));
    frames(1);
    EXPECT_EQ(events, (Events{"callback", "move start", "move update 0"}));
}

TEST_F(CompositeActionTest, NestedSequenceReachedPastItsSplitCompletesItsFirstPartFirst) {
    run(Sequence::create(probe("a"), Sequence::create(probe("b"), probe("c"), nullptr), nullptr));
    frames(1);
    events.clear();
    // The outer split is at 1/3, so the inner sequence gets (5/6 - 1/3) / (2/3) = 3/4, and past
    // its own split at 1/2 that is (3/4 - 1/2) / (1/2) = 1/2 for c. Both a and b are passed over
    // in this one frame but must still be brought to 1 and stopped, or a skipped move would leave
    // its node short.
    frames(1, 2.5f);  // from 0 to 5/6 of the way: half-way into c
    EXPECT_EQ(events, (Events{"a update 1", "a stop", "b start", "b update 1", "b stop", "c start",
                              "c update 0.5"}));
}

TEST_F(CompositeActionTest, ListsFoldIntoPairs) {
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*()> make;
        float duration;  // -1: null expected
    };
    // Null ends a variadic list, so a null first entry means an empty list, which gives null just
    // as an empty vector does.
    const std::vector<Case> cases = {
        {"a list of three plays them in turn",
         [] { return Sequence::create(DelayTime::create(1), DelayTime::create(2), DelayTime::create(3), nullptr); },
         6.0f},
        {"a list of one", [] { return Sequence::create(DelayTime::create(2), nullptr); }, 2.0f},
        {"an empty vector", [] { return Sequence::create(Vector<FiniteTimeAction*>{}); }, -1.0f},
        {"a spawn lasts as long as its longest part",
         [] {
             Vector<FiniteTimeAction*> parts;
             parts.pushBack(DelayTime::create(1));
             parts.pushBack(DelayTime::create(3));
             parts.pushBack(DelayTime::create(2));
             return Spawn::create(parts);
         },
         3.0f},
        {"a list without a first action", [] { return Sequence::create(nullptr, nullptr); }, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FiniteTimeAction* action = c.make();
        if (c.duration < 0) {
            EXPECT_EQ(action, nullptr);
        } else {
            ASSERT_NE(action, nullptr);
            EXPECT_FLOAT_EQ(action->getDuration(), c.duration);
        }
    }

    // A single action is still wrapped in a sequence, and whatever fills the other half must add
    // no time: 2 s stays 2 s, which is 9 frames.
    Vector<FiniteTimeAction*> one;
    one.pushBack(MoveBy::create(2, Vec2(10, 0)));
    Sequence* single = Sequence::create(one);
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 2.0f);
    run(single);
    EXPECT_EQ(framesToEnd(node), 9);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
}

TEST_F(CompositeActionTest, SpawnPadsTheShorterPartWithADelay) {
    ProbeAction* shorter = probe("short", 1.0f);
    ProbeAction* longer = probe("long", 3.0f);
    // The missing 3 - 1 = 2 s are appended as a delay, which makes the shorter part a sequence of
    // its own with its split at 1/3.
    Spawn* spawn = Spawn::createWithTwoActions(shorter, longer);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    auto* padded = dynamic_cast<Sequence*>(spawn->getFirstAction());
    ASSERT_NE(padded, nullptr);
    auto* delay = dynamic_cast<DelayTime*>(padded->getSecondAction());
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->getDuration(), 2.0f);

    run(spawn);
    EXPECT_EQ(framesToEnd(node), 13);  // 3 s of 0.25 s frames after the first
    EXPECT_EQ(shorter->updates.back(), 1.0f);
    EXPECT_EQ(shorter->stops, 1) << "the shorter part ends when its own time is over";
    EXPECT_EQ(longer->updates.back(), 1.0f);
}

TEST_F(CompositeActionTest, RepeatPlaysEveryRepetitionInFullAndRestartsBetweenThem) {
    ProbeAction* inner = probe("inner");
    run(Repeat::create(inner, 3));
    // 3 s at 0.375 s is 8 frames, plus the first.
    EXPECT_EQ(framesToEnd(node, 0.375f), 9);

    // The boundaries at 1 s and 2 s fall inside the frames that end at
    // 1.125 s and 2.25 s: those complete one repetition and carry on 0.125 s
    // and 0.25 s into the next.
    const std::vector<float> expected = {0, 0.375f, 0.75f, 1, 0.125f, 0.5f, 0.875f, 1, 0.25f, 0.625f, 1};
    ASSERT_EQ(inner->updates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(inner->updates[i], expected[i], 1e-5f) << "update " << i;
    }
    // Three, not four: reaching the end must not begin another repetition.
    EXPECT_EQ(inner->starts, 3);
    for (std::size_t i = 1; i < events.size(); ++i) {
        // Two stops in a row are let through, so only the first stop after another event is
        // checked.
        if (events[i] == "inner stop" && events[i - 1] != "inner stop") {
            EXPECT_EQ(events[i - 1], "inner update 1") << "a repetition ends with its end";
        }
    }
}

TEST_F(CompositeActionTest, RepeatOfARelativeMoveEndsAfterExactlyItsRepetitions) {
    // Three shares of 0.1 / 0.3 sum to just below 1 in floats: the last
    // repetition must not be restarted and replayed at the end.
    run(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    framesToEnd(node, 0.05f);
    // A replayed repetition would leave the node at 40.
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(CompositeActionTest, RepeatOfAnInstantPerformsItOneTimeFewer) {
    struct Case {
        unsigned int times;
        int performed;
    };
    // Times 3 gives 2 runs and times 1 gives none; the clone and the reverse must keep to the same
    // count as the original.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3, 2}}) {
        int runs = 0;
        Repeat* repeat = Repeat::create(ProbeInstant::create(&runs), c.times);
        const std::vector<std::pair<const char*, Repeat*>> forms = {
            {"original", repeat}, {"clone", repeat->clone()}, {"reverse", repeat->reverse()}};
        for (const auto& [form, action] : forms) {
            SCOPED_TRACE(std::string(form) + " of times " + std::to_string(c.times));
            // The clone and the reverse add to the same counter, so it is set back before each
            // form.
            runs = 0;
            run(action);
            framesToEnd(node);
            EXPECT_EQ(runs, c.performed);
        }
    }
}

TEST_F(CompositeActionTest, SpawnOfTwoInstantsRunsEachTwiceButAPaddedInstantOnce) {
    int first = 0;
    int second = 0;
    // Both parts are equally long, so neither is padded, and the instants run on the first update
    // as well as on the last.
    run(Spawn::create(ProbeInstant::create(&first), ProbeInstant::create(&second), nullptr));
    framesToEnd(node);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);

    int padded = 0;
    // The delay makes the instant the shorter part, so it is wrapped in a sequence, which performs
    // it a single time.
    run(Spawn::create(ProbeInstant::create(&padded), DelayTime::create(1), nullptr));
    framesToEnd(node);
    EXPECT_EQ(padded, 1);
}

TEST_F(CompositeActionTest, RepeatForeverNeverEndsAndCarriesOvershootIntoTheNextPass) {
    struct Case {
        const char* what;
        float dt;
        std::vector<float> updates;
    };
    // With 0.7 s frames the third ends at 1.4 s: the pass is completed with 1, restarted with 0
    // and carried on to 0.4. With 2.5 s frames the second ends 1.5 s past the first pass; the
    // whole pass within that overshoot is dropped and only the remaining 0.5 is played.
    const std::vector<Case> cases = {
        {"a frame past the end", 0.7f, {0, 0.7f, 1, 0, 0.4f, 1, 0, 0.1f}},
        {"a frame longer than two passes", 2.5f, {0, 1, 0, 0.5f, 1, 0, 0, 1, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeAction* inner = probe("inner");
        RepeatForever* forever = run(RepeatForever::create(inner));
        frames(4, c.dt);
        EXPECT_FALSE(forever->isDone());
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
        ASSERT_EQ(inner->updates.size(), c.updates.size());
        for (std::size_t i = 0; i < c.updates.size(); ++i) {
            EXPECT_NEAR(inner->updates[i], c.updates[i], 1e-5f) << "update " << i;
        }
        // The action does not end by itself and would run alongside the one of the next case.
        manager->removeAllActionsFromTarget(node);
    }
}

TEST_F(CompositeActionTest, ReverseTimePlaysACopyBackwards) {
    MoveBy* move = MoveBy::create(1, Vec2(10, 0));
    run(ReverseTime::create(move));
    // Progress t reaches the copy as 1 - t, so this frame updates it with 1.
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0)) << "the first frame puts the copy at its end";
    framesToEnd(node);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(move->getTarget(), nullptr) << "the action given is not the one played";

    run(ReverseTime::create(move)->reverse());
    framesToEnd(node);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0)) << "a reversed reversal plays forwards";
}

TEST_F(CompositeActionTest, TargetedActionRunsOnItsForcedNodeAndKeepsItsTargetAfterStop) {
    Node* other = Node::create();
    TargetedAction* targeted = TargetedAction::create(other, MoveBy::create(1, Vec2(10, 0)));
    // The manager lets go of a finished action, so a reference is needed for the checks that
    // follow.
    targeted->retain();
    run(targeted);
    framesToEnd(node);
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0);
    // Unlike Speed, whose target is null after a stop, this wrapper keeps it.
    EXPECT_EQ(targeted->getTarget(), node);
    targeted->setForcedTarget(nullptr);
    EXPECT_EQ(targeted->getForcedTarget(), other) << "a null forced target is refused";
    targeted->release();
}

TEST_F(CompositeActionTest, CreatorsRefuseAMissingActionOrNodeWithALogLine) {
    ActionInterval* move = MoveBy::create(1, Vec2(1, 1));
    const std::vector<std::pair<const char*, std::function<Action*()>>> creators = {
        {"Sequence first", [&] { return Sequence::createWithTwoActions(nullptr, move); }},
        {"Sequence second", [&] { return Sequence::createWithTwoActions(move, nullptr); }},
        {"Spawn first", [&] { return Spawn::createWithTwoActions(nullptr, move); }},
        {"Spawn second", [&] { return Spawn::createWithTwoActions(move, nullptr); }},
        {"Repeat", [] { return Repeat::create(nullptr, 2); }},
        {"RepeatForever", [] { return RepeatForever::create(nullptr); }},
        {"ReverseTime", [] { return ReverseTime::create(nullptr); }},
        {"TargetedAction action", [&] { return TargetedAction::create(node, nullptr); }},
        {"TargetedAction node", [&] { return TargetedAction::create(nullptr, move); }},
        {"Speed", [] { return Speed::create(nullptr, 2); }},
        {"Follow", [] { return Follow::create(nullptr); }},
    };
    // take() empties the capture, so each creator is held to exactly one line of its own.
    testing::LogCapture log;
    for (const auto& [what, create] : creators) {
        SCOPED_TRACE(what);
        EXPECT_EQ(create(), nullptr);
        EXPECT_EQ(log.take().size(), 1u);
    }
}

TEST_F(CompositeActionTest, WrapperOfAnUnreversibleActionHasNoReverse) {
    const std::vector<std::pair<const char*, std::function<ActionInterval*()>>> absolutes = {
        {"JumpTo", [] { return JumpTo::create(1, Vec2(1, 1), 5, 1); }},
        {"BezierTo", [] { return BezierTo::create(1, BezierConfig{}); }},
        {"ScaleTo", [] { return ScaleTo::create(1, 2); }},
        {"RotateTo", [] { return RotateTo::create(1, 90); }},
        {"SkewTo", [] { return SkewTo::create(1, 10, 10); }},
        {"FadeTo", [] { return FadeTo::create(1, 10); }},
        {"TintTo", [] { return TintTo::create(1, 1, 2, 3); }},
    };
    const std::vector<std::pair<const char*, std::function<Action*(ActionInterval*)>>> wrappers = {
        {"alone", [](ActionInterval* a) { return a; }},
        {"Sequence first", [](ActionInterval* a) { return Sequence::create(a, DelayTime::create(1), nullptr); }},
        {"Sequence second", [](ActionInterval* a) { return Sequence::create(DelayTime::create(1), a, nullptr); }},
        {"Spawn", [](ActionInterval* a) { return Spawn::create(DelayTime::create(1), a, nullptr); }},
        {"Repeat", [](ActionInterval* a) { return Repeat::create(a, 2); }},
        {"RepeatForever", [](ActionInterval* a) { return RepeatForever::create(a); }},
        {"TargetedAction", [this](ActionInterval* a) { return TargetedAction::create(node, a); }},
        {"Speed", [](ActionInterval* a) { return Speed::create(a, 2); }},
    };
    // Seven actions in eight wrappers give 56 pairs. make() is called for each pair, so no action
    // is shared between wrappers.
    for (const auto& [absolute, make] : absolutes) {
        for (const auto& [wrapper, wrap] : wrappers) {
            SCOPED_TRACE(std::string(wrapper) + " of " + absolute);
            Action* action = wrap(make());
            ASSERT_NE(action, nullptr);
            // A wrapper has to pass on the null it gets from its part instead of wrapping it, and
            // a sequence must do so for either half.
            EXPECT_EQ(action->reverse(), nullptr);
        }
    }
}

}  // namespace
}  // namespace brim
