// ScrollView (the widget): the inner container, dragging, inertia, bounce
// and the jumps and timed scrolls to edges, corners and percentages.
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "2d/AutoreleasedIfInitialised.h"
#include "director/Touch.h"
#include "foundation/KeepAlive.h"
#include "foundation/Log.h"

namespace brim {
namespace ui {

namespace {

constexpr int kInnerContainerZ = 1;
constexpr int kInnerContainerTag = 1;
// Releases held for less than about a frame carry no measurable speed.
constexpr float kMinSlidTime = 0.016f;
constexpr float kMaxInertiaSpeed = 1000.0f;
// Together with the speed cap this bounds a slide: from 1000 at -1000 the content comes to rest
// after one second, having covered about 500 units.
constexpr float kInertiaAcceleration = -1000.0f;
constexpr float kBounceTime = 0.2f;

}  // namespace

const Vec2 ScrollView::kDirectionDown(0.0f, -1.0f);
const Vec2 ScrollView::kDirectionLeft(-1.0f, 0.0f);
const Vec2 ScrollView::kDirectionRight(1.0f, 0.0f);
const Vec2 ScrollView::kDirectionUp(0.0f, 1.0f);

// --- creation ------------------------------------------------------------------------------

ScrollView::ScrollView() { setTouchEnabled(true); }

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    return autoreleasedIfInitialised(view, view->init());
}

Ref* ScrollView::createInstance() { return create(); }

bool ScrollView::init() {
    // The lines below use _innerContainer, so initRenderer must have run by the time Layout::init
    // returns.
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    // With its own touch handling off, the container leaves a press on bare content to this view,
    // which does the dragging.
    _innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    _innerContainer = Layout::create();
    // Not addChild: this class forwards that to the container, which would then be added to
    // itself.
    addProtectedChild(_innerContainer, kInnerContainerZ, kInnerContainerTag);
}

std::string ScrollView::getDescription() const { return "ScrollView"; }

Widget* ScrollView::createCloneInstance() { return create(); }

void ScrollView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(model);
    // The layout copy read the model's own type, always absolute: the
    // container's is the one that places the content.
    setLayoutType(model->getLayoutType());
    // This may scroll and so dispatch events; the callback is copied last, so a fresh clone does
    // not report its own set-up to the model's listener.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->_direction);
    _bounceEnabled = model->_bounceEnabled;
    _inertiaScrollEnabled = model->_inertiaScrollEnabled;
    _eventCallback = model->_eventCallback;
}

// --- children --------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    // The shorter overloads take the missing order and tag from the child itself and end in the
    // three-argument form. A null child is dropped here, before it is read.
    if (child) addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Clears the content only: the container is a protected child of the view and stays for later
    // children.
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const {
    // In a const method the pointer is const but the Layout behind it is not; the cast selects the
    // const overload of getChildren.
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

std::size_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer->getChildByName(name);
}

// The content's parent is the container, so the type has to be set there to have an effect on the
// children.
void ScrollView::setLayoutType(Type type) { _innerContainer->setLayoutType(type); }

Layout::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

// --- size and settings ---------------------------------------------------------------------------

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    const float width = _contentSize.width;
    const float height = _contentSize.height;
    _topBoundary = height;
    _rightBoundary = width;
    // The bounce limits lie a third of the view inside its edges. In a view 300 high, the
    // container's top may be pulled down to 200 and its bottom up to 100 before scrollChildren
    // stops it.
    _bounceTopBoundary = height - height / 3.0f;
    _bounceBottomBoundary = height / 3.0f;
    _bounceLeftBoundary = width / 3.0f;
    _bounceRightBoundary = width - width / 3.0f;
    const Size& inner = _innerContainer->getContentSize();
    // The container grows to cover the view but does not shrink with it: a 150 x 900 container in
    // a 200 x 300 view becomes 200 x 900. The position set next is then 300 - 900 = -600, so
    // resizing the view also drops any earlier scroll position.
    _innerContainer->setContentSize(Size(std::max(inner.width, width), std::max(inner.height, height)));
    // The top of the content shows.
    _innerContainer->setPosition(Vec2(0.0f, height - _innerContainer->getContentSize().height));
}

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    const float width = _contentSize.width;
    const float height = _contentSize.height;
    // Taken by value, since getContentSize returns a reference whose contents the resize below
    // replaces.
    const Size oldSize = _innerContainer->getContentSize();
    // The container is at least as large as the view on both axes. The edge corrections at the end
    // rely on this: closing a gap on one side cannot open one on the other.
    const Size newSize(std::max(size.width, width), std::max(size.height, height));
    _innerContainer->setContentSize(newSize);

    // Keep what was shown: the top, and the left unless the right end showed.
    const float offsetX =
        _innerContainer->getRightBoundary() <= width ? oldSize.width - newSize.width : 0.0f;
    // The container's origin stays put when it is resized, so its top moves by the difference.
    // Growing from 900 to 1200 gives -300: in a view 300 high the position goes from -600 to -900,
    // and the top is back at 300.
    const float offsetY = oldSize.height - newSize.height;
    // An axis the view does not scroll gets no offset and is left to the corrections below. The
    // shift goes through scrollChildren, so a listener can receive SCROLLING and edge events from
    // a mere resize.
    switch (_direction) {
    case Direction::VERTICAL:
        scrollChildren(0.0f, offsetY);
        break;
    case Direction::HORIZONTAL:
        scrollChildren(offsetX, 0.0f);
        break;
    case Direction::BOTH:
        scrollChildren(offsetX, offsetY);
        break;
    default:
        break;
    }

    // Whatever the offsets did, no gap may show between the content and the view's edges.
    const Vec2& anchor = _innerContainer->getAnchorPoint();
    // A position of anchor * width puts the left edge at 0: with anchor 0.5 and width 400 that is
    // 200.
    if (_innerContainer->getLeftBoundary() > 0.0f) {
        _innerContainer->setPositionX(anchor.x * newSize.width);
    }
    // The part of the container right of its anchor must end at the view's width. With anchor 0, a
    // view 200 wide and content 400 wide, the position becomes 200 - 400 = -200.
    if (_innerContainer->getRightBoundary() < width) {
        _innerContainer->setPositionX(width - (1.0f - anchor.x) * newSize.width);
    }
    if (_innerContainer->getPositionY() > 0.0f) {
        _innerContainer->setPositionY(anchor.y * newSize.height);
    }
    if (_innerContainer->getTopBoundary() < height) {
        _innerContainer->setPositionY(height - (1.0f - anchor.y) * newSize.height);
    }
}

void ScrollView::setDirection(Direction direction) { _direction = direction; }

void ScrollView::addEventListener(const EventCallback& callback) { _eventCallback = callback; }

void ScrollView::dispatchEvent(EventType type) {
    // Without a listener the event is simply dropped; scrolling does not depend on one being set.
    if (!_eventCallback) return;
    // The callback may replace itself or free this view while it runs.
    KeepAlive keep(this);
    const EventCallback callback = _eventCallback;
    callback(this, type);
}

// --- destinations ------------------------------------------------------------------------------------

Vec2 ScrollView::topDestination() const {
    // Top alignment leaves the bottom below the view: for a view 300 high and content 900 high, y
    // is -600. The other axis keeps its present position, here and in the three functions below.
    return Vec2(_innerContainer->getPositionX(), _contentSize.height - getInnerContainerSize().height);
}

Vec2 ScrollView::bottomDestination() const { return Vec2(_innerContainer->getPositionX(), 0.0f); }

Vec2 ScrollView::leftDestination() const { return Vec2(0.0f, _innerContainer->getPositionY()); }

Vec2 ScrollView::rightDestination() const {
    return Vec2(_contentSize.width - getInnerContainerSize().width, _innerContainer->getPositionY());
}

// Percent 0 shows the top or the left end, 100 the bottom or the right end.
Vec2 ScrollView::percentDestination(const Vec2& percent) const {
    const Size& inner = getInnerContainerSize();
    const float minY = _contentSize.height - inner.height;
    // Both axes run over the hidden length, in opposite senses. With content 900 high in a view of
    // 300, minY is -600, and 25 percent gives -600 + 150 = -450. With content 500 wide in a view
    // of 200, 50 percent gives x = -150.
    return Vec2(-(percent.x * (inner.width - _contentSize.width) / 100.0f), minY + percent.y * -minY / 100.0f);
}

// True means the caller must return without moving. The name passed in serves the log message
// only.
bool ScrollView::refusesCorner(const char* operation) const {
    if (_direction == Direction::BOTH) return false;
    log("ui::ScrollView: %s needs a view scrolling both ways; nothing changes", operation);
    return true;
}

// --- jumps -------------------------------------------------------------------------------------------------

void ScrollView::jumpToDestination(const Vec2& destination) {
    float x = destination.x;
    float y = destination.y;
    const Size& inner = getInnerContainerSize();
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    // Raises a y that lies too low to the position where the tops meet: with a view of 300 and
    // content of 900, -660 becomes -600. An axis the view does not scroll is taken as given.
    if (vertical && y <= 0.0f) y = std::max(y, _contentSize.height - inner.height);
    if (horizontal && x <= 0.0f) x = std::max(x, _contentSize.width - inner.width);
    // Sets the position directly, without scrollChildren, so a jump sends neither SCROLLING nor
    // edge events.
    _innerContainer->setPosition(Vec2(x, y));
}

void ScrollView::jumpToTop() { jumpToDestination(topDestination()); }

void ScrollView::jumpToBottom() { jumpToDestination(bottomDestination()); }

void ScrollView::jumpToLeft() { jumpToDestination(leftDestination()); }

void ScrollView::jumpToRight() { jumpToDestination(rightDestination()); }

void ScrollView::jumpToTopLeft() {
    if (refusesCorner("jumpToTopLeft")) return;
    jumpToDestination(Vec2(0.0f, topDestination().y));
}

void ScrollView::jumpToTopRight() {
    if (refusesCorner("jumpToTopRight")) return;
    jumpToDestination(Vec2(rightDestination().x, topDestination().y));
}

void ScrollView::jumpToBottomLeft() {
    if (refusesCorner("jumpToBottomLeft")) return;
    // The container's origin at the view's origin: both bottom-left corners meet.
    jumpToDestination(Vec2::ZERO);
}

void ScrollView::jumpToBottomRight() {
    if (refusesCorner("jumpToBottomRight")) return;
    jumpToDestination(Vec2(rightDestination().x, 0.0f));
}

void ScrollView::jumpToPercentVertical(float percent) {
    // The horizontal percentage is a filler, as only y is read from the result; x stays where the
    // container is now.
    jumpToDestination(Vec2(_innerContainer->getPositionX(), percentDestination(Vec2(0.0f, percent)).y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    jumpToDestination(Vec2(percentDestination(Vec2(percent, 0.0f)).x, _innerContainer->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    if (refusesCorner("jumpToPercentBothDirection")) return;
    jumpToDestination(percentDestination(percent));
}

// --- timed scrolls -------------------------------------------------------------------------------------------

void ScrollView::scrollToTop(float time, bool attenuated) {
    // The destination is worked out once, at the call. Should the container's size change during
    // the scroll, the target does not move with it.
    startAutoScrollChildrenWithDestination(topDestination(), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScrollChildrenWithDestination(bottomDestination(), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScrollChildrenWithDestination(leftDestination(), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScrollChildrenWithDestination(rightDestination(), time, attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    if (refusesCorner("scrollToTopLeft")) return;
    startAutoScrollChildrenWithDestination(Vec2(0.0f, topDestination().y), time, attenuated);
}

void ScrollView::scrollToTopRight(float time, bool attenuated) {
    if (refusesCorner("scrollToTopRight")) return;
    startAutoScrollChildrenWithDestination(Vec2(rightDestination().x, topDestination().y), time, attenuated);
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    if (refusesCorner("scrollToBottomLeft")) return;
    startAutoScrollChildrenWithDestination(Vec2::ZERO, time, attenuated);
}

void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    if (refusesCorner("scrollToBottomRight")) return;
    startAutoScrollChildrenWithDestination(Vec2(rightDestination().x, 0.0f), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const Vec2 destination(_innerContainer->getPositionX(), percentDestination(Vec2(0.0f, percent)).y);
    startAutoScrollChildrenWithDestination(destination, time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Vec2 destination(percentDestination(Vec2(percent, 0.0f)).x, _innerContainer->getPositionY());
    startAutoScrollChildrenWithDestination(destination, time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    if (refusesCorner("scrollToPercentBothDirection")) return;
    startAutoScrollChildrenWithDestination(percentDestination(percent), time, attenuated);
}

// --- auto-scroll ------------------------------------------------------------------------------------------------

void ScrollView::startAutoScrollChildrenWithDestination(const Vec2& destination, float time, bool attenuated) {
    // No time to spend (or a nonsense one) would make the speeds infinite.
    if (!(time > 0.0f)) {
        // A scroll already under way is ended first; its next step would carry the container away
        // from the place it jumps to.
        stopAutoScrollChildren();
        jumpToDestination(destination);
        return;
    }
    _needCheckAutoScrollDestination = false;
    _autoScrollDestination = destination;
    const Vec2 distance = destination - _innerContainer->getPosition();
    const float length = distance.length();
    float speed = length / time;
    // Matters to neither case as it stands: the attenuated branch replaces it, and a scroll at
    // constant speed does not read the acceleration.
    float acceleration = kInertiaAcceleration;
    if (attenuated) {
        // Slows to rest exactly at the destination after `time`.
        speed = 2.0f * length / time;
        // For a length of 300 in 2 seconds the speed is 300 and the acceleration -150: the speed
        // falls to zero after 300 / 150 = 2 seconds, at an average of 150, which covers the 300.
        acceleration = -2.0f * length / (time * time);
    } else {
        // Whole frames at constant speed seldom add up to the exact distance, so
        // autoScrollChildren has to shorten the last step to the destination.
        _needCheckAutoScrollDestination = true;
    }
    // The destination and its check flag are already set and survive this call, since the stop it
    // begins with resets neither.
    startAutoScrollChildrenWithOriginalSpeed(distance.getNormalized(), speed, attenuated, acceleration);
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const Vec2& direction, float speed, bool attenuated,
                                                          float acceleration) {
    // Also zeroes the elapsed time, without which an attenuated scroll would begin as if already
    // partly slowed down.
    stopAutoScrollChildren();
    _autoScrollDir = direction;
    _isAutoScrollSpeedAttenuated = attenuated;
    _autoScrollOriginalSpeed = speed;
    _autoScrollAcceleration = acceleration;
    _autoScroll = true;
}

void ScrollView::stopAutoScrollChildren() {
    _autoScroll = false;
    _autoScrollOriginalSpeed = 0.0f;
    _autoScrollAddUpTime = 0.0f;
}

void ScrollView::endAutoScroll() {
    // Stop first: checkNeedBounce may start the spring-back, and update would otherwise run both
    // movements on the same container.
    stopAutoScrollChildren();
    checkNeedBounce();
}

void ScrollView::autoScrollChildren(float dt) {
    const float lastTime = _autoScrollAddUpTime;
    _autoScrollAddUpTime += dt;
    const float speed = _autoScrollOriginalSpeed;
    if (_isAutoScrollSpeedAttenuated) {
        // Tests the speed at the end of this step. Going on past zero would make it negative and
        // move the content backwards.
        if (speed + _autoScrollAcceleration * _autoScrollAddUpTime <= 0.0f) {
            endAutoScroll();
            return;
        }
        // The distance covered in this step at constant deceleration.
        const float offset = (speed + _autoScrollAcceleration * (lastTime * 2.0f + dt) * 0.5f) * dt;
        // The step uses the speed at its midpoint: from 1000 at -1000, with 0.1 s elapsed and dt
        // 0.02, that is 890, so the offset is 17.8. A false result means the content met its
        // limit, which ends the slide and may start a bounce.
        if (!scrollChildren(offset * _autoScrollDir.x, offset * _autoScrollDir.y)) endAutoScroll();
        return;
    }
    float offsetX = _autoScrollDir.x * dt * speed;
    float offsetY = _autoScrollDir.y * dt * speed;
    // Shortens the offsets in place when this step would reach the target.
    const bool ahead = !_needCheckAutoScrollDestination || checkCustomScrollDestination(&offsetX, &offsetY);
    const bool moved = scrollChildren(offsetX, offsetY);
    // The shortened step has been taken by now, so ending here leaves the container on the target,
    // or at the limit that stopped it.
    if (!ahead || !moved) endAutoScroll();
}

namespace {

// Clamps a step along one axis so that the container's position stops at
// the target; false when it did.
bool clampStepToTarget(float position, float* offset, float target, bool forward) {
    // At position 10 with a step of 8 and a target of 15, 18 is past the target: the step becomes
    // 5 and the result false. Landing exactly on the target counts as reached.
    const bool reached = forward ? position + *offset >= target : position + *offset <= target;
    if (reached) *offset = target - position;
    return !reached;
}

}  // namespace

bool ScrollView::checkCustomScrollDestination(float* offsetX, float* offsetY) {
    // The container's position is its bottom-left corner, which is what the
    // destination names, on both axes and in both senses.
    const float left = _innerContainer->getLeftBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    const Vec2& target = _autoScrollDestination;
    switch (_direction) {
    case Direction::VERTICAL:
        // The sense comes from the scroll's direction, so a target above and one below are both
        // recognised.
        return clampStepToTarget(bottom, offsetY, target.y, _autoScrollDir.y > 0.0f);
    case Direction::HORIZONTAL:
        return clampStepToTarget(left, offsetX, target.x, _autoScrollDir.x > 0.0f);
    case Direction::BOTH: {
        bool ahead = true;
        // An axis without movement is skipped, as it would otherwise count as having arrived at
        // once. The clamp stands before "&& ahead" so that the second axis is shortened even when
        // the first has reached its target.
        if (*offsetX != 0.0f) ahead = clampStepToTarget(left, offsetX, target.x, *offsetX > 0.0f) && ahead;
        if (*offsetY != 0.0f) ahead = clampStepToTarget(bottom, offsetY, target.y, *offsetY > 0.0f) && ahead;
        return ahead;
    }
    default:
        return true;
    }
}

// --- scrolling -----------------------------------------------------------------------------------------------------

bool ScrollView::clampToBottom(float* offsetY, float boundary) {
    const float bottom = _innerContainer->getBottomBoundary();
    // Strictly below the limit is free; reaching it already counts. With the bottom at -20, an
    // offset of 50 and a limit of 0, the offset is cut to 20, the event is sent and the result is
    // false.
    if (bottom + *offsetY < boundary) return true;
    *offsetY = boundary - bottom;
    dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    return false;
}

bool ScrollView::clampToTop(float* offsetY, float boundary) {
    const float top = _innerContainer->getTopBoundary();
    // The mirror case: the top must stay above its limit. With the top at 310, an offset of -25
    // and a limit of 300, the offset becomes -10.
    if (top + *offsetY > boundary) return true;
    *offsetY = boundary - top;
    dispatchEvent(EventType::SCROLL_TO_TOP);
    return false;
}

bool ScrollView::clampToLeft(float* offsetX, float boundary) {
    const float left = _innerContainer->getLeftBoundary();
    // Content moving right exposes the view's left side, so a positive offset is what this limit
    // holds back.
    if (left + *offsetX < boundary) return true;
    *offsetX = boundary - left;
    dispatchEvent(EventType::SCROLL_TO_LEFT);
    return false;
}

bool ScrollView::clampToRight(float* offsetX, float boundary) {
    const float right = _innerContainer->getRightBoundary();
    if (right + *offsetX > boundary) return true;
    *offsetX = boundary - right;
    dispatchEvent(EventType::SCROLL_TO_RIGHT);
    return false;
}

bool ScrollView::scrollChildren(float offsetX, float offsetY) {
    // Sent before the container moves, so a listener reading its position here still sees the old
    // one. It goes out even when the limits then leave no movement.
    dispatchEvent(EventType::SCROLLING);
    // With bounce on, the container may be pulled a third of the view past each edge.
    const float top = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
    const float bottom = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
    const float left = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
    const float right = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;
    bool free = true;
    switch (_direction) {
    case Direction::VERTICAL:
        // Each clamp stands before "&& free" so that it runs whatever the one before returned. The
        // second works on the offset the first may have corrected.
        free = clampToBottom(&offsetY, bottom) && free;
        free = clampToTop(&offsetY, top) && free;
        moveChildren(0.0f, offsetY);
        break;
    case Direction::HORIZONTAL:
        free = clampToRight(&offsetX, right) && free;
        free = clampToLeft(&offsetX, left) && free;
        moveChildren(offsetX, 0.0f);
        break;
    case Direction::BOTH:
        // Only the edge the content is moving towards is tested. An axis with no offset is not
        // tested, so a purely vertical drag sends no left or right event.
        if (offsetX > 0.0f) free = clampToLeft(&offsetX, left) && free;
        if (offsetX < 0.0f) free = clampToRight(&offsetX, right) && free;
        if (offsetY > 0.0f) free = clampToBottom(&offsetY, bottom) && free;
        if (offsetY < 0.0f) free = clampToTop(&offsetY, top) && free;
        moveChildren(offsetX, offsetY);
        break;
    default:
        break;
    }
    // False tells the auto-scroll that a limit was met; the drag handlers ignore it.
    return free;
}

void ScrollView::moveChildren(float offsetX, float offsetY) {
    _moveChildPoint = _innerContainer->getPosition() + Vec2(offsetX, offsetY);
    _innerContainer->setPosition(_moveChildPoint);
}

// --- bounce ----------------------------------------------------------------------------------------------------------

void ScrollView::checkBounceBoundary() {
    // Compared with the view's real edges, not the pulled-in bounce limits: any gap, however
    // small, has to be closed. Each side with a gap also sends its event.
    _bottomBounceNeeded = _innerContainer->getBottomBoundary() > _bottomBoundary;
    if (_bottomBounceNeeded) dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    _topBounceNeeded = _innerContainer->getTopBoundary() < _topBoundary;
    if (_topBounceNeeded) dispatchEvent(EventType::SCROLL_TO_TOP);
    _rightBounceNeeded = _innerContainer->getRightBoundary() < _rightBoundary;
    if (_rightBounceNeeded) dispatchEvent(EventType::SCROLL_TO_RIGHT);
    _leftBounceNeeded = _innerContainer->getLeftBoundary() > _leftBoundary;
    if (_leftBounceNeeded) dispatchEvent(EventType::SCROLL_TO_LEFT);
}

bool ScrollView::checkNeedBounce() {
    // False lets a release go on to inertia, which it skips when a bounce has started.
    if (!_bounceEnabled) return false;
    checkBounceBoundary();
    if (!_topBounceNeeded && !_bottomBounceNeeded && !_leftBounceNeeded && !_rightBounceNeeded) return false;

    const float width = _contentSize.width;
    const float height = _contentSize.height;
    const float left = _innerContainer->getLeftBoundary();
    const float right = _innerContainer->getRightBoundary();
    const float top = _innerContainer->getTopBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    // The way back to the edge (or corner) the container was pulled from.
    Vec2 back;
    // Corners are tested before single edges, since an edge test would also match and bring back
    // one axis only. In a 200 x 300 view with left at 30 and top at 260, the way back is (-30,
    // 40).
    if (_topBounceNeeded && _leftBounceNeeded) {
        back = Vec2(0.0f, height) - Vec2(left, top);
    } else if (_topBounceNeeded && _rightBounceNeeded) {
        back = Vec2(width, height) - Vec2(right, top);
    } else if (_bottomBounceNeeded && _leftBounceNeeded) {
        back = Vec2::ZERO - Vec2(left, bottom);
    } else if (_bottomBounceNeeded && _rightBounceNeeded) {
        back = Vec2(width, 0.0f) - Vec2(right, bottom);
    } else if (_topBounceNeeded) {
        back = Vec2(0.0f, height - top);
    } else if (_bottomBounceNeeded) {
        back = Vec2(0.0f, -bottom);
    } else if (_leftBounceNeeded) {
        back = Vec2(-left, 0.0f);
    } else {
        back = Vec2(width - right, 0.0f);
    }
    // Direction and speed are kept apart: for a way back of (-30, 40) the length is 50, and 50 /
    // 0.2 gives a constant speed of 250.
    _bounceDir = back.getNormalized();
    _bounceOriginalSpeed = back.length() / kBounceTime;
    _bouncing = true;
    return true;
}

void ScrollView::stopBounceChildren() {
    _bouncing = false;
    _bounceOriginalSpeed = 0.0f;
    _leftBounceNeeded = false;
    _rightBounceNeeded = false;
    _topBounceNeeded = false;
    _bottomBounceNeeded = false;
}

void ScrollView::bounceChildren(float dt) {
    const float speed = _bounceOriginalSpeed;
    if (speed <= 0.0f) stopBounceChildren();
    // False means an edge was reached. The step, cut to end on that edge, has already been made.
    if (!bounceScrollChildren(_bounceDir.x * dt * speed, _bounceDir.y * dt * speed)) stopBounceChildren();
}

bool ScrollView::bounceScrollChildren(float offsetX, float offsetY) {
    // No movement is not an arrival: it sends no event and returns true, so the caller leaves the
    // bounce running.
    if (offsetX == 0.0f && offsetY == 0.0f) return true;
    // Against the view's own edges: the spring-back ends exactly on them.
    bool free = true;
    // A bounce to the right closes a gap at the right edge, so that edge is the one tested. With
    // the right boundary at 200, the content's right end at 170 and a step of 40, the step becomes
    // 30.
    if (offsetX > 0.0f) {
        const float right = _innerContainer->getRightBoundary();
        if (right + offsetX >= _rightBoundary) {
            offsetX = _rightBoundary - right;
            dispatchEvent(EventType::BOUNCE_RIGHT);
            free = false;
        }
    } else if (offsetX < 0.0f) {
        const float left = _innerContainer->getLeftBoundary();
        if (left + offsetX <= _leftBoundary) {
            offsetX = _leftBoundary - left;
            dispatchEvent(EventType::BOUNCE_LEFT);
            free = false;
        }
    }
    if (offsetY > 0.0f) {
        const float top = _innerContainer->getTopBoundary();
        if (top + offsetY >= _topBoundary) {
            offsetY = _topBoundary - top;
            dispatchEvent(EventType::BOUNCE_TOP);
            free = false;
        }
    } else if (offsetY < 0.0f) {
        const float bottom = _innerContainer->getBottomBoundary();
        if (bottom + offsetY <= _bottomBoundary) {
            offsetY = _bottomBoundary - bottom;
            dispatchEvent(EventType::BOUNCE_BOTTOM);
            free = false;
        }
    }
    // Comes after the events, so a BOUNCE listener is called just before the container lands on
    // the edge.
    moveChildren(offsetX, offsetY);
    return free;
}

// --- touches -------------------------------------------------------------------------------------------------------

void ScrollView::startRecordSlidAction() {
    // A press takes hold of moving content: both the slide and the spring-back stop where they
    // are, and the timing of the new drag starts from zero.
    if (_autoScroll) stopAutoScrollChildren();
    if (_bouncing) stopBounceChildren();
    _slidTime = 0.0f;
}

void ScrollView::endRecordSlidAction() {
    // The bounce is checked first, because content pulled past an edge must spring back; inertia
    // would carry it on in the direction of the drag.
    if (checkNeedBounce() || !_inertiaScrollEnabled) return;
    // Also guards the division below against a zero or tiny time.
    if (_slidTime <= kMinSlidTime) return;
    // From press to release, so the speed is the average over the whole drag, pauses included, and
    // not that of the last movement.
    const Vec2 drag = _touchEndPosition - _touchBeganPosition;
    float distance = 0.0f;
    Vec2 direction;
    switch (_direction) {
    case Direction::VERTICAL:
        distance = drag.y;
        direction = distance < 0.0f ? kDirectionDown : kDirectionUp;
        break;
    case Direction::HORIZONTAL:
        distance = drag.x;
        direction = distance < 0.0f ? kDirectionLeft : kDirectionRight;
        break;
    case Direction::BOTH:
        distance = drag.length();
        direction = drag.getNormalized();
        break;
    default:
        return;
    }
    // The sign is already in the direction, hence fabs. A drag of 300 in 0.2 s would be 1500 and
    // is capped at 1000; one of 100 in 0.5 s gives 200.
    const float speed = std::min(std::fabs(distance) / _slidTime, kMaxInertiaSpeed);
    startAutoScrollChildrenWithOriginalSpeed(direction, speed, true, kInertiaAcceleration);
    _slidTime = 0.0f;
}

void ScrollView::handlePressLogic(Touch* /*touch*/) {
    startRecordSlidAction();
    // While this is set, update adds each frame's time to _slidTime, from which the release works
    // out its speed.
    _bePressed = true;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    // Movement since the touch's previous report, so successive moves add up to the finger's path.
    const Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    switch (_direction) {
    case Direction::VERTICAL:
        scrollChildren(0.0f, delta.y);
        break;
    case Direction::HORIZONTAL:
        scrollChildren(delta.x, 0.0f);
        break;
    case Direction::BOTH:
        scrollChildren(delta.x, delta.y);
        break;
    default:
        break;
    }
}

void ScrollView::handleReleaseLogic(Touch* /*touch*/) {
    endRecordSlidAction();
    _bePressed = false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // Runs first because it settles _hitted; a touch outside the view must not stop a running
    // slide.
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (_hitted) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    // The base handler goes first: the release logic reads _touchEndPosition, which this class
    // sets itself only for touches arriving through interceptTouchEvent.
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch ends like a lifted one; without this _bePressed would stay set and pulled
    // content would not spring back.
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        // This touch went down on a child, so the view's own handlers did not record it; the
        // release needs this position to measure the drag.
        _touchBeganPosition = location;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        // A child keeps its press while the finger stays near where it went down.
        if (sender->getTouchBeganPosition().distance(location) > _childFocusCancelOffset) {
            // Past the offset the gesture belongs to the scroll: the child loses its pressed look
            // and the content begins to follow the finger.
            sender->setHighlighted(false);
            _touchMovePosition = location;
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        // Stored before the release logic, which computes the drag from it.
        _touchEndPosition = location;
        handleReleaseLogic(touch);
        break;
    }
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const Type type = getLayoutType();
    // With a linear layout the container knows the order of the content, so it picks the next
    // widget. For other types the search goes straight to Widget's version, past Layout's.
    if (type == Type::VERTICAL || type == Type::HORIZONTAL) {
        return _innerContainer->findNextFocusedWidget(direction, current);
    }
    return Widget::findNextFocusedWidget(direction, current);
}

// --- frames ----------------------------------------------------------------------------------------------------------

void ScrollView::onEnter() {
    Layout::onEnter();
    // Slides, bounces and the drag's timing all advance in update, so nothing moves by itself
    // without this.
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    // Comes before the bounce: a slide that ends in this frame may set _bouncing, and the
    // spring-back then begins in the same frame.
    if (_autoScroll) autoScrollChildren(dt);
    if (_bouncing) bounceChildren(dt);
    // Counted only while pressed, so the time covers the drag and not the slide after it.
    if (_bePressed) _slidTime += dt;
}

}  // namespace ui
}  // namespace brim
