/*
 * Simulates a particle emitter over a fixed pool whose living records stay packed at the front, in
 * [0, _particleCount). Each update first emits, then moves or removes every living particle, then
 * calls postStep when the system is visible and not batched. Subclasses turn the results into
 * quads by overriding updateQuadWithParticle and postStep. The settings come from setters or from
 * a dictionary, usually a plist, and the pool must be made before they are applied because making
 * it resets several of them. In a batch, each record also carries the index of its quad within the
 * system's range of the shared atlas.
 */
#include "2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "2d/ParticleBatchNode.h"
#include "2d/PlistValues.h"
#include "director/Director.h"
#include "foundation/Base64.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/ZipUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "foundation/math/Angles.h"

namespace brim {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr int kDefaultParticles = 150;

// A fresh draw in [-1, 1] for every variance.
float randomMinus1To1()
{
    // A raw draw of 0 gives -1 and 32767 gives 1; 16384 lands almost exactly on 0.
    return float(random15()) / 32767.0f * 2.0f - 1.0f;
}

float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Each channel has its own draw, so a variance shifts the hue and not just the brightness. Base
// 0.7 with variance 0.5 and a draw of 1 gives 1.2, clamped to 1.
Color4F variedColour(const Color4F& base, const Color4F& variance)
{
    Color4F colour;
    colour.r = clamp01(base.r + variance.r * randomMinus1To1());
    colour.g = clamp01(base.g + variance.g * randomMinus1To1());
    colour.b = clamp01(base.b + variance.b * randomMinus1To1());
    colour.a = clamp01(base.a + variance.a * randomMinus1To1());
    return colour;
}

// Reads a particle description. Absent keys read as 0, false or the empty
// string; a key that holds a container, or text that is no number where a
// number belongs, reads the same and is named in a log line, since the
// description comes from outside.
class DescriptionReader {
public:
    // Keeps references to both arguments, so they must outlive the reader. Callers hold the source
    // in a local string for this reason; a temporary would dangle.
    DescriptionReader(const ValueMap& dictionary, const std::string& source)
        : _dictionary(dictionary), _source(source)
    {
    }

    float number(const char* key) const { return scalar(key, true).asFloat(); }
    int integer(const char* key) const { return scalar(key, true).asInt(); }
    // A float that was written where an int belongs: truncated, safely for any value.
    int truncated(const char* key) const { return Value(number(key)).asInt(); }
    // Not checked as a number, so text such as "true" reaches asBool instead of being logged and
    // read as empty.
    bool flag(const char* key) const { return scalar(key, false).asBool(); }
    std::string text(const char* key) const { return scalar(key, false).asString(); }
    // True for a container as well, since it tests for presence and not for a usable value.
    bool has(const char* key) const { return plist::find(_dictionary, key) != nullptr; }
    const std::string& source() const { return _source; }

private:
    // Every typed read passes through here. The lookup by pointer separates an absent key, which
    // is normal and stays quiet, from one whose content cannot be used, which is logged.
    Value scalar(const char* key, bool numeric) const
    {
        const Value* value = plist::find(_dictionary, key);
        if (!value) {
            return Value();
        }
        Value read = plist::scalarAt(_dictionary, key);
        if (read.isNull()) {
            log("ParticleSystem: %s: \"%s\" holds a container, not a value; it reads as empty", _source.c_str(),
                key);
        } else if (numeric && read.getType() == Value::Type::STRING && !isNumber(read.asString())) {
            log("ParticleSystem: %s: \"%s\" is not a number; it reads as 0", _source.c_str(), key);
            return Value();
        }
        return read;
    }

    // Accepts text that begins with a number: "12px" passes, while "px" and the empty string do
    // not.
    static bool isNumber(const std::string& text)
    {
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        return end != text.c_str();
    }

    const ValueMap& _dictionary;
    const std::string& _source;
};

// base64, then zlib or gzip, then any image format Image reads. Null (logged) when a step fails.
Image* decodeEmbeddedImage(const std::string& text, const std::string& source)
{
    unsigned char* deflated = nullptr;
    const int deflatedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), &deflated);
    // The buffer is owned before the result is checked, so every return below frees it with free,
    // including the failing ones.
    std::unique_ptr<unsigned char, decltype(&std::free)> deflatedOwner(deflated, &std::free);
    if (!deflated || deflatedLength <= 0) {
        log("ParticleSystem: %s: \"textureImageData\" is not valid base64", source.c_str());
        return nullptr;
    }
    unsigned char* inflated = nullptr;
    const ssize_t inflatedLength = ZipUtils::inflateMemory(deflated, deflatedLength, &inflated);
    std::unique_ptr<unsigned char, decltype(&std::free)> inflatedOwner(inflated, &std::free);
    if (!inflated || inflatedLength <= 0) {
        log("ParticleSystem: %s: \"textureImageData\" does not inflate", source.c_str());
        return nullptr;
    }
    auto* image = new Image();
    if (!image->initWithImageData(inflated, inflatedLength)) {
        log("ParticleSystem: %s: \"textureImageData\" is not an image", source.c_str());
        image->release();
        return nullptr;
    }
    // The caller receives the reference from new and has to release it.
    return image;
}

// The texture name relative to the plist's folder: a name in another
// folder is looked for beside the plist, a bare name in the plist's folder.
std::string textureNameInFolder(const std::string& name, const std::string& dirname)
{
    // With dirname "fx/", "img/fire.png" becomes "fx/fire.png" and "fx/fire.png" stays as it is.
    // dirname has to end with a slash, because it is compared with the name's folder including its
    // slash.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        const bool otherFolder = !dirname.empty() && name.compare(0, slash + 1, dirname) != 0;
        return otherFolder ? dirname + name.substr(slash + 1) : name;
    }
    // An empty name must stay empty: with the folder in front it would look like a file to load
    // and like a cache key.
    return !dirname.empty() && !name.empty() ? dirname + name : name;
}

// The cache keys an embedded texture by its file name; one without a name
// is not cached, or every nameless embedded image would share the first.
Texture2D* embeddedTexture(Image* image, const std::string& key)
{
    if (!key.empty()) {
        return Director::getInstance()->getTextureCache()->addImage(image, key);
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // Matches the cached case: the caller gets a texture it does not own and must retain it, as
    // setTexture does, before the autorelease pool drains.
    texture->autorelease();
    return texture;
}

}  // namespace

// --- creation ----------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    auto* system = new ParticleSystem();
    return autoreleasedIfInitialised(system, system->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new ParticleSystem();
    return autoreleasedIfInitialised(system, system->initWithTotalParticles(numberOfParticles));
}

ParticleSystem::~ParticleSystem()
{
    // Gives back the reference taken in setTexture.
    if (_texture) {
        _texture->release();
    }
}

std::string ParticleSystem::getDescription() const
{
    return "<ParticleSystem | Tag = " + std::to_string(_tag) +
           ", Total Particles = " + std::to_string(_totalParticles) + ">";
}

// Names the description in log lines. _plistFile is filled by initWithFile, so it is empty for a
// system built directly from a dictionary.
std::string ParticleSystem::describedSource() const
{
    return _plistFile.empty() ? std::string("a particle dictionary") : "\"" + _plistFile + "\"";
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(kDefaultParticles);
}

// The old pool and its counters go first, so a failed allocation leaves an empty pool and never a
// size without memory behind it. The count must not be negative.
bool ParticleSystem::allocateParticles(int count)
{
    _particles.reset();
    _particleCount = 0;
    _particleIndex = 0;
    _allocatedParticles = 0;
    // Value-initialised: every record starts zero-filled.
    _particles.reset(new (std::nothrow) Particle[std::size_t(count)]());
    // A pool of zero particles is valid; it is simply full from the start.
    if (!_particles && count > 0) {
        log("ParticleSystem: no memory for %d particles", count);
        return false;
    }
    _allocatedParticles = count;
    return true;
}

// Makes the pool and sets the blend function, position type, mode and removal flag back to
// defaults. Anything that configures the system must therefore run after it, as initWithDictionary
// does.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    if (numberOfParticles < 0) {
        log("ParticleSystem: a pool of %d particles cannot be made", numberOfParticles);
        return false;
    }
    _totalParticles = numberOfParticles;
    if (!allocateParticles(numberOfParticles)) {
        _totalParticles = 0;
        return false;
    }
    // Slot i starts with quad i. From here on indexes are exchanged but never duplicated, so no
    // two records write the same quad.
    if (_batchNode) {
        for (int i = 0; i < _totalParticles; ++i) {
            _particles[std::size_t(i)].atlasIndex = uint32_t(i);
        }
    }
    _active = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    _plistFile = files->fullPathForFilename(plistFile);
    if (_plistFile.empty() || !files->isFileExist(_plistFile)) {
        log("ParticleSystem: \"%s\" not found", plistFile.c_str());
        return false;
    }
    const ValueMap dictionary = files->getValueMapFromFile(_plistFile);
    if (dictionary.empty()) {
        log("ParticleSystem: \"%s\" holds no particle description", _plistFile.c_str());
        return false;
    }
    // The folder comes from the name as the caller gave it, not from the resolved path, so texture
    // names keep the caller's form and are resolved in the same way.
    const std::size_t slash = plistFile.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(dictionary, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary)
{
    return initWithDictionary(dictionary, std::string());
}

// The order is fixed: the pool first, since making it resets settings; then the emitter values;
// then the rate, which needs both the total and the life; the texture last, since setTexture
// adjusts the blend function just read.
bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname)
{
    const std::string source = describedSource();
    const DescriptionReader read(dictionary, source);
    const int maxParticles = read.integer("maxParticles");
    if (!initWithTotalParticles(maxParticles)) {
        log("ParticleSystem: %s: \"maxParticles\" %d gives no pool", source.c_str(), maxParticles);
        return false;
    }
    if (!readEmitter(dictionary)) {
        return false;
    }
    // Chosen so that births balance deaths: 100 particles living 2 seconds give 50 per second.
    _emissionRate = float(_totalParticles) / _life;
    // In a batch the texture belongs to the batch node, so the texture keys are not read.
    return _batchNode || readTexture(dictionary, dirname);
}

bool ParticleSystem::readEmitter(const ValueMap& dictionary)
{
    const std::string source = describedSource();
    const DescriptionReader read(dictionary, source);
    _configName = read.text("configName");
    _angle = read.number("angle");
    _angleVar = read.number("angleVariance");
    _duration = read.number("duration");
    // Stored directly instead of through setBlendFunc; updateBlendFunc looks at the pair once a
    // texture is set. A description with a configName may hold the source factor as a float, hence
    // the truncating read.
    _blendFunc.src = uint32_t(_configName.empty() ? read.integer("blendFuncSource") : read.truncated("blendFuncSource"));
    _blendFunc.dst = uint32_t(read.integer("blendFuncDestination"));

    _startColor = Color4F(read.number("startColorRed"), read.number("startColorGreen"), read.number("startColorBlue"),
                          read.number("startColorAlpha"));
    _startColorVar = Color4F(read.number("startColorVarianceRed"), read.number("startColorVarianceGreen"),
                             read.number("startColorVarianceBlue"), read.number("startColorVarianceAlpha"));
    _endColor = Color4F(read.number("finishColorRed"), read.number("finishColorGreen"),
                        read.number("finishColorBlue"), read.number("finishColorAlpha"));
    _endColorVar = Color4F(read.number("finishColorVarianceRed"), read.number("finishColorVarianceGreen"),
                           read.number("finishColorVarianceBlue"), read.number("finishColorVarianceAlpha"));

    _startSize = read.number("startParticleSize");
    _startSizeVar = read.number("startParticleSizeVariance");
    // A value equal to kStartSizeEqualToEndSize keeps the size constant, and the end variance is
    // then ignored.
    _endSize = read.number("finishParticleSize");
    _endSizeVar = read.number("finishParticleSizeVariance");

    const float x = read.number("sourcePositionx");
    const float y = read.number("sourcePositiony");
    setPosition(Vec2(x, y));
    _posVar = Vec2(read.number("sourcePositionVariancex"), read.number("sourcePositionVariancey"));

    _startSpin = read.number("rotationStart");
    _startSpinVar = read.number("rotationStartVariance");
    _endSpin = read.number("rotationEnd");
    _endSpinVar = read.number("rotationEndVariance");

    // Just the chosen mode's values are read; those of the other mode keep what they had.
    const int emitterType = read.integer("emitterType");
    if (emitterType == int(Mode::GRAVITY)) {
        _emitterMode = Mode::GRAVITY;
        _gravity = Vec2(read.number("gravityx"), read.number("gravityy"));
        _speed = read.number("speed");
        _speedVar = read.number("speedVariance");
        _radialAccel = read.number("radialAcceleration");
        _radialAccelVar = read.number("radialAccelVariance");
        _tangentialAccel = read.number("tangentialAcceleration");
        _tangentialAccelVar = read.number("tangentialAccelVariance");
        _rotationIsDir = read.flag("rotationIsDir");
    } else if (emitterType == int(Mode::RADIUS)) {
        _emitterMode = Mode::RADIUS;
        // Files that name their configuration write these three as integers.
        const bool integers = !_configName.empty();
        // maxRadius is where a particle starts and minRadius where it ends, so with max above min
        // it spirals inwards.
        _startRadius = integers ? float(read.integer("maxRadius")) : read.number("maxRadius");
        _startRadiusVar = read.number("maxRadiusVariance");
        _endRadius = integers ? float(read.integer("minRadius")) : read.number("minRadius");
        _endRadiusVar = read.number("minRadiusVariance");
        _rotatePerSecond = integers ? float(read.integer("rotatePerSecond")) : read.number("rotatePerSecond");
        _rotatePerSecondVar = read.number("rotatePerSecondVariance");
    } else {
        log("ParticleSystem: %s: \"emitterType\" %d is neither gravity (0) nor radius (1)", source.c_str(),
            emitterType);
        // Fails the whole initialisation, since neither movement rule would apply.
        return false;
    }

    _life = read.number("particleLifespan");
    _lifeVar = read.number("particleLifespanVariance");
    return true;
}

bool ParticleSystem::readTexture(const ValueMap& dictionary, const std::string& dirname)
{
    const std::string source = describedSource();
    const DescriptionReader read(dictionary, source);
    // Cleared here for the case where no texture is found; setTexture decides it anew when there
    // is one.
    _opacityModifyRGB = false;
    const std::string textureName = textureNameInFolder(read.text("textureFileName"), dirname);

    Texture2D* texture = nullptr;
    if (!textureName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        // A missing file is not yet an error, because embedded data may follow. The popup is
        // silenced for this one lookup and the earlier setting is put back.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        texture = Director::getInstance()->getTextureCache()->addImage(textureName);
        files->setPopupNotify(notify);
    }
    if (texture) {
        // A texture found by name wins; embedded data is not decoded then.
        setTexture(texture);
    } else {
        const std::string imageData = read.text("textureImageData");
        if (!imageData.empty()) {
            Image* image = decodeEmbeddedImage(imageData, source);
            if (!image) {
                return false;
            }
            texture = embeddedTexture(image, textureName);
            // The image is needed just to build the texture, so it is released whether or not that
            // worked.
            image->release();
            if (!texture) {
                log("ParticleSystem: %s: the embedded image does not make a texture", source.c_str());
                return false;
            }
            setTexture(texture);
        }
    }
    // An absent key has to mean 1. Read as 0, the factor would cancel all movement in gravity mode
    // and the vertical part in radius mode. A description with neither a file nor embedded data
    // still succeeds, without a texture.
    _yCoordFlipped = read.has("yCoordFlipped") ? read.integer("yCoordFlipped") : 1;
    return true;
}

// --- particles ---------------------------------------------------------------------------

bool ParticleSystem::isFull() const
{
    // setTotalParticles can lower the total below the number now living, so the test is >= and
    // births wait until enough particles have died.
    return _particleCount >= std::min(_totalParticles, _allocatedParticles);
}

bool ParticleSystem::addParticle()
{
    if (isFull()) {
        return false;
    }
    // The record just past the living ones is reused. initParticle leaves its atlasIndex alone, so
    // the newcomer takes over the quad that a dead particle left there.
    initParticle(&_particles[std::size_t(_particleCount)]);
    ++_particleCount;
    return true;
}

void ParticleSystem::initParticle(Particle* particle)
{
    // A large variance can push the life below zero, for instance 0.2 - 0.5, and it is cut to 0.
    // The rates below then divide by zero, but advanceParticles removes such a particle before
    // using them.
    particle->timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    particle->pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    particle->pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    const Color4F start = variedColour(_startColor, _startColorVar);
    const Color4F end = variedColour(_endColor, _endColorVar);
    const float life = particle->timeToLive;
    particle->color = start;
    // Change per second: red going from 0.2 to 0.8 over 3 seconds gets 0.2.
    particle->deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                                   (end.a - start.a) / life);

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    particle->size = startSize;
    if (_endSize == kStartSizeEqualToEndSize) {
        particle->deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        particle->deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / life;

    // Remembers where the emitter was at birth, in the same space that referencePosition uses
    // later; the two must stay in step. An attached particle needs no start position, since
    // advanceParticles does not read it.
    if (_positionType == PositionType::FREE) {
        particle->startPos = convertToWorldSpace(Vec2::ZERO);
    } else if (_positionType == PositionType::RELATIVE) {
        particle->startPos = _position;
    }

    const float direction = (_angle + _angleVar * randomMinus1To1()) * kDegreesToRadians;
    if (_emitterMode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * randomMinus1To1();
        particle->dir = Vec2(float(std::cos(double(direction))), float(std::sin(double(direction)))) * speed;
        particle->radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        particle->tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin with the flight direction, negated: a particle moving along (0,
        // 1) gets -90. This happens at birth, so later bends in the path do not turn it, though
        // deltaRotation still does.
        if (_rotationIsDir) {
            particle->rotation = -(float(std::atan2(double(particle->dir.y), double(particle->dir.x))) *
                                   kRadiansToDegrees);
        }
    } else {
        particle->radius = _startRadius + _startRadiusVar * randomMinus1To1();
        const float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
        // The marker is compared with the configured radius, before variance, since a varied value
        // would hardly ever match it.
        particle->deltaRadius =
            _endRadius == kStartRadiusEqualToEndRadius ? 0.0f : (endRadius - particle->radius) / life;
        particle->angle = direction;
        // Holds radians per second despite its name, as moveInRadiusMode adds it to an angle in
        // radians: 90 becomes about 1.57.
        particle->degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

// Ends the births; living particles go on until their time is up. Clearing the counter keeps
// banked time from causing births after a restart.
void ParticleSystem::stopSystem()
{
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::resetSystem()
{
    _active = true;
    _elapsed = 0.0f;
    // Particles are marked as dead rather than dropped by zeroing the count, so the next update
    // removes them in the usual way and hides their quads in a batch.
    for (_particleIndex = 0; _particleIndex < _particleCount; ++_particleIndex) {
        _particles[std::size_t(_particleIndex)].timeToLive = 0.0f;
    }
}

// --- the update step -----------------------------------------------------------------------

void ParticleSystem::update(float dt)
{
    // A rate of 0 means no emission and would divide by zero in emit.
    if (_active && _emissionRate != 0.0f) {
        emit(dt);
    }
    _particleIndex = 0;
    // False means the last particle died and the system has finished, possibly leaving its parent,
    // so nothing more is done with it in this step.
    if (!advanceParticles(dt)) {
        return;
    }
    // A hidden system is still simulated, but its results are not passed on. In a batch the atlas
    // belongs to the batch node, so there is no postStep either.
    if (_visible && !_batchNode) {
        postStep();
    }
}

// Hands every living particle to updateQuadWithParticle again without moving or ageing it; records
// with no time left are removed.
void ParticleSystem::updateWithNoTime()
{
    update(0.0f);
}

void ParticleSystem::emit(float dt)
{
    // Seconds between births. At 50 per second this is 0.02: a step of 0.05 from an empty counter
    // makes two particles and carries 0.01 over to the next step.
    const float rate = 1.0f / _emissionRate;
    // A full pool does not bank time: no burst follows when slots free up.
    if (!isFull()) {
        _emitCounter += dt;
        while (!isFull() && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
    }
    _elapsed += dt;
    // Tested after the births, so the step that passes the duration still emits.
    if (_duration != kDurationInfinity && _duration < _elapsed) {
        stopSystem();
    }
}

// The present counterpart of a particle's startPos. Their difference is how far the emitter has
// moved since the birth.
Vec2 ParticleSystem::referencePosition() const
{
    if (_positionType == PositionType::FREE) {
        return convertToWorldSpace(Vec2::ZERO);
    }
    return _positionType == PositionType::RELATIVE ? _position : Vec2::ZERO;
}

void ParticleSystem::moveInGravityMode(Particle& particle, float dt) const
{
    // Most systems have neither radial nor tangential acceleration: their
    // particles skip the normalisation, and gravity alone is what it adds.
    if (particle.radialAccel != 0.0f || particle.tangentialAccel != 0.0f) {
        // A particle exactly at the origin has no direction to normalise, so gravity alone acts on
        // it.
        Vec2 radial = particle.pos.isZero() ? Vec2::ZERO : particle.pos.getNormalized();
        // The radial direction turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        Vec2 tangential(-radial.y, radial.x);
        radial *= particle.radialAccel;
        tangential *= particle.tangentialAccel;
        particle.dir += (radial + tangential + _gravity) * dt;
    } else {
        particle.dir += _gravity * dt;
    }
    // Uses the velocity already changed in this step, so acceleration takes effect at once.
    particle.pos += particle.dir * dt * float(_yCoordFlipped);
}

void ParticleSystem::moveInRadiusMode(Particle& particle, float dt) const
{
    particle.angle += particle.degreesPerSecond * dt;
    particle.radius += particle.deltaRadius * dt;
    // Computed afresh from angle and radius, so no error adds up in the position. Both signs are
    // negative: angle 0 with radius 10 lies at (-10, 0).
    particle.pos.x = -float(std::cos(double(particle.angle))) * particle.radius;
    particle.pos.y = -float(std::sin(double(particle.angle))) * particle.radius * float(_yCoordFlipped);
}

bool ParticleSystem::advanceParticles(float dt)
{
    // Taken once, as the emitter does not move during the pass and the conversion to world space
    // need not be repeated per particle.
    const Vec2 reference = referencePosition();
    while (_particleIndex < _particleCount) {
        Particle& particle = _particles[std::size_t(_particleIndex)];
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0.0f) {
            if (_emitterMode == Mode::GRAVITY) {
                moveInGravityMode(particle, dt);
            } else {
                moveInRadiusMode(particle, dt);
            }
            particle.color.r += particle.deltaColor.r * dt;
            particle.color.g += particle.deltaColor.g * dt;
            particle.color.b += particle.deltaColor.b * dt;
            particle.color.a += particle.deltaColor.a * dt;
            // Rounding or a long step must not make the size negative.
            particle.size = std::max(0.0f, particle.size + particle.deltaSize * dt);
            particle.rotation += particle.deltaRotation * dt;

            Vec2 drawAt = particle.pos;
            if (_positionType != PositionType::ATTACHED) {
                // Takes the emitter's own movement out again. Born with the emitter at x = 100 and
                // drawn with it at 130, a particle shifts by -30 and so stays where it was in the
                // world.
                drawAt = particle.pos - (reference - particle.startPos);
            }
            // The batch node draws the quads without visiting this node, so the system's position
            // has to be part of each quad.
            if (_batchNode) {
                drawAt += _position;
            }
            updateQuadWithParticle(&particle, drawAt);
            ++_particleIndex;
            continue;
        }

        // Death: the last living record moves into the slot and is updated
        // there in this same pass; in a batch the dead slot's quad is hidden
        // and its quad index goes with the record left at the end.
        const uint32_t deadQuad = particle.atlasIndex;
        const auto last = std::size_t(_particleCount - 1);
        if (std::size_t(_particleIndex) != last) {
            particle = _particles[last];
        }
        if (_batchNode) {
            _batchNode->disableParticle(_atlasIndex + int(deadQuad));
            // With quads 0, 1, 2 in use, the death of the first moves the third record, still with
            // quad 2, into slot 0 and leaves quad 0 in slot 2. The next birth there uses quad 0,
            // so every index remains in the pool exactly once.
            _particles[last].atlasIndex = deadQuad;
        }
        --_particleCount;
        // Reached through a death, so a system that has not emitted anything yet is not removed by
        // it.
        if (_particleCount == 0 && _autoRemoveOnFinish) {
            unscheduleUpdate();
            if (_parent) {
                // Kept alive until the frame ends: the caller is still inside this update.
                retain();
                autorelease();
                _parent->removeChild(this, true);
            }
            return false;
        }
    }
    return true;
}

// Called for each living particle with its drawing position. The base class does nothing here or
// in postStep, so by itself it simulates without producing quads.
void ParticleSystem::updateQuadWithParticle(Particle* /*particle*/, const Vec2& /*newPosition*/) {}

void ParticleSystem::postStep() {}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // Paired with onExit, so the system is updated only while it is entered.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

// --- texture and blending ----------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* texture)
{
    // Setting the same texture again does not re-examine the blend function.
    if (texture == _texture) {
        return;
    }
    assignRetained(_texture, texture);
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc != blendFunc) {
        _blendFunc = blendFunc;
        updateBlendFunc();
    }
}

// Matches the blend function to the texture's alpha. Colours are multiplied by opacity only for
// premultiplied blending of a premultiplied texture.
void ParticleSystem::updateBlendFunc()
{
    if (!_texture) {
        return;
    }
    _opacityModifyRGB = false;
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (_texture->hasPremultipliedAlpha()) {
            _opacityModifyRGB = true;
        } else {
            // Straight alpha under the premultiplied function would come out too bright at soft
            // edges. The change goes one way: a premultiplied texture set later does not bring
            // ALPHA_PREMULTIPLIED back, but setBlendAdditive(false) does.
            _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        }
    }
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc == BlendFunc::ADDITIVE;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else if (_texture && !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else {
        // Also chosen while there is no texture; setTexture corrects it when one with straight
        // alpha arrives.
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

// --- batching and pool size -----------------------------------------------------------------------

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode)
{
    // Joining the same batch again must not renumber the quads, since exchanged indexes belong to
    // particles that are still alive.
    if (_batchNode == batchNode) {
        return;
    }
    _batchNode = batchNode;
    if (batchNode) {
        const int slots = std::min(_totalParticles, _allocatedParticles);
        for (int i = 0; i < slots; ++i) {
            // The system may have run outside a batch or in another one, so the indexes start
            // again from slot i, quad i.
            _particles[std::size_t(i)].atlasIndex = uint32_t(i);
        }
    }
}

// Moves the limit within the memory already allocated: a pool of 500 can go down to 200 and back
// up to 500, but not to 501. Living particles above a lowered limit are not cut off, and
// _emissionRate keeps its value.
void ParticleSystem::setTotalParticles(int totalParticles)
{
    if (totalParticles < 0 || totalParticles > _allocatedParticles) {
        log("ParticleSystem: %d particles do not fit the pool of %d; the total stays %d", totalParticles,
            _allocatedParticles, _totalParticles);
        return;
    }
    _totalParticles = totalParticles;
}

}  // namespace brim
