#pragma once

#include <string>

#include "2d/Node.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "foundation/math/Vec2.h"

namespace brim {

// One registered child of a ParallaxNode: how fast it follows the node and
// where it sits when the node is at the origin.
class PointObject : public Ref {
public:
    /** Autoreleased, without a child. */
    static PointObject* create(const Vec2& ratio, const Vec2& offset);

    const Vec2& getRatio() const { return _ratio; }
    void setRatio(const Vec2& ratio) { _ratio = ratio; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    /** Not retained: the parallax node's children list holds the child. */
    Node* getChild() const { return _child; }
    void setChild(Node* child) { _child = child; }

private:
    PointObject(const Vec2& ratio, const Vec2& offset) : _ratio(ratio), _offset(offset) {}

    Vec2 _ratio;
    Vec2 _offset;
    Node* _child = nullptr;
};

// Moves each child by its own fraction of the node's absolute movement, so
// that layers scroll at different speeds: a child's absolute position is
// p * ratio + offset, p being the node's absolute position (the sum of its
// own and its ancestors' positions). The children are placed just before
// each visit, when p has changed since the last placing.
//
// Children are added only with a ratio and an offset; the plain forms of
// addChild add nothing.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    ~ParallaxNode() override;

    /**
     * Registers the child and adds it under its own name. A null child, the
     * node itself and its ancestors are refused.
     */
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child) override;
    /** Also removes a child that was never registered. */
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /** Places the children, even when invisible, then visits as a node does. */
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    /** The registered children in the order they were added. */
    const Vector<PointObject*>& getParallaxArray() const { return _parallaxArray; }

private:
    ParallaxNode();

    Vec2 absolutePosition() const;

    // Where the children were last placed; off the origin so that a node
    // at the origin places them at its first visit.
    Vec2 _lastPosition{-100.0f, -100.0f};
    Vector<PointObject*> _parallaxArray;
};

}  // namespace brim
