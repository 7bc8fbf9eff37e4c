#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/Node.h"
#include "2d/TextureProtocol.h"
#include "foundation/Types.h"
#include "foundation/Value.h"
#include "foundation/math/Vec2.h"

namespace brim {

class ParticleBatchNode;
class Texture2D;

/** One slot of a particle pool; both emitter modes' fields are always present. */
struct Particle {
    Vec2 pos;       // relative to the emitter origin
    Vec2 startPos;  // the emitter's reference position at birth
    Color4F color;
    Color4F deltaColor;  // per second
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;  // degrees
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;
    uint32_t atlasIndex = 0;  // this slot's quad within the system's range of a batch atlas

    // Gravity mode.
    Vec2 dir;  // points per second
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;

    // Radius mode.
    float angle = 0.0f;             // radians
    float degreesPerSecond = 0.0f;  // stored in radians per second
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

/**
 * The node that emits, ages, moves and recolours a bounded pool of
 * particles, from a particle plist or from parameters set in code. It does
 * not draw: ParticleSystemQuad turns the particles into quads, on its own
 * or inside a ParticleBatchNode's atlas.
 *
 * Living particles occupy the front of the pool; a death copies the last
 * living record into the dead slot, so birth and death never allocate.
 * Variances are applied as base + variance * r with r in [-1, 1] from the
 * engine's 15-bit generator, which the system never seeds.
 *
 * Main thread only.
 */
class ParticleSystem : public Node, public TextureProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, ATTACHED = 2 };

    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;

    /** Null when the file does not hold a usable particle description. */
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    ~ParticleSystem() override;

    std::string getDescription() const override;

    // --- initialisation ------------------------------------------------------------

    /** 150 particles. */
    bool init() override;
    /** False for a negative count or when the pool cannot be allocated. */
    virtual bool initWithTotalParticles(int numberOfParticles);
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& dictionary);
    /** The directory (ending in "/", or empty) is where a relative texture name is looked for. */
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);

    // --- simulation ------------------------------------------------------------------

    /** False when the pool is full. */
    bool addParticle();
    bool isFull() const;
    /** Emission ends; living particles live on. */
    void stopSystem();
    /** Emission starts again; every living particle dies at the next update. */
    void resetSystem();
    void update(float dt) override;
    virtual void updateWithNoTime();
    /** Writes the particle's geometry at its drawing position; nothing here. */
    virtual void updateQuadWithParticle(Particle* particle, const Vec2& newPosition);
    /** After an update of a visible, self-drawing system; nothing here. */
    virtual void postStep();

    void onEnter() override;
    void onExit() override;

    // --- node overrides ------------------------------------------------------------------

    void setOpacityModifyRGB(bool opacityModifyRGB) override { _opacityModifyRGB = opacityModifyRGB; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // --- texture and blending --------------------------------------------------------------

    Texture2D* getTexture() const override { return _texture; }
    /** Retains the new texture, releases the old one, then updateBlendFunc. */
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    BlendFunc getBlendFunc() const override { return _blendFunc; }
    /** With a texture: premultiplied textures keep {1, 771} and colour by alpha, others switch to {770, 771}. */
    virtual void updateBlendFunc();
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);

    // --- batching and pool size --------------------------------------------------------------

    virtual ParticleBatchNode* getBatchNode() const { return _batchNode; }
    /** Not retained; a batch node numbers the slots' quads from 0. */
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }
    virtual int getTotalParticles() const { return _totalParticles; }
    /** The pool is not resized here: a value above the allocation is refused with a log line. */
    virtual void setTotalParticles(int totalParticles);
    int getAllocatedParticles() const { return _allocatedParticles; }
    int getParticleCount() const { return _particleCount; }
    /** After an update: the number of quads written. */
    int getParticleIndex() const { return _particleIndex; }
    /** The pool, for code that inspects the living particles (the first getParticleCount()). */
    const Particle* getParticles() const { return _particles.get(); }

    // --- emitter parameters ------------------------------------------------------------------

    bool isActive() const { return _active; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    const std::string& getPlistFile() const { return _plistFile; }
    const std::string& getConfigName() const { return _configName; }
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float spinVar) { _startSpinVar = spinVar; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float spinVar) { _endSpinVar = spinVar; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    int getYCoordFlipped() const { return _yCoordFlipped; }
    void setYCoordFlipped(int flipped) { _yCoordFlipped = flipped; }

    // Gravity mode: plain reads and writes whatever the current mode.
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float speedVar) { _speedVar = speedVar; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float accelVar) { _tangentialAccelVar = accelVar; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float accelVar) { _radialAccelVar = accelVar; }
    bool getRotationIsDir() const { return _rotationIsDir; }
    void setRotationIsDir(bool rotationIsDir) { _rotationIsDir = rotationIsDir; }

    // Radius mode.
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float radiusVar) { _startRadiusVar = radiusVar; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float radiusVar) { _endRadiusVar = radiusVar; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }

protected:
    ParticleSystem() = default;

    void initParticle(Particle* particle);
    /** Frees the pool and allocates n zero-filled records; false when that fails. */
    bool allocateParticles(int count);
    /** The name this system's log lines give its description. */
    std::string describedSource() const;

    bool _autoRemoveOnFinish = false;
    std::string _plistFile;
    float _elapsed = 0.0f;

    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;

    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;

    std::unique_ptr<Particle[]> _particles;
    std::string _configName;
    float _emitCounter = 0.0f;
    int _particleIndex = 0;
    ParticleBatchNode* _batchNode = nullptr;
    int _atlasIndex = 0;
    int _allocatedParticles = 0;
    bool _active = true;
    int _particleCount = 0;
    float _duration = 0.0f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    int _totalParticles = 0;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;

private:
    void emit(float dt);
    /** False when the update must end because the system removed itself. */
    bool advanceParticles(float dt);
    void moveInGravityMode(Particle& particle, float dt) const;
    void moveInRadiusMode(Particle& particle, float dt) const;
    Vec2 referencePosition() const;
    /** False when the emitter settings or the embedded texture are unusable. */
    bool readEmitter(const ValueMap& dictionary);
    bool readTexture(const ValueMap& dictionary, const std::string& dirname);

    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
};

}  // namespace brim
