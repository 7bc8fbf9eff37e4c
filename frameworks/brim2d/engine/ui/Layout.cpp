// Layout: children and their placement, clipping, background, cloning.
#include "ui/Layout.h"

#include <algorithm>

#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "director/Director.h"
#include "extensions/Scale9Sprite.h"
#include "foundation/Macros.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "ui/LayoutManager.h"
#include "ui/RendererFit.h"

#include <GL/glew.h>

namespace brim {
namespace ui {

using extension::Scale9Sprite;

namespace {

// Renderers the layout keeps below its content: colours under the image.
constexpr int kColorRendererZ = -2;
constexpr int kBackGroundImageZ = -1;

// Exact comparison without a tolerance: the smallest movement counts as a change, which costs
// getClippingRect a recalculation but never leaves it with an outdated rectangle.
bool sameTransform(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// The overlap of two rectangles; zero-sized where they do not meet.
Rect intersection(const Rect& a, const Rect& b) {
    // Along x, 0 to 100 against 80 to 130 gives left 80 and right 100, a width of 20. Against 120
    // to 150 it gives left 120 and right 100, and the -20 becomes 0 below; OpenGL rejects a
    // scissor box with a negative size.
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

}  // namespace

// --- creation ------------------------------------------------------------------------

Layout* Layout::create() {
    auto* layout = new Layout();
    if (!layout->init()) {
        delete layout;
        return nullptr;
    }
    // The autorelease pool holds the only reference from here on, so a caller that keeps the
    // layout must retain it or add it to a parent.
    layout->autorelease();
    return layout;
}

Ref* Layout::createInstance() { return create(); }

// The stencil is not a child of any node, so the layout holds its own reference to it. The
// background renderers are protected children and need no release here.
Layout::~Layout() { BRIM_SAFE_RELEASE(_clippingStencil); }

bool Layout::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // The default way to pick the child that receives focus: the nearest one in the direction of
    // the move.
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

std::string Layout::getDescription() const { return "Layout"; }

Widget* Layout::createCloneInstance() { return create(); }

void Layout::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Layout*>(widget);
    if (!model) return;
    // The renderer kind is chosen before the image is loaded, so the image goes straight into the
    // right class and is not loaded a second time by a later switch.
    setBackGroundImageScale9Enabled(model->_backGroundScale9Enabled);
    setBackGroundImage(model->_backGroundImageFileName, model->_bgImageTexType);
    setBackGroundImageCapInsets(model->_backGroundImageCapInsets);
    // The type creates the colour renderer; the setters after it store the model's values and pass
    // them on to that renderer.
    setBackGroundColorType(model->_colorType);
    setBackGroundColor(model->_color);
    setBackGroundColor(model->_startColor, model->_endColor);
    setBackGroundColorOpacity(model->_colorOpacity);
    setBackGroundColorVector(model->_alongVector);
    setLayoutType(model->_layoutType);
    // The type first: a scissor clone never makes a stencil it would drop at once.
    setClippingType(model->_clippingType);
    setClippingEnabled(model->_clippingEnabled);
    _loopFocus = model->_loopFocus;
    _passFocusToChild = model->_passFocusToChild;
}

// --- children and placement ------------------------------------------------------------

void Layout::supplyLayoutParameter(Node* child) {
    auto* widget = dynamic_cast<Widget*>(child);
    if (!widget) return;
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        // The cast also gives null when the widget has no parameter at all, so a missing one and
        // one of the wrong kind are both replaced. A parameter that already fits is kept with its
        // settings.
        if (!dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter())) {
            widget->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter())) {
            widget->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    default:
        break;
    }
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    // Supplied before the child is attached, so a widget is never in a linear or relative layout
    // without a parameter of the matching kind.
    supplyLayoutParameter(child);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    supplyLayoutParameter(child);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    // Children added under the earlier type may carry no parameter or one of another kind. Going
    // from VERTICAL to HORIZONTAL keeps the linear parameters; going to RELATIVE replaces them.
    for (Node* child : _children) supplyLayoutParameter(child);
    _doLayoutDirty = true;
}

LayoutManager* Layout::createLayoutManager() {
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    default:
        // Other types have no manager: doLayout then leaves the children where they were put.
        return nullptr;
    }
}

void Layout::doLayout() {
    if (!_doLayoutDirty) return;
    // Sorting comes first, so the manager works on children that are already in their local z
    // order.
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) manager->doLayout(this);
    // Cleared after the manager has run, so marks set on this layout while it moves the children
    // do not cause another pass on the next visit.
    _doLayoutDirty = false;
}

// --- size and scene -----------------------------------------------------------------------

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setStencilClippingSize();
    _doLayoutDirty = true;
    // getClippingRect compares the transform and the enclosing rectangle but not the content size,
    // so a change of size has to be reported through this flag.
    _clippingRectDirty = true;
    if (_backGroundImage) {
        // Both kinds of image are centred again, but only the nine-slice one is stretched; a plain
        // sprite keeps its own size.
        _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        if (_backGroundScale9Enabled) {
            static_cast<Scale9Sprite*>(_backGroundImage)->setPreferredSize(_contentSize);
        }
    }
    if (_colorRender) _colorRender->setContentSize(_contentSize);
    if (_gradientRender) _gradientRender->setContentSize(_contentSize);
}

void Layout::onEnter() {
    Widget::onEnter();
    // The stencil is outside the node tree, so entering and leaving the scene must be passed on to
    // it by hand.
    if (_clippingStencil) _clippingStencil->onEnter();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (_clippingStencil) _clippingStencil->onExit();
}

// --- drawing ---------------------------------------------------------------------------------

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A hidden layout skips the placement too. Its dirty flag stays set, and the work is done on
    // the first visit after it is shown.
    if (!_visible) return;
    adaptRenderers();
    doLayout();
    if (!_clippingEnabled) {
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
    } else if (_clippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    } else {
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    }
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // The first function visits the stencil shape and the second the content to be cut by it, both
    // under this layout's transform. They capture local variables by reference, so queue has to
    // call them before it returns.
    _stencilClipping.queue(
        renderer, _globalZOrder, false, [&] { _clippingStencil->visit(renderer, _modelViewTransform, flags); },
        [&] {
            sortAllChildren();
            sortAllProtectedChildren();
            walkInDrawOrder([&](Node* child) { child->visit(renderer, _modelViewTransform, flags); },
                            [&] { draw(renderer, _modelViewTransform, flags); });
        });
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // The renderer is given the address of this command, so it is a member and not a local
    // variable. The layout must stay alive until the queued command has run, since the function
    // also captures it.
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);
    // The content's commands are added between the two scissor commands, which share the layout's
    // global z order.
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

// An enclosing scissor (a clipping layout or scroll view above) stays in
// force: this layout draws in the overlap and hands the box back after.
void Layout::onBeforeVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    Rect box = getClippingRect();
    // Remembered for onAfterVisitScissor, which must know whether to put an outer box back or to
    // turn the test off. It is read when the command runs, because only then is the outer box in
    // force.
    _scissorRestored = view->isScissorEnabled();
    if (_scissorRestored) {
        _parentScissorRect = view->getScissorRect();
        box = intersection(box, _parentScissorRect);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
}

void Layout::onAfterVisitScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    if (_scissorRestored) {
        // The outer layout may still have content to draw after this one, so its box is restored
        // and the test stays on.
        view->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                 _parentScissorRect.size.width, _parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// --- clipping --------------------------------------------------------------------------------

void Layout::setClippingEnabled(bool enabled) {
    // The stencil exists exactly while clipping is enabled and the type is STENCIL. Returning
    // early when nothing changes protects that rule: a repeated call neither makes a second
    // stencil nor releases one that is gone.
    if (enabled == _clippingEnabled) return;
    _clippingEnabled = enabled;
    if (_clippingType != ClippingType::STENCIL) return;
    if (enabled) {
        assignRetained(_clippingStencil, DrawNode::create());
        // A layout already in the scene will not get another onEnter, so the new stencil is
        // entered here.
        if (_running) _clippingStencil->onEnter();
        // Needs the flag and the stencil set above, otherwise it returns without drawing the
        // shape.
        setStencilClippingSize();
    } else {
        if (_running) _clippingStencil->onExit();
        // A draw handler can turn clipping off while the stencil's commands wait.
        Director::getInstance()->getRenderer()->assignRetainedUntilRendered<DrawNode>(_clippingStencil, nullptr);
    }
}

void Layout::setClippingType(ClippingType type) {
    if (type == _clippingType) return;
    const bool enabled = _clippingEnabled;
    // Clipping is turned off under the old type and on again under the new one, so the stencil is
    // dropped or made as needed. From STENCIL to SCISSOR, the first call releases the stencil and
    // the second only sets the flag. With clipping off, both calls return at once.
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(enabled);
}

void Layout::setStencilClippingSize() {
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil) return;
    const Vec2 rectangle[] = {Vec2::ZERO, Vec2(_contentSize.width, 0.0f),
                              Vec2(_contentSize.width, _contentSize.height), Vec2(0.0f, _contentSize.height)};
    const Color4F green(0.0f, 1.0f, 0.0f, 1.0f);
    // The previous rectangle is cleared first; without that, a layout that shrinks would keep
    // clipping to its larger old shape.
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(rectangle, 4, green, 0.0f, green);
}

Layout* Layout::findClippingParent() const {
    // The walk ends at the first ancestor that is not a Layout, because the cast then gives null.
    // Only an unbroken chain of layouts is searched.
    for (auto* parent = dynamic_cast<Layout*>(_parent); parent; parent = dynamic_cast<Layout*>(parent->_parent)) {
        if (parent->isClippingEnabled()) return parent;
    }
    return nullptr;
}

const Rect& Layout::getClippingRect() {
    // The world transform and the enclosing rectangle are compared rather
    // than tracked, so that a move of the layout or of any ancestor, while
    // drawn or not, is seen.
    const AffineTransform transform = getNodeToWorldAffineTransform();
    Layout* clippingParent = findClippingParent();
    // The parent's rectangle is already cut by its own clipping ancestors, so one intersection
    // with it covers the whole chain.
    const Rect parentRect = clippingParent ? clippingParent->getClippingRect() : Rect::ZERO;
    // The parent pointer is compared as well as its rectangle, since having no clipping parent
    // also yields a zero rectangle and the two cases must not be mistaken for each other.
    if (!_clippingRectDirty && sameTransform(transform, _clippingRectTransform) &&
        clippingParent == _clippingParent && parentRect == _clippingParentRect) {
        return _clippingRect;
    }
    _clippingRectTransform = transform;
    _clippingParent = clippingParent;
    _clippingParentRect = parentRect;

    // The content rectangle's corner: the node-space origin is already the
    // bottom-left corner whatever the anchor point.
    const Vec2 world(transform.tx, transform.ty);
    float x = world.x;
    float y = world.y;
    float width = _contentSize.width * transform.a;
    float height = _contentSize.height * transform.d;
    if (clippingParent) {
        const Rect& p = parentRect;
        // The far edges are taken before x and y are moved, so each side is trimmed by its own
        // overhang. With a parent from 0 to 100, a layout at x -20 and 150 wide has its right edge
        // at 130: 20 comes off the left and 30 off the right, leaving x 0 and width 100.
        const float right = x + width;
        const float top = y + height;
        if (x < p.getMinX()) {
            width -= p.getMinX() - x;
            x = p.getMinX();
        }
        if (right > p.getMaxX()) width -= right - p.getMaxX();
        if (top > p.getMaxY()) height -= top - p.getMaxY();
        if (y < p.getMinY()) {
            height -= p.getMinY() - y;
            y = p.getMinY();
        }
        // A layout wholly outside its parent ends up negative: at x 150 and 50 wide against a
        // right edge of 100, the width is 50 - 100 = -50, which becomes 0.
        width = std::max(0.0f, width);
        height = std::max(0.0f, height);
    }
    _clippingRect = Rect(x, y, width, height);
    _clippingRectDirty = false;
    return _clippingRect;
}

// --- background image ----------------------------------------------------------------------------

void Layout::addBackGroundImage() {
    // The flag picks the class here, and every cast of _backGroundImage in this code trusts it. It
    // must therefore not change while an image renderer of the other class is in place.
    if (_backGroundScale9Enabled) {
        Scale9Sprite* image = Scale9Sprite::create();
        image->setPreferredSize(_contentSize);
        _backGroundImage = image;
    } else {
        _backGroundImage = Sprite::create();
    }
    addProtectedChild(_backGroundImage, kBackGroundImageZ, kRendererTag);
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void Layout::loadBackGroundImage() {
    const std::string& name = _backGroundImageFileName;
    if (_backGroundScale9Enabled) {
        auto* image = static_cast<Scale9Sprite*>(_backGroundImage);
        if (_bgImageTexType == TextureResType::LOCAL) {
            image->initWithFile(name);
        } else if (_bgImageTexType == TextureResType::PLIST) {
            image->initWithSpriteFrameName(name);
        }
        // Set again after the load, so that the new image also covers the whole layout.
        image->setPreferredSize(_contentSize);
    } else {
        auto* image = static_cast<Sprite*>(_backGroundImage);
        if (_bgImageTexType == TextureResType::LOCAL) {
            image->setTexture(name);
        } else if (_bgImageTexType == TextureResType::PLIST) {
            image->setSpriteFrame(name);
        }
    }
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    _backGroundImage->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    // Colour and opacity are kept in the layout and applied on each load, so they survive a change
    // of renderer and can be set before there is an image.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    if (fileName.empty()) return;
    // A renderer is made on first use and then reused for later images. An empty name returns
    // before this, so it does not remove the current image; removeBackGroundImage does that.
    if (!_backGroundImage) addBackGroundImage();
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    loadBackGroundImage();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (enabled == _backGroundScale9Enabled) return;
    if (_backGroundImage) {
        removeProtectedChild(_backGroundImage, true);
        _backGroundImage = nullptr;
    }
    // Stored after the old renderer is gone and before the new one is made, since
    // addBackGroundImage reads it to choose the class. A renderer is made even when no file name
    // is stored.
    _backGroundScale9Enabled = enabled;
    addBackGroundImage();
    if (!_backGroundImageFileName.empty()) loadBackGroundImage();
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage) {
        static_cast<Scale9Sprite*>(_backGroundImage)->setCapInsets(capInsets);
    }
}

void Layout::removeBackGroundImage() {
    if (!_backGroundImage) return;
    removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
    // Forgetting the name keeps a later switch of nine-slice drawing from bringing the removed
    // image back. The tint, opacity and cap insets stay stored for the next image.
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    if (_backGroundImage) _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _backGroundImageOpacity = opacity;
    if (_backGroundImage) _backGroundImage->setOpacity(opacity);
}

// --- background colour --------------------------------------------------------------------------

void Layout::removeBackGroundColorRenderers() {
    // _colorType still holds the outgoing type here: under SOLID the plain colour layer goes,
    // under GRADIENT the gradient does.
    if (_colorRender && _colorType != BackGroundColorType::GRADIENT) {
        removeProtectedChild(_colorRender, true);
        _colorRender = nullptr;
    }
    if (_gradientRender && _colorType != BackGroundColorType::SOLID) {
        removeProtectedChild(_gradientRender, true);
        _gradientRender = nullptr;
    }
}

void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (type == _colorType) return;
    // Must run before the new type is stored. Otherwise a change from SOLID to GRADIENT would find
    // GRADIENT already set, and the old colour layer would stay on screen under the gradient.
    removeBackGroundColorRenderers();
    _colorType = type;
    switch (type) {
    case BackGroundColorType::SOLID:
        // The new layer takes all its settings from the stored fields, so colours and opacity set
        // under another type take effect now.
        _colorRender = LayerColor::create();
        _colorRender->setContentSize(_contentSize);
        _colorRender->setOpacity(_colorOpacity);
        _colorRender->setColor(_color);
        addProtectedChild(_colorRender, kColorRendererZ, kRendererTag);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setOpacity(_colorOpacity);
        _gradientRender->setStartColor(_startColor);
        _gradientRender->setEndColor(_endColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, kColorRendererZ, kRendererTag);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    _color = color;
    if (_colorRender) _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    // The two gradient colours are kept apart from the solid _color, so switching types back and
    // forth loses neither.
    _startColor = startColor;
    if (_gradientRender) _gradientRender->setStartColor(startColor);
    _endColor = endColor;
    if (_gradientRender) _gradientRender->setEndColor(endColor);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _colorOpacity = opacity;
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        // No null check is needed, because setBackGroundColorType creates the matching layer
        // whenever it stores SOLID or GRADIENT. With neither type the value is just kept for a
        // later layer.
        _colorRender->setOpacity(opacity);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender->setOpacity(opacity);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    if (_gradientRender) _gradientRender->setVector(vector);
}

}  // namespace ui
}  // namespace brim
