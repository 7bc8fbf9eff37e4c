#pragma once

#include "2d/ParticleSystemQuad.h"

namespace brim {

/** A point given against the window size in points: (width * xOfWidth + x, height * yOfHeight + y). */
struct WindowPoint {
    float xOfWidth = 0.0f;
    float x = 0.0f;
    float yOfHeight = 0.0f;
    float y = 0.0f;
};

/** How a preset's emission rate follows its total. */
struct EmissionRule {
    enum class Kind { TIMES_TOTAL, TOTAL_DIVIDED_BY, FIXED };
    Kind kind = Kind::FIXED;
    float value = 0.0f;
};

/** What a ready-made emitter sets; everything else keeps the constructor's values. Gravity mode, constant size. */
struct ParticlePresetValues {
    int defaultCount = 0;
    float duration = 0.0f;
    Vec2 gravity;
    float speed = 0.0f;
    float speedVar = 0.0f;
    float radialAccel = 0.0f;
    float radialAccelVar = 0.0f;
    float tangentialAccel = 0.0f;
    float tangentialAccelVar = 0.0f;
    float angle = 0.0f;
    float angleVar = 0.0f;
    WindowPoint position;
    WindowPoint posVar;
    float life = 0.0f;
    float lifeVar = 0.0f;
    float startSize = 0.0f;
    float startSizeVar = 0.0f;
    Color4F startColor;
    Color4F startColorVar;
    Color4F endColor;
    Color4F endColorVar;
    EmissionRule emission;
    bool additive = false;
    // Additive blending set before the texture, so a premultiplied texture
    // does not switch on colouring by alpha.
    bool additiveBeforeTexture = false;
};

/** The texture cache key of the presets' built-in texture. */
constexpr const char* kFirePngKey = "/__firePngData";

/** The shared common part of the ready-made emitters. */
class ParticlePresetBase : public ParticleSystemQuad {
public:
    /** The built-in texture, decoded only while the cache has none under kFirePngKey; null when it does not decode. */
    static Texture2D* defaultTexture();

protected:
    ParticlePresetBase() = default;
    /** After the base initialisation. The window size is read now, once. */
    void applyPreset(const ParticlePresetValues& values);
};

/** A ready-made emitter whose values are Preset::kValues. */
template <typename Preset>
class ParticlePreset : public ParticlePresetBase {
public:
    static Preset* create()
    {
        auto* preset = new Preset();
        return autoreleasedIfInitialised(preset, preset->init());
    }

    static Preset* createWithTotalParticles(int numberOfParticles)
    {
        auto* preset = new Preset();
        return autoreleasedIfInitialised(preset, preset->initWithTotalParticles(numberOfParticles));
    }

    bool init() override { return initWithTotalParticles(Preset::kValues.defaultCount); }

    bool initWithTotalParticles(int numberOfParticles) override
    {
        if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) {
            return false;
        }
        applyPreset(Preset::kValues);
        return true;
    }

protected:
    ParticlePreset() = default;
};

#define BRIM_PARTICLE_PRESET(Name)                         \
    class Name final : public ParticlePreset<Name> {       \
    public:                                                \
        static const ParticlePresetValues kValues;         \
                                                           \
    private:                                               \
        friend class ParticlePreset<Name>;                 \
        Name() = default;                                  \
    };

BRIM_PARTICLE_PRESET(ParticleExplosion)
BRIM_PARTICLE_PRESET(ParticleFire)
BRIM_PARTICLE_PRESET(ParticleFireworks)
BRIM_PARTICLE_PRESET(ParticleFlower)
BRIM_PARTICLE_PRESET(ParticleGalaxy)
BRIM_PARTICLE_PRESET(ParticleMeteor)
BRIM_PARTICLE_PRESET(ParticleRain)
BRIM_PARTICLE_PRESET(ParticleSmoke)
BRIM_PARTICLE_PRESET(ParticleSnow)
BRIM_PARTICLE_PRESET(ParticleSpiral)
BRIM_PARTICLE_PRESET(ParticleSun)

#undef BRIM_PARTICLE_PRESET

}  // namespace brim
