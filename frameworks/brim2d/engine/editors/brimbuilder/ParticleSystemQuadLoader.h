/*
 * Declares the loader that turns particle properties into calls on a ParticleSystemQuad. It is
 * used through the NodeLoader interface: create() is public, while the creation step and the
 * property handlers are protected overrides.
 */
#pragma once

#include "editors/brimbuilder/NodeLoader.h"

namespace brim {

/** Makes an empty ParticleSystemQuad and takes its emitter settings. */
class ParticleSystemQuadLoader : public NodeLoader {
public:
    // The loader comes back autoreleased, so whoever stores it must retain it, as
    // NodeLoaderLibrary does on registration.
    static ParticleSystemQuadLoader* create();

protected:
    // The node returned here is what the handlers below cast to ParticleSystemQuad; an override
    // that returns another type would break them.
    Node* createNode(Node* parent, CCBReader* reader) override;
    void onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                CCBReader* reader) override;
    void onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                       CCBReader* reader) override;
    void onHandleFloat(Node* node, Node* parent, const std::string& name, float value, CCBReader* reader) override;
    void onHandleInteger(Node* node, Node* parent, const std::string& name, int value, CCBReader* reader) override;
    // The pair holds the value at index 0 and its variance at index 1.
    void onHandleFloatVar(Node* node, Node* parent, const std::string& name, const CCBFloatPair& value,
                          CCBReader* reader) override;
    void onHandleColor4FVar(Node* node, Node* parent, const std::string& name,
                            const CCBColor4FPair& colorAndVariance, CCBReader* reader) override;
    void onHandleTexture(Node* node, Node* parent, const std::string& name, Texture2D* texture,
                         CCBReader* reader) override;
    void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                           CCBReader* reader) override;
};

}  // namespace brim
