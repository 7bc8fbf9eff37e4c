/*
 * Scrolls and zooms a container node inside a fixed view rectangle and clips the drawing to it.
 * The scroll offset is simply the container's position, so drags, glides and animations work by
 * moving that node, and children added to the view are handed on to it. One finger drags through
 * dragBy, whose last step feeds deaccelerateScrolling once the finger lifts; two fingers zoom
 * through setZoomScale. Immediate moves go through setContentOffset, which limits them and tells
 * the delegate. _dragging stops a running glide, and _touchMoved, once set, keeps further fingers
 * out until the last one lifts.
 */
#include "extensions/ExtensionScrollView.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "2d/actions/CallFuncActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/PositionActions.h"
#include "deprecated/DeprecatedDictionary.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerTouch.h"
#include "director/Scheduler.h"
#include "extensions/ControlSupport.h"
#include "foundation/KeepAlive.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"

namespace brim {
namespace extension {

namespace {

constexpr float kDefaultViewSide = 200.0f;
constexpr float kBounceDuration = 0.15f;
// How far past its range a bounceable container may go, as a share of the view.
constexpr float kInsetShare = 0.2f;
// A finger must travel this far before the view takes the touch for a drag.
constexpr float kMoveThresholdInches = 7.0f / 160.0f;
// Past its range the container follows the finger this much slower.
constexpr float kPastRangeFollow = 0.35f;
// Each frame of the glide keeps this share of the last step ...
constexpr float kGlideKeep = 0.95f;
// ... and it ends once a step is this short (in points).
constexpr float kGlideStop = 1.0f;
constexpr std::size_t kTouchCapacity = 5;
// One finger drags, two pinch; a third is held without effect and a fourth refused.
constexpr std::size_t kMostTouches = 3;
// Lets the destructor find its own animated scroll among the container's actions.
constexpr int kAnimatedScrollTag = 0x5C011;

float pointsToInches(float points)
{
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Averages the two view scales to turn points into pixels, which are then divided by the
    // pixels per inch. At scale 2 and 160 DPI, 3.5 points make 7 pixels, or 7/160 inch, just the
    // drag threshold.
    const float scale = view ? (view->getScaleX() + view->getScaleY()) * 0.5f : 1.0f;
    return scale * points / static_cast<float>(Device::getDPI());
}

bool outside(float value, float low, float high)
{
    return value < low || value > high;
}

}  // namespace

// --- creation ------------------------------------------------------------------------------

ScrollView* ScrollView::create()
{
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create(const Size& size, Node* container)
{
    auto* view = new ScrollView();
    if (!view->initWithViewSize(size, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView()
{
    // A container that outlives the view must not call back into it.
    if (_container) {
        // Each animated scroll adds its own sequence with a callback that captured this view, and
        // several may run at once, so the loop goes on until none with the tag is left.
        while (Action* scroll = _container->getActionByTag(kAnimatedScrollTag)) {
            _container->stopAction(scroll);
        }
    }
    assignRetained(_container, static_cast<Node*>(nullptr));
}

bool ScrollView::init()
{
    return initWithViewSize(Size(kDefaultViewSide, kDefaultViewSide), nullptr);
}

bool ScrollView::initWithViewSize(const Size& size, Node* container)
{
    if (!Layer::init()) {
        return false;
    }
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2::ZERO);
    }
    assignRetained(_container, container);
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(kTouchCapacity);
    // Initialisation sets these back to their defaults, so choose a delegate, direction or bounce
    // after it.
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2::ZERO);
    _touchLength = 0.0f;
    addChild(_container);
    // Equal limits pin the zoom at 1 until a wider range is set.
    _minScale = _maxScale = 1.0f;
    return true;
}

// --- container, size and offset ----------------------------------------------------------

void ScrollView::setContainer(Node* container)
{
    if (!container) {
        return;
    }
    // The held reference keeps the node alive across the removal when it is the current container.
    assignRetained(_container, container);
    removeAllChildrenWithCleanup(true);
    _container->ignoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    // _container already names the new node, so addChild hangs it on the view itself; with the old
    // pointer it would have become a child of the old container.
    addChild(_container);
    setViewSize(_viewSize);
}

void ScrollView::setViewSize(const Size& size)
{
    _viewSize = size;
    // Goes past the override below, which would resize the container in place of the view.
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size)
{
    if (!_container) {
        return;
    }
    _container->setContentSize(size);
    updateInset();
}

const Size& ScrollView::getContentSize() const
{
    return _container ? _container->getContentSize() : _contentSize;
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    // The container itself goes on the view; another child becomes the container's, and so scrolls
    // and zooms with it.
    if (_container && child != _container) {
        _container->addChild(child, localZOrder, tag);
    } else {
        Node::addChild(child, localZOrder, tag);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (_container && child != _container) {
        _container->addChild(child, localZOrder, name);
    } else {
        Node::addChild(child, localZOrder, name);
    }
}

Vec2 ScrollView::getContentOffset() const
{
    // Negative as the view moves right or up over the content: at x = -50 its left edge shows the
    // content's x = 50, at zoom 1.
    return _container->getPosition();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    // The delegate may be a script that frees this view.
    KeepAlive keep(this);
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    Vec2 target = offset;
    if (!_bounceable) {
        // With a view 200 wide and content 500 wide at zoom 1 the range is -300 to 0, so -400
        // becomes -300 and 50 becomes 0.
        const Vec2 low = minContainerOffset();
        const Vec2 high = maxContainerOffset();
        target.x = std::max(low.x, std::min(high.x, target.x));
        target.y = std::max(low.y, std::min(high.y, target.y));
    }
    _container->setPosition(target);
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration)
{
    Action* scroll = Sequence::create(MoveTo::create(duration, offset),
                                      CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); }),
                                      nullptr);
    scroll->setTag(kAnimatedScrollTag);
    _container->runAction(scroll);
    // The move changes the position without passing through setContentOffset, so this reports it
    // to the delegate while it runs.
    schedule(BRIM_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
}

Vec2 ScrollView::minContainerOffset() const
{
    const Size& size = _container->getContentSize();
    // The zoomed size counts: content 300 wide at zoom 2 in a view 200 wide gives 200 - 600 =
    // -400. Content smaller than the view gives a positive value, above the maximum.
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const
{
    return Vec2::ZERO;
}

void ScrollView::updateInset()
{
    if (!_container) {
        return;
    }
    // For a view 200 wide the margin is 40: a range of -300 to 0 lets a bounceable glide run from
    // -340 to 40.
    const Vec2 margin(_viewSize.width * kInsetShare, _viewSize.height * kInsetShare);
    _maxInset = maxContainerOffset() + margin;
    _minInset = minContainerOffset() - margin;
}

bool ScrollView::isNodeVisible(Node* node) const
{
    const Vec2 offset = getContentOffset();
    const float scale = getZoomScale();
    // Turns the view's rectangle into container coordinates: offset -100 at zoom 2 starts at 50
    // and spans half the view's width. The node must be a direct child of the container, as its
    // bounding box is in its parent's coordinates.
    const Rect visible(-offset.x / scale, -offset.y / scale, _viewSize.width / scale, _viewSize.height / scale);
    return visible.intersectsRect(node->getBoundingBox());
}

// --- animated scroll and glide --------------------------------------------------------------

void ScrollView::performedAnimatedScroll(float /*dt*/)
{
    if (_dragging) {
        unschedule(BRIM_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
        return;
    }
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::stoppedAnimatedScroll(Node* /*node*/)
{
    KeepAlive keep(this);
    unschedule(BRIM_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
    if (_delegate) {
        _delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::deaccelerateScrolling(float /*dt*/)
{
    if (_dragging) {
        unschedule(BRIM_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        return;
    }
    // Moves by the last step, which shrinks by 5% a frame: starting from 10 points it falls below
    // 1 after 45 frames.
    _container->setPosition(_container->getPosition() + _scrollDistance);
    const Vec2 high = _bounceable ? _maxInset : maxContainerOffset();
    const Vec2 low = _bounceable ? _minInset : minContainerOffset();
    const Vec2 position = _container->getPosition();
    _scrollDistance = _scrollDistance * kGlideKeep;
    // Passes the position through once more, to clamp it when the view does not bounce and to tell
    // the delegate.
    setContentOffset(position, false);

    // Only the axes that scroll can reach a limit: a vertical view resting at
    // its left edge (always, when it is not bounceable) still glides.
    const bool alongX = _direction != Direction::VERTICAL;
    const bool alongY = _direction != Direction::HORIZONTAL;
    const bool slow = std::fabs(_scrollDistance.x) <= kGlideStop && std::fabs(_scrollDistance.y) <= kGlideStop;
    const bool atLimitX = alongX && (position.x >= high.x || position.x <= low.x);
    const bool atLimitY = alongY && (position.y >= high.y || position.y <= low.y);
    if (slow || atLimitX || atLimitY) {
        unschedule(BRIM_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated)
{
    const Vec2 old = _container->getPosition();
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    Vec2 target = old;
    // Content smaller than the view has low above high, and the nesting then decides: high wins
    // for x and low for y. Content of 100 by 100 in a view of 200 by 200 has low (100, 100) and
    // high (0, 0), so the target is (0, 100), left and top.
    if (_direction != Direction::VERTICAL) {
        target.x = std::min(std::max(old.x, low.x), high.x);
    }
    if (_direction != Direction::HORIZONTAL) {
        target.y = std::max(std::min(old.y, high.y), low.y);
    }
    if (target != old) {
        setContentOffset(target, animated);
    }
}

// --- zoom --------------------------------------------------------------------------------------

float ScrollView::getZoomScale() const
{
    return _container->getScale();
}

void ScrollView::setZoomScale(float scale)
{
    KeepAlive keep(this);
    if (_container->getScale() == scale) {
        return;
    }
    // The point under the pinch, or the view's centre, stays where it is.
    const Vec2 local = _touchLength == 0.0f ? Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f) : _touchPoint;
    const Vec2 centre = convertToWorldSpace(local);
    const Vec2 before = _container->convertToNodeSpace(centre);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    // In an unscaled view at the world's origin, with centre 100 and the container at 0, going
    // from zoom 1 to 2 takes that content point to 200; the shift of -100 brings it back.
    const Vec2 shift = centre - _container->convertToWorldSpace(before);
    if (_delegate) {
        _delegate->scrollViewDidZoom(this);
    }
    // Follows the zoom report, so the delegate hears of the zoom first, with the offset still
    // uncorrected, and of the scroll after it.
    setContentOffset(_container->getPosition() + shift, false);
}

void ScrollView::setZoomScale(float scale, bool animated)
{
    if (animated) {
        setZoomScaleInDuration(scale, kBounceDuration);
    } else {
        setZoomScale(scale);
    }
}

void ScrollView::setZoomScaleInDuration(float scale, float duration)
{
    if (duration <= 0.0f) {
        setZoomScale(scale);
        return;
    }
    const float current = _container->getScale();
    if (current != scale) {
        // Runs on the view, since the tween calls updateTweenAction here; each step is thus
        // centred and clamped by setZoomScale.
        runAction(ActionTween::create(duration, "zoomScale", current, scale));
    }
}

void ScrollView::updateTweenAction(float value, const std::string& /*key*/)
{
    setZoomScale(value);
}

// --- touch -----------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled)
{
    if (_touchListener) {
        if (_eventDispatcher) {
            _eventDispatcher->removeEventListener(_touchListener);
        }
        _touchListener->release();
        _touchListener = nullptr;
    }
    _touchEnabled = false;
    if (!enabled) {
        // Gestures under way are dropped, or a stale _touchMoved would turn away the first touch
        // after enabling again.
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
        return;
    }
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    if (!listener || !_eventDispatcher) {
        return;
    }
    // The virtual handlers, so that a table's own touch handling runs.
    forwardTouchesHoldingNode(listener, this);
    listener->retain();
    _touchListener = listener;
    _touchEnabled = true;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

Rect ScrollView::getViewRect() const
{
    Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    // Multiplies the scales up to the root; rotation does not enter, so the rectangle fits a view
    // that is unrotated, as are its ancestors.
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    // A mirrored view has its origin at the other corner.
    if (scaleX < 0.0f) {
        origin.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        origin.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

float ScrollView::pinchLength() const
{
    // Measured in container space, where zooming in shrinks the distance. onTouchMoved multiplies
    // by the current zoom, which cancels this: fingers 100 apart at zoom 1 and then 150 apart give
    // 1.5, and the next event at that zoom gives 1.5 again.
    return _container->convertTouchToNodeSpace(_touches.at(0))
        .distance(_container->convertTouchToNodeSpace(_touches.at(1)));
}

bool ScrollView::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (!isVisible()) {
        return false;
    }
    // Once a drag has passed its threshold no further finger is accepted, so it cannot turn into a
    // pinch midway; before the threshold it still can.
    if (_touches.size() >= kMostTouches || _touchMoved || !getViewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    if (!_touches.contains(touch)) {
        _touches.pushBack(touch);
    }
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        // Also stops a glide, which checks this flag at its next step.
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0.0f;
    } else if (_touches.size() == 2) {
        _touchPoint = (convertTouchToNodeSpace(_touches.at(0)) + convertTouchToNodeSpace(_touches.at(1))) * 0.5f;
        _touchLength = pinchLength();
        _dragging = false;
    }
    return true;
}

void ScrollView::dragBy(Touch* touch)
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 move = point - _touchPoint;
    const Vec2 position = _container->getPosition();
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    const bool pastX = outside(position.x, low.x, high.x);
    const bool pastY = outside(position.y, low.y, high.y);
    float distance = 0.0f;
    // Only travel along the scrolling direction counts towards the threshold, and it is taken
    // before the slowing below, so it measures the finger.
    switch (_direction) {
    case Direction::VERTICAL:
        distance = move.y;
        break;
    case Direction::HORIZONTAL:
        distance = move.x;
        break;
    default:
        distance = move.length();
        break;
    }
    if (pastX && _direction != Direction::VERTICAL) {
        // A finger step of 10 points moves the container 3.5 here.
        move.x *= kPastRangeFollow;
    }
    if (pastY && _direction != Direction::HORIZONTAL) {
        move.y *= kPastRangeFollow;
    }
    if (!_touchMoved && std::fabs(pointsToInches(distance)) < kMoveThresholdInches) {
        // _touchPoint is left alone, so that small steps add up until they cross the threshold.
        return;
    }
    // The step that crosses the threshold only decides that this is a drag.
    if (!_touchMoved) {
        move = Vec2::ZERO;
    }
    _touchPoint = point;
    _touchMoved = true;
    if (_direction == Direction::VERTICAL) {
        move.x = 0.0f;
    } else if (_direction == Direction::HORIZONTAL) {
        move.y = 0.0f;
    }
    _scrollDistance = move;
    setContentOffset(position + move, false);
}

void ScrollView::onTouchMoved(Touch* touch, Event* /*event*/)
{
    if (!isVisible() || !_touches.contains(touch)) {
        return;
    }
    // After a pinch the finger left over does nothing, as _dragging was cleared by the second and
    // is set again only by a new first touch.
    if (_touches.size() == 1 && _dragging) {
        dragBy(touch);
    } else if (_touches.size() == 2 && !_dragging && _touchLength > 0.0f) {
        // Two fingers that began on one point give no scale to compare with.
        setZoomScale(getZoomScale() * pinchLength() / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* /*event*/)
{
    if (!isVisible()) {
        return;
    }
    if (_touches.contains(touch)) {
        if (_touches.size() == 1 && _touchMoved) {
            // Scheduled with _dragging still set; it must be cleared below before the first step
            // runs, or the glide would end itself at once.
            schedule(BRIM_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        }
        _touches.eraseObject(touch);
    }
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* /*event*/)
{
    if (!isVisible()) {
        return;
    }
    _touches.eraseObject(touch);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

// --- life cycle ------------------------------------------------------------------------------

void ScrollView::pause(Ref* /*sender*/)
{
    _container->pause();
    for (Node* child : _container->getChildren()) {
        child->pause();
    }
}

void ScrollView::resume(Ref* /*sender*/)
{
    for (Node* child : _container->getChildren()) {
        child->resume();
    }
    _container->resume();
}

void ScrollView::onExit()
{
    Layer::onExit();
    // A _touchMoved left over would make onTouchBegan refuse touches when the view comes back.
    _touches.clear();
    _dragging = false;
    _touchMoved = false;
}

// --- drawing ---------------------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    _beforeDrawCommand.init(_globalZOrder);
    // Runs when the renderer reaches the command, not during this visit. The commands are members
    // and capture this, so the view must live until then; together they bracket what the view and
    // its children queue between them.
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    renderer->addCommand(&_beforeDrawCommand);
    walkInDrawOrder([&](Node* child) { child->visit(renderer, _modelViewTransform, flags); },
                    [&] { draw(renderer, _modelViewTransform, flags); });
    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this] { onAfterDraw(); };
    renderer->addCommand(&_afterDrawCommand);

    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Inside a clipping ancestor the view draws only where both allow; where
// they do not meet, nothing of the view shows.
void ScrollView::onBeforeDraw()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!_clippingToBounds || !view) {
        return;
    }
    Rect frame = getViewRect();
    // Remembers whether a clipping ancestor was active, so that onAfterDraw knows whether to
    // restore its rectangle or switch the test off.
    _scissorRestored = view->isScissorEnabled();
    if (_scissorRestored) {
        _parentScissorRect = view->getScissorRect();
        const float left = std::max(frame.getMinX(), _parentScissorRect.getMinX());
        const float bottom = std::max(frame.getMinY(), _parentScissorRect.getMinY());
        const float right = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
        const float top = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
        frame = Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
}

void ScrollView::onAfterDraw()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!_clippingToBounds || !view) {
        return;
    }
    if (_scissorRestored) {
        view->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                 _parentScissorRect.size.width, _parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// --- delegates kept by the user object -------------------------------------------------

void ScrollView::setUserObject(Ref* userObject) {
    Ref* old = getUserObject();
    // Done before the old object is replaced, which may free it and a delegate it holds.
    if (userObject != old) forgetDelegatesHeldOnlyBy(old, userObject);
    Node::setUserObject(userObject);
}

void ScrollView::forgetDelegatesHeldOnlyBy(Ref* oldHolder, Ref* newHolder) {
    // A delegate that is not a Ref gives null here and stays set.
    const Ref* delegate = dynamic_cast<const Ref*>(_delegate);
    if (isHeldBy(delegate, oldHolder) && !isHeldBy(delegate, newHolder)) _delegate = nullptr;
}

bool ScrollView::isHeldBy(const Ref* callback, Ref* holder) {
    if (!callback || !holder) return false;
    if (callback == holder) return true;
    // Looks one level deep: the holder itself or a direct value of a dictionary counts, and
    // another kind of holder is searched no further.
    auto* dictionary = dynamic_cast<__Dictionary*>(holder);
    for (DictElement* element = dictionary ? dictionary->firstElement() : nullptr; element; element = element->next()) {
        if (element->getObject() == callback) return true;
    }
    return false;
}

}  // namespace extension
}  // namespace brim
