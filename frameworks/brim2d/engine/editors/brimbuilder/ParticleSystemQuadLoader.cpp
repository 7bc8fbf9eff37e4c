/*
 * Builds a particle system node from a document's properties. createNode() makes the empty
 * emitter, then a handler for each kind of value compares the property name with those it knows
 * and calls the matching setter. A name it doesn't know goes on to the NodeLoader handler of the
 * same kind, which is how properties common to other nodes are still dealt with. Settings that
 * come with a variance arrive as pairs, the base value first and the variance second.
 */
#include "editors/brimbuilder/ParticleSystemQuadLoader.h"

#include <map>

#include "2d/ParticleSystemQuad.h"
#include "editors/brimbuilder/LoaderSupport.h"

namespace brim {

namespace {

using FloatSetter = void (ParticleSystem::*)(float);
using FloatVarSetters = std::pair<FloatSetter, FloatSetter>;

// Each FloatVar property with its value and variance setters.
const std::map<std::string, FloatVarSetters>& floatVarSetters()
{
    // Built once, on the first call, and shared by all loaders afterwards. To support another
    // float with a variance, add a row here; onHandleFloatVar() needs no change.
    static const std::map<std::string, FloatVarSetters> setters{
        {"life", {&ParticleSystem::setLife, &ParticleSystem::setLifeVar}},
        {"startSize", {&ParticleSystem::setStartSize, &ParticleSystem::setStartSizeVar}},
        {"endSize", {&ParticleSystem::setEndSize, &ParticleSystem::setEndSizeVar}},
        {"startSpin", {&ParticleSystem::setStartSpin, &ParticleSystem::setStartSpinVar}},
        {"endSpin", {&ParticleSystem::setEndSpin, &ParticleSystem::setEndSpinVar}},
        {"angle", {&ParticleSystem::setAngle, &ParticleSystem::setAngleVar}},
        {"speed", {&ParticleSystem::setSpeed, &ParticleSystem::setSpeedVar}},
        {"tangentialAccel", {&ParticleSystem::setTangentialAccel, &ParticleSystem::setTangentialAccelVar}},
        {"radialAccel", {&ParticleSystem::setRadialAccel, &ParticleSystem::setRadialAccelVar}},
        {"startRadius", {&ParticleSystem::setStartRadius, &ParticleSystem::setStartRadiusVar}},
        {"endRadius", {&ParticleSystem::setEndRadius, &ParticleSystem::setEndRadiusVar}},
        {"rotatePerSecond", {&ParticleSystem::setRotatePerSecond, &ParticleSystem::setRotatePerSecondVar}},
    };
    return setters;
}

// The cast is unchecked: it relies on the node being the one that this loader's createNode() made,
// or another ParticleSystemQuad.
ParticleSystemQuad* particlesOf(Node* node) { return static_cast<ParticleSystemQuad*>(node); }

}  // namespace

ParticleSystemQuadLoader* ParticleSystemQuadLoader::create()
{
    return autoreleasedLoader(new ParticleSystemQuadLoader());
}

// Neither the parent nor the reader affects the new node; its settings come later through the
// handlers.
Node* ParticleSystemQuadLoader::createNode(Node*, CCBReader*) { return ParticleSystemQuad::create(); }

void ParticleSystemQuadLoader::onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                                      CCBReader* reader)
{
    if (name == "emitterMode") {
        // The document's integer becomes the enum value directly, so the numbering of
        // ParticleSystem::Mode has to agree with the one in the files.
        particlesOf(node)->setEmitterMode(ParticleSystem::Mode(value));
    } else {
        NodeLoader::onHandleIntegerLabeled(node, parent, name, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                                             CCBReader* reader)
{
    // Both names are plain vectors here: posVar is a spread around the emitter's position, while
    // the position itself is not handled in this class.
    if (name == "posVar") {
        particlesOf(node)->setPosVar(point);
    } else if (name == "gravity") {
        particlesOf(node)->setGravity(point);
    } else {
        NodeLoader::onHandlePoint(node, parent, name, point, reader);
    }
}

void ParticleSystemQuadLoader::onHandleFloat(Node* node, Node* parent, const std::string& name, float value,
                                             CCBReader* reader)
{
    // These two are single floats without a variance, which is why they are not in the
    // floatVarSetters() table.
    if (name == "emissionRate") {
        particlesOf(node)->setEmissionRate(value);
    } else if (name == "duration") {
        particlesOf(node)->setDuration(value);
    } else {
        NodeLoader::onHandleFloat(node, parent, name, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandleInteger(Node* node, Node* parent, const std::string& name, int value,
                                               CCBReader* reader)
{
    // The particle count arrives as a plain integer, whereas emitterMode comes through the labeled
    // integer handler; the same name sent to the other handler would go to the base class.
    if (name == "totalParticles") {
        particlesOf(node)->setTotalParticles(value);
    } else {
        NodeLoader::onHandleInteger(node, parent, name, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandleFloatVar(Node* node, Node* parent, const std::string& name,
                                                const CCBFloatPair& value, CCBReader* reader)
{
    const auto found = floatVarSetters().find(name);
    // The lookup takes the place of a chain of name tests; a miss is passed on whole, with both
    // numbers still in the pair.
    if (found == floatVarSetters().end()) {
        NodeLoader::onHandleFloatVar(node, parent, name, value, reader);
        return;
    }
    // Calls the two setters through member pointers. For "life" with the pair {2, 0.5}, setLife(2)
    // runs first and then setLifeVar(0.5).
    ParticleSystemQuad* particles = particlesOf(node);
    (particles->*found->second.first)(value[0]);
    (particles->*found->second.second)(value[1]);
}

void ParticleSystemQuadLoader::onHandleColor4FVar(Node* node, Node* parent, const std::string& name,
                                                  const CCBColor4FPair& colorAndVariance, CCBReader* reader)
{
    ParticleSystemQuad* particles = particlesOf(node);
    // Colours have their own pair type and just two names, so they are tested directly rather than
    // through a table.
    if (name == "startColor") {
        particles->setStartColor(colorAndVariance[0]);
        particles->setStartColorVar(colorAndVariance[1]);
    } else if (name == "endColor") {
        particles->setEndColor(colorAndVariance[0]);
        particles->setEndColorVar(colorAndVariance[1]);
    } else {
        NodeLoader::onHandleColor4FVar(node, parent, name, colorAndVariance, reader);
    }
}

void ParticleSystemQuadLoader::onHandleTexture(Node* node, Node* parent, const std::string& name, Texture2D* texture,
                                               CCBReader* reader)
{
    if (name == "texture") {
        particlesOf(node)->setTexture(texture);
        // Additive blending is switched on only when there is a texture; a null one is still
        // passed to setTexture() but leaves the blend setting alone. Since a blend property is
        // applied by another handler, the order in which the two arrive matters.
        if (texture) particlesOf(node)->setBlendAdditive(true);
    } else {
        NodeLoader::onHandleTexture(node, parent, name, texture, reader);
    }
}

void ParticleSystemQuadLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name,
                                                 const BlendFunc& blendFunc, CCBReader* reader)
{
    // applyBlend() reports whether it took the property; false means that the name is still
    // unhandled and the base class gets it.
    if (!applyBlend<ParticleSystemQuad>(node, name, blendFunc)) {
        NodeLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
    }
}

}  // namespace brim
