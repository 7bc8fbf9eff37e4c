/*
 * Checks the ready-made effects against their expected settings. One table lists the presets with
 * two ways to build each, by default and with a given pool size, and a loop compares pool, rate,
 * blending and texture state with the row. The other tests look closer at single presets:
 * placement relative to the window, the one built-in texture they share, and an explosion run from
 * burst to last death.
 */
#include "particle_test_context.h"

#include <functional>
#include <string>

#include "2d/ParticleExamples.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace {

class ParticlePresetsTest : public testing::ParticleTestContext {};

// One table row. The factories are held as std::function so that presets of different classes fit
// in the same array.
struct Preset {
    const char* name;
    std::function<ParticleSystemQuad*()> create;
    std::function<ParticleSystemQuad*(int)> createWith;
    int defaultCount;
    // The emission rate of a system of 100 particles.
    float rateOf100;
    bool additive;
};

// Turns a preset class into a row. T needs static create() and createWithTotalParticles(int),
// whose results convert to ParticleSystemQuad*. The lambdas capture nothing, so the rows can be
// kept for the whole run.
template <typename T>
Preset preset(const char* name, int defaultCount, float rateOf100, bool additive)
{
    return {name, [] { return T::create(); }, [](int n) { return T::createWithTotalParticles(n); }, defaultCount,
            rateOf100, additive};
}

// The rates belong to a pool of 100, not to the default count beside them. Quotients are the pool
// divided by seconds: fire gives 100 / 3, about 33.3. For the explosion the divisor is its 0.1 s
// burst, giving 1000. Snow has 10 although its life is 45 s, so its rate is not total / life.
const Preset kPresets[] = {
    preset<ParticleExplosion>("explosion", 700, 100 / 0.1f, false),
    preset<ParticleFire>("fire", 250, 100 / 3.0f, true),
    preset<ParticleFireworks>("fireworks", 1500, 100 / 3.5f, false),
    preset<ParticleFlower>("flower", 250, 25, true),
    preset<ParticleGalaxy>("galaxy", 200, 25, true),
    preset<ParticleMeteor>("meteor", 150, 50, true),
    preset<ParticleRain>("rain", 1000, 20, false),
    preset<ParticleSmoke>("smoke", 200, 25, false),
    preset<ParticleSnow>("snow", 700, 10, false),
    preset<ParticleSpiral>("spiral", 500, 100 / 12.0f, false),
    preset<ParticleSun>("sun", 350, 100, true),
};

TEST_F(ParticlePresetsTest, RatesAndBlendingFollowEachPreset)
{
    for (const Preset& p : kPresets) {
        SCOPED_TRACE(p.name);
        ParticleSystemQuad* system = p.create();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), p.defaultCount);
        EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
        EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
        EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
        EXPECT_EQ(system->getSourcePosition(), Vec2::ZERO);

        // The same size for every preset makes the rates comparable, and shows that the rate
        // follows the requested pool and not the default one.
        ParticleSystemQuad* hundred = p.createWith(100);
        EXPECT_FLOAT_EQ(hundred->getEmissionRate(), p.rateOf100);

        Texture2D* texture = system->getTexture();
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->hasPremultipliedAlpha()) << "the built-in PNG loads premultiplied";
        // Compared as std::string because == on two const char* would compare addresses. The flag
        // outlives a later change of blend: fire ends up additive and still has it set.
        const bool sun = std::string(p.name) == "sun";
        EXPECT_EQ(system->getBlendFunc(), p.additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED);
        // The texture goes in while the blend is still {1, 771}, except for the sun.
        EXPECT_EQ(system->isOpacityModifyRGB(), !sun);
    }
}

TEST_F(ParticlePresetsTest, ValuesAreSetAgainstTheWindow)
{
    const Size window = Director::getInstance()->getWinSize();
    ParticleSystemQuad* fire = ParticleFire::create();
    EXPECT_EQ(fire->getPosition(), Vec2(window.width / 2, 60));
    EXPECT_EQ(fire->getPosVar(), Vec2(40, 20));
    EXPECT_FLOAT_EQ(fire->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_FLOAT_EQ(fire->getSpeed(), 60);
    EXPECT_FLOAT_EQ(fire->getSpeedVar(), 20);
    EXPECT_FLOAT_EQ(fire->getStartSize(), 54);
    EXPECT_FLOAT_EQ(fire->getStartColor().g, 0.25f);
    EXPECT_FLOAT_EQ(fire->getEndColor().a, 1.0f);

    ParticleSystemQuad* snow = ParticleSnow::create();
    // Flakes start 10 above the top edge, out of sight, and the variance of half the width spreads
    // them over all of it: in a window 400 wide, 200 plus or minus 200 covers 0 to 400.
    EXPECT_EQ(snow->getPosition(), Vec2(window.width / 2, window.height + 10));
    EXPECT_EQ(snow->getPosVar(), Vec2(window.width / 2, 0));
    EXPECT_EQ(snow->getGravity(), Vec2(0, -1));
    EXPECT_FLOAT_EQ(snow->getLife(), 45);
    EXPECT_FLOAT_EQ(snow->getRadialAccelVar(), 1);

    ParticleSystemQuad* spiral = ParticleSpiral::create();
    EXPECT_FLOAT_EQ(spiral->getRadialAccel(), -380);
    EXPECT_FLOAT_EQ(spiral->getTangentialAccel(), 45);
    EXPECT_EQ(ParticleSpiral::createWithTotalParticles(-1), nullptr);
}

TEST_F(ParticlePresetsTest, TheBuiltInTextureIsDecodedOnceAndShared)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // Depends on the context starting with no such texture in the cache, although other tests here
    // build presets too.
    EXPECT_EQ(cache->getTextureForKey(kFirePngKey), nullptr);
    ParticleSystemQuad* fire = ParticleFire::create();
    Texture2D* cached = cache->getTextureForKey(kFirePngKey);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->getPixelsWide(), 32);
    EXPECT_EQ(cached->getPixelsHigh(), 32);
    EXPECT_EQ(fire->getTexture(), cached);
    EXPECT_EQ(ParticleSmoke::create()->getTexture(), cached);
}

TEST_F(ParticlePresetsTest, AnExplosionBurstsAndFinishes)
{
    ParticleSystemQuad* explosion = ParticleExplosion::create();
    // With no variance the particles live equally long, so the counts below do not depend on
    // random numbers.
    explosion->setLifeVar(0);
    // Seven steps are about 0.117 s. Six would be 0.1 s, right on the limit, where rounding could
    // decide the outcome.
    for (int i = 0; i < 7; ++i) {
        explosion->update(1 / 60.0f);
    }
    EXPECT_EQ(explosion->getParticleCount(), 700) << "7000 a second fill the pool in about 0.1 s";
    EXPECT_FALSE(explosion->isActive()) << "stopped once past 0.1 s";
    // Six more seconds without births, enough for the whole burst to die.
    for (int i = 0; i < 6 * 60; ++i) {
        explosion->update(1 / 60.0f);
    }
    EXPECT_EQ(explosion->getParticleCount(), 0);
}

}  // namespace
}  // namespace brim
