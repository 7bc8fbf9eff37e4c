#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/Vector.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"

namespace brim {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class NodePhysicsBody;
class Renderer;
class Scene;
class Scheduler;
class Touch;

/**
 * The element of the scene graph. A node has a transform relative to its
 * parent, an ordered list of children it owns (retains), an identity (tag
 * and name), a colour and opacity that may cascade to its children, and
 * hooks into the director's scheduler, action manager and event dispatcher.
 *
 * A node is "running" while it hangs under the running scene; onEnter and
 * onExit (and the two transition notifications) announce the change, recurse
 * into the subtree, call the optional callbacks and tell the script engine.
 *
 * Cached matrices are marked dirty by the property setters and rebuilt on
 * demand or at the next visit. Children are sorted lazily, by local z-order
 * and then by order of arrival, before they are visited.
 */
class Node : public Ref {
public:
    /** Visit flags handed from parent to child. */
    enum : uint32_t {
        FLAGS_TRANSFORM_DIRTY = 1,
        FLAGS_CONTENT_SIZE_DIRTY = 2,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };

    static constexpr int INVALID_TAG = -1;
    /**
     * The most levels below its root a node may lie. Entering, leaving,
     * cleaning up, visiting, ranking listeners and destroying recurse once a
     * level (a widget several calls a level) on the main thread's stack, with
     * script handlers running at the bottom. A clipping layout's visit, the
     * heaviest, takes under 2 KB a level in the sanitizer build: this bound
     * keeps a walk within a quarter of an 8 MB stack, with room for trees
     * visited inside others (stencils, render targets). Screens need a few
     * dozen levels.
     */
    static constexpr int kMaxTreeDepth = 1000;
    /** The repeat count of a timer that never ends. */
    static constexpr unsigned int REPEAT_FOREVER = 4294967294u;

    /** A new autoreleased node, or null when init fails. */
    static Node* create();

    ~Node() override;

    /** "<Node | Tag = N" (no closing bracket). */
    virtual std::string getDescription() const;

    // --- z-order -----------------------------------------------------------

    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    /** Stores the value and nothing else: no reorder, no dispatcher update. */
    virtual void _setLocalZOrder(int localZOrder) { _localZOrder = localZOrder; }
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    // --- scale ---------------------------------------------------------------

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScale(float scale);
    /** The X scale. */
    virtual float getScale() const { return _scaleX; }

    // --- position ------------------------------------------------------------

    virtual void setPosition(float x, float y);
    virtual void setPosition(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position);
    virtual void getPosition(float* x, float* y) const;
    virtual const Vec2& getPosition() const { return _position; }
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    /** Also sets the global z-order to z. */
    virtual void setPositionZ(float z);
    virtual void setVertexZ(float z) { setPositionZ(z); }
    virtual float getPositionZ() const { return _positionZ; }
    virtual float getVertexZ() const { return getPositionZ(); }

    // --- skew, anchor, size ----------------------------------------------------

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }
    /** Refused while a physics body is attached, unless the point is (0.5, 0.5). */
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    // --- visibility and rotation -------------------------------------------------

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    /** Sets both rotational skews; positive angles turn clockwise on screen. */
    virtual void setRotation(float rotation);
    /** The X rotational skew. */
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    /** Turns the image of the node's Y axis. */
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual float getRotationX() const { return getRotationSkewX(); }
    /** Turns the image of the node's X axis. */
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    virtual float getRotationY() const { return getRotationSkewY(); }
    /** When set, the position places the node's lower-left corner, not its anchor. */
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // --- tree ------------------------------------------------------------------

    /** Sets the child's name; keeps its tag. */
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /** Sets the child's tag; keeps its name. */
    virtual void addChild(Node* child, int localZOrder, int tag);
    /** Keeps the child's tag and name. */
    virtual void addChild(Node* child, int localZOrder);
    /** Keeps the child's local z-order, tag and name. */
    virtual void addChild(Node* child);
    /** The first child with the tag in the current children order, or null. */
    virtual Node* getChildByTag(int tag) const;
    /** The first child with the name in the current children order, or null. */
    virtual Node* getChildByName(const std::string& name) const;
    /**
     * Calls the callback on children whose names match a regular expression
     * until it returns true. "A/B" matches B among the children matching A;
     * a leading "//" searches the whole subtree; a trailing "/.." matches
     * the parents of the matches.
     */
    virtual void enumerateChildren(const std::string& name,
                                   const std::function<bool(Node*)>& callback) const;
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual std::size_t getChildrenCount() const { return _children.size(); }
    /** Not retained; marks the transform dirty. */
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParent(bool cleanup);
    void removeFromParentAndCleanup(bool cleanup) { removeFromParent(cleanup); }
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /** Stamps a new order of arrival: the child goes after its equal-z siblings. */
    virtual void reorderChild(Node* child, int localZOrder);
    /** Sorts the children when their order is dirty. */
    virtual void sortAllChildren();

    // --- identity ----------------------------------------------------------------

    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual std::string getName() const { return _name; }
    virtual void setName(const std::string& name);
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    /** Never read or freed by the node. */
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    /** Retained. */
    virtual void setUserObject(Ref* userObject);
    virtual bool isRunning() const { return _running; }

    /**
     * True, with one log line starting with `operation`, when `child` may not
     * join this node: null, already with a parent, this node or one of its
     * ancestors, or bringing a node deeper than kMaxTreeDepth. Every list of
     * children asks before it takes one.
     */
    bool refusesChild(const Node* child, const char* operation) const;

    int getOrderOfArrival() const { return _orderOfArrival; }
    void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
    /**
     * Takes the next stamp of the counter shared by every child list: the
     * tie-break that keeps equal z-orders in the order they arrived.
     */
    static int nextOrderOfArrival();

    // --- lifecycle -----------------------------------------------------------------

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    /** Stops actions and timers for good, tells scripts, recurses. */
    virtual void cleanup();

    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback) {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const {
        return _onExitTransitionDidStartCallback;
    }

    // --- drawing -------------------------------------------------------------------

    /** Draws with the director's renderer and this node's model-view transform. */
    virtual void draw();
    /** Queues this node's own render commands; a plain node draws nothing. */
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    /** Visits with the director's renderer and model-view matrix, flags 1. */
    virtual void visit();
    /**
     * Children with negative local z-order first, then the node's own
     * draw, then the other children; the model-view transform is handed
     * down and mirrored on the director's model-view stack.
     */
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    /**
     * Calls `child` for each child and `self` where the node's own drawing
     * falls among them, in the order of the last visit. The event dispatcher
     * ranks scene-graph listeners by it; a node that draws children kept
     * outside the ordinary list walks those too.
     */
    virtual void walkInDrawOrder(const std::function<void(Node*)>& child,
                                 const std::function<void()>& self);
    /** The Scene at the root of this node's tree, or null. */
    virtual Scene* getScene() const;
    /** The content box in the parent's space. */
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    // --- services ------------------------------------------------------------------

    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }
    /** The per-frame update: the script update handler, then the components. */
    virtual void update(float delta);

    // --- transforms ----------------------------------------------------------------

    /** Lets batched subclasses write their geometry; recurses into the children. */
    virtual void updateTransform();
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    /** The matrix stays until a property setter marks the transform dirty. */
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

    // --- components ----------------------------------------------------------------

    /** False when a component of that name is already attached. */
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual void removeAllComponents();
    Component* getComponent(const std::string& name);

    // --- colour and opacity ------------------------------------------------------------

    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual bool init();

    // --- physics -------------------------------------------------------------------

    /** Retained; moves the anchor to the centre; detaches the body from its previous node. */
    void setPhysicsBody(NodePhysicsBody* body);
    NodePhysicsBody* getPhysicsBody() const { return _physicsBody; }
    virtual void updatePhysicsBodyPosition(Scene* scene);
    virtual void updatePhysicsBodyRotation(Scene* scene);
    virtual void updatePhysicsBodyScale(Scene* scene);
    /** Scale, then position, then rotation. */
    void updatePhysicsBodyTransform(Scene* scene);

    // --- actions -------------------------------------------------------------------

    /** Added paused when the node is not running. Returns its argument. */
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    std::ptrdiff_t getNumberOfRunningActions() const;

    // --- scheduling ------------------------------------------------------------------

    bool isScheduled(SEL_SCHEDULE selector);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    /** Replaces any update handler: the old one is removed from the script engine. */
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    /** Every frame. */
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void unscheduleAllCallbacks() { unscheduleAllSelectors(); }

    /** Pauses timers, update, actions and event listeners. */
    void pause();
    void resume();
    void pauseSchedulerAndActions() { pause(); }
    void resumeSchedulerAndActions() { resume(); }

    // --- conversion -----------------------------------------------------------------

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /** Relative to the anchor point. */
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /** World space, then the director's GL-to-window conversion. */
    Vec2 convertToWindowSpace(const Vec2& nodePoint) const;
    /** The touch's location (GL coordinates) in node space. */
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // --- shader program ------------------------------------------------------------

    GLProgramState* getGLProgramState() const { return _glProgramState; }
    /** Retains the new state and releases the old one. */
    virtual void setGLProgramState(GLProgramState* glProgramState);
    /** The program of the node's state, or null without a state. */
    GLProgram* getGLProgram() const;
    /** Takes the shared state of the program unless the node already uses it. */
    virtual void setGLProgram(GLProgram* glProgram);

    // --- transform helpers -------------------------------------------------------------

    /** The extra matrix applied after the node's own; null switches it off. */
    void setAdditionalTransform(const Mat4* additionalTransform);
    void setAdditionalTransform(const AffineTransform& additionalTransform);
    /** parentTransform x node-to-parent. */
    Mat4 transform(const Mat4& parentTransform) const;
    /** This node's visit flags; refreshes the model-view transform when needed. */
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    int getScriptType() const { return _scriptType; }
    int getUpdateScriptHandler() const { return _updateScriptHandler; }

protected:
    Node();

    /** Marks the cached matrices stale and the transform as changed since the last visit. */
    void markTransformDirty();
    /**
     * The children with negative local z-order, this node's draw, then the
     * other children, all with the model-view transform of this visit.
     */
    void visitContent(Renderer* renderer, uint32_t flags);
    /** What visit does for this node alone: batch nodes draw their children themselves. */
    void visitWithoutChildren(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    /** Node classes that own vertices write the displayed colour into them. */
    virtual void updateColor() {}

    // What moving a node reads and writes, side by side: a game moves
    // thousands of nodes a frame, and each cache line more is a miss more.
    Vec2 _position;
    float _positionZ = 0.0f;
    bool _usingNormalizedPosition = false;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;
    NodePhysicsBody* _physicsBody = nullptr;
    Vector<Node*> _children;

    // Transform properties (degrees for angles).
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _normalizedPosition;
    // Set by setNormalizedPosition so that the next visit places the node
    // even when no content size changed.
    bool _normalizedPositionDirty = false;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    // True so that the first visit lays out normalized positions.
    bool _contentSizeDirty = true;

    // Cached matrices.
    Mat4 _modelViewTransform;
    mutable Mat4 _transform;
    mutable Mat4 _inverse;
    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;

    Node* _parent = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    uint32_t _hashOfName = 0;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    int _orderOfArrival = 0;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    GLProgramState* _glProgramState = nullptr;

    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _isTransitionFinished = false;
    /** Set while the parent takes this node out: a removal its handlers ask for then does nothing. */
    bool _detaching = false;

    int _updateScriptHandler = 0;
    int _scriptType = 0;

    ComponentContainer* _componentContainer = nullptr;

    float _physicsScaleStartX = 1.0f;
    float _physicsScaleStartY = 1.0f;

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor;
    Color3B _realColor;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

private:
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name,
                        bool setTag);
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    /** False unless the JavaScript engine handled the event (then the caller stops).
        This game runs Lua, so only a JavaScript-type engine reaches it; it stays so that
        such an engine can take a node's lifecycle over. */
    bool sendJavascriptNodeEvent(int action);
    void sendLuaNodeEvent(int action);
    void sendUpdateScriptEvent(float delta);

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

}  // namespace brim
