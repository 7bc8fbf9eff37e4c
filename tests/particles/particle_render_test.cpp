/*
 * Renders particle systems and reads the pixels back. riser() builds a system whose squares are at
 * known places after three updates, drawn() puts a node tree on a cleared screen and returns the
 * frame, and at() picks one pixel from it. One test compares pixels with computed positions; the
 * other takes an unbatched picture as the reference for a batched one.
 */
#include "particle_test_context.h"

#include <array>
#include <vector>

#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystemQuad.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace {

using Colour = std::array<int, 4>;
// What the tests expect wherever no square was drawn.
const Colour kBlack{0, 0, 0, 255};
const Colour kRed{255, 0, 0, 255};

class ParticleRenderTest : public testing::ParticleTestContext {
protected:
    // The texture is created after the base has set up and released before the base tears down, so
    // it exists only while the context does.
    void SetUp() override
    {
        ParticleTestContext::SetUp();
        _white = texture(2, 2, solid(2, 2, {255, 255, 255, 255}));
    }

    void TearDown() override
    {
        _white->release();
        ParticleTestContext::TearDown();
    }

    // Red 8 x 8 squares rising at 10 points a second from (x, 8), one born
    // each second: after three seconds they are centred at y 18, 28 and 38.
    ParticleSystemQuad* riser(float x)
    {
        ParticleSystemQuad* system = still(10);
        // A white texture leaves the particle's colour unchanged, so the squares come out in the
        // red set below.
        system->setTexture(_white);
        system->setStartSize(8);
        system->setLife(100);
        system->setStartColor(Color4F(1, 0, 0, 1));
        system->setEndColor(Color4F(1, 0, 0, 1));
        system->setAngle(90);
        system->setSpeed(10);
        system->setPosition(x, 8);
        return system;
    }

    // Returns the frame as RGBA, four bytes a pixel. OpenGL stores rows from the bottom up, so a
    // row number can be used directly as a scene y.
    static std::vector<uint8_t> drawn(Node* root)
    {
        clearScreen();
        renderer()->clean();
        root->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
        std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        return frame;
    }

    // Rows follow each other without gaps, so pixel (2, 1) starts at byte (kWidth + 2) * 4. There
    // is no bounds check: x and y must lie inside the frame.
    static Colour at(const std::vector<uint8_t>& frame, int x, int y)
    {
        const uint8_t* p = &frame[std::size_t((y * kWidth + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

    Texture2D* _white = nullptr;
};

TEST_F(ParticleRenderTest, ParticlesShowAsSquaresOfTheirColourWhereTheyAre)
{
    Node* root = Node::create();
    ParticleSystemQuad* system = riser(32);
    root->addChild(system);
    for (int i = 0; i < 3; ++i) {
        system->update(1);
    }
    const std::vector<uint8_t> frame = drawn(root);
    // A square of 8 reaches 4 to either side of its centre, so it spans x 28 to 36. The samples at
    // 29 and 37 lie just inside and just outside that.
    for (int y : {18, 28, 38}) {
        EXPECT_TRUE(testing::colourNear(at(frame, 32, y), kRed)) << "centre at y " << y;
        EXPECT_TRUE(testing::colourNear(at(frame, 29, y - 3), kRed)) << "inside the square at y " << y;
        EXPECT_TRUE(testing::colourNear(at(frame, 37, y), kBlack)) << "right of the square at y " << y;
    }
    // The lowest square ends at y 22 and the next begins at 24. The highest ends at 42, below the
    // sample at 46.
    EXPECT_TRUE(testing::colourNear(at(frame, 32, 23), kBlack)) << "between two squares";
    EXPECT_TRUE(testing::colourNear(at(frame, 32, 46), kBlack)) << "above the highest";
    EXPECT_TRUE(testing::colourNear(at(frame, 32, 8), kBlack)) << "nothing at the emitter before it is aged";
}

TEST_F(ParticleRenderTest, BatchedSystemsGiveTheSamePixelsAsUnbatchedOnes)
{
    Node* alone = Node::create();
    // Room for 20 particles, the two pools of 10 together.
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_white, 20);
    std::vector<ParticleSystemQuad*> systems;
    // At 16 and 44 the columns are far enough apart not to overlap, so drawing order cannot affect
    // the comparison.
    for (float x : {16.0f, 44.0f}) {
        ParticleSystemQuad* own = riser(x);
        alone->addChild(own);
        ParticleSystemQuad* batched = riser(x);
        batch->addChild(batched);
        systems.push_back(own);
        systems.push_back(batched);
    }
    // The batch draws with its own blend function, so it has to be given that of the systems it is
    // compared with.
    batch->setBlendFunc(systems[0]->getBlendFunc());
    for (int i = 0; i < 3; ++i) {
        for (ParticleSystemQuad* system : systems) {
            system->update(1);
        }
    }
    const std::vector<uint8_t> expected = drawn(alone);
    // Makes sure the reference shows something; two blank frames would also be equal.
    ASSERT_TRUE(testing::colourNear(at(expected, 16, 28), kRed));
    const std::vector<uint8_t> actual = drawn(batch);
    // Two systems, one batch. It is read right after the batched drawing, as the unbatched one
    // used the renderer before.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    int mismatches = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The counter rises only for pixels that differ, and only the first five are reported:
            // with 100 wrong pixels there are five messages and a final count of 100.
            if (!testing::colourNear(at(actual, x, y), at(expected, x, y)) && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace brim
