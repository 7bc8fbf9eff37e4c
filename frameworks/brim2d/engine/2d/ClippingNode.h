#pragma once

#include "2d/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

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
    struct SavedStencilState {
        bool enabled = false;
        int writeMask = ~0;
        int function = 0x0207;  // GL_ALWAYS
        int reference = 0;
        int valueMask = ~0;
        int fail = 0x1E00;  // GL_KEEP
        int depthFail = 0x1E00;
        int depthPass = 0x1E00;
        bool depthWriteMask = true;
        bool colorWriteMask[4] = {true, true, true, true};
    };

    bool acceptsStencil(Node* stencil) const;
    void applyAlphaTest();
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    Node* _stencil = nullptr;
    float _alphaThreshold = 0.0f;
    bool _inverted = false;
    SavedStencilState _saved;
    int _layerMask = 0;
    // Set by the before-visit step when the layer has no stencil bit.
    bool _unclipped = false;
    bool _visiting = false;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;
};

}  // namespace brim
