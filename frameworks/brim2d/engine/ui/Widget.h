#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Map.h"
#include "ui/LayoutParameter.h"
#include "ui/ProtectedNode.h"

namespace brim {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

/**
 * The base of every widget. On top of the protected renderer children it
 * gives:
 * - a size that is absolute or a fraction of the parent's, and the choice to
 *   ignore the asked size and follow the renderer's own;
 * - a position that is absolute or a fraction of the parent's size;
 * - the enabled, bright and highlighted states, with press-state hooks;
 * - the layout parameters by which a parent layout places the widget;
 * - cloning of a widget tree (ordinary widget children only);
 * - touches claimed by the widget and passed up to its widget ancestors;
 * - the class-wide keyboard focus with directional-pad navigation.
 *
 * Subclasses build their renderers in initRenderer, react through the
 * on... and update... hooks, fit their renderers in adaptRenderers and take
 * part in cloning through createCloneInstance and copySpecialProperties.
 *
 * The fractions are meaningful while the widget runs: they are refreshed on
 * entering the scene and whenever a widget parent's size changes.
 */
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    /** Not initialised: scripts' "new" runs init, the engine uses create. */
    Widget();

    enum class SizeType : int32_t { ABSOLUTE = 0, PERCENT = 1 };
    enum class PositionType : int32_t { ABSOLUTE = 0, PERCENT = 1 };
    enum class BrightStyle : int32_t { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    enum class TouchEventType : int32_t { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class FocusDirection : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    /** How an image name is resolved: a file through the texture cache, or a sprite-frame name. */
    enum class TextureResType : int32_t { LOCAL = 0, PLIST = 1 };

    /** (the widget itself, what happened to the touch). */
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;

    class FocusNavigationController;

    /** A new autoreleased widget, or null when init fails. */
    static Widget* create();

    ~Widget() override;

    bool init() override;
    /** "Widget". */
    std::string getDescription() const override;

    /**
     * A copy of the widget with its ordinary widget children cloned in turn;
     * plain-node children and protected children are not copied (the clone
     * builds its own renderers). Autoreleased.
     */
    Widget* clone();

    // --- states ---------------------------------------------------------------

    /** Only the flag: the look does not change. */
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /** Bright shows the normal look; not bright runs the disabled hook. */
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    bool isHighlighted() const { return _highlight; }
    void setHighlighted(bool highlight);

    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }

    // --- size and position --------------------------------------------------------

    /** Also the custom size; a widget that ignores it keeps its renderer's size. */
    void setContentSize(const Size& contentSize) override;
    virtual void setSizeAlias(const Size& size) { setContentSize(size); }
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    /** Takes effect at the next updateSizeAndPosition. */
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    const Size& getCustomSize() const { return _customSize; }
    virtual Size getLayoutSize() { return _contentSize; }
    /** True: the content size follows the renderer; false: the custom size. */
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }

    using Node::setPosition;
    /** Under a running widget parent, also the position percent. */
    void setPosition(const Vec2& position) override;
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    /** Takes effect at the next updateSizeAndPosition. */
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }

    /** The layout pass of this widget against its plain parent's size. */
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);

    /** The edges of the content box in the parent's space. */
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;
    /** The anchor point in world space. */
    Vec2 getWorldPosition() const;

    /** The node that shows the widget; the widget itself here. */
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }

    // --- tags and layout parameters ------------------------------------------------------

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    /**
     * Kept under its own kind, replacing (and releasing) one of the same
     * kind; its kind becomes the current one. Null changes nothing.
     */
    void setLayoutParameter(LayoutParameter* parameter);
    /** The parameter of the current kind, or null. */
    LayoutParameter* getLayoutParameter() const override;
    LayoutParameter* getLayoutParameter(LayoutParameter::Type type) const;

    /** The parent when it is a widget, else null. */
    Widget* getWidgetParent() const;

    // --- touch ------------------------------------------------------------------------

    /** Registers (true) or removes (false) the widget's swallowing touch listener. */
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /** Replaces the callback told of began, moved, ended and canceled. */
    void addTouchEventListener(const TouchCallback& callback) { _touchEventCallback = callback; }
    /** World locations of the last touch of each phase. */
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    /** Whether the world point lies in the content box, edges included. */
    virtual bool hitTest(const Vec2& worldPoint) const;
    /** Whether the point lies inside every clipping layout above the widget. */
    bool isClippingParentContainsPoint(const Vec2& worldPoint);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    /**
     * Told by a descendant widget of each phase of its touches; the default
     * passes it on to the widget parent. Scrolling containers override it.
     */
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // --- focus -------------------------------------------------------------------------

    bool isFocused() const { return _focused; }
    /** True also makes this the class-wide focused widget; false clears the flag only. */
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    /** Moves the focus here, unless this widget holds it already. */
    void requestFocus();
    /** The widget that holds the focus, or null. */
    static Widget* getCurrentFocusedWidget();
    /**
     * Moves the focus: both widgets' onFocusChanged, then one EventFocus.
     * A `lose` that is not focused stands for the focused widget.
     */
    void dispatchFocusEvent(Widget* lose, Widget* get);
    /**
     * The widget the focus moves to from `current` in the direction.
     * onNextFocusedWidget decides first; layouts search their children.
     */
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    /** Turns the directional-pad keys into focus moves (the class-wide controller). */
    static void enableDpadNavigation(bool enable);

    /** Run on both widgets when the focus moves; init installs onFocusChange. */
    std::function<void(Widget*, Widget*)> onFocusChanged;
    /**
     * An optional override of the focus search. It is called twice when it
     * answers a widget, so it must be free of side effects.
     */
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    void onEnter() override;
    void onExit() override;
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    // --- hooks of subclasses --------------------------------------------------------------

    /** Runs updateSizeAndPosition on every ordinary widget child. */
    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void updateFlippedX() {}
    virtual void updateFlippedY() {}
    /** Fits the renderers to the widget's size before drawing. */
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    /** Copies the model's properties onto this fresh clone. */
    void copyProperties(Widget* model);

    /**
     * Answered by layouts, which the widget base cannot name: the focus
     * search climbs through layouts, and a layout that clips its children
     * also clips the touches of the widgets inside it.
     */
    virtual bool isLayout() const { return false; }
    virtual bool isClippingLayout() const { return false; }

    /** Tell the touch callback; the container classes add their own reports. */
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    /** Hands the touch event to the callback set by addTouchEventListener, when there is one. */
    void sendTouchEvent(TouchEventType type);
    virtual void cancelUpEvent();

    /** After loading a texture or text: the renderer's size or the custom size. */
    void adaptContentSizeToRenderer(const Size& rendererSize);

    /** The default onFocusChanged: the losing widget's flag off, the getting one focused. */
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);

    /** The nearest ancestor of `node` that is a widget, or null. */
    static Widget* getAncestorWidget(Node* node);
    /** False when a widget above this one is disabled. */
    bool isAncestorsEnabled();
    /** False when a node above `node` is invisible. */
    static bool isAncestorsVisible(Node* node);

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _affectByClipping = false;
    bool _ignoreSize = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int _actionTag = 0;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    bool _hitted = false;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    Map<int, LayoutParameter*> _layoutParameterDictionary;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;
    bool _focused = false;
    bool _focusEnabled = true;
    TouchCallback _touchEventCallback;

private:
    /** The size the fractions refer to: the widget parent's, else the plain parent's. */
    Size referenceSize() const;
    /** The content size the widget shows for a candidate size. */
    void applySize(const Size& candidate);

    static Widget* s_focusedWidget;
    static FocusNavigationController* s_focusNavigationController;
};

}  // namespace ui
}  // namespace brim
