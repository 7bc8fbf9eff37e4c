#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "2d/StencilClipping.h"
#include "renderer/CustomCommand.h"
#include "ui/Widget.h"

namespace brim {

class DrawNode;
class LayerColor;
class LayerGradient;

namespace ui {

class LayoutManager;

/** What a layout manager reads of the layout it places. */
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    /** A new autoreleased manager for one layout pass, or null (absolute placement). */
    virtual LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    /** The children to place. */
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

/**
 * The container widget. It places its child widgets in columns, rows or
 * relative to one another (by their layout parameters), draws an optional
 * background (a solid colour or a gradient, and an image, plain or
 * nine-slice) and may clip its content to its rectangle, by the stencil
 * buffer or by the scissor box.
 *
 * Placement is lazy: any change of children, type or size marks the layout
 * dirty, and the next visit places the children. Clipping nests: an inner
 * clipping layout draws only where every enclosing one lets it.
 */
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type : int32_t { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType : int32_t { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType : int32_t { NONE = 0, SOLID = 1, GRADIENT = 2 };

    /** A new autoreleased zero-size absolute layout anchored at (0, 0), or null. */
    static Layout* create();
    /** The object factory's entry. */
    static Ref* createInstance();

    ~Layout() override;

    bool init() override;
    /** "Layout". */
    std::string getDescription() const override;

    // --- children and placement --------------------------------------------------------

    using Widget::addChild;
    /** A child widget first gets the layout parameter this layout's type needs. */
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    /** Also gives every child widget the parameter the type needs. */
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    /** The children are placed again at the next visit. */
    void requestDoLayout() { _doLayoutDirty = true; }

    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }
    /** Places the children when the layout is dirty. */
    void doLayout() override;

    // --- clipping ----------------------------------------------------------------------------

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    /** Keeps clipping on or off while it changes the means. */
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    /**
     * The scissor rectangle in world space: the layout's rectangle cut to the
     * nearest clipping layout above it. Recomputed whenever the layout's
     * world transform or the enclosing rectangle has changed.
     */
    const Rect& getClippingRect();
    /** The stencil shape while stencil clipping is on, else null. */
    DrawNode* getClippingStencil() const { return _clippingStencil; }

    // --- background -----------------------------------------------------------------------

    /** An empty name changes nothing. */
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    /** Swaps the image renderer for a nine-slice or a plain sprite of the same image. */
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    /** The image renderer's size after its last load. */
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    /** The image renderer (a Sprite or a Scale9Sprite), or null. */
    Node* getBackGroundImageRenderer() const { return _backGroundImage; }

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return _color; }
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    /** The colour renderers, or null. */
    LayerColor* getColorRenderer() const { return _colorRender; }
    LayerGradient* getGradientRenderer() const { return _gradientRender; }

    // --- focus --------------------------------------------------------------------------------

    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    /**
     * Moves the focus along the children in the order of a linear layout
     * (wrapping with loop focus), climbs to the layouts above at the end of
     * a row or column, and hands a focus entering the layout to the child
     * nearest to (or farthest from) the widget that had it. Absolute and
     * relative layouts leave the focus where it is.
     */
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    /**
     * (direction, the widget that had the focus) -> the index of the child
     * that gets the focus passed into this layout. init installs the
     * nearest-child search; each entry picks nearest or farthest anew.
     */
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

    void onEnter() override;
    void onExit() override;
    using Widget::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    Layout() = default;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    bool isLayout() const override { return true; }
    bool isClippingLayout() const override { return _clippingEnabled; }
    /** Whether the next layout pass places the children. */
    bool isLayoutDirty() const { return _doLayoutDirty; }

    // --- focus search (LayoutFocus.cpp) ---------------------------------------------------------

    /** Hands a focus entering this layout to a child; this layout when none can take it. */
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    /** The next focus-enabled child after `current`, or what lies past the end. */
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    /** The focus-enabled child before `current`, or what lies before the start. */
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    /** Whether the widget ends its row or column in the direction, in every layout above it. */
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    /** Whether a layout above the widget wraps the focus around in the direction. */
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    /** Sets onPassFocusToChild to the nearest or the farthest search, by where `base` lies. */
    void findProperSearchingFunctor(FocusDirection direction, Widget* base);
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* base);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* base);
    /**
     * The least (greatest) distance, truncated to whole points, from `base`
     * to a focus-enabled widget inside this layout; the largest (most
     * negative) float when there is none.
     */
    float calculateNearestDistance(Widget* base);
    float calculateFarthestDistance(Widget* base);
    /** The world centre of the widget; a layout's by its accumulated size. */
    Vec2 getWorldCenterPoint(Widget* widget) const;
    /** The size the children take along the layout's direction, margins halved. */
    Size getLayoutAccumulatedSize() const;
    /** Depth first, the first child widget that is not a layout; null when none. */
    Widget* findFirstNonLayoutWidget();
    /** The index of the first focus-enabled child that can take the focus; 0 when none. */
    int findFirstFocusEnabledWidgetIndex();
    /** The first widget child at index or after it, then from the start; null when none. */
    Widget* getChildWidgetByIndex(ssize_t index) const;
    /** Whether some child is a focus-enabled widget. */
    bool checkFocusEnabledChild() const;

private:
    /** Gives a child widget the parameter kind this layout's type needs, when it has none. */
    void supplyLayoutParameter(Node* child);
    /** The nearest layout above, through layouts only, that clips. */
    Layout* findClippingParent() const;

    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    /** Redraws the stencil shape for the content size, when stencil clipping is on. */
    void setStencilClippingSize();

    void addBackGroundImage();
    void loadBackGroundImage();
    void removeBackGroundColorRenderers();

    bool _clippingEnabled = false;
    bool _backGroundScale9Enabled = false;
    Node* _backGroundImage = nullptr;  // a protected child
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    LayerColor* _colorRender = nullptr;        // a protected child
    LayerGradient* _gradientRender = nullptr;  // a protected child
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    Vec2 _alongVector{0.0f, -1.0f};
    uint8_t _colorOpacity = 255;
    Size _backGroundImageTextureSize;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    DrawNode* _clippingStencil = nullptr;  // retained while stencil clipping is on
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    bool _doLayoutDirty = true;
    bool _clippingRectDirty = true;
    // What the cached clipping rectangle was computed from.
    AffineTransform _clippingRectTransform;
    Rect _clippingParentRect;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;

    StencilClipping _stencilClipping;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    // The scissor box that enclosed this layout, put back after it.
    bool _scissorRestored = false;
    Rect _parentScissorRect;

    bool _loopFocus = false;
    bool _passFocusToChild = true;
    // Set just before a search is handed into or up to this layout.
    bool _isFocusPassing = false;

    /** The first widget child at index or before it, then from the end; null when none. */
    Widget* getChildWidgetBackFrom(ssize_t index) const;
    /** Gives the focus to a found child; a layout child searches itself. */
    Widget* takeFocusedChild(FocusDirection direction, Widget* current, Widget* child);
    /** Asks the parent layout to search on from this layout. */
    Widget* handFocusUp(Layout* parent, FocusDirection direction);
    /** Across a linear layout's direction: the layouts above decide. */
    Widget* crossFocus(FocusDirection direction, Widget* current);
    /** Where the focus stays when nothing lies past the end. */
    static Widget* keptFocus(Widget* current);
    /** A focus-enabled child that can take the focus in the search under way. */
    bool canTakeFocus(Node* child);
    bool hasChildThatCanTakeFocus();
    int findChildWidgetIndex(Widget* base, bool nearest);
    float distanceInside(Widget* base, bool nearest);
};

}  // namespace ui
}  // namespace brim
