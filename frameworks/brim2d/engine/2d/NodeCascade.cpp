// Node: colour and opacity cascade, and the physics body that follows the node.
#include "2d/Node.h"
#include "2d/NodePhysics.h"
#include "2d/Scene.h"

namespace brim {

namespace {

// Computes the opacity and colour that nodes show, and keeps an attached physics body in step with
// its node. Setters store the real value, then derive the displayed one from the parent's
// displayed value and push it down through nodes whose cascade flag is on. A parent channel of 255
// leaves a value unchanged; other products are truncated, so 200 under 128 gives 100. The physics
// updates also recurse, converting each body's position, rotation and scale to the space of the
// scene passed in, or using parent-relative values when it has no physics world.
uint8_t scaleChannel(uint8_t value, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<double>(value) * parent / 255.0);
}

}  // namespace

// --- opacity ------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // A parent that does not cascade counts as 255, so the displayed opacity then equals the real
    // one.
    if (_parent && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaleChannel(_realOpacity, parentOpacity);
    updateColor();
    // The walk stops at a node with the flag off; its children keep the opacity they already
    // display.
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    // Stored before the update, because updateDisplayedOpacity reads the flag to decide whether to
    // reach the children.
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Called on the children directly, since with the flag now off this node's own
    // updateDisplayedOpacity would skip them.
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

// --- colour -------------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = scaleChannel(_realColor.r, parentColor.r);
    _displayedColor.g = scaleChannel(_realColor.g, parentColor.g);
    _displayedColor.b = scaleChannel(_realColor.b, parentColor.b);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::disableCascadeColor() {
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

// --- physics ------------------------------------------------------------------

namespace {

// Searches from the parent upwards, so the node itself is not considered; a Scene without a
// physics world is passed over.
Scene* physicsSceneAbove(const Node* node) {
    for (Node* p = const_cast<Node*>(node)->getParent(); p; p = p->getParent()) {
        auto* scene = dynamic_cast<Scene*>(p);
        if (scene && scene->getPhysicsWorld()) return scene;
    }
    return nullptr;
}

bool hasPhysicsWorld(const Scene* scene) { return scene && scene->getPhysicsWorld(); }

}  // namespace

void Node::setPhysicsBody(NodePhysicsBody* body) {
    if (body == _physicsBody) return;

    if (body) {
        // Retained before its old node lets go, which might be its last owner.
        body->retain();
        if (Node* previous = body->getNode()) previous->setPhysicsBody(nullptr);
        // Must follow the previous node's release of the body, which sets the body's node to null.
        body->setNode(this);
        if (!_anchorPoint.equals(Vec2::ANCHOR_MIDDLE)) setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    }

    if (_physicsBody) {
        // Read before the old body is removed, so that the replacement can join the same world.
        NodePhysicsWorld* world = _physicsBody->getWorld();
        _physicsBody->removeFromWorld();
        _physicsBody->setNode(nullptr);
        _physicsBody->release();
        if (world && body) world->addBody(body);
    }

    // The scale at attachment becomes the body's 1.0: attached at 2 and later set to 3, the node
    // gives its body 1.5.
    _physicsScaleStartX = _scaleX;
    _physicsScaleStartY = _scaleY;
    _physicsBody = body;

    if (body) {
        Scene* scene = physicsSceneAbove(this);
        if (scene) scene->getPhysicsWorld()->addBody(body);
        updatePhysicsBodyTransform(scene);
    }
}

void Node::updatePhysicsBodyTransform(Scene* scene) {
    updatePhysicsBodyScale(scene);
    updatePhysicsBodyPosition(scene);
    updatePhysicsBodyRotation(scene);
}

void Node::updatePhysicsBodyPosition(Scene* scene) {
    if (_physicsBody) {
        // Directly under the scene, _position is already in scene space and needs no conversion.
        if (hasPhysicsWorld(scene) && _parent && _parent != scene) {
            _physicsBody->setPosition(
                scene->convertToNodeSpace(_parent->convertToWorldSpace(_position)));
        } else {
            _physicsBody->setPosition(_position);
        }
    }
    for (Node* child : _children) child->updatePhysicsBodyPosition(scene);
}

void Node::updatePhysicsBodyRotation(Scene* scene) {
    if (_physicsBody) {
        float rotation = _rotationZ_X;
        if (hasPhysicsWorld(scene)) {
            // Ancestor angles add up, with the scene's own left out: 30 degrees under a parent at
            // 45 gives 75.
            for (Node* p = _parent; p && p != scene; p = p->getParent()) rotation += p->getRotation();
        }
        _physicsBody->setRotation(rotation);
    }
    for (Node* child : _children) {
        child->updatePhysicsBodyRotation(scene);
        // Turning this node swings its descendants around it, so their positions are sent again
        // even though their own properties are unchanged.
        child->updatePhysicsBodyPosition(scene);
    }
}

void Node::updatePhysicsBodyScale(Scene* scene) {
    if (_physicsBody) {
        float scaleX = _scaleX / _physicsScaleStartX;
        float scaleY = _scaleY / _physicsScaleStartY;
        if (hasPhysicsWorld(scene)) {
            // Ancestor scales multiply in whole, without a starting baseline: 1.5 under a parent
            // scaled by 2 gives 3.
            for (Node* p = _parent; p && p != scene; p = p->getParent()) {
                scaleX *= p->getScaleX();
                scaleY *= p->getScaleY();
            }
        }
        _physicsBody->setScale(scaleX, scaleY);
    }
    // Runs even when this node has no body, as a descendant may have one.
    for (Node* child : _children) child->updatePhysicsBodyScale(scene);
}

}  // namespace brim
