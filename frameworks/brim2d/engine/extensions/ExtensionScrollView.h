#pragma once

#include "2d/Layer.h"
#include "2d/actions/ActionTween.h"
#include "renderer/CustomCommand.h"

namespace brim {
namespace extension {

class ScrollView;

/** Hears about the offset and zoom changes of a scroll view. */
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

/**
 * A window, the view, onto a larger node, the container, which is this
 * layer's only child. One finger drags the container; released, it glides
 * on, slowing down, and bounces back into range. Two fingers pinch to zoom
 * it within [min scale, max scale]. What the view draws is cut to its own
 * rectangle with the GL scissor test, inside any scissor already in force.
 *
 * The content offset is the container's position in the view's space: from
 * maxContainerOffset() (0, 0) down to minContainerOffset(), where the
 * container's upper right corner meets the view's.
 */
class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction : int { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    /** A 200 x 200 view over a new empty container; null when it cannot be set up. */
    static ScrollView* create();
    /** A null container gets a new empty one. */
    static ScrollView* create(const Size& size, Node* container = nullptr);

    ~ScrollView() override;
    bool init() override;
    virtual bool initWithViewSize(const Size& size, Node* container = nullptr);

    // --- container, size and offset ---------------------------------------------------------

    /** Replaces every child by the node (null is ignored). */
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    /** The view's own size, which is also this node's content size. */
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    /** The container's size: what is scrolled. */
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;

    /** Anything but the container goes into the container. */
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;

    Vec2 getContentOffset() const;
    /** Clamped into range unless bounceable; animated takes 0.15 s. */
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    /** How far past the range a bounceable drag or glide may go: a fifth of the view. */
    void updateInset();
    /** Whether the node's bounding box meets the visible part of the container. */
    bool isNodeVisible(Node* node) const;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    /** Not retained: a delegate that is an engine object is usually kept as the user object. */
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    /**
     * A delegate the old user object kept alive (it is that object, or one of
     * the values of that dictionary) is forgotten with it, unless the new one
     * keeps it too: the view never calls a delegate that may be gone.
     */
    void setUserObject(Ref* userObject) override;

    // --- zoom --------------------------------------------------------------------------------

    float getZoomScale() const;
    /** Clamped into [min scale, max scale]; the point under the pinch (or the view's centre) stays put. */
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float duration);
    /** Pinch zoom stays at 1 until the range is widened. */
    void setMinScale(float scale) { _minScale = scale; }
    float getMinScale() const { return _minScale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    float getMaxScale() const { return _maxScale; }
    /** The "zoomScale" tween's values; the key is not looked at. */
    void updateTweenAction(float value, const std::string& key) override;

    // --- touch and life cycle ------------------------------------------------------------

    /** One non-swallowing one-by-one listener calling the virtual touch handlers. */
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    /** The touches held now, in the order they were claimed. */
    const Vector<Touch*>& getTouches() const { return _touches; }

    /** The container, then its children. */
    void pause(Ref* sender);
    /** The container's children, then the container. */
    void resume(Ref* sender);
    using Node::pause;
    using Node::resume;

    /** Forgets the touches held: their ends will not reach a view that is off the scene. */
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    /** The view's rectangle in world space, after every ancestor's scale (also a negative one). */
    Rect getViewRect() const;

    /** Not initialised: without init or initWithViewSize it has no container. */
    ScrollView() = default;

protected:

    /** Forgets the delegates the old user object kept and the new one does not. */
    virtual void forgetDelegatesHeldOnlyBy(Ref* oldHolder, Ref* newHolder);
    /** Whether the holder is the callback object, or a dictionary holding it as a value; false for null. */
    static bool isHeldBy(const Ref* callback, Ref* holder);

    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void relocateContainer(bool animated);
    /** Drags the container by a finger's move, damped past the range. */
    void dragBy(Touch* touch);
    /** Two fingers: the container's space distance between them. */
    float pinchLength() const;
    void onBeforeDraw();
    void onAfterDraw();

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    // Retained, so that it outlives its removal from the children by other code.
    Node* _container = nullptr;
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    bool _bounceable = false;
    bool _clippingToBounds = false;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0.0f;
    // Retained: a view that leaves the scene mid-touch never hears the end.
    Vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 0.0f;
    float _maxScale = 0.0f;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

}  // namespace extension
}  // namespace brim
