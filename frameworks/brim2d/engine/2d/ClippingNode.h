#pragma once

#include "2d/Node.h"
#include "2d/StencilClipping.h"

#include <cstdint>

namespace brim {

/**
 * Draws its own content and children only where its stencil node draws
 * (or, inverted, only where it does not). Each nesting level owns one bit
 * of the stencil buffer and also requires the bits of every enclosing
 * level. The stencil is rendered into the stencil buffer only; it is not
 * a child, and is visited and kept running only through this node.
 *
 * All GL work runs in commands queued around the children, inside a group
 * of this node's own; the state the first command changes is saved by it
 * and put back by the last one.
 *
 * Without a stencil the node clips as if the stencil drew nothing. When the
 * stencil buffer has no bit for a nesting level, the node logs once and
 * draws its content unclipped (the stencil still never shows).
 */
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    bool init() override;
    /** Null is allowed; the node itself or one of its ancestors is refused. */
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    /** Retained; the node itself or one of its ancestors is refused. */
    void setStencil(Node* stencil);
    /** Stencil pixels with alpha at or below it do not count; 1 switches the test off. */
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    /** The nesting depth during the render pass; -1 outside every clipping node. */
    static int getCurrentStencilLayer();

protected:
    ClippingNode() = default;

private:
    bool acceptsStencil(Node* stencil) const;
    void applyAlphaTest();

    Node* _stencil = nullptr;
    float _alphaThreshold = 0.0f;
    bool _inverted = false;
    StencilClipping _stencilClipping;
    bool _visiting = false;
};

}  // namespace brim
