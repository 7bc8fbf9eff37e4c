/*
 * Checks the step from particles to drawn quads: corner positions, colour bytes, texture
 * coordinates, the arrays behind them and the resulting draw. Some tests pass a handmade particle
 * straight to updateQuadWithParticle() and read the quad back; others run a system from still()
 * through update(), which writes the quads of the living, and then look at counts, pointers or
 * drawn batches.
 */
#include "particle_test_context.h"

#include <cmath>

#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/SpriteFrame.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace {

class ParticleQuadTest : public testing::ParticleTestContext {
protected:
    // Fills in just the fields these tests vary. The place is not among them, because
    // updateQuadWithParticle() takes it as a separate argument.
    static Particle particle(float size, float rotation, const Color4F& colour)
    {
        Particle p;
        p.size = size;
        p.rotation = rotation;
        p.color = colour;
        return p;
    }
};

TEST_F(ParticleQuadTest, CornersFollowTheRotationAndOnlyZeroIsAxisAligned)
{
    struct Case {
        float rotation;
        Vec2 bottomLeft;
        Vec2 topLeft;
    };
    // Size 4 at (10, 10). Positive rotations turn clockwise.
    const Case cases[] = {
        {0.0f, Vec2(8, 8), Vec2(8, 12)},
        {90.0f, Vec2(8, 12), Vec2(12, 12)},
        {-90.0f, Vec2(12, 8), Vec2(8, 8)},
    };
    // No particle is alive in this pool, so each call writes slot 0 again, and that is where the
    // quad is read.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Particle p = particle(4, c.rotation, Color4F(1, 1, 1, 1));
        system->updateQuadWithParticle(&p, Vec2(10, 10));
        const V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
        EXPECT_NEAR(quad.bl.vertices.x, c.bottomLeft.x, 1e-4);
        EXPECT_NEAR(quad.bl.vertices.y, c.bottomLeft.y, 1e-4);
        EXPECT_NEAR(quad.tl.vertices.x, c.topLeft.x, 1e-4);
        EXPECT_NEAR(quad.tl.vertices.y, c.topLeft.y, 1e-4);
        EXPECT_EQ(quad.tl.vertices.z, 0.0f);
    }
    // The rotated path, however small the angle, goes through cos and sin in
    // float: the corners differ from the exact ones in their last bits.
    Particle tiny = particle(4, 1e-3f, Color4F(1, 1, 1, 1));
    system->updateQuadWithParticle(&tiny, Vec2(10, 10));
    // A thousandth of a degree is about 1.7e-5 radians and moves this corner by roughly 3.5e-5.
    // Floats near 8 lie less than 1e-6 apart, so exactly 8 would mean that the small angle had
    // been treated as zero.
    EXPECT_NE(system->getQuads()[0].bl.vertices.x, 8.0f);
}

TEST_F(ParticleQuadTest, ColoursAreBytesOptionallyPremultiplied)
{
    struct Case {
        bool opacityModifyRGB;
        Color4F colour;
        Color4B expected;
    };
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. With the flag
    // set, red, green and blue are first multiplied by alpha. In the last row 1.5 gives 382, and
    // 382 - 256 = 126.
    const Case cases[] = {
        {true, Color4F(1, 1, 1, 0.5f), Color4B(127, 127, 127, 127)},
        {false, Color4F(1, 1, 1, 0.5f), Color4B(255, 255, 255, 127)},
        {false, Color4F(1, 0.5f, 0, 1), Color4B(255, 127, 0, 255)},
        // Past 1 the low 8 bits are kept; NaN gives 0 rather than undefined behaviour.
        {false, Color4F(1.5f, -0.001f, NAN, 1), Color4B(126, 0, 0, 255)},
    };
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    for (const Case& c : cases) {
        system->setOpacityModifyRGB(c.opacityModifyRGB);
        Particle p = particle(2, 0, c.colour);
        system->updateQuadWithParticle(&p, Vec2::ZERO);
        const V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
        for (const V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            EXPECT_EQ(corner->colors, c.expected);
        }
    }
}

TEST_F(ParticleQuadTest, TextureCoordinatesFollowTheRectangleAndFramesOfTheSameTextureChangeNothing)
{
    Texture2D* sheet = texture(8, 4, solid(8, 4, {255, 255, 255, 255}));
    // Two slots, so that reading index 1 shows the coordinates reach beyond the first quad, even
    // with no particle alive.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(2);
    system->setTexture(sheet);
    EXPECT_EQ(system->getQuads()[1].br.texCoords.u, 1.0f);
    EXPECT_EQ(system->getQuads()[1].br.texCoords.v, 1.0f);

    // In a texture of 8 x 4 the left edge is 2 / 8 = 0.25 and the right one (2 + 4) / 8 = 0.75;
    // the top is 1 / 4 and the bottom (1 + 2) / 4. The value v grows downwards.
    system->setTextureWithRect(sheet, Rect(2, 1, 4, 2));
    const V3F_C4B_T2F_Quad& quad = system->getQuads()[1];
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 0.25f) << "recomputed for the current texture";
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(quad.br.texCoords.v, 0.75f);

    // The frame covers the whole sheet, so applying it would move the left edge from 0.25 to 0.
    SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(0, 0, 8, 4));
    system->setDisplayFrame(frame);
    EXPECT_FLOAT_EQ(system->getQuads()[1].tl.texCoords.u, 0.25f) << "the same texture: nothing changes";

    Texture2D* other = texture(2, 2, solid(2, 2, {0, 0, 0, 255}));
    // The frame is a quarter of the texture. Were its rectangle used, the right edge would be at
    // 0.5.
    system->setDisplayFrame(SpriteFrame::createWithTexture(other, Rect(0, 0, 1, 1)));
    EXPECT_EQ(system->getTexture(), other);
    EXPECT_FLOAT_EQ(system->getQuads()[1].br.texCoords.u, 1.0f) << "another texture is shown whole";
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The test holds a reference to both textures and gives it back once the checks are done.
    sheet->release();
    other->release();
}

TEST_F(ParticleQuadTest, ResizingThePoolKillsTheLivingAndGrowsOnlyWhenNeeded)
{
    ParticleSystemQuad* system = still(8);
    system->update(1);
    system->update(1);
    // Kept to tell by address whether a resize allocated new arrays.
    const V3F_C4B_T2F_Quad* quads = system->getQuads();

    system->setTotalParticles(4);
    EXPECT_EQ(system->getTotalParticles(), 4);
    EXPECT_EQ(system->getAllocatedParticles(), 8);
    EXPECT_EQ(system->getQuads(), quads) << "smaller keeps the allocation";
    // Killed particles leave the pool in the next update. With no births and no time passing, a
    // count of 0 can come only from the resize.
    system->setEmissionRate(0);
    system->update(0);
    EXPECT_EQ(system->getParticleCount(), 0);

    // Slightly above one a second, so that an update of 1 s is longer than the gap between births
    // and rounding cannot lose one.
    system->setEmissionRate(1.001f);
    system->update(1);
    // 20 exceeds the 8 allocated, so new arrays are needed. The rate set by hand survives and is
    // not derived from the new total.
    system->setTotalParticles(20);
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_EQ(system->getAllocatedParticles(), 20);
    EXPECT_EQ(system->getParticleCount(), 0) << "the new pool starts empty";
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 1.001f);
    // A particle is aged in the update that bears it, so with life 10 it dies in its tenth. After
    // 20 updates with one birth each, those born in updates 12 to 20 are left.
    for (int i = 0; i < 20; ++i) {
        system->update(1);
    }
    EXPECT_EQ(system->getParticleIndex(), 9) << "life 10: nine living quads written, inside the grown arrays";

    testing::LogCapture logs;
    // A negative size is refused with a message and leaves the pool as it was.
    system->setTotalParticles(-3);
    EXPECT_EQ(system->getTotalParticles(), 20);
    EXPECT_FALSE(logs.take().empty());
}

TEST_F(ParticleQuadTest, DrawsOneQuadCommandOnlyWithParticlesAndATexture)
{
    Texture2D* white = texture(2, 2, solid(2, 2, {255, 255, 255, 255}));
    struct Case {
        Texture2D* texture;
        int updates;
        int batches;
    };
    // The first row has both particles and a texture; each of the others lacks one of them.
    const Case cases[] = {{white, 2, 1}, {nullptr, 2, 0}, {white, 0, 0}};
    for (const Case& c : cases) {
        ParticleSystemQuad* system = still(4);
        system->setTexture(c.texture);
        for (int i = 0; i < c.updates; ++i) {
            system->update(1);
        }
        // The order matters: clear what is queued, let visit() queue this system, let render()
        // execute it, then read the count.
        renderer()->clean();
        system->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
        EXPECT_EQ(renderer()->getDrawnBatches(), c.batches);
    }
    white->release();
}

TEST_F(ParticleQuadTest, DescribesItself)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(7);
    system->setTag(3);
    EXPECT_EQ(system->getDescription(), "<ParticleSystemQuad | Tag = 3, Total Particles = 7>");
    EXPECT_EQ(ParticleSystemQuad::create()->getTotalParticles(), 150);
}

}  // namespace
}  // namespace brim
