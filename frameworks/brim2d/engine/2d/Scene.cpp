#include "2d/Scene.h"

#include <cstdio>

#include "2d/NodePhysics.h"
#include "director/Director.h"
#include "foundation/Macros.h"

namespace brim {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    // Node's own operation: a subclass's override must not run during construction.
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scene::~Scene() {
    // The world goes before the nodes: Node's destructor runs after this one.
    BRIM_SAFE_DELETE(_physicsWorld);
}

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithSize(const Size& size) {
    auto* scene = new Scene();
    scene->initWithSize(size);
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    if (!scene->initWithPhysics()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    return true;
}

bool Scene::initWithPhysics() {
    setContentSize(Director::getInstance()->getWinSize());
    _physicsWorld = NodePhysicsWorld::construct(this);
    if (!_physicsWorld) return false;
    scheduleUpdate();
    return true;
}

std::string Scene::getDescription() const {
    char text[48];
    std::snprintf(text, sizeof text, "<Scene | tag = %d>", _tag);
    return text;
}

Scene* Scene::getScene() const { return const_cast<Scene*>(this); }

// A child the tree refused (it has a parent elsewhere, or would be too
// deep) brings no bodies into this world.
void Scene::addChild(Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
    if (child && child->getParent() == this) addChildToPhysicsWorld(child);
}

void Scene::addChild(Node* child, int localZOrder, const std::string& name) {
    Node::addChild(child, localZOrder, name);
    if (child && child->getParent() == this) addChildToPhysicsWorld(child);
}

void Scene::addChildToPhysicsWorld(Node* child) {
    if (!_physicsWorld || !child) return;
    // Depth first, the node before its children, children in order.
    std::function<void(Node*)> enter = [&](Node* node) {
        if (NodePhysicsBody* body = node->getPhysicsBody()) _physicsWorld->addBody(body);
        for (Node* grandChild : node->getChildren()) enter(grandChild);
    };
    enter(child);
}

void Scene::update(float delta) {
    Node::update(delta);
    if (_physicsWorld) _physicsWorld->update(delta);
}

}  // namespace brim
