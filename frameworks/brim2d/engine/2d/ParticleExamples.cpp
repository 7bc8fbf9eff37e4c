/*
 * Keeps the ready-made emitters as tables of constants and copies one table into an emitter when
 * it is initialised. Each kValues is built once, at static initialisation, by a lambda that starts
 * from centred() and overwrites what differs, so presets should not be created from other static
 * initialisers. applyPreset runs after the base class has made the pool: it turns window fractions
 * into points, derives the emission rate from the actual particle total, and sets the texture and
 * blending in an order that matters. The built-in texture is shared through the texture cache.
 */
#include "2d/ParticleExamples.h"

#include "2d/FirePngData.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

// Used both for the origin and for its variance, where the result is a distance rather than a
// place. In a window of 480 x 320, {0.5, 0, 0, 60} gives (240, 60).
Vec2 inWindow(const WindowPoint& point, const Size& window)
{
    return Vec2(window.width * point.xOfWidth + point.x, window.height * point.yOfHeight + point.y);
}

// Returns particles per second. With a total of 250, TIMES_TOTAL 0.25 gives 62.5 and
// TOTAL_DIVIDED_BY 3 gives 83.3; FIXED ignores the total. A divisor must not be zero.
float emissionRate(const EmissionRule& rule, float total)
{
    switch (rule.kind) {
    case EmissionRule::Kind::TIMES_TOTAL:
        return total * rule.value;
    case EmissionRule::Kind::TOTAL_DIVIDED_BY:
        return total / rule.value;
    case EmissionRule::Kind::FIXED:
        break;
    }
    return rule.value;
}

// The values every preset shares: the whole window's centre, no variance
// of the origin, and a constant size.
ParticlePresetValues centred(int defaultCount, float duration)
{
    ParticlePresetValues values;
    values.defaultCount = defaultCount;
    values.duration = duration;
    values.position = WindowPoint{0.5f, 0.0f, 0.5f, 0.0f};
    return values;
}

void speedOf(ParticlePresetValues& values, float speed, float speedVar)
{
    values.speed = speed;
    values.speedVar = speedVar;
}

// Degrees, with 90 pointing along (0, 1). The variance is multiplied by a draw in [-1, 1], so 90
// with a variance of 360 covers every direction.
void angleOf(ParticlePresetValues& values, float angle, float angleVar)
{
    values.angle = angle;
    values.angleVar = angleVar;
}

void lifeAndSizeOf(ParticlePresetValues& values, float life, float lifeVar, float startSize, float startSizeVar)
{
    values.life = life;
    values.lifeVar = lifeVar;
    values.startSize = startSize;
    values.startSizeVar = startSizeVar;
}

void coloursOf(ParticlePresetValues& values, Color4F start, Color4F startVar, Color4F end, Color4F endVar)
{
    values.startColor = start;
    values.startColorVar = startVar;
    values.endColor = end;
    values.endColorVar = endVar;
}

// As a variance this switches colour variation off; it is not meant as a visible colour.
constexpr Color4F kNoColour(0.0f, 0.0f, 0.0f, 0.0f);
constexpr Color4F kOpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);

EmissionRule timesTotal(float factor)
{
    return {EmissionRule::Kind::TIMES_TOTAL, factor};
}

EmissionRule totalDividedBy(float divisor)
{
    return {EmissionRule::Kind::TOTAL_DIVIDED_BY, divisor};
}

EmissionRule fixedRate(float rate)
{
    return {EmissionRule::Kind::FIXED, rate};
}

}  // namespace

// --- the common part -------------------------------------------------------------------

Texture2D* ParticlePresetBase::defaultTexture()
{
    // The cache is asked first, so emitters share one texture and the data is decoded again only
    // after the cache has lost its entry.
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* cached = cache->getTextureForKey(kFirePngKey)) {
        return cached;
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageData(kFirePngData, ssize_t(kFirePngDataSize))) {
        texture = cache->addImage(image, kFirePngKey);
    } else {
        log("ParticlePreset: the built-in particle texture does not decode; presets draw without one");
    }
    // Gives up the reference from new on both paths. The returned texture is not owned by the
    // caller; setTexture takes its own reference.
    image->release();
    return texture;
}

// Needs _totalParticles to be final and overwrites what initWithTotalParticles set, so it has to
// come after that call.
void ParticlePresetBase::applyPreset(const ParticlePresetValues& values)
{
    // setTexture turns _opacityModifyRGB on for a premultiplied texture only while the blend
    // function is ALPHA_PREMULTIPLIED. Going additive first therefore leaves the flag off; going
    // additive afterwards leaves it as setTexture set it, since setBlendAdditive does not touch
    // it.
    if (values.additiveBeforeTexture) {
        setBlendAdditive(true);
    }
    _emitterMode = Mode::GRAVITY;
    _duration = values.duration;
    _gravity = values.gravity;
    _speed = values.speed;
    _speedVar = values.speedVar;
    _radialAccel = values.radialAccel;
    _radialAccelVar = values.radialAccelVar;
    _tangentialAccel = values.tangentialAccel;
    _tangentialAccelVar = values.tangentialAccelVar;
    _angle = values.angle;
    _angleVar = values.angleVar;

    const Size window = Director::getInstance()->getWinSize();
    setPosition(inWindow(values.position, window));
    _posVar = inWindow(values.posVar, window);

    _life = values.life;
    _lifeVar = values.lifeVar;
    _startSize = values.startSize;
    _startSizeVar = values.startSizeVar;
    // The marker makes initParticle use a size change of 0, so the end size variance is not
    // consulted.
    _endSize = kStartSizeEqualToEndSize;
    _startColor = values.startColor;
    _startColorVar = values.startColorVar;
    _endColor = values.endColor;
    _endColorVar = values.endColorVar;
    // Uses the total the emitter was created with, not defaultCount: a fire made with 100
    // particles emits 100 / 3 = 33.3 per second.
    _emissionRate = emissionRate(values.emission, float(_totalParticles));

    setTexture(defaultTexture());
    if (!values.additiveBeforeTexture) {
        setBlendAdditive(values.additive);
    }
}

// --- the presets ---------------------------------------------------------------------------

const ParticlePresetValues ParticleExplosion::kValues = [] {
    // The other presets run with kDurationInfinity; this one stops emitting after 0.1 seconds. Its
    // rate is 700 / 0.1 = 7000 per second.
    ParticlePresetValues values = centred(700, 0.1f);
    speedOf(values, 70, 40);
    angleOf(values, 90, 360);
    lifeAndSizeOf(values, 5, 2, 15, 10);
    // The sums are clamped when a particle is born: red 0.7 with a variance of 0.5 ranges from 0.2
    // to 1.2 and is cut to 1.
    coloursOf(values, {0.7f, 0.1f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.0f},
              {0.5f, 0.5f, 0.5f, 0.0f});
    // The whole pool within the duration.
    values.emission = totalDividedBy(values.duration);
    return values;
}();

const ParticlePresetValues ParticleFire::kValues = [] {
    ParticlePresetValues values = centred(250, ParticleSystem::kDurationInfinity);
    // 60 points above the middle of the bottom edge, spread by up to 40 points sideways and 20 up
    // or down.
    values.position = WindowPoint{0.5f, 0.0f, 0.0f, 60.0f};
    values.posVar = WindowPoint{0.0f, 40.0f, 0.0f, 20.0f};
    speedOf(values, 60, 20);
    angleOf(values, 90, 10);
    lifeAndSizeOf(values, 3, 0.25f, 54, 10);
    coloursOf(values, {0.76f, 0.25f, 0.12f, 1.0f}, kNoColour, kOpaqueBlack, kNoColour);
    // The divisor equals the mean life: 250 / 3 = 83.3 births per second, each living about 3
    // seconds, keep the pool about full. Change the two together.
    values.emission = totalDividedBy(3);
    values.additive = true;
    return values;
}();

const ParticlePresetValues ParticleFireworks::kValues = [] {
    ParticlePresetValues values = centred(1500, ParticleSystem::kDurationInfinity);
    values.gravity = Vec2(0, -90);
    speedOf(values, 180, 50);
    angleOf(values, 90, 20);
    lifeAndSizeOf(values, 3.5f, 1, 8, 2);
    coloursOf(values, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f},
              {0.1f, 0.1f, 0.1f, 0.2f});
    // Again the mean life: 1500 / 3.5 = 428.6 per second.
    values.emission = totalDividedBy(3.5f);
    return values;
}();

const ParticlePresetValues ParticleFlower::kValues = [] {
    ParticlePresetValues values = centred(250, ParticleSystem::kDurationInfinity);
    speedOf(values, 80, 10);
    // Negative radial acceleration pulls particles back towards the origin, while the positive
    // tangential part turns them counter-clockwise.
    values.radialAccel = -60;
    values.tangentialAccel = 15;
    angleOf(values, 90, 360);
    lifeAndSizeOf(values, 4, 1, 30, 10);
    coloursOf(values, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, kOpaqueBlack, kNoColour);
    // A quarter of the total per second matches the mean life of 4 seconds: 62.5 * 4 = 250.
    values.emission = timesTotal(0.25f);
    values.additive = true;
    return values;
}();

const ParticlePresetValues ParticleGalaxy::kValues = [] {
    ParticlePresetValues values = centred(200, ParticleSystem::kDurationInfinity);
    speedOf(values, 60, 10);
    values.radialAccel = -80;
    values.tangentialAccel = 80;
    angleOf(values, 90, 360);
    lifeAndSizeOf(values, 4, 1, 37, 10);
    coloursOf(values, {0.12f, 0.25f, 0.76f, 1.0f}, kNoColour, kOpaqueBlack, kNoColour);
    values.emission = timesTotal(0.25f);
    values.additive = true;
    return values;
}();

const ParticlePresetValues ParticleMeteor::kValues = [] {
    ParticlePresetValues values = centred(150, ParticleSystem::kDurationInfinity);
    // Far stronger than the start speed of 15, so whatever direction a particle starts in, it soon
    // streams off along (-1, 1).
    values.gravity = Vec2(-200, 200);
    speedOf(values, 15, 5);
    angleOf(values, 90, 360);
    lifeAndSizeOf(values, 2, 1, 60, 10);
    coloursOf(values, {0.2f, 0.4f, 0.7f, 1.0f}, {0.0f, 0.0f, 0.2f, 0.1f}, kOpaqueBlack, kNoColour);
    // Half the total per second for a mean life of 2 seconds: 75 * 2 = 150.
    values.emission = timesTotal(0.5f);
    values.additive = true;
    return values;
}();

const ParticlePresetValues ParticleRain::kValues = [] {
    ParticlePresetValues values = centred(1000, ParticleSystem::kDurationInfinity);
    values.position = WindowPoint{0.5f, 0.0f, 1.0f, 0.0f};
    // Half the window width either way from the centre, so drops start along the whole top edge.
    values.posVar = WindowPoint{0.5f, 0.0f, 0.0f, 0.0f};
    values.gravity = Vec2(10, -10);
    speedOf(values, 130, 30);
    values.radialAccelVar = 1;
    values.tangentialAccelVar = 1;
    angleOf(values, -90, 5);
    lifeAndSizeOf(values, 4.5f, 0, 4, 2);
    coloursOf(values, {0.7f, 0.8f, 1.0f, 1.0f}, kNoColour, {0.7f, 0.8f, 1.0f, 0.5f}, kNoColour);
    // Independent of the total: 20 per second living 4.5 seconds keep about 90 of the 1000 records
    // in use, and a larger pool does not make the rain denser.
    values.emission = fixedRate(20);
    return values;
}();

const ParticlePresetValues ParticleSmoke::kValues = [] {
    ParticlePresetValues values = centred(200, ParticleSystem::kDurationInfinity);
    values.position = WindowPoint{0.5f, 0.0f, 0.0f, 0.0f};
    values.posVar = WindowPoint{0.0f, 20.0f, 0.0f, 0.0f};
    speedOf(values, 25, 10);
    angleOf(values, 90, 5);
    lifeAndSizeOf(values, 4, 1, 60, 10);
    coloursOf(values, {0.8f, 0.8f, 0.8f, 1.0f}, {0.02f, 0.02f, 0.02f, 0.0f}, kOpaqueBlack, kNoColour);
    values.emission = timesTotal(0.25f);
    return values;
}();

const ParticlePresetValues ParticleSnow::kValues = [] {
    ParticlePresetValues values = centred(700, ParticleSystem::kDurationInfinity);
    // 10 points above the top edge, so flakes do not pop up inside the window.
    values.position = WindowPoint{0.5f, 0.0f, 1.0f, 10.0f};
    values.posVar = WindowPoint{0.5f, 0.0f, 0.0f, 0.0f};
    values.gravity = Vec2(0, -1);
    speedOf(values, 5, 1);
    values.radialAccelVar = 1;
    values.tangentialAccelVar = 1;
    angleOf(values, -90, 5);
    lifeAndSizeOf(values, 45, 15, 10, 5);
    coloursOf(values, {1.0f, 1.0f, 1.0f, 1.0f}, kNoColour, {1.0f, 1.0f, 1.0f, 0.0f}, kNoColour);
    // Lives reach 60 seconds at most, so about 600 of the 700 records are used and emission does
    // not stall on a full pool.
    values.emission = fixedRate(10);
    return values;
}();

const ParticlePresetValues ParticleSpiral::kValues = [] {
    ParticlePresetValues values = centred(500, ParticleSystem::kDurationInfinity);
    // Speed, angle, life and size have no variance, so the particles follow one path after another
    // and draw a single curve.
    speedOf(values, 150, 0);
    values.radialAccel = -380;
    values.tangentialAccel = 45;
    angleOf(values, 90, 0);
    lifeAndSizeOf(values, 12, 0, 20, 0);
    coloursOf(values, {0.5f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
              {0.5f, 0.5f, 0.5f, 0.0f});
    values.emission = totalDividedBy(12);
    return values;
}();

const ParticlePresetValues ParticleSun::kValues = [] {
    ParticlePresetValues values = centred(350, ParticleSystem::kDurationInfinity);
    speedOf(values, 20, 5);
    angleOf(values, 90, 360);
    lifeAndSizeOf(values, 1, 0.5f, 30, 10);
    coloursOf(values, {0.76f, 0.25f, 0.12f, 1.0f}, kNoColour, kOpaqueBlack, kNoColour);
    values.emission = totalDividedBy(1);
    values.additive = true;
    // Keeps _opacityModifyRGB off; see the order of steps in applyPreset.
    values.additiveBeforeTexture = true;
    return values;
}();

}  // namespace brim
