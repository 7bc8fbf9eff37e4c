/*
 * Drives a MotionStreak by hand and checks the points it records, the strip built from them and
 * the batches it draws. step sets the head's position and then calls update, in that order,
 * because update is what records the point and ages the older ones. Each point adds two vertices
 * to the strip, and the offsets in the checks are worked out from that.
 */
#include "effects_test_context.h"

#include <limits>
#include <vector>

#include "2d/MotionStreak.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace {

using testing::kBlack;
using testing::kWhite;

class MotionStreakTest : public testing::EffectsTestContext {
protected:
    void SetUp() override
    {
        EffectsTestContext::SetUp();
        // The fixture holds its own reference to the texture and gives it up in TearDown.
        _texture = texture(4, 4, solid(4, 4, testing::rgba(kWhite)));
    }

    void TearDown() override
    {
        _texture->release();
        EffectsTestContext::TearDown();
    }

    MotionStreak* streak(float fade, float minSeg = 1, float stroke = 4) const
    {
        return MotionStreak::create(fade, minSeg, stroke, Color3B(255, 255, 255), _texture);
    }

    // Moves the head to (x, y) and runs one update of dt seconds.
    static void step(MotionStreak* s, float x, float y, float dt = 1.0f / 60)
    {
        s->setPosition(x, y);
        s->update(dt);
    }

    // A point has two vertices of four bytes, so its colours start at point * 8 and the first
    // alpha is 3 further on: byte 11 for point 1.
    static uint8_t alpha(const MotionStreak* s, unsigned int point) { return s->getStripColors()[point * 8 + 3]; }

    Texture2D* _texture = nullptr;
};

TEST_F(MotionStreakTest, TheFadeSizesThePointsAndMinusOneTakesAFifthOfTheStroke)
{
    MotionStreak* s = streak(0.5f, -1, 10);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getMaxPoints(), 32u);
    // The getter returns the square of the length: a stroke of 10 gives 10 / 5 = 2 and so 4, and
    // an explicit 3 gives 9.
    EXPECT_FLOAT_EQ(s->getMinSegment(), 4.0f);
    EXPECT_FLOAT_EQ(streak(1, 3, 10)->getMinSegment(), 9.0f);
    // A fade must be a positive number of workable size; otherwise create returns null.
    for (float fade : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        EXPECT_EQ(streak(fade), nullptr) << fade;
    }
}

TEST_F(MotionStreakTest, NothingIsRecordedBeforeThePositionIsSetAndOnePointDrawsNothing)
{
    MotionStreak* s = streak(1);
    s->update(0.1f);
    EXPECT_EQ(s->getPointCount(), 0u);
    step(s, 10, 10);
    step(s, 10, 10);
    EXPECT_EQ(s->getPointCount(), 1u) << "a head that does not move adds no point";
    frame(s);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

TEST_F(MotionStreakTest, PointsFadeLinearlyAndExpireAfterTheFade)
{
    MotionStreak* s = streak(1);
    step(s, 0, 0, 0.25f);
    step(s, 10, 0, 0.25f);
    // The point recorded by an update is not aged by that same update, so after two steps of 0.25
    // the first has lost one quarter and the second none.
    EXPECT_EQ(alpha(s, 0), uint8_t(0.75f * 255));
    EXPECT_EQ(alpha(s, 1), 255);
    step(s, 20, 0, 0.25f);
    EXPECT_EQ(alpha(s, 0), uint8_t(0.5f * 255));
    EXPECT_EQ(alpha(s, 1), uint8_t(0.75f * 255));
    step(s, 30, 0, 0.5f);
    // The first point goes from 0.5 to 0 and is removed, so the one at (10, 0) moves to index 0
    // with 0.75 - 0.5 = 0.25 left.
    EXPECT_EQ(s->getPointCount(), 3u) << "the first point expired";
    EXPECT_EQ(s->getPointPositions()[0], Vec2(10, 0));
    EXPECT_EQ(alpha(s, 0), uint8_t(0.25f * 255));
}

TEST_F(MotionStreakTest, TintKeepsTheFadingAlphaAndResetEmpties)
{
    MotionStreak* s = streak(1);
    step(s, 0, 0, 0.5f);
    step(s, 10, 0, 0.5f);
    s->tintWithColor(Color3B(255, 0, 0));
    const uint8_t* colours = s->getStripColors();
    // Four vertices are the two points recorded so far.
    for (unsigned int vertex = 0; vertex < 4; ++vertex) {
        EXPECT_EQ(colours[vertex * 4], 255);
        EXPECT_EQ(colours[vertex * 4 + 1], 0);
        EXPECT_EQ(colours[vertex * 4 + 2], 0);
    }
    EXPECT_EQ(alpha(s, 0), uint8_t(0.5f * 255));
    step(s, 20, 0, 0.1f);
    EXPECT_EQ(s->getStripColors()[2 * 8 + 1], 0) << "new points take the tint";
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
}

TEST_F(MotionStreakTest, FastModeKeepsBuiltPairsAndSlowModeRebuildsTheStrip)
{
    for (bool fast : {true, false}) {
        MotionStreak* s = streak(10);
        s->setFastMode(fast);
        step(s, 0, 0);
        step(s, 10, 0);
        // Vertices 2 and 3 belong to the second point. They are copied because the next step may
        // rewrite the strip in place.
        const std::vector<Vec2> before(s->getStripVertices() + 2, s->getStripVertices() + 4);
        // Turning the corner changes the direction at (10, 0): slow mode recomputes that pair,
        // fast mode leaves it as built.
        step(s, 10, 10);
        const std::vector<Vec2> after(s->getStripVertices() + 2, s->getStripVertices() + 4);
        EXPECT_EQ(before == after, fast) << (fast ? "fast" : "slow");
    }
}

TEST_F(MotionStreakTest, ATexturedRibbonDrawsAlongThePath)
{
    MotionStreak* s = streak(10, 1, 8);
    for (float x = 8; x <= 56; x += 8) {
        step(s, x, 32);
    }
    frame(s);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    // A stroke of 8 along y 32 reaches about 4 pixels to each side, so y 48 stays clear.
    EXPECT_FALSE(shows(32, 32, kBlack));
    EXPECT_TRUE(shows(32, 48, kBlack));
    s->setTexture(nullptr);
    frame(s);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "no texture, nothing drawn";
}

}  // namespace
}  // namespace brim
