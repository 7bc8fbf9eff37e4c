#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/Layout.h"

namespace brim {
namespace ui {

/**
 * A clipping layout showing a movable inner container larger than itself
 * (not the extension scroll view of the same name). Children added to the
 * view go into the container.
 *
 * The user drags the container along the view's direction; a touch on a
 * child widget that moves more than a few points becomes a drag, a release
 * with speed goes on as a decelerating auto-scroll, and with bounce on the
 * container may be pulled past its edges and springs back on release.
 * Scripts jump or scroll, timed, to an edge, a corner or a percentage.
 *
 * Container positions: (0, 0) shows the bottom-left end of the content,
 * (W - w, H - h) its top-right end (W, H the view's size, w, h the
 * container's).
 */
class ScrollView : public Layout {
public:
    enum class Direction : int32_t { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType : int32_t {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
    };
    /** (the view, what happened). */
    using EventCallback = std::function<void(Ref*, EventType)>;

    /** Unit vectors of the scrolling directions. */
    static const Vec2 kDirectionDown;
    static const Vec2 kDirectionLeft;
    static const Vec2 kDirectionRight;
    static const Vec2 kDirectionUp;

    /** A new autoreleased vertical view, or null when init fails. */
    static ScrollView* create();
    /** The object factory's entry. */
    static Ref* createInstance();

    ~ScrollView() override;

    /** Clips its content; the container itself takes no touches. */
    bool init() override;
    /** "ScrollView". */
    std::string getDescription() const override;

    // --- children: those of the inner container -------------------------------------------

    /** The child's own z order and tag. */
    void addChild(Node* child) override;
    /** The child's own tag. */
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    std::size_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    /**
     * The inner container's type: it places the content. The view's own
     * type stays absolute, so its layout pass only marks it clean.
     */
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;

    // --- container and settings ----------------------------------------------------------------

    Layout* getInnerContainer() const { return _innerContainer; }
    const Size& getInnerContainerSize() const;
    /** Never smaller than the view; keeps the part shown in view where it can. */
    void setInnerContainerSize(const Size& size);

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }

    /** Replaces the callback told of every scroll event. */
    virtual void addEventListener(const EventCallback& callback);

    // --- jumps (immediate) ------------------------------------------------------------------------
    // A corner or both-axes target only acts on a view scrolling both ways.

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    /** 0 shows the top end, 100 the bottom end. */
    void jumpToPercentVertical(float percent);
    /** 0 shows the left end, 100 the right end. */
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // --- timed scrolls ----------------------------------------------------------------------------
    // Attenuated: slowing down to rest at the target after `time` seconds;
    // otherwise at constant speed, stopping exactly at the target.

    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    // --- touch, focus, frames -----------------------------------------------------------------------

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    /** Turns a child's touch that moves far enough into a drag; not passed further up. */
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    /** A linear container searches its own children. */
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    /** Schedules the per-frame update. */
    void onEnter() override;
    /** Steps a running auto-scroll or spring-back and times a press. */
    void update(float dt) override;

protected:
    ScrollView();

    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    /** The cloned children are the model container's, added to this container. */
    void copySpecialProperties(Widget* model) override;

    /**
     * Moves the container by the offset, clamped to the view's edges (or to
     * the bounce edges with bounce on); false when a clamp happened.
     */
    virtual bool scrollChildren(float offsetX, float offsetY);
    /** On release: a spring-back, or an inertia scroll from the drag's speed. */
    virtual void endRecordSlidAction();
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    /** Sends the event to the callback, when one is set. */
    void dispatchEvent(EventType type);

    Layout* _innerContainer = nullptr;  // a protected child
    Direction _direction = Direction::VERTICAL;
    Vec2 _autoScrollDir;

    // The view's edges, and how far the container may be pulled past them.
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _bounceTopBoundary = 0.0f;
    float _bounceBottomBoundary = 0.0f;
    float _bounceLeftBoundary = 0.0f;
    float _bounceRightBoundary = 0.0f;

    bool _autoScroll = false;
    float _autoScrollAddUpTime = 0.0f;
    float _autoScrollOriginalSpeed = 0.0f;
    float _autoScrollAcceleration = -1000.0f;
    bool _isAutoScrollSpeedAttenuated = false;
    bool _needCheckAutoScrollDestination = false;
    Vec2 _autoScrollDestination;

    bool _bePressed = false;
    float _slidTime = 0.0f;
    Vec2 _moveChildPoint;
    float _childFocusCancelOffset = 5.0f;

    bool _leftBounceNeeded = false;
    bool _topBounceNeeded = false;
    bool _rightBounceNeeded = false;
    bool _bottomBounceNeeded = false;
    bool _bounceEnabled = false;
    bool _bouncing = false;
    Vec2 _bounceDir;
    float _bounceOriginalSpeed = 0.0f;
    bool _inertiaScrollEnabled = true;

    EventCallback _eventCallback;

private:
    void jumpToDestination(const Vec2& destination);
    void startAutoScrollChildrenWithDestination(const Vec2& destination, float time, bool attenuated);
    void startAutoScrollChildrenWithOriginalSpeed(const Vec2& direction, float speed, bool attenuated,
                                                  float acceleration);
    void stopAutoScrollChildren();
    void autoScrollChildren(float dt);
    /** Clamps the step to the destination; false when it was reached. */
    bool checkCustomScrollDestination(float* offsetX, float* offsetY);
    /** Stops the auto-scroll and springs back when the container lies past an edge. */
    void endAutoScroll();

    /** Starts a spring-back when bounce is on and the container lies past an edge. */
    bool checkNeedBounce();
    void checkBounceBoundary();
    void stopBounceChildren();
    void bounceChildren(float dt);
    bool bounceScrollChildren(float offsetX, float offsetY);

    /** Each clamps the step at one edge of the container, reports reaching it, and is false then. */
    bool clampToBottom(float* offsetY, float boundary);
    bool clampToTop(float* offsetY, float boundary);
    bool clampToLeft(float* offsetX, float boundary);
    bool clampToRight(float* offsetX, float boundary);
    void moveChildren(float offsetX, float offsetY);
    void startRecordSlidAction();

    /** The target of a vertical, horizontal or both-ways move, by its kind. */
    Vec2 topDestination() const;
    Vec2 bottomDestination() const;
    Vec2 leftDestination() const;
    Vec2 rightDestination() const;
    Vec2 percentDestination(const Vec2& percent) const;
    /** True, with a log line, when the view does not scroll both ways. */
    bool refusesCorner(const char* operation) const;
};

}  // namespace ui
}  // namespace brim
