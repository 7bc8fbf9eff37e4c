/*
 * Implements the scene tree's node: geometry setters that store a value and mark cached state
 * dirty, a list of children sorted lazily, and lifecycle callbacks passed down the tree. Additions
 * run through refusesChild and addChildHelper, removals through detachChild, so parent links,
 * physics, enter and exit calls and inherited colours change in a fixed order. The _running flag
 * ties the parts together: it decides whether a new child enters at once and whether timers and
 * actions start paused. Timers, actions and event listeners live in three shared services that the
 * node retains and addresses with itself as the target.
 */
#include "2d/Node.h"
#include "renderer/GLProgramState.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <utility>
#include <vector>

#include "2d/ComponentContainer.h"
#include "2d/NodePhysics.h"
#include "2d/Scene.h"
#include "2d/actions/ActionManager.h"
#include "director/Director.h"
#include "foundation/KeepAlive.h"
#include "renderer/Renderer.h"
#include "director/EventDispatcher.h"
#include "director/Scheduler.h"
#include "foundation/Log.h"
#include "foundation/Macros.h"
#include "foundation/ScriptSupport.h"

namespace brim {

namespace {

// The lifecycle walks use this on a copied list. detachChild clears the parent only after its exit
// and cleanup handlers, so a child in the middle of its removal still counts here.
bool stillChildOf(const Node* child, const Node* parent) { return child->getParent() == parent; }

// Stamps children as they are added or reordered: the tie-break of the sort.
int globalOrderOfArrival = 1;

// 32-bit FNV-1a: xor the byte, then multiply, with unsigned overflow wrapping as intended. Two
// names may share a hash, so a match is only a hint and getChildByName compares the strings as
// well.
uint32_t hashName(const std::string& name) {
    uint32_t hash = 2166136261u;
    // Read as unsigned char so that bytes above 127, as in UTF-8 names, are not sign-extended into
    // the upper bits of the hash.
    for (unsigned char byte : name) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return hash;
}

// std::sort is not stable, so equal z-orders need the arrival stamp to keep a fixed order.
// Children given as (z, arrival) of (0, 5), (0, 3) and (-1, 9) end up as (-1, 9), (0, 3), (0, 5).
bool childGoesBefore(const Node* a, const Node* b) {
    return a->getLocalZOrder() < b->getLocalZOrder() ||
           (a->getLocalZOrder() == b->getLocalZOrder() &&
            a->getOrderOfArrival() < b->getOrderOfArrival());
}

// Looked up anew at each use, never cached, because the engine can be null or go away during a
// node's life; callers test the result.
ScriptEngineProtocol* scriptEngine() {
    return ScriptEngineManager::getInstance()->getScriptEngine();
}

// The one-level search of enumerateChildren: the pattern's head up to the
// first "/" matches children, the rest is searched among their children.
bool enumerateOneLevel(const Node* node, const std::string& pattern,
                       const std::function<bool(Node*)>& callback) {
    // With "a/b" the head is "a" and the rest "b": children named "a" are searched for children
    // named "b", and only those reach the callback. A pattern without a slash goes to the callback
    // directly.
    const std::size_t slash = pattern.find('/');
    const bool hasRest = slash != std::string::npos;
    // May throw std::regex_error, which enumerateChildren catches. The rest is compiled only once
    // some child has matched the head, so an error in a later segment goes unreported when none
    // does.
    const std::regex head(hasRest ? pattern.substr(0, slash) : pattern);
    const std::string rest = hasRest ? pattern.substr(slash + 1) : std::string();
    for (Node* child : node->getChildren()) {
        // regex_match needs the whole name to match: "ab" does not find "abc", while "ab.*" does.
        if (!std::regex_match(child->getName(), head)) continue;
        if (hasRest ? enumerateOneLevel(child, rest, callback) : callback(child)) return true;
    }
    return false;
}

// Tries the pattern from this node first, then from each child in turn, so a match may start at
// any level below. A true from the callback travels back up through the returns and ends the whole
// search.
bool enumerateRecursively(const Node* node, const std::string& pattern,
                          const std::function<bool(Node*)>& callback) {
    if (enumerateOneLevel(node, pattern, callback)) return true;
    for (Node* child : node->getChildren()) {
        if (enumerateRecursively(child, pattern, callback)) return true;
    }
    return false;
}

// Native callers can hand over null where scripts cannot: every tree edit
// refuses it here rather than dereference it.
bool refusesNullChild(const Node* child, const char* operation) {
    if (child) return false;
    log("Node: %s needs a child; nothing changes", operation);
    return true;
}

// True when `node` is `from` or one of its ancestors: linking the two as
// parent and child would make the tree a loop that every walk up follows
// forever.
bool isSelfOrAncestor(const Node* node, const Node* from) {
    // Starts at `from` itself, so a node counts as its own ancestor. A null `from` skips the loop
    // and gives false, which is what lets setParent(nullptr) through.
    for (const Node* at = from; at; at = at->getParent()) {
        if (at == node) return true;
    }
    return false;
}

// The levels below `root` in every list of children its nodes draw, or
// more than `bound` as soon as a deeper node turns up. Walked with a stack of
// its own: this is the check that keeps the recursive walks safe.
int subtreeHeightUpTo(const Node* root, int bound) {
    std::vector<std::pair<Node*, int>> pending{{const_cast<Node*>(root), 0}};
    int height = 0;
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        // Past the bound the answer only means "too high", not the true height. With a bound of 2,
        // a chain of six nodes returns 3. A bound of -1 is exceeded by the root alone, whose level
        // is 0.
        if (height > bound) break;
        // The level is copied by an init-capture because C++17 does not let a lambda capture a
        // structured binding directly.
        node->walkInDrawOrder([&pending, level = level](Node* child) { pending.emplace_back(child, level + 1); },
                              [] {});
    }
    return height;
}

}  // namespace

// --- creation and destruction ------------------------------------------------

Node::Node() {
    // Each service is retained so that it outlives the node, whose destructor still has to
    // unregister from the scheduler and the dispatcher.
    Director* director = Director::getInstance();
    _actionManager = director->getActionManager();
    BRIM_SAFE_RETAIN(_actionManager);
    _scheduler = director->getScheduler();
    BRIM_SAFE_RETAIN(_scheduler);
    _eventDispatcher = director->getEventDispatcher();
    BRIM_SAFE_RETAIN(_eventDispatcher);

    ScriptEngineProtocol* engine = scriptEngine();
    // Fixed for the node's whole life, even if the engine disappears later; the event senders
    // therefore check both this type and the engine.
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;

    _displayedColor = _realColor = Color3B::WHITE;
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    // The caller gets no reference of its own: unless the node is retained or added to a parent,
    // it goes when the autorelease pool drains.
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

Node::~Node() {
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(_updateScriptHandler);
        }
    }
    BRIM_SAFE_RELEASE_NULL(_userObject);

    // A child that is also held elsewhere outlives this node; without this its parent pointer
    // would lead into freed memory.
    for (Node* child : _children) child->_parent = nullptr;

    removeAllComponents();
    BRIM_SAFE_DELETE(_componentContainer);

    setPhysicsBody(nullptr);

    // The scheduler does not retain its targets: a node released without a
    // cleanup must not leave timers that would call into freed memory.
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);

    BRIM_SAFE_RELEASE(_glProgramState);
    BRIM_SAFE_RELEASE(_actionManager);
    BRIM_SAFE_RELEASE(_scheduler);
    if (_eventDispatcher) {
        _eventDispatcher->removeEventListenersForTarget(this, false);
        _eventDispatcher->release();
    }
}

std::string Node::getDescription() const {
    char text[48];
    std::snprintf(text, sizeof text, "<Node | Tag = %d", _tag);
    return text;
}

// Shared by the geometry setters, because a local change outdates both the matrix and its inverse.
// insertChild raises _transformUpdated alone, since a new child leaves this node's own matrix as
// it was.
void Node::markTransformDirty() {
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

// --- z-order --------------------------------------------------------------------

void Node::setLocalZOrder(int localZOrder) {
    // Setting the present value again must not reach reorderChild, which would give a new arrival
    // stamp and move the node behind siblings of equal z-order.
    if (_localZOrder == localZOrder) return;
    _localZOrder = localZOrder;
    // The new stamp makes a round trip visible: with A and then B both at 0, setting A to 1 and
    // back to 0 leaves A after B.
    if (_parent) _parent->reorderChild(this, localZOrder);
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

// Has no effect on the order among siblings, which childGoesBefore takes from the local z-order
// and the arrival stamp only.
void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

// --- scale ------------------------------------------------------------------------

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    markTransformDirty();
    updatePhysicsBodyTransform(getScene());
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
    updatePhysicsBodyTransform(getScene());
}

void Node::setScaleZ(float scaleZ) {
    if (_scaleZ == scaleZ) return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

// Sets both axes before one update, so the walk up to the scene and the physics update run once
// instead of twice.
void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
    updatePhysicsBodyTransform(getScene());
}

void Node::setScale(float scale) {
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) return;
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
    updatePhysicsBodyTransform(getScene());
}

// --- position -----------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    if (_position.equals(position)) return;
    _position = position;
    markTransformDirty();
    // An explicit position ends the normalized mode; setNormalizedPosition has to be called again
    // to return to it.
    _usingNormalizedPosition = false;
    // Only a body of the node or of a descendant follows the move: a leaf
    // without one (most sprites) skips the walk up to the scene.
    if (_physicsBody ? !_physicsBody->isPositionResetting() : !_children.empty()) {
        // Reached when the node's own body is not resetting the position, or when there is no body
        // but at least one child. The scene is null for a node outside a scene's tree.
        updatePhysicsBodyPosition(getScene());
    }
}

// Goes through the virtual Vec2 overload, so a subclass that overrides only that one sees these
// calls too.
void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

// The other coordinate comes from _position. A subclass that keeps its position elsewhere, as
// MotionStreak does in _positionR, must override setPositionX and setPositionY or that coordinate
// would be replaced by the node's own.
void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }

void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

void Node::setNormalizedPosition(const Vec2& position) {
    // Both conditions are needed: after a setPosition the same normalized value must take effect
    // again, since the mode was switched off in between.
    if (_normalizedPosition.equals(position) && _usingNormalizedPosition) return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position) {
    _positionZ = position.z;
    setPosition(position.x, position.y);
}

Vec3 Node::getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
    // Depth doubles as global z-order here, which overwrites one set earlier. A caller that wants
    // a different global order must set it after the depth.
    setGlobalZOrder(z);
}

// --- skew, anchor, size, visibility, rotation ----------------------------------------

void Node::setSkewX(float skewX) {
    if (_skewX == skewX) return;
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY) {
    if (_skewY == skewY) return;
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    // A physics body pivots on the node's centre.
    if (_physicsBody && !anchorPoint.equals(Vec2::ANCHOR_MIDDLE)) return;
    if (anchorPoint.equals(_anchorPoint)) return;
    _anchorPoint = anchorPoint;
    // Cached in points: a size of 200 by 100 with the anchor (0.5, 0.5) gives (100, 50).
    // setContentSize repeats the product, so the two must stay in step.
    _anchorPointInPoints =
        Vec2(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize.equals(_contentSize)) return;
    _contentSize = contentSize;
    _anchorPointInPoints =
        Vec2(contentSize.width * _anchorPoint.x, contentSize.height * _anchorPoint.y);
    markTransformDirty();
    _contentSizeDirty = true;
}

void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // The subtree kept its old matrices while hidden.
    if (visible) markTransformDirty();
}

void Node::setRotation(float rotation) {
    if (_rotationZ_X == rotation) return;
    // Equal halves make a plain rotation; setRotationSkewX and setRotationSkewY change one half
    // alone and so shear the node.
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    // Unlike setPosition, a node without a body makes this call even when it has no children. Only
    // a body that is resetting the rotation itself holds it back.
    if (!_physicsBody || !_physicsBody->isRotationResetting()) {
        updatePhysicsBodyRotation(getScene());
    }
}

void Node::setRotation3D(const Vec3& rotation) {
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) return;
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
    markTransformDirty();
}

// The z angle is the X half, so after a separate setRotationSkewY it does not tell the whole
// rotation.
Vec3 Node::getRotation3D() const { return Vec3(_rotationX, _rotationY, _rotationZ_X); }

void Node::setRotationSkewX(float rotationX) {
    if (_rotationZ_X == rotationX) return;
    _rotationZ_X = rotationX;
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY) {
    if (_rotationZ_Y == rotationY) return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// --- tree ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (refusesNullChild(child, "addChild")) return;
    // Passes the child's own z-order and name, so values set before the add survive it. The null
    // check has to come first because both are read from the child.
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (refusesNullChild(child, "addChild")) return;
    addChild(child, localZOrder, child->_name);
}

// The empty name is not applied: with setTag true only the tag is written and the child keeps its
// name.
void Node::addChild(Node* child, int localZOrder, int tag) {
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

// The mirror case: INVALID_TAG merely fills the parameter, and the child keeps the tag it had.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Appends without sorting; the dirty flag leaves that to the next sortAllChildren, so adding many
// children costs one sort.
void Node::insertChild(Node* child, int localZOrder) {
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(localZOrder);
}

bool Node::refusesChild(const Node* child, const char* operation) const {
    if (!child) {
        log("%s needs a child; nothing changes", operation);
        return true;
    }
    if (child->getParent()) {
        log("%s of a child that has a parent already; nothing changes", operation);
        return true;
    }
    // One walk up finds both a loop and this node's depth.
    int depth = 0;
    // The child has no parent by now, so it can close a loop only by being this node or the root
    // of its tree; walking up to the root meets either one.
    for (const Node* at = this; at; at = at->getParent()) {
        if (at == child) {
            log("%s of the node itself or one of its ancestors; nothing changes", operation);
            return true;
        }
        if (at != this) ++depth;
    }
    // What is left below the new child. If the limit were 10 and this node sat at depth 2, the
    // child would land at 3 and could bring 7 levels of its own: 3 + 7 = 10 passes, 8 levels are
    // refused.
    const int room = kMaxTreeDepth - depth - 1;
    const int height = subtreeHeightUpTo(child, room);
    if (height > room) {
        // The height stops counting once it passes the room, so the depth in this message can be
        // less than the subtree's real one.
        log("%s would put a node %d levels below its root, deeper than the %d the engine walks; nothing changes",
            operation, depth + 1 + height, kMaxTreeDepth);
        return true;
    }
    return false;
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                          bool setTag) {
    if (refusesChild(child, "Node: addChild")) return;
    if (_children.empty()) _children.reserve(4);
    insertChild(child, localZOrder);
    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    // Must precede the physics and enter steps: the child's handlers and getScene find the tree
    // through this link.
    child->setParent(this);
    child->setOrderOfArrival(globalOrderOfArrival++);

    Scene* scene = getScene();
    if (scene && scene->getPhysicsWorld()) {
        // The body takes the node's transform before it joins the world, so it does not start from
        // an outdated place.
        child->updatePhysicsBodyTransform(scene);
        scene->addChildToPhysicsWorld(child);
    }

    // A child added to a node that is not running enters later, with its parent. While the
    // transition is still under way only onEnter is sent; the parent's onEnterTransitionDidFinish
    // brings the second call.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }

    // Only the new subtree takes this node's colour: recomputing every
    // child at each add would make building a wide tree quadratic.
    if (_cascadeColorEnabled) child->updateDisplayedColor(getDisplayedColor());
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(getDisplayedOpacity());
}

// Looks at direct children only and returns the first in list order. With duplicate tags, a sort
// can change which child that is.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child && child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    const uint32_t hash = hashName(name);
    for (Node* child : _children) {
        // The integer comparison rules out nearly all other names cheaply; the string comparison
        // then settles hash collisions.
        if (child->_hashOfName == hash && child->_name == name) return child;
    }
    return nullptr;
}

void Node::setName(const std::string& name) {
    _name = name;
    // The hash must change with the name: a _name written without it would make getChildByName
    // miss the child.
    _hashOfName = hashName(name);
}

void Node::enumerateChildren(const std::string& name,
                             const std::function<bool(Node*)>& callback) const {
    // The regular expression compiler recurses once per character: a very
    // long name from a script would overflow the stack, not just fail.
    constexpr std::size_t kLongestPattern = 1024;
    if (name.length() > kLongestPattern) {
        log("enumerateChildren: a name pattern of %zu characters is longer than %zu; nothing is searched",
            name.length(), kLongestPattern);
        return;
    }
    std::size_t start = 0;
    std::size_t length = name.length();
    // A name of just "//" has nothing to search for after the marker, so it is not taken as
    // recursive.
    const bool recursive = length > 2 && name.compare(0, 2, "//") == 0;
    if (recursive) {
        start = 2;
        length -= 2;
    }
    // "//.." overlaps both markers; only a suffix that lies after the "//" counts.
    const bool ofParents =
        name.length() > 3 && length >= 3 && name.compare(name.length() - 3, 3, "/..") == 0;
    if (ofParents) length -= 3;

    // "//a/.." has 6 characters: the leading marker leaves start 2 and length 4, the trailing one
    // length 1, so the pattern is "a".
    std::string pattern = name.substr(start, length);
    // Adds one level in front: "a" becomes "[[:alnum:]]+/a", which goes through children with
    // alphanumeric names and hands their children named "a" to the callback.
    if (ofParents) pattern.insert(0, "[[:alnum:]]+/");

    // Names come from scripts and editor data: a malformed expression is
    // reported, not thrown through the caller.
    try {
        if (recursive) {
            enumerateRecursively(this, pattern, callback);
        } else {
            enumerateOneLevel(this, pattern, callback);
        }
    } catch (const std::regex_error& error) {
        log("enumerateChildren: invalid name pattern \"%s\": %s", name.c_str(), error.what());
    }
}

// Writes only the child's side of the link. The parent's list, which holds the reference, is the
// business of addChildHelper and the remove methods.
void Node::setParent(Node* parent) {
    if (isSelfOrAncestor(this, parent)) {
        log("Node: setParent to the node itself or one of its children; nothing changes");
        return;
    }
    _parent = parent;
    markTransformDirty();
}

void Node::removeFromParent() { removeFromParent(true); }

void Node::removeFromParent(bool cleanup) {
    // The parent's list may have held the last reference, so a caller without one of its own must
    // not use the node after this.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The exit and cleanup handlers run scripts, which may drop every other
    // reference to the child or ask to remove it again.
    KeepAlive keep(child);
    // Its visit may have queued commands that a draw handler's removal
    // leaves waiting to run.
    Director::getInstance()->getRenderer()->holdUntilRendered(child);
    // While this is set, removeChild and removeAllChildrenWithCleanup leave the child alone, so a
    // handler that asks for the same removal does not run the exit sequence twice.
    child->_detaching = true;
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (child->_physicsBody) child->_physicsBody->removeFromWorld();
    // Without cleanup the actions and timers stay registered and merely paused by onExit, so the
    // child can be added again and carry on.
    if (cleanup) child->cleanup();
    // Comes after the handlers so that they can still reach the parent and the scene. The entry in
    // _children remains; the caller erases it.
    child->setParent(nullptr);
    child->_detaching = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (refusesNullChild(child, "removeChild")) return;
    // Asked for by the child's own exit handlers: the removal under way finishes it.
    if (child->_detaching) return;
    // A node that is not a child of this one is ignored without a message.
    if (_children.empty() || _children.getIndex(child) == -1) return;
    // A child's handlers may drop the last reference to this node too.
    KeepAlive keep(this);
    detachChild(child, cleanup);
    // The exit callbacks may have changed the list: erase by identity.
    _children.eraseObject(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Walk a copy: exit callbacks may touch the list.
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        // Removed, or being removed, by a handler of an earlier child.
        if (child->_parent != this || child->_detaching) continue;
        // Detaching leaves the list entry in place, so the list is emptied once at the end rather
        // than searched and shifted for each child.
        detachChild(child, cleanup);
    }
    _children.clear();
}

int Node::nextOrderOfArrival() { return globalOrderOfArrival++; }

void Node::reorderChild(Node* child, int localZOrder) {
    if (refusesNullChild(child, "reorderChild")) return;
    _reorderChildDirty = true;
    // A new stamp is given even when the z-order is unchanged, which moves the child behind its
    // siblings of equal z-order at the next sort.
    child->setOrderOfArrival(globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::sort(_children.begin(), _children.end(), childGoesBefore);
    _reorderChildDirty = false;
}

// Climbs one call per level. A plain node at the top answers null, so a tree that is not in a
// scene has none.
Scene* Node::getScene() const { return _parent ? _parent->getScene() : nullptr; }

void Node::setUserObject(Ref* userObject) {
    // Retained before the old one is released: setting the same object again would otherwise free
    // it when this node held the last reference.
    BRIM_SAFE_RETAIN(userObject);
    BRIM_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// --- lifecycle -----------------------------------------------------------------------------

bool Node::sendJavascriptNodeEvent(int action) {
    if (_scriptType != kScriptTypeJavascript || !scriptEngine()) return false;
    // A true result makes the calling lifecycle method return before it touches its flags, its
    // children or the services.
    return ScriptEngineManager::sendNodeEvent(this, action);
}

// Sent at the end of the lifecycle methods, after the native work, whereas the JavaScript event
// goes first and can replace that work.
void Node::sendLuaNodeEvent(int action) {
    // The engine may be gone for a moment while scripts restart.
    if (_scriptType != kScriptTypeLua || !scriptEngine()) return;
    ScriptEngineManager::sendNodeEventToLua(this, action);
}

// Children are walked over a copy that holds them: a callback may add,
// remove or free children (or this node's parent) while the walk runs. A
// child that left this node during the walk is skipped.

void Node::onEnter() {
    if (_onEnterCallback) _onEnterCallback();
    if (sendJavascriptNodeEvent(kNodeOnEnter)) return;
    KeepAlive keep(this);
    // Until onEnterTransitionDidFinish sets it again, addChildHelper sends new children onEnter
    // alone.
    _isTransitionFinished = false;
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        if (stillChildOf(child, this)) child->onEnter();
    }
    // Starts the timers and actions that were registered paused while the node was not running.
    // The Lua event follows both steps, so its handler sees a running node.
    resume();
    _running = true;
    sendLuaNodeEvent(kNodeOnEnter);
}

void Node::onEnterTransitionDidFinish() {
    if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
    if (sendJavascriptNodeEvent(kNodeOnEnterTransitionDidFinish)) return;
    KeepAlive keep(this);
    _isTransitionFinished = true;
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        if (stillChildOf(child, this)) child->onEnterTransitionDidFinish();
    }
    sendLuaNodeEvent(kNodeOnEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
    if (sendJavascriptNodeEvent(kNodeOnExitTransitionDidStart)) return;
    KeepAlive keep(this);
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        if (stillChildOf(child, this)) child->onExitTransitionDidStart();
    }
    sendLuaNodeEvent(kNodeOnExitTransitionDidStart);
}

void Node::onExit() {
    if (_onExitCallback) _onExitCallback();
    if (sendJavascriptNodeEvent(kNodeOnExit)) return;
    KeepAlive keep(this);
    pause();
    // Cleared before the children exit, so timers and actions registered on this node by their
    // handlers start paused.
    _running = false;
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        // A child that has already exited (its own handler removed this node) exits once.
        if (stillChildOf(child, this) && child->_running) child->onExit();
    }
    sendLuaNodeEvent(kNodeOnExit);
}

void Node::cleanup() {
    KeepAlive keep(this);
    // Actions and timers go before the script is told and before the children are cleaned up, so
    // none of them stays registered from before. The children remain in the list.
    stopAllActions();
    unscheduleAllSelectors();
    if (_scriptType != kScriptTypeNone) {
        if (ScriptEngineProtocol* engine = scriptEngine()) {
            int action = kNodeOnCleanup;
            // Carries the address of a local, so the event has to be handled within sendEvent and
            // its data must not be kept.
            BasicScriptData data(this, &action);
            ScriptEvent event(kNodeEvent, &data);
            engine->sendEvent(&event);
        }
    }
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        if (stillChildOf(child, this)) child->cleanup();
    }
}

// --- services ---------------------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    // Listeners are dropped, not moved: whoever changes the dispatcher has to register them again
    // with the new one.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this, false);
    BRIM_SAFE_RETAIN(dispatcher);
    BRIM_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) return;
    // Has to run while _actionManager is still the old manager; afterwards the actions left there
    // could no longer be reached through this node.
    stopAllActions();
    BRIM_SAFE_RETAIN(actionManager);
    BRIM_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    // Same order as for actions. The old scheduler does not retain its targets, so timers left in
    // it could outlive the node.
    unscheduleAllSelectors();
    BRIM_SAFE_RETAIN(scheduler);
    BRIM_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

void Node::sendUpdateScriptEvent(float delta) {
    ScriptEngineProtocol* engine = scriptEngine();
    if (!engine) return;
    SchedulerScriptData data(_updateScriptHandler, delta, nullptr);
    ScriptEvent event(kScheduleEvent, &data);
    engine->sendEvent(&event);
}

void Node::update(float delta) {
    // The script may remove this node and drop its last reference.
    KeepAlive keep(this);
    // The script handler runs before the components. A subclass that overrides update without
    // calling this one loses both.
    if (_updateScriptHandler) sendUpdateScriptEvent(delta);
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->visit(delta);
    }
}

// --- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    // Added paused when the node is not running; the resume in onEnter then starts it. The
    // scheduling methods pass !_running for the same reason.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) { return _actionManager->getActionByTag(tag, this); }

std::ptrdiff_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling --------------------------------------------------------------------------------

bool Node::isScheduled(SEL_SCHEDULE selector) { return _scheduler->isScheduled(selector, this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::scheduleUpdateWithPriorityLua(int handler, int priority) {
    // Gives an earlier script handler back to the engine and zeroes the field, so the new handler
    // can be stored only after this call.
    unscheduleUpdate();
    _updateScriptHandler = handler;
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    if (_scheduler) _scheduler->unscheduleUpdate(this);
    if (_updateScriptHandler) {
        if (ScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(_updateScriptHandler);
        }
        // Zeroed so that the destructor does not remove the same handler a second time.
        _updateScriptHandler = 0;
    }
}

// The shorter overloads fill in an interval of 0, endless repeats and no delay, and all end in the
// four-argument one.
void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, REPEAT_FOREVER, 0.0f); }

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector) _scheduler->unschedule(selector, this);
}

// Leaves _updateScriptHandler as it is; unscheduleUpdate or the destructor gives that handler back
// to the engine.
void Node::unscheduleAllSelectors() {
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

// Suspends the three services for this node without removing anything, and does not touch
// _running; onExit reaches the children by its own walk.
void Node::pause() {
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this, false);
}

// --- components --------------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    // Created on first use, so a node without components pays only for a pointer. Lookups and
    // removals treat a missing container as an empty one.
    if (!_componentContainer) _componentContainer = new ComponentContainer(this);
    return _componentContainer->add(component);
}

Component* Node::getComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::removeComponent(const std::string& name) {
    return _componentContainer && _componentContainer->remove(name);
}

void Node::removeAllComponents() {
    // Empties the container but keeps it for later additions; the destructor deletes it.
    if (_componentContainer) _componentContainer->removeAll();
}

}  // namespace brim
