// What every grid action shares: the start rule that installs or reuses the
// node's grid, StopGrid and ReuseGrid, and the amplitude wrappers.

#include "grid_action_test_context.h"

#include "../support/LogCapture.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/Grid3DActions.h"
#include "2d/actions/ProgressActions.h"
#include "2d/actions/TiledGridActions.h"

namespace brim {
namespace testing {
namespace {

// Runs grid effects by hand on one node in the 64 x 64 window and checks which grid they leave
// there and how its vertices stand. Starting an effect either installs a new active grid or, when
// the present one fits and has a reuse count, spends one of that count and builds on it. StopGrid
// and ReuseGrid change that state between effects. The later tests wrap effects to vary their
// amplitude rate and read it back from the inner action, alongside the geometry it produces.
class GridActionBaseTest : public GridActionTest {
protected:
    static Waves3D* waves(const Size& size = Size(4, 4)) { return Waves3D::create(1, size, 1, 10); }
    // Displaces nothing: a flat grid stays flat.
    static Waves3D* still(const Size& size = Size(4, 4)) { return Waves3D::create(1, size, 1, 0); }

    // Fits a 4 x 4 mesh alone: 64 / 4 puts the vertices 16 apart, five to a side. The node must
    // hold a mesh when this is called.
    bool flat() const
    {
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const Vec3 v = mesh()->getVertex(Vec2(i, j));
                if (!(v == Vec3(i * 16.0f, j * 16.0f, 0))) return false;
            }
        }
        return true;
    }
};

TEST_F(GridActionBaseTest, AMeshEffectInstallsAnActiveGridOfItsSizeThatStaysAfterTheEffect)
{
    Waves3D* effect = startAt(waves(Size(4, 2)), 1.0f);
    effect->stop();

    ASSERT_NE(mesh(), nullptr);
    EXPECT_TRUE(mesh()->isActive());
    EXPECT_EQ(mesh()->getGridSize(), Size(4, 2));
    // At full progress the wave's phase is a whole turn, so vertex (0, 0) would be back near 0.
    // Vertex (1, 1) of this 4 x 2 grid lies at (16, 32) and keeps sin(0.48) * 10, about 4.6.
    EXPECT_NE(mesh()->getVertex(Vec2(1, 1)).z, 0.0f) << "the last frame stays on show";
}

TEST_F(GridActionBaseTest, AnotherEffectReplacesAGridThatIsNotKeptForReuseAndStartsFlat)
{
    startAt(waves(), 0.25f);
    GridBase* first = node->getGrid();
    // The extra reference keeps the replaced grid alive, so it can still be asked whether it is
    // active and its address cannot be taken by the new grid.
    first->retain();

    startAt(still(), 0.5f);

    EXPECT_NE(node->getGrid(), first);
    EXPECT_FALSE(first->isActive()) << "the replaced grid is switched off";
    EXPECT_TRUE(node->getGrid()->isActive());
    EXPECT_TRUE(flat());
    first->release();
}

TEST_F(GridActionBaseTest, ReuseGridLetsTheNextEffectsBuildOnTheGridUntilTheCountIsUsedUp)
{
    startAt(waves(), 0.25f);
    GridBase* grid = node->getGrid();
    const Vec3 deformed = mesh()->getVertex(Vec2(2, 3));
    // Adds 2 to a count of 0. The next two starts take it to 1 and then 0, and the third finds
    // nothing left and installs a fresh grid.
    start(ReuseGrid::create(2));
    EXPECT_EQ(grid->getReuseGrid(), 2);

    // With no amplitude this effect adds no displacement of its own, so the original vertex it
    // sees is purely what the wave left.
    startAt(still(), 0.0f);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 1);
    EXPECT_EQ(mesh()->getOriginalVertex(Vec2(2, 3)), deformed) << "the first effect's result is the new original";

    startAt(still(), 0.0f);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 0);

    startAt(still(), 0.0f);
    EXPECT_NE(node->getGrid(), grid);
    EXPECT_TRUE(flat());
}

TEST_F(GridActionBaseTest, AGridKeptForReuseThatTheEffectCannotAddressIsReplaced)
{
    struct Case {
        const char* name;
        std::function<GridBase*()> kept;
        bool active;
    };
    // Each kept grid has a reuse count of 1 and breaks one condition: it is switched off, has
    // other dimensions, or is tiled where the wave needs a mesh.
    const Case cases[] = {
        {"inactive", [] { return Grid3D::create(Size(4, 4)); }, false},
        {"of another size", [] { return Grid3D::create(Size(8, 2)); }, true},
        {"of the other kind", [] { return TiledGrid3D::create(Size(4, 4)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridBase* kept = c.kept();
        kept->setActive(c.active);
        kept->setReuseGrid(1);
        node->setGrid(kept);

        startAt(waves(), 0.25f);

        ASSERT_NE(mesh(), nullptr);
        EXPECT_NE(node->getGrid(), kept);
        EXPECT_EQ(mesh()->getGridSize(), Size(4, 4));
        EXPECT_TRUE(mesh()->isActive());
        // At progress 0.25 the phase is a quarter turn and x + y is 0 at this vertex, so the
        // height is the full amplitude of 10.
        EXPECT_NEAR(mesh()->getVertex(Vec2(0, 0)).z, 10.0f, 1e-4f);
    }
}

TEST_F(GridActionBaseTest, StopGridSwitchesAnActiveGridOffAndReuseGridAddsToItsCount)
{
    startAt(waves(), 0.25f);
    node->getGrid()->setReuseGrid(1);
    start(ReuseGrid::create(3));
    // The count adds up, 1 + 3 = 4, rather than being overwritten.
    EXPECT_EQ(node->getGrid()->getReuseGrid(), 4);

    start(StopGrid::create());
    EXPECT_FALSE(node->getGrid()->isActive());
}

TEST_F(GridActionBaseTest, StopGridAndReuseGridLeaveAnInactiveOrMissingGridAndOtherNodesAlone)
{
    start(StopGrid::create());
    start(ReuseGrid::create(2));
    EXPECT_EQ(node->getGrid(), nullptr);

    Grid3D* inactive = Grid3D::create(Size(2, 2));
    node->setGrid(inactive);
    start(ReuseGrid::create(2));
    start(StopGrid::create());
    EXPECT_EQ(inactive->getReuseGrid(), 0);
    EXPECT_FALSE(inactive->isActive());

    // A plain node has no grid to look at, so these two starts pass simply by returning.
    Node* plain = Node::create();
    start(StopGrid::create(), plain);
    start(ReuseGrid::create(2), plain);
}

TEST_F(GridActionBaseTest, OnANodeThatIsNoGridNodeOrWithASizeTheGridsRefuseAnEffectDoesNothing)
{
    Node* plain = Node::create();
    startAt(waves(), 0.5f, plain);
    startAt(ShuffleTiles::create(1, Size(4, 4), 3), 1.0f, plain);

    startAt(waves(), 0.25f);
    GridBase* shown = node->getGrid();
    const Vec3 before = mesh()->getVertex(Vec2(1, 1));
    LogCapture log;
    // A fractional, a negative and a far too large size (10^12 cells). The wave count and
    // amplitude differ from the shown effect's, so an update that reached the old grid would move
    // the vertex compared below.
    for (const Size& refused : {Size(2.5f, 2), Size(-1, 3), Size(1e6f, 1e6f)}) {
        startAt(Waves3D::create(1, refused, 2, 30), 0.75f);
        startAt(ShuffleTiles::create(1, refused, 3), 1.0f);
        startAt(TurnOffTiles::create(1, refused), 1.0f);
    }
    EXPECT_FALSE(log.take().empty()) << "the grids name the sizes they refuse";
    EXPECT_EQ(node->getGrid(), shown);
    EXPECT_EQ(mesh()->getVertex(Vec2(1, 1)), before);
}

TEST_F(GridActionBaseTest, TheReverseOfAnEffectPlaysACopyBackwards)
{
    Waves3D* effect = waves();
    ActionInterval* reversed = effect->reverse();
    ASSERT_NE(dynamic_cast<ReverseTime*>(reversed), nullptr);
    // Progress 0.75 of the reverse is 1 - 0.75 = 0.25 of the wave, its peak at vertex (0, 0).
    startAt(reversed, 0.75f);
    EXPECT_NEAR(mesh()->getVertex(Vec2(0, 0)).z, 10.0f, 1e-4f) << "progress 0.25 of the wave";
}

// --- The amplitude wrappers ------------------------------------------------

TEST_F(GridActionBaseTest, TheWrappersDriveTheAmplitudeRateOfTheEffect)
{
    struct Case {
        const char* name;
        std::function<ActionInterval*(Waves3D*)> wrap;
        float time;
        float rate;
    };
    const auto accel = [](Waves3D* w) { return AccelAmplitude::create(w, 1); };
    const auto deccel = [](Waves3D* w) { return DeccelAmplitude::create(w, 1); };
    const auto accelDeccel = [](Waves3D* w) { return AccelDeccelAmplitude::create(w, 1); };
    // With a rate of 1 the ramps are straight lines: accel gives t, deccel 1 - t, and accel-deccel
    // climbs to 1 at half time and falls back, so 0.25 gives 0.5.
    const Case cases[] = {
        {"accel at 0", accel, 0.0f, 0.0f},          {"accel at 0.3", accel, 0.3f, 0.3f},
        {"accel at 1", accel, 1.0f, 1.0f},          {"deccel at 0", deccel, 0.0f, 1.0f},
        {"deccel at 1", deccel, 1.0f, 0.0f},        {"accel-deccel at 0", accelDeccel, 0.0f, 0.0f},
        {"accel-deccel at 0.25", accelDeccel, 0.25f, 0.5f}, {"accel-deccel at 0.5", accelDeccel, 0.5f, 1.0f},
        {"accel-deccel at 1", accelDeccel, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waves3D* inner = waves();
        startAt(c.wrap(inner), c.time);
        EXPECT_FLOAT_EQ(inner->getAmplitudeRate(), c.rate);
        eachVertex(Size(4, 4), [&](int i, int j) {
            const float x = i * 16.0f, y = j * 16.0f;
            // The wrapper passes progress on unchanged and scales the height alone. Accel-deccel
            // at 0.25 puts vertex (0, 0) at sin(pi / 2) * 10 * 0.5 = 5.
            const float z = sinOf(phase(c.time, 1) + (x + y) * 0.01f) * 10.0f * c.rate;
            EXPECT_TRUE(near(mesh()->getVertex(Vec2(i, j)), Vec3(x, y, z))) << i << ", " << j;
        });
    }
}

TEST_F(GridActionBaseTest, TheAmplitudeRateReachesEveryEffectWithAnAmplitude)
{
    const Size four(4, 4);
    AmplitudeEffect* effects[] = {
        Waves3D::create(1, four, 1, 5),
        Ripple3D::create(1, four, Vec2(32, 32), 20, 1, 5),
        Liquid::create(1, four, 1, 5),
        Waves::create(1, four, 1, 5, true, true),
        Twirl::create(1, four, Vec2(32, 32), 1, 5),
        WavesTiles3D::create(1, four, 1, 5),
        JumpTiles3D::create(1, four, 1, 5),
    };
    for (AmplitudeEffect* effect : effects) {
        // The wrappers take an interval action, so the effect is cast for wrapping while the
        // amplitude pointer is kept for reading the rate, here 1 - 0.75 = 0.25.
        auto* inner = dynamic_cast<ActionInterval*>(effect);
        startAt(DeccelAmplitude::create(inner, 1), 0.75f);
        EXPECT_FLOAT_EQ(effect->getAmplitudeRate(), 0.25f);
    }
}

TEST_F(GridActionBaseTest, AWrapperAroundAnEffectWithoutAmplitudeOnlyRunsIt)
{
    Lens3D* lens = Lens3D::create(1, Size(4, 4), Vec2(32, 32), 20);
    startAt(AccelAmplitude::create(lens, 1), 0.0f);
    // Accel at time 0 would flatten an effect that has an amplitude. The lens still bulges: this
    // vertex, at (16, 32), is 16 from the centre and inside the radius of 20.
    EXPECT_GT(mesh()->getVertex(Vec2(1, 2)).z, 0.0f);
}

TEST_F(GridActionBaseTest, TheWrappersRefuseANullActionAndHaveNoReverseWithoutTheInnerOne)
{
    LogCapture log;
    EXPECT_EQ(AccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_EQ(DeccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_EQ(AccelDeccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_EQ(AccelAmplitude::create(StopGrid::create(), 1), nullptr) << "not an interval action";
    // Wrapping a ProgressTo works, but it has no reverse, so the wrapper's reverse is null too and
    // callers must check for it.
    EXPECT_EQ(AccelAmplitude::create(ProgressTo::create(1, 50), 2)->reverse(), nullptr);
    EXPECT_EQ(DeccelAmplitude::create(ProgressTo::create(1, 50), 2)->reverse(), nullptr);
    EXPECT_EQ(AccelDeccelAmplitude::create(ProgressTo::create(1, 50), 2)->reverse(), nullptr);
    EXPECT_FALSE(log.take().empty());
}

TEST_F(GridActionBaseTest, AWrapperCloneWrapsACopyForTheSameTimeAndItsReverseTheInnerReverse)
{
    Waves3D* inner = waves();
    AccelDeccelAmplitude* wrapper = AccelDeccelAmplitude::create(inner, 3);
    AccelDeccelAmplitude* copy = wrapper->clone();
    // The 3 is the wrapper's own duration; the wave inside was made with 1.
    EXPECT_EQ(copy->getDuration(), 3.0f);
    EXPECT_NE(copy->getInnerAction(), inner);
    EXPECT_NE(dynamic_cast<Waves3D*>(copy->getInnerAction()), nullptr);

    AccelDeccelAmplitude* reversed = wrapper->reverse();
    EXPECT_EQ(reversed->getDuration(), 3.0f);
    EXPECT_NE(dynamic_cast<ReverseTime*>(reversed->getInnerAction()), nullptr);
}

TEST_F(GridActionBaseTest, StopGridAndReuseGridReverseToCopiesOfThemselves)
{
    EXPECT_NE(dynamic_cast<StopGrid*>(StopGrid::create()->reverse()), nullptr);
    ReuseGrid* reversed = ReuseGrid::create(3)->reverse();
    // The wave goes first because ReuseGrid acts on an active grid alone; the new grid's count of
    // 0 then becomes 3, showing the reverse kept its number.
    startAt(waves(), 0.0f);
    start(reversed);
    EXPECT_EQ(node->getGrid()->getReuseGrid(), 3);
}

}  // namespace
}  // namespace testing
}  // namespace brim
