/*
 * Checks the vertices a ProgressTimer builds for radial and bar shapes, and what it puts on the
 * screen. Most tests build a timer over a plain red sprite, change its settings, set a percentage
 * and compare the resulting positions with points worked out by hand. The order matters
 * throughout: geometry is built when the percentage changes, so rates and midpoints are set before
 * the percentage that should show them. A few tests draw a frame instead and look at pixels or at
 * the number of drawn batches.
 */
#include "effects_test_context.h"

#include <limits>
#include <vector>

#include "2d/ProgressTimer.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace {

using testing::kBlack;
using testing::kRed;

// A 16 x 16 sprite: its quad runs from (0, 0) to (16, 16).
class ProgressTimerTest : public testing::EffectsTestContext {
protected:
    // Sets the percentage last, because changing the type or direction drops the vertices until
    // the percentage changes. A test that still has to set a rate or midpoint passes 0 here and
    // sets its real percentage afterwards.
    static ProgressTimer* timer(ProgressTimer::Type type, float percentage, bool reverse = false)
    {
        ProgressTimer* t = ProgressTimer::create(solidSprite(16, 16, kRed, 0, 0));
        t->setType(type);
        t->setReverseDirection(reverse);
        t->setPercentage(percentage);
        return t;
    }

    static std::vector<Vec2> positions(const ProgressTimer* t)
    {
        std::vector<Vec2> out;
        for (const V2F_C4B_T2F& vertex : t->getVertices()) {
            out.push_back(vertex.vertices);
        }
        return out;
    }

    // Rotations and products round: positions within a thousandth.
    static ::testing::AssertionResult near(const std::vector<Vec2>& got, const std::vector<Vec2>& expected)
    {
        // The sizes are compared first, since the loop below indexes both lists with the same i.
        if (got.size() != expected.size()) {
            return ::testing::AssertionFailure() << got.size() << " vertices, expected " << expected.size();
        }
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (!got[i].fuzzyEquals(expected[i], 1e-3f)) {
                return ::testing::AssertionFailure() << "vertex " << i << " at (" << got[i].x << ", " << got[i].y
                                                     << ") expected (" << expected[i].x << ", " << expected[i].y
                                                     << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ProgressTimerTest, ARadialTimerFansFromTheMidpointClockwiseOrBack)
{
    // Starts at 50 so that going to 0 is a change; setting the percentage a timer already has
    // builds nothing.
    ProgressTimer* empty = timer(ProgressTimer::Type::RADIAL, 50);
    empty->setPercentage(0);
    // The fan holds the midpoint, the top centre, each corner passed and the end point on the
    // edge. At 0 no corner is passed, which makes 3 vertices; at 100 all four are, which makes 7.
    EXPECT_EQ(empty->getVertices().size(), 3u);
    EXPECT_EQ(timer(ProgressTimer::Type::RADIAL, 100)->getVertices().size(), 7u);

    // A quarter is 90 degrees from the top centre (8, 16): past the corner (16, 16) to the middle
    // of the right edge, (16, 8).
    const std::vector<Vec2> clockwise{Vec2(8, 8), Vec2(8, 16), Vec2(16, 16), Vec2(16, 8)};
    EXPECT_TRUE(near(positions(timer(ProgressTimer::Type::RADIAL, 25)), clockwise));
    // The reversed fan is the same shape mirrored about x = 8, so it passes the top left corner
    // and ends on the left edge.
    const std::vector<Vec2> back{Vec2(8, 8), Vec2(8, 16), Vec2(0, 16), Vec2(0, 8)};
    EXPECT_TRUE(near(positions(timer(ProgressTimer::Type::RADIAL, 25, true)), back));
}

TEST_F(ProgressTimerTest, BarsFollowTheirRatesFromTheMidpoint)
{
    ProgressTimer* toTheRight = timer(ProgressTimer::Type::BAR, 0);
    // A rate of (1, 0) lets only the width follow the percentage. With the midpoint at x = 0 the
    // left edge stays put, and the right edge comes to 16 * 0.5 = 8.
    toTheRight->setBarChangeRate(Vec2(1, 0));
    toTheRight->setMidpoint(Vec2(0, 0.5f));
    toTheRight->setPercentage(50);
    EXPECT_TRUE(near(positions(toTheRight), {Vec2(0, 16), Vec2(0, 0), Vec2(8, 16), Vec2(8, 0)}));

    ProgressTimer* upwards = timer(ProgressTimer::Type::BAR, 0);
    // The same in the other axis: the bottom edge is fixed, the width stays full and the top comes
    // to 16 * 0.3 = 4.8.
    upwards->setBarChangeRate(Vec2(0, 1));
    upwards->setMidpoint(Vec2(0.5f, 0));
    upwards->setPercentage(30);
    EXPECT_TRUE(near(positions(upwards), {Vec2(0, 4.8f), Vec2(0, 0), Vec2(16, 4.8f), Vec2(16, 0)}));
}

TEST_F(ProgressTimerTest, AReversedBarShowsBothSidesOfItsBoxInTwoStrips)
{
    ProgressTimer* outside = timer(ProgressTimer::Type::BAR, 0, true);
    outside->setBarChangeRate(Vec2(1, 0));
    // The midpoint is left as created. The box is 8 wide around x = 8, from 4 to 12, and the
    // reversed bar shows what lies outside it: 0 to 4 and 12 to 16.
    outside->setPercentage(50);
    EXPECT_TRUE(near(positions(outside), {Vec2(0, 16), Vec2(0, 0), Vec2(4, 16), Vec2(4, 0), Vec2(12, 16), Vec2(12, 0),
                                          Vec2(16, 16), Vec2(16, 0)}));
    frame(outside);
    // The two strips do not touch, so each takes a draw of its own.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
}

TEST_F(ProgressTimerTest, PercentageAndMidpointAreClamped)
{
    // None of the stored values equals the 10 each timer starts with, so a setter that ignored its
    // input would fail in every row. A stored NaN would fail too, since NaN compares unequal to
    // everything.
    const struct {
        float given;
        float stored;
    } cases[] = {{150, 100}, {-5, 0}, {std::numeric_limits<float>::quiet_NaN(), 100}, {42.5f, 42.5f}};
    for (const auto& c : cases) {
        ProgressTimer* t = timer(ProgressTimer::Type::RADIAL, 10);
        t->setPercentage(c.given);
        EXPECT_EQ(t->getPercentage(), c.stored) << c.given;
    }
    ProgressTimer* t = timer(ProgressTimer::Type::RADIAL, 0);
    t->setMidpoint(Vec2(2, -1));
    // Each axis is clamped to 0..1 by itself: x comes down from 2 to 1 and y goes up from -1 to 0.
    EXPECT_EQ(t->getMidpoint(), Vec2(1, 0));
}

TEST_F(ProgressTimerTest, TheSamePercentageRebuildsNothing)
{
    ProgressTimer* bar = timer(ProgressTimer::Type::BAR, 30);
    const std::vector<Vec2> built = positions(bar);
    // Moving the midpoint leaves the vertices alone, and so does setting 30 again. The new
    // midpoint shows only once 31 differs from the stored percentage.
    bar->setMidpoint(Vec2(0, 0));
    bar->setPercentage(30);
    EXPECT_EQ(positions(bar), built);
    bar->setPercentage(31);
    EXPECT_NE(positions(bar), built);
}

TEST_F(ProgressTimerTest, ATypeSpriteOrDirectionChangeShowsNothingUntilThePercentageChanges)
{
    // The lambdas capture nothing, so they convert to the plain function pointers this table
    // holds.
    const struct {
        const char* what;
        void (*change)(ProgressTimer*);
    } changes[] = {
        {"type", [](ProgressTimer* t) { t->setType(ProgressTimer::Type::BAR); }},
        {"direction", [](ProgressTimer* t) { t->setReverseDirection(true); }},
        {"sprite", [](ProgressTimer* t) { t->setSprite(solidSprite(8, 8, kRed, 0, 0)); }},
    };
    for (const auto& c : changes) {
        ProgressTimer* t = timer(ProgressTimer::Type::RADIAL, 50);
        c.change(t);
        // 50 is what the timer already holds, so this call does not rebuild the vertices the
        // change dropped; 60 does.
        t->setPercentage(50);
        EXPECT_TRUE(t->getVertices().empty()) << c.what;
        t->setPercentage(60);
        EXPECT_FALSE(t->getVertices().empty()) << c.what;
    }
}

TEST_F(ProgressTimerTest, AFullBarCoversTheSpriteQuadAlsoForRotatedFrames)
{
    Texture2D* sheet = texture(32, 32, solid(32, 32, testing::rgba(kRed)));
    // Both passes cut the same rectangle from the sheet; a rotated frame lies turned in the
    // texture, so its corners take other texture coordinates. Taking the sprite's own quad as the
    // expected value keeps the test free of that arithmetic.
    for (bool rotated : {false, true}) {
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(8, 0, 16, 8), rotated);
        ProgressTimer* t = ProgressTimer::create(sprite);
        t->setType(ProgressTimer::Type::BAR);
        t->setPercentage(100);
        const V3F_C4B_T2F_Quad& quad = sprite->getQuad();
        // Bar vertices: top left, bottom left, top right, bottom right.
        const V3F_C4B_T2F* corners[] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
        // A fatal check, because the loop reads four vertices by index.
        ASSERT_EQ(t->getVertices().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const V2F_C4B_T2F& vertex = t->getVertices()[std::size_t(i)];
            EXPECT_FLOAT_EQ(vertex.vertices.x, corners[i]->vertices.x) << rotated << i;
            EXPECT_FLOAT_EQ(vertex.vertices.y, corners[i]->vertices.y) << rotated << i;
            EXPECT_FLOAT_EQ(vertex.texCoords.u, corners[i]->texCoords.u) << rotated << i;
            EXPECT_FLOAT_EQ(vertex.texCoords.v, corners[i]->texCoords.v) << rotated << i;
        }
    }
    // Gives back the test's own reference to the sheet once both passes are done.
    sheet->release();
}

TEST_F(ProgressTimerTest, ARadialQuarterCoversTheUpperRightOnScreen)
{
    ProgressTimer* t = ProgressTimer::create(solidSprite(32, 32, kRed, 0, 0));
    // The shape covers 16..48 on both axes, with its centre at (32, 32). Each point checked below
    // lies 8 pixels from the centre on both axes, one in each quarter, with y growing upwards.
    t->setPosition(32, 32);
    t->setPercentage(25);
    frame(t);
    EXPECT_TRUE(shows(40, 40, kRed));
    EXPECT_TRUE(shows(24, 40, kBlack));
    EXPECT_TRUE(shows(24, 24, kBlack));
    EXPECT_TRUE(shows(40, 24, kBlack));
}

TEST_F(ProgressTimerTest, WithoutASpriteItHasNoSizeAndDrawsNothing)
{
    ProgressTimer* t = timer(ProgressTimer::Type::RADIAL, 50);
    t->setSprite(nullptr);
    EXPECT_EQ(t->getContentSize(), Size::ZERO);
    // A changed percentage would normally build vertices; without a sprite there is no quad to
    // build them from, so the frame stays at zero batches.
    t->setPercentage(70);
    frame(t);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

}  // namespace
}  // namespace brim
