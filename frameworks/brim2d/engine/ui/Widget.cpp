// Widget: creation, cloning, states, size and position, layout parameters.
#include "ui/Widget.h"

#include "ui/FocusNavigationController.h"

namespace brim {
namespace ui {

namespace {

// A reference of zero or less gives 0 rather than an infinity or a NaN that would spread into
// later sizes; 50 against 200 gives 0.25.
float fractionOf(float value, float reference) { return reference > 0.0f ? value / reference : 0.0f; }

// Each component of `size` as a fraction of `reference`, 0 where the
// reference has no extent (a parent of width 0 divides nothing).
Vec2 sizeFractions(const Size& size, const Size& reference) {
    return Vec2(fractionOf(size.width, reference.width), fractionOf(size.height, reference.height));
}

// Both components of a position, or (0, 0) when either reference extent is missing.
Vec2 positionFractions(const Vec2& position, const Size& reference) {
    // Unlike sizeFractions, one missing extent clears both components: (50, 20) in a 100 x 0
    // parent gives (0, 0), not (0.5, 0).
    if (reference.width <= 0.0f || reference.height <= 0.0f) return Vec2::ZERO;
    return Vec2(position.x / reference.width, position.y / reference.height);
}

}  // namespace

Widget* Widget::s_focusedWidget = nullptr;
Widget::FocusNavigationController* Widget::s_focusNavigationController = nullptr;

// --- creation and cloning --------------------------------------------------------

Widget::Widget() = default;

Widget* Widget::create() {
    auto* widget = new Widget();
    // Deleted directly on failure, since the widget is not in the autorelease pool yet. After
    // success the caller must retain it or add it to a parent to keep it.
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

Widget::~Widget() {
    // Drops the touch listener, whose callbacks capture this widget as a raw pointer. A virtual
    // call from a destructor runs Widget's own version, not a subclass's override.
    setTouchEnabled(false);
    if (s_focusNavigationController &&
        s_focusNavigationController->getFirstFocusedWidget() == this) {
        s_focusNavigationController->setFirstFocusedWidget(nullptr);
    }
    // s_focusedWidget is a raw pointer and would dangle. The controller goes with the focused
    // widget, so directional-pad navigation stays off until enableDpadNavigation(true) runs again.
    if (s_focusedWidget == this) {
        delete s_focusNavigationController;
        s_focusNavigationController = nullptr;
        s_focusedWidget = nullptr;
    }
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    // Renderers come first: setBright runs a press-state hook and ignoreContentAdaptWithSize asks
    // for the renderer's size, and both may need what a subclass builds here.
    initRenderer();
    setBright(true);
    onFocusChanged = [this](Widget* lose, Widget* get) { onFocusChange(lose, get); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // On a new widget _ignoreSize is still false, so this call passes the equality check and takes
    // the renderer's size at once.
    ignoreContentAdaptWithSize(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

std::string Widget::getDescription() const { return "Widget"; }

Widget* Widget::clone() {
    // The virtual factory decides the class of the clone; a subclass that does not override it is
    // cloned as a plain Widget.
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (!widget) continue;
        // clone recurses, so each child arrives with its own widget subtree already built, in the
        // model's child order.
        if (Widget* copy = widget->clone()) addChild(copy);
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    // Through the setter, so that the clone registers a touch listener of its own instead of
    // sharing the model's.
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());

    _actionTag = model->_actionTag;
    // Set before setContentSize, which reads it. _customSize and _sizePercent follow, because
    // setContentSize overwrites the first, and on a running widget the second as well.
    _ignoreSize = model->_ignoreSize;
    setContentSize(model->_contentSize);
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;

    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());

    // Model and clone run the same callback; sendTouchEvent passes the widget that was touched as
    // the sender, which tells them apart.
    _touchEventCallback = model->_touchEventCallback;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;

    // Subclasses copy their own state after the common properties, so they can build on the size,
    // flips and colour set above.
    copySpecialProperties(model);

    for (const auto& entry : model->_layoutParameterDictionary) {
        setLayoutParameter(entry.second->clone());
    }
    // The map has no order of its own: the clone uses the kind the model uses.
    if (model->getLayoutParameter()) _layoutParameterType = model->_layoutParameterType;

    // clone adds the copied children only after this call, so they are not resized here.
    onSizeChanged();
}

// --- states --------------------------------------------------------------------------

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // Forgets the last style, or setBrightStyle would return early for NORMAL and leave the
        // disabled look in place after a setBright(false).
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    // Hooks run only on a change of style; NONE is stored but runs no hook.
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (style) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlight) {
    if (_highlight == highlight) return;
    _highlight = highlight;
    // While the widget is not bright the flag still changes, but the look stays the disabled one.
    if (_bright) {
        setBrightStyle(highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setFlippedX(bool flippedX) {
    _flippedX = flippedX;
    updateFlippedX();
}

void Widget::setFlippedY(bool flippedY) {
    _flippedY = flippedY;
    updateFlippedY();
}

// --- size ------------------------------------------------------------------------------

Size Widget::referenceSize() const {
    if (Widget* parent = getWidgetParent()) return parent->getContentSize();
    // Without a parent the reference is zero, which sizeFractions turns into (0, 0).
    return _parent ? _parent->getContentSize() : Size::ZERO;
}

void Widget::applySize(const Size& candidate) {
    setContentSize(_ignoreSize ? getVirtualRendererSize() : candidate);
}

void Widget::setContentSize(const Size& contentSize) {
    ProtectedNode::setContentSize(contentSize);
    // Keeps the size asked for, even when another is shown. Asked for 200 x 100 with a renderer of
    // 64 x 32, a widget that ignores the size shows 64 x 32 and keeps 200 x 100 here.
    _customSize = contentSize;
    // Through the Node setter, so that the anchor in points follows the
    // size the widget really shows.
    if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    // Taken from the custom size, not the shown one: 200 x 100 in a 400 x 400 parent gives (0.5,
    // 0.25).
    if (_running) _sizePercent = sizeFractions(_customSize, referenceSize());
    // Sent even when the size is unchanged. Each widget child then runs its own layout pass, which
    // comes back to setContentSize, so a change travels down the tree.
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    Size candidate = _customSize;
    // Before the widget runs only the fraction is kept and the custom size stays; a later layout
    // pass resolves it if the size type is PERCENT.
    if (_running) {
        const Size reference = referenceSize();
        candidate = Size(reference.width * percent.x, reference.height * percent.y);
    }
    applySize(candidate);
    // applySize may have recorded the renderer's size as the custom size, so the computed one is
    // put back.
    _customSize = candidate;
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    // Switching to the renderer's size also makes it the custom size: 200 x 100 becomes 64 x 32
    // for such a renderer, and switching back keeps 64 x 32.
    setContentSize(ignore ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::adaptContentSizeToRenderer(const Size& rendererSize) {
    setContentSize(_ignoreSize ? rendererSize : _customSize);
    onSizeChanged();
}

void Widget::onSizeChanged() {
    // A callback may change the children: walk by index, re-reading the count.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i))) widget->updateSizeAndPosition();
    }
}

// --- position ----------------------------------------------------------------------------

void Widget::setPosition(const Vec2& position) {
    // Outside a running widget parent the stored fraction is left alone, so one set before
    // entering the scene survives plain position changes.
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            _positionPercent = positionFractions(position, parent->getContentSize());
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    // Only stored until the widget runs under a widget parent; updateSizeAndPosition applies it
    // when the position type is PERCENT.
    if (!_running) return;
    if (Widget* parent = getWidgetParent()) {
        const Size& size = parent->getContentSize();
        setPosition(Vec2(size.width * percent.x, size.height * percent.y));
    }
}

void Widget::updateSizeAndPosition() {
    // A widget without a parent has nothing its fractions refer to.
    if (_parent) updateSizeAndPosition(_parent->getContentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    switch (_sizeType) {
    case SizeType::ABSOLUTE:
        applySize(_customSize);
        // Worked out again against the given parentSize, since setContentSize refreshes the
        // fraction only on a running widget.
        _sizePercent = sizeFractions(_customSize, parentSize);
        break;
    case SizeType::PERCENT: {
        const Size candidate(_sizePercent.x * parentSize.width, _sizePercent.y * parentSize.height);
        applySize(candidate);
        // Restores the fraction's result after applySize: (0.5, 0.25) of 400 x 200 gives 200 x 50,
        // even if the renderer's size is shown.
        _customSize = candidate;
        break;
    }
    default:
        // The size stays, but the children still follow it. (The other
        // kinds told them through setContentSize: telling them again would
        // double the work at every level of a nested tree.)
        onSizeChanged();
        break;
    }

    Vec2 position = getPosition();
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        // An absolute position stays put while its fraction follows the parent: x = 50 is 0.5 of a
        // width of 100 and 0.25 of 200.
        _positionPercent = positionFractions(position, parentSize);
        break;
    case PositionType::PERCENT:
        // The fraction stays and the position moves: 0.5 of a width of 100 gives x = 50, and of
        // 200 gives 100.
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    default:
        break;
    }
    setPosition(position);
}

// With x = 100, anchor 0.5 and width 40 the left edge is 80 and the right one 120. Scale and
// rotation are not counted in any of the four edges.
float Widget::getLeftBoundary() const { return _position.x - _anchorPoint.x * _contentSize.width; }

float Widget::getBottomBoundary() const {
    return _position.y - _anchorPoint.y * _contentSize.height;
}

float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }

float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

// The anchor is turned into points from the box's corner first: 0.5 of a 40 x 20 box is (20, 10).
Vec2 Widget::getWorldPosition() const {
    return convertToWorldSpace(
        Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

// --- layout parameters ----------------------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    const int type = static_cast<int>(parameter->getLayoutType());
    // Retained by the insert before the parameter it replaces goes.
    _layoutParameterDictionary.insert(type, parameter);
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const { return getLayoutParameter(_layoutParameterType); }

LayoutParameter* Widget::getLayoutParameter(LayoutParameter::Type type) const {
    return _layoutParameterDictionary.at(static_cast<int>(type));
}

// --- ancestors ----------------------------------------------------------------------------------

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(_parent); }

Widget* Widget::getAncestorWidget(Node* node) {
    for (Node* at = node ? node->getParent() : nullptr; at; at = at->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(at)) return widget;
    }
    return nullptr;
}

bool Widget::isAncestorsEnabled() {
    // Plain nodes on the way up are stepped over, as only widgets have an enabled flag. The
    // widget's own flag is not looked at.
    for (Widget* ancestor = getAncestorWidget(this); ancestor; ancestor = getAncestorWidget(ancestor)) {
        if (!ancestor->isEnabled()) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible(Node* node) {
    // Starts above `node` and asks plain nodes too, since any hidden ancestor hides what is below
    // it.
    for (Node* at = node ? node->getParent() : nullptr; at; at = at->getParent()) {
        if (!at->isVisible()) return false;
    }
    return true;
}

// --- scene -----------------------------------------------------------------------------------------

void Widget::onEnter() {
    // Size and position are settled before the base class does its own work on entering.
    updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    // A subclass that relies on update has to schedule it again after the widget re-enters the
    // scene.
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hidden widgets skip the fitting as well; it must come before the base visit, which draws the
    // renderers.
    if (!_visible) return;
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

}  // namespace ui
}  // namespace brim
