// The tile effects, read back tile by tile from the node's TiledGrid3D.
// Random orders and offsets are replayed from the engine's generator with
// the same seed, never written down. The window is 64 x 64.

#include "grid_action_test_context.h"

#include <numeric>
#include <utility>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/actions/TiledGridActions.h"
#include <cstdlib>

namespace brim {
namespace testing {
namespace {

// Puts one tile effect at a time on a node, moves it to a chosen time and compares the quads left
// in the grid with quads computed here. The expected side begins with whole(), the tile before any
// effect, and shifts or shrinks its corners. Effects that use chance draw from std::rand, whose
// state the tests and the engine share, so seeding, replaying and starting have to stay in the
// order written. Shuffle orders number the tiles column by column: tile (i, j) in a grid of height
// h is i * h + j.
class TileEffectTest : public GridActionTest {
protected:
    Quad3 tile(int i, int j) const { return tiles()->getTile(Vec2(i, j)); }

    // The untouched tile of a grid of the size over the window.
    static Quad3 whole(int i, int j, const Size& size)
    {
        // In a 4 x 2 grid a tile is 16 x 32, so tile (3, 1) spans (48, 32) to (64, 64).
        const float w = 64.0f / size.width, h = 64.0f / size.height;
        return Quad3{Vec3(i * w, j * h, 0), Vec3((i + 1) * w, j * h, 0), Vec3(i * w, (j + 1) * h, 0),
                     Vec3((i + 1) * w, (j + 1) * h, 0)};
    }

    // The quad comes in by value, so the caller's own corners stay where they were.
    static Quad3 moved(Quad3 q, const Vec3& by)
    {
        for (Vec3* c : {&q.bl, &q.br, &q.tl, &q.tr}) *c += by;
        return q;
    }

    // The order a shuffle of n elements gets from the generator as it stands.
    static std::vector<unsigned int> replayShuffle(unsigned int n)
    {
        std::vector<unsigned int> order(n);
        std::iota(order.begin(), order.end(), 0u);
        // Goes from the last place down to the first and draws for place 0 too, where the
        // remainder by 1 can only be 0. So n elements use up exactly n numbers; skipping that last
        // draw would put later draws out of step.
        for (unsigned int i = n; i-- > 0;) std::swap(order[i], order[unsigned(std::rand()) % (i + 1)]);
        return order;
    }
};

TEST_F(TileEffectTest, OneSeedGivesOneShuffleAndEveryTileEndsOnAWholeCell)
{
    const Size size(4, 2);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::srand(5);
        const std::vector<unsigned int> order = replayShuffle(8);
        std::rand();  // whatever was drawn before does not matter
        startAt(ShuffleTiles::create(1, size, 5), 1.0f);
        eachTile(size, [&](int i, int j) {
            // order[n] is the cell that tile n moves to. With k = 5 the target is column 2, row 1,
            // whose lower left corner is (32, 32).
            const unsigned int k = order[std::size_t(i * 2 + j)];
            const Quad3 target = whole(int(k / 2), int(k % 2), size);
            const Quad3 got = tile(i, j);
            EXPECT_EQ(got.bl, target.bl) << i << ", " << j;
            EXPECT_EQ(got.tr, target.tr) << i << ", " << j;
        });
    }
}

TEST_F(TileEffectTest, WithoutASeedTheShuffleGoesOnWithTheSequenceAsItStands)
{
    const Size size(2, 2);
    std::srand(11);
    std::rand();
    const std::vector<unsigned int> order = replayShuffle(4);
    // The replay above used up four numbers, so the generator is taken back to the same point, one
    // number into the sequence. An effect that seeded itself here would not follow the replayed
    // order.
    std::srand(11);
    std::rand();
    ShuffleTiles* shuffle = startAt(ShuffleTiles::create(1, size, ShuffleTiles::kNoSeed), 0.5f);
    eachTile(size, [&](int i, int j) {
        const unsigned int k = order[std::size_t(i * 2 + j)];
        // The casts come before the subtraction because k is unsigned: 0 - 1 would wrap to
        // 4294967295 instead of giving -1.
        const Size delta(float(int(k / 2) - i), float(int(k % 2) - j));
        EXPECT_EQ(shuffle->getDelta(Size(i, j)), delta);
        // Tiles are 32 x 32 here, so a delta of (1, 0) at time 0.5 puts the tile 16 to the right.
        const Vec3 halfWay(32 * delta.width * 0.5f, 32 * delta.height * 0.5f, 0);
        EXPECT_EQ(tile(i, j).bl, moved(whole(i, j, size), halfWay).bl);
    });

    LogCapture log;
    // Columns 2 and -1 lie outside the 2 x 2 grid. Both must give a zero delta, and the log must
    // not stay empty.
    EXPECT_EQ(shuffle->getDelta(Size(2, 0)), Size::ZERO);
    EXPECT_EQ(shuffle->getDelta(Size(-1, 0)), Size::ZERO);
    EXPECT_FALSE(log.take().empty());
}

TEST_F(TileEffectTest, AOneTileShuffleDrawsOnceAndNeverMovesItsTile)
{
    std::srand(3);
    std::rand();
    // The second number after seed 3. The effect seeds with 3 again and has to use up one number,
    // so the draw after it must give this one.
    const int next = std::rand();
    startAt(ShuffleTiles::create(1, Size(1, 1), 3), 1.0f);
    EXPECT_EQ(std::rand(), next);
    EXPECT_EQ(tile(0, 0).tr, whole(0, 0, Size(1, 1)).tr);
}

TEST_F(TileEffectTest, TurningOffSwitchesTheFirstTilesOfItsOrderOffAndTheRestOn)
{
    const Size size(5, 2);
    std::srand(0);
    const std::vector<unsigned int> order = replayShuffle(10);
    // Both effects are held against the order from seed 0, so leaving the seed out has to mean the
    // same as passing 0.
    for (TurnOffTiles* effect : {TurnOffTiles::create(1, size), TurnOffTiles::create(1, size, 0)}) {
        struct Step {
            float time;
            std::size_t off;
        };
        start(effect);
        // 0.35 of 10 tiles is 3.5, which counts as 3 tiles off. Going back to 0.0 afterwards
        // checks that tiles already off come on again.
        for (const Step& step : {Step{0.35f, 3}, Step{0.0f, 0}, Step{1.0f, 10}}) {
            SCOPED_TRACE(step.time);
            effect->update(step.time);
            for (std::size_t n = 0; n < order.size(); ++n) {
                const int i = int(order[n] / 2), j = int(order[n] % 2);
                const Quad3 expected = n < step.off ? Quad3() : whole(i, j, size);
                EXPECT_TRUE(near(tile(i, j), expected)) << "tile " << n << " of the order";
            }
        }
    }
}

TEST_F(TileEffectTest, TheFadeOutsSwitchOffShrinkOrKeepEachTileByTheirTests)
{
    enum State { kWhole, kOff, kShrunkToCentre, kShrunkVertically };
    struct Case {
        const char* name;
        // One function type serves all four factories because the other fade-outs convert to
        // FadeOutTRTiles. The effect is created only when its row runs.
        std::function<FadeOutTRTiles*()> effect;
        float time;
        int i, j;
        State state;
        // The share of the tile's size that is left: 1 keeps it whole, 0 leaves nothing. Rows that
        // expect kWhole or kOff do not depend on it.
        float distance;
    };
    const Size s(4, 4);
    const auto tr = [s] { return FadeOutTRTiles::create(1, s); };
    const auto bl = [s] { return FadeOutBLTiles::create(1, s); };
    const auto up = [s] { return FadeOutUpTiles::create(1, s); };
    const auto down = [s] { return FadeOutDownTiles::create(1, s); };
    // This is (1/2)^6. The other partial rows use sixth powers as well, such as (3/4)^6 for row 3
    // of 4 at the end of the upward fade.
    const float half6 = 1.0f / 64;
    const Case cases[] = {
        {"TR at the start", tr, 0.0f, 3, 3, kWhole, 1},
        {"TR at the start, origin", tr, 0.0f, 0, 0, kWhole, 1},
        {"BL at the start, origin", bl, 0.0f, 0, 0, kWhole, 1},
        {"BL at the start", bl, 0.0f, 2, 1, kWhole, 1},
        {"TR half way", tr, 0.5f, 1, 1, kShrunkToCentre, half6},
        {"TR half way, far corner", tr, 0.5f, 3, 3, kWhole, 1},
        {"TR at the end: the origin is off", tr, 1.0f, 0, 0, kOff, 0},
        {"TR at the end: the far corner is not", tr, 1.0f, 3, 3, kShrunkToCentre, float(std::pow(6.0 / 8, 6))},
        {"BL at the end keeps the origin", bl, 1.0f, 0, 0, kWhole, 1},
        {"BL at the end", bl, 1.0f, 1, 0, kOff, 0},
        {"Up just after the start", up, 0.01f, 2, 0, kOff, 0},
        {"Up half way", up, 0.5f, 0, 1, kShrunkVertically, half6},
        {"Up half way, upper rows", up, 0.5f, 3, 2, kWhole, 1},
        {"Up at the end is not all gone", up, 1.0f, 1, 3, kShrunkVertically, float(std::pow(3.0 / 4, 6))},
        {"Down half way", down, 0.5f, 2, 3, kShrunkVertically, float(std::pow(2.0 / 3, 6))},
        {"Down at the end keeps the bottom row", down, 1.0f, 3, 0, kWhole, 1},
        {"Down at the end", down, 1.0f, 3, 1, kOff, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(c.effect(), c.time);
        const Quad3 w = whole(c.i, c.j, s);
        // Half of a 16 wide tile is 8, so an edge moves in by 8 times the share that is gone. For
        // 1/64 that is 7.875, which leaves a strip 0.25 wide; for (6/8)^6, about 0.178, it is
        // about 6.58.
        const float d = 8.0f * (1.0f - c.distance);
        Quad3 expected = w;
        switch (c.state) {
        case kWhole: break;
        case kOff: expected = Quad3(); break;
        case kShrunkToCentre:
            expected = Quad3{w.bl + Vec3(d, d, 0), w.br + Vec3(-d, d, 0), w.tl + Vec3(d, -d, 0),
                             w.tr + Vec3(-d, -d, 0)};
            break;
        // Only y changes: the tile closes towards its horizontal middle line and keeps its full
        // width.
        case kShrunkVertically:
            expected = Quad3{w.bl + Vec3(0, d, 0), w.br + Vec3(0, d, 0), w.tl + Vec3(0, -d, 0), w.tr + Vec3(0, -d, 0)};
            break;
        }
        EXPECT_TRUE(near(tile(c.i, c.j), expected, 1e-3f));
    }
}

TEST_F(TileEffectTest, WavingTilesStayFlatAndJumpingTilesMoveInOppositePhase)
{
    const Size s(4, 4);
    startAt(WavesTiles3D::create(1, s, 2, 5), 0.3f);
    eachTile(s, [&](int i, int j) {
        const Quad3 w = whole(i, j, s);
        // One height for all four corners, taken from the lower left one, is what keeps the tile
        // flat. Tile (1, 2) starts at (16, 32), so it adds 0.48 to the phase.
        const float z = sinOf(phase(0.3f, 2) + (w.bl.x + w.bl.y) * 0.01f) * 5.0f;
        EXPECT_TRUE(near(tile(i, j), moved(w, Vec3(0, 0, z)))) << i << ", " << j;
    });

    JumpTiles3D* jumps = startAt(JumpTiles3D::create(1, s, 1, 6), 0.0f);
    eachTile(s, [&](int i, int j) { EXPECT_TRUE(near(tile(i, j), whole(i, j, s))) << i << ", " << j; });
    jumps->update(0.25f);
    eachTile(s, [&](int i, int j) {
        // A quarter of the time with one jump is the top of the wave, so the full amplitude of 6
        // shows. Tiles whose i + j is odd go the other way.
        const float z = (i + j) % 2 == 0 ? 6.0f : -6.0f;
        EXPECT_TRUE(near(tile(i, j), moved(whole(i, j, s), Vec3(0, 0, z)))) << i << ", " << j;
    });
}

TEST_F(TileEffectTest, SplitRowsAndColumnsSlideOneWindowWidthInPixelsApart)
{
    startAt(SplitRows::create(1, 3), 1.0f);
    EXPECT_EQ(tiles()->getGridSize(), Size(1, 3));
    for (int j = 0; j < 3; ++j) {
        // At time 1 the shift is the full 64: rows 0 and 2 go left, row 1 goes right.
        const float dx = j % 2 == 0 ? -64.0f : 64.0f;
        EXPECT_TRUE(near(tile(0, j), moved(whole(0, j, Size(1, 3)), Vec3(dx, 0, 0)))) << j;
    }

    SplitCols* cols = SplitCols::create(1, 4);
    // The grid size follows from the column count at creation, before the effect has started.
    EXPECT_EQ(cols->getGridSize(), Size(4, 1));
    startAt(cols, 0.5f);
    for (int i = 0; i < 4; ++i) {
        const float dy = i % 2 == 0 ? -32.0f : 32.0f;
        EXPECT_TRUE(near(tile(i, 0), moved(whole(i, 0, Size(4, 1)), Vec3(0, dy, 0)))) << i;
    }
}

TEST_F(TileEffectTest, ShakyTilesDrawEightOrTwelveOffsetsPerTileAndNoneForRangeZero)
{
    const Size s(2, 3);
    for (bool shakeZ : {false, true}) {
        SCOPED_TRACE(shakeZ);
        std::srand(42);
        startAt(ShakyTiles3D::create(1, s, 4, shakeZ), 0.5f);
        // The effect has drawn its offsets by now, so the same seed lets the loop draw them again.
        // This works only if eachTile visits the tiles in the order the effect does.
        std::srand(42);
        eachTile(s, [&](int i, int j) {
            Quad3 expected = whole(i, j, s);
            Vec3* corners[4] = {&expected.bl, &expected.br, &expected.tl, &expected.tr};
            // Range 4 gives offsets from -4 to 3. The order of draws counts: x for all four
            // corners, then y, then z if asked for, which makes 8 or 12 per tile.
            for (Vec3* c : corners) c->x += float(std::rand() % 8 - 4);
            for (Vec3* c : corners) c->y += float(std::rand() % 8 - 4);
            if (shakeZ) {
                for (Vec3* c : corners) c->z += float(std::rand() % 8 - 4);
            }
            EXPECT_TRUE(near(tile(i, j), expected)) << i << ", " << j;
        });
    }
    // With range 0 the formula above would take a remainder by zero, so this case is checked
    // against untouched tiles instead.
    startAt(ShakyTiles3D::create(1, s, 0, true), 0.5f);
    eachTile(s, [&](int i, int j) { EXPECT_TRUE(near(tile(i, j), whole(i, j, s))); });
    startAt(ShatteredTiles3D::create(1, s, 0, true), 0.5f);
    eachTile(s, [&](int i, int j) { EXPECT_TRUE(near(tile(i, j), whole(i, j, s))); });
}

TEST_F(TileEffectTest, ShatteringHappensInTheFirstFrameOfTheFirstStartOnly)
{
    const Size s(2, 2);
    std::srand(8);
    ShatteredTiles3D* shatter = startAt(ShatteredTiles3D::create(1, s, 5, false), 0.0f);
    const Quad3 shattered = tile(1, 1);
    // The fixed seed makes the offsets repeatable, so this does not depend on luck from run to
    // run.
    EXPECT_FALSE(near(shattered, whole(1, 1, s)));
    shatter->update(0.5f);
    EXPECT_TRUE(near(tile(1, 1), shattered)) << "later frames leave it";

    // Cloned after the original has shattered, to show that the copy does not take over that
    // state.
    ShatteredTiles3D* copy = shatter->clone();
    // Without its old grid the node needs a new one at the next start, so whole tiles there mean
    // that the second start shattered nothing.
    node->setGrid(nullptr);
    startAt(shatter, 0.5f);
    eachTile(s, [&](int i, int j) { EXPECT_TRUE(near(tile(i, j), whole(i, j, s))); });

    node->setGrid(nullptr);
    startAt(copy, 0.5f);
    EXPECT_FALSE(near(tile(1, 1), whole(1, 1, s))) << "a clone shatters again";
}

}  // namespace
}  // namespace testing
}  // namespace brim
