/*
 * Pairs each child with a record of its ratio and offset, and repositions the children from these
 * records. A child is placed once when added; after that, each visit compares the node's absolute
 * position with the last one used and, if it differs, places the registered children again before
 * the ordinary visit. Records hold bare child pointers, so removal drops the record before the
 * child.
 */
#include "2d/ParallaxNode.h"

#include "foundation/Log.h"

namespace brim {

PointObject* PointObject::create(const Vec2& ratio, const Vec2& offset) {
    auto* point = new PointObject(ratio, offset);
    point->autorelease();
    return point;
}

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    node->autorelease();
    return node;
}

ParallaxNode::ParallaxNode() : _parallaxArray(5) {}

ParallaxNode::~ParallaxNode() = default;

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child) {
        log("ParallaxNode: addChild needs a child; nothing is added");
        return;
    }
    // A cycle in the tree would make the absolute position endless.
    for (const Node* node = this; node; node = node->getParent()) {
        if (node == child) {
            log("ParallaxNode: addChild refuses the node itself or one of its ancestors");
            return;
        }
    }
    PointObject* point = PointObject::create(ratio, offset);
    point->setChild(child);
    _parallaxArray.pushBack(point);

    // Relative to this node, so that the child's absolute position comes out as p * ratio + offset.
    const Vec2 p = absolutePosition();
    // With p.x = 100, ratio 0.5 and offset 10 the child gets 50 - 100 + 10 = -40, which is 60 in
    // absolute terms, or 100 * 0.5 + 10.
    child->setPosition(p.x * ratio.x - p.x + offset.x, p.y * ratio.y - p.y + offset.y);
    Node::addChild(child, localZOrder, child->getName());
}

// Children without a ratio would not scroll: the plain forms add nothing.
void ParallaxNode::addChild(Node*, int, const std::string&) {}
void ParallaxNode::addChild(Node*, int, int) {}
void ParallaxNode::addChild(Node*, int) {}
void ParallaxNode::addChild(Node*) {}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    for (PointObject* point : _parallaxArray) {
        if (point->getChild() == child) {
            _parallaxArray.eraseObject(point);
            // Erasing invalidates the iterators of this loop, so it must end here.
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _parallaxArray.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Adds up positions only; scale and rotation of the ancestors do not enter the sum.
Vec2 ParallaxNode::absolutePosition() const {
    Vec2 position = _position;
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent()) {
        position += ancestor->getPosition();
    }
    return position;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const Vec2 p = absolutePosition();
    // Only movement triggers a new placing: a ratio or offset changed on a record shows once the
    // node or an ancestor moves.
    if (!p.equals(_lastPosition)) {
        for (PointObject* point : _parallaxArray) {
            const Vec2& ratio = point->getRatio();
            const Vec2& offset = point->getOffset();
            point->getChild()->setPosition(p.x * ratio.x - p.x + offset.x, p.y * ratio.y - p.y + offset.y);
        }
        _lastPosition = p;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace brim
