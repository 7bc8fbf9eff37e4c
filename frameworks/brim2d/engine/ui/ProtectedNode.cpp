#include "ui/ProtectedNode.h"

#include <algorithm>

#include "2d/NodePhysics.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "foundation/Log.h"

namespace brim {

namespace {

bool childGoesBefore(const Node* a, const Node* b) {
    return a->getLocalZOrder() < b->getLocalZOrder() ||
           (a->getLocalZOrder() == b->getLocalZOrder() &&
            a->getOrderOfArrival() < b->getOrderOfArrival());
}

// The one list of one parent a node may be in, no loop in the tree and no
// tree too deep to walk: the same rules the ordinary list keeps.
bool refusesProtectedChild(const Node* parent, const Node* child) {
    return parent->refusesChild(child, "ProtectedNode: addProtectedChild");
}

Scene* physicsSceneFrom(Node* node) {
    for (Node* at = node; at; at = at->getParent()) {
        auto* scene = dynamic_cast<Scene*>(at);
        if (scene && scene->getPhysicsWorld()) return scene;
    }
    return nullptr;
}

}  // namespace

ProtectedNode* ProtectedNode::create() {
    auto* node = new ProtectedNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ProtectedNode::~ProtectedNode() {
    // The children outlive this node only through other owners: they must
    // not keep a parent that is about to go.
    for (Node* child : _protectedChildren) child->setParent(nullptr);
    _protectedChildren.clear();
}

template <typename Operation>
void ProtectedNode::forEachProtectedChild(Operation operation) {
    // A callback may add or remove protected children while the walk runs.
    for (std::size_t i = 0; i < _protectedChildren.size(); ++i) operation(_protectedChildren.at(i));
}

// --- the list ----------------------------------------------------------------

void ProtectedNode::addProtectedChild(Node* child) {
    if (!child) {
        refusesProtectedChild(this, child);
        return;
    }
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    if (!child) {
        refusesProtectedChild(this, child);
        return;
    }
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    if (refusesProtectedChild(this, child)) return;
    if (_protectedChildren.empty()) _protectedChildren.reserve(4);
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->_setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->setOrderOfArrival(nextOrderOfArrival());

    if (Scene* scene = physicsSceneFrom(this)) scene->addChildToPhysicsWorld(child);

    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }

    // Only the new subtree takes this node's colour: recomputing every
    // child at each add would make building a wide tree quadratic.
    if (_cascadeColorEnabled) child->updateDisplayedColor(getDisplayedColor());
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(getDisplayedOpacity());
}

Node* ProtectedNode::getProtectedChildByTag(int tag) {
    for (Node* child : _protectedChildren) {
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

void ProtectedNode::detachProtectedChild(Node* child, bool cleanup) {
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (NodePhysicsBody* body = child->getPhysicsBody()) body->removeFromWorld();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    if (!child || _protectedChildren.getIndex(child) == -1) return;
    detachProtectedChild(child, cleanup);
    // The exit callbacks may have changed the list: erase by identity.
    _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup) {
    // Walk a copy: exit callbacks may touch the list.
    const Vector<Node*> children = _protectedChildren;
    for (Node* child : children) detachProtectedChild(child, cleanup);
    _protectedChildren.clear();
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    if (!child) return;
    _reorderProtectedChildDirty = true;
    child->setOrderOfArrival(nextOrderOfArrival());
    child->_setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) return;
    std::sort(_protectedChildren.begin(), _protectedChildren.end(), childGoesBefore);
    _reorderProtectedChildDirty = false;
}

// --- drawing -------------------------------------------------------------------

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Older drawing code reads the director's stack instead of the matrix it is handed.
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();
    walkInDrawOrder([&](Node* child) { child->visit(renderer, _modelViewTransform, flags); },
                    [&] { draw(renderer, _modelViewTransform, flags); });

    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::walkInDrawOrder(const std::function<void(Node*)>& child,
                                    const std::function<void()>& self) {
    // Both lists are sorted; each splits at its first child with z >= 0.
    auto firstNonNegative = [](const Vector<Node*>& list) {
        std::size_t i = 0;
        while (i < list.size() && list.at(i) && list.at(i)->getLocalZOrder() < 0) ++i;
        return i;
    };
    const std::size_t ordinarySplit = firstNonNegative(_children);
    const std::size_t protectedSplit = firstNonNegative(_protectedChildren);
    auto visitRange = [&child](const Vector<Node*>& list, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < list.size(); ++i) {
            if (Node* node = list.at(i)) child(node);
        }
    };
    visitRange(_children, 0, ordinarySplit);
    visitRange(_protectedChildren, 0, protectedSplit);
    self();
    visitRange(_protectedChildren, protectedSplit, _protectedChildren.size());
    visitRange(_children, ordinarySplit, _children.size());
}

// --- life cycle ------------------------------------------------------------------

void ProtectedNode::onEnter() {
    Node::onEnter();
    forEachProtectedChild([](Node* child) { child->onEnter(); });
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    forEachProtectedChild([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void ProtectedNode::onExit() {
    Node::onExit();
    forEachProtectedChild([](Node* child) { child->onExit(); });
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    forEachProtectedChild([](Node* child) { child->onExitTransitionDidStart(); });
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    forEachProtectedChild([](Node* child) { child->cleanup(); });
}

// --- colour and opacity -------------------------------------------------------------

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The Node part scales this node and cascades to the ordinary children.
    Node::updateDisplayedOpacity(parentOpacity);
    if (!_cascadeOpacityEnabled) return;
    forEachProtectedChild([this](Node* child) { child->updateDisplayedOpacity(_displayedOpacity); });
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (!_cascadeColorEnabled) return;
    forEachProtectedChild([this](Node* child) { child->updateDisplayedColor(_displayedColor); });
}

void ProtectedNode::disableCascadeColor() {
    Node::disableCascadeColor();
    forEachProtectedChild([](Node* child) { child->updateDisplayedColor(Color3B::WHITE); });
}

}  // namespace brim
