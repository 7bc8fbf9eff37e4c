/*
 * Tests point lists, the cardinal curve formula and the four spline actions built on them. The
 * action tests follow one path: pointsOf builds the array, a create call wraps it, startWithTarget
 * binds the action to a node, and update(t) then moves that node, whose position is read back. The
 * start has to come before the first update. The To actions treat the points as positions, the By
 * actions as offsets from where the node started.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/actions/Actions.h"
#include "RunningActions.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

// Keeps the order of the given points, so indices in a test match its list. The plain TESTs open
// an AutoreleasePool before calling it.
PointArray* pointsOf(const std::vector<Vec2>& points) {
    PointArray* array = PointArray::create(0);
    for (const Vec2& point : points) array->addControlPoint(point);
    return array;
}

std::vector<Vec2> contentsOf(const PointArray* array) { return array->getControlPoints(); }

const std::vector<Vec2> kSquare = {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)};

// Spline actions started on the fixture's node and updated by hand at chosen progress values.
class SteppedSpline : public test::RunningActions {
protected:
    // EXPECT_FLOAT_EQ allows a few units in the last place. A failure is reported at these lines,
    // not at the caller's, so the label has to say which step it was.
    void expectAt(const Vec2& expected, const char* what) const {
        EXPECT_FLOAT_EQ(node->getPositionX(), expected.x) << what;
        EXPECT_FLOAT_EQ(node->getPositionY(), expected.y) << what;
    }
};

TEST(PointArrayTest, EditsClampsAndReverses) {
    AutoreleasePool pool;
    // The argument reserves room and adds no points.
    EXPECT_EQ(PointArray::create(100)->count(), 0);

    PointArray* array = pointsOf({Vec2(1, 1), Vec2(2, 2), Vec2(3, 3)});
    // Reads outside the range clamp to the nearest end: -1 gives the first point, and 3 on three
    // points gives the last.
    EXPECT_EQ(array->getControlPointAtIndex(-1), Vec2(1, 1));
    EXPECT_EQ(array->getControlPointAtIndex(3), Vec2(3, 3));

    // By first coordinate the list goes 1 2 3, then 0 1 2 3, then 0 1 2 3 9, then 0 1 5 3 9, then
    // 0 5 3 9. Inserting at count() is valid and appends.
    Vec2 front(0, 0);
    array->insertControlPoint(front, 0);
    Vec2 back(9, 9);
    array->insertControlPoint(back, array->count());
    Vec2 replaced(5, 5);
    array->replaceControlPoint(replaced, 2);
    array->removeControlPointAtIndex(1);
    EXPECT_EQ(contentsOf(array), (std::vector<Vec2>{Vec2(0, 0), Vec2(5, 5), Vec2(3, 3), Vec2(9, 9)}));

    PointArray* reversed = array->reverse();
    EXPECT_EQ(contentsOf(reversed), (std::vector<Vec2>{Vec2(9, 9), Vec2(3, 3), Vec2(5, 5), Vec2(0, 0)}));
    EXPECT_EQ(array->getControlPointAtIndex(0), Vec2(0, 0)) << "reverse leaves the array itself alone";

    // With an odd count the middle point has no partner to swap with and must stay put.
    PointArray* three = pointsOf({Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)});
    three->reverseInline();
    EXPECT_EQ(contentsOf(three), (std::vector<Vec2>{Vec2(3, 0), Vec2(2, 0), Vec2(1, 0)}));
}

TEST(PointArrayTest, BadIndicesAreRefusedOrThrown) {
    AutoreleasePool pool;
    testing::LogCapture log;
    PointArray* array = pointsOf({Vec2(1, 1)});
    Vec2 point(7, 7);
    // With one point, insertion accepts indices 0 and 1 and removal only 0, so each of these three
    // calls is refused with one log line.
    array->insertControlPoint(point, 5);
    array->insertControlPoint(point, -1);
    array->removeControlPointAtIndex(1);
    EXPECT_EQ(log.take().size(), 3u);
    EXPECT_EQ(contentsOf(array), std::vector<Vec2>{Vec2(1, 1)});
    EXPECT_THROW(array->replaceControlPoint(point, 1), std::out_of_range);
    // Clamping needs at least one point to fall back on, so a read from an empty array throws.
    EXPECT_THROW(PointArray::create(0)->getControlPointAtIndex(0), std::out_of_range);
}

TEST(CardinalSplineCurveTest, EndsOnItsSegmentPointsWhateverTheTension) {
    Vec2 p0(-50, 20), p1(0, 0), p2(100, 40), p3(130, -10);
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        EXPECT_EQ(cardinalSplineAt(p0, p1, p2, p3, tension, 0), p1);
        EXPECT_EQ(cardinalSplineAt(p0, p1, p2, p3, tension, 1), p2);
    }
    // Tension 1 has zero tangents: the midpoint is the plain average.
    EXPECT_EQ(cardinalSplineAt(p0, p1, p2, p3, 1, 0.5f), Vec2(50, 20));
}

TEST_F(SteppedSpline, FollowsTheSegmentsOfTheSquare) {
    CardinalSplineTo* spline = CardinalSplineTo::create(1, pointsOf(kSquare), 0.2f);
    // The node starts off the path to show that the To form ignores this: at progress 0 it sits on
    // the first point, not at (40, 40).
    node->setPosition(40, 40);
    spline->startWithTarget(node);
    struct Case {
        float t;
        Vec2 expected;
    };
    // deltaT is 1/3 in single precision, so 0.5 falls in segment 1 at 0.49999997.
    Vec2 a(0, 0), b(100, 0), c(100, 100), d(0, 100);
    // Four points make three segments. Progress 0.5 divided by 1/3 is 1.5, so it lies halfway
    // along segment 1, from b to c, with a and d as the outer neighbours.
    const std::vector<Case> cases = {
        {0, a},
        {0.5f, cardinalSplineAt(a, b, c, d, 0.2f, 0.49999997f)},
        {1, d},
    };
    for (const Case& step : cases) {
        spline->update(step.t);
        expectAt(step.expected, std::to_string(step.t).c_str());
    }
    EXPECT_EQ(node->getPosition(), d) << "the end lands exactly on the last point";
}

TEST_F(SteppedSpline, ByStartsWhereTheNodeIsAndAddsOutsideMovesInEveryFrame) {
    node->setPosition(10, 20);
    CardinalSplineBy* spline = CardinalSplineBy::create(1, pointsOf(kSquare), 0);
    spline->startWithTarget(node);
    spline->update(0);
    expectAt(Vec2(10, 20), "first frame");

    // One third is the end of the first segment: offset (100, 0) plus the start (10, 20).
    spline->update(1.0f / 3.0f);
    expectAt(Vec2(110, 20), "second point");
    node->setPosition(node->getPosition() + Vec2(5, 0));  // another action's move
    spline->update(1.0f / 3.0f);
    expectAt(Vec2(115, 20), "the move is added");
    // Repeating the same progress adds nothing from the curve, so a move counted twice would show
    // up here as 120.
    spline->update(1.0f / 3.0f);
    expectAt(Vec2(115, 20), "and kept in a frame without a new move");
    node->setPosition(node->getPosition() + Vec2(0, -2));
    // Start (10, 20), last offset (0, 100) and the moves (5, 0) and (0, -2) sum to (15, 118).
    spline->update(1);
    expectAt(Vec2(15, 118), "the moves add up");
}

TEST_F(SteppedSpline, OnePointHoldsTheNodeAndNoPointsLeaveItAlone) {
    // A single point has no segments, so a step of 1 / (count - 1) would divide by zero.
    CardinalSplineTo* single = CardinalSplineTo::create(1, pointsOf({Vec2(7, 8)}), 0.5f);
    single->startWithTarget(node);
    for (float t : {0.0f, 0.4f, 1.0f}) {
        single->update(t);
        expectAt(Vec2(7, 8), "single point");
    }
    node->setPosition(3, 4);
    CatmullRomBy* empty = CatmullRomBy::create(1, PointArray::create(0));
    empty->startWithTarget(node);
    empty->update(0.5f);
    expectAt(Vec2(3, 4), "no points");
    // Reversing a By spline shifts its points to start at zero, which must also work when there is
    // no first point to shift by.
    EXPECT_EQ(empty->reverse()->getPoints()->count(), 0);
}

TEST_F(SteppedSpline, ReversedByRetracesThePathFromItsEnd) {
    CardinalSplineBy* spline = CardinalSplineBy::create(2, pointsOf({Vec2(0, 0), Vec2(10, 0), Vec2(10, 10)}), 0.3f);
    CardinalSplineBy* reversed = spline->reverse();
    // Flipping the list gives (10, 10), (10, 0), (0, 0); subtracting the new first point makes
    // them offsets from the path's end.
    EXPECT_EQ(contentsOf(reversed->getPoints()), (std::vector<Vec2>{Vec2(0, 0), Vec2(0, -10), Vec2(-10, -10)}));
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2);

    node->setPosition(50, 50);
    // The first action leaves the node at (60, 60), and the reversed one adds its last offset,
    // (-10, -10). The frames must cover both two-second runs.
    run(Sequence::create(spline, reversed, nullptr));
    frames(20);
    expectAt(Vec2(50, 50), "back at the start");

    // The cast checks the runtime type: reversing must yield a CatmullRomBy, not just some
    // cardinal spline.
    auto* catmull = dynamic_cast<CatmullRomBy*>(CatmullRomBy::create(1, pointsOf(kSquare))->reverse());
    ASSERT_NE(catmull, nullptr);
    // The To form only flips its points. They stay positions, so the first is the square's last
    // corner and not zero.
    CatmullRomTo* to = CatmullRomTo::create(1, pointsOf(kSquare))->reverse();
    EXPECT_EQ(contentsOf(to->getPoints()).front(), Vec2(0, 100));
}

TEST_F(SteppedSpline, ClonesOwnTheirPointsAndKeepTheTension) {
    PointArray* shared = pointsOf(kSquare);
    CardinalSplineTo* spline = CardinalSplineTo::create(1, shared, 0.9f);
    CardinalSplineTo* copy = spline->clone();
    copy->getPoints()->addControlPoint(Vec2(1, 1));
    EXPECT_EQ(shared->count(), 4);

    // The tension shows in the curve: compare the two at a mid-segment point.
    Node* other = Node::create();
    spline->startWithTarget(node);
    // Takes the extra point off again: with five points the segments would be shorter and progress
    // 0.5 would fall elsewhere.
    copy->getPoints()->removeControlPointAtIndex(4);
    copy->startWithTarget(other);
    // Tension has no effect at segment ends, so only a progress between points can reveal a lost
    // one.
    spline->update(0.5f);
    copy->update(0.5f);
    EXPECT_EQ(node->getPosition(), other->getPosition());

    CatmullRomTo* catmull = CatmullRomTo::create(1, shared)->clone();
    catmull->startWithTarget(other);
    catmull->update(0.5f);
    Vec2 a(0, 0), b(100, 0), c(100, 100), d(0, 100);
    // A Catmull-Rom spline is the cardinal one at tension 0.5, and the clone must keep that value.
    EXPECT_EQ(other->getPosition(), cardinalSplineAt(a, b, c, d, 0.5f, 0.49999997f));

    // A setter that let go of the old array before taking the new one could destroy the very array
    // it was given.
    spline->setPoints(spline->getPoints());
    EXPECT_EQ(spline->getPoints()->count(), 4) << "setting the held array again keeps it alive";
}

TEST(SplineCreationTest, NullPointArraysAreRefused) {
    AutoreleasePool pool;
    testing::LogCapture log;
    // std::function converts the four different return types to Action*, so one loop can cover
    // them.
    const std::vector<std::pair<const char*, std::function<Action*()>>> creators = {
        {"CardinalSplineTo", [] { return CardinalSplineTo::create(1, nullptr, 0); }},
        {"CardinalSplineBy", [] { return CardinalSplineBy::create(1, nullptr, 0); }},
        {"CatmullRomTo", [] { return CatmullRomTo::create(1, nullptr); }},
        {"CatmullRomBy", [] { return CatmullRomBy::create(1, nullptr); }},
    };
    for (const auto& [what, create] : creators) {
        SCOPED_TRACE(what);
        EXPECT_EQ(create(), nullptr);
        // take() also empties the log, so the count covers this creator alone.
        EXPECT_EQ(log.take().size(), 1u);
    }
}

}  // namespace
}  // namespace brim
