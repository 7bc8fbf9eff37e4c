// PageView: pages side by side, dragged, turned or sprung back on release.
#include "ui/PageView.h"

#include <cmath>

#include "2d/AutoreleasedIfInitialised.h"
#include "director/Touch.h"
#include "foundation/KeepAlive.h"
#include "foundation/Log.h"

namespace brim {
namespace ui {

namespace {

// Seconds for one animated turn or spring back, whatever the distance; scrollToPage derives the
// speed from it.
constexpr float kTurnTime = 0.2f;

}  // namespace

// --- creation ------------------------------------------------------------------------------

PageView::PageView() { setTouchEnabled(true); }

PageView::~PageView() = default;

PageView* PageView::create() {
    auto* view = new PageView();
    return autoreleasedIfInitialised(view, view->init());
}

Ref* PageView::createInstance() { return create(); }

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    return true;
}

std::string PageView::getDescription() const { return "PageView"; }

Widget* PageView::createCloneInstance() { return create(); }

void PageView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(model);
    // The current page index is not copied, so a clone starts at its first page.
    _eventCallback = model->_eventCallback;
}

void PageView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) return;
    // Going through addPage puts each clone into both the child list and _pages. A clone that is
    // no Layout becomes null, which addPage ignores.
    for (Layout* page : model->_pages) addPage(dynamic_cast<Layout*>(page->clone()));
}

// --- pages -------------------------------------------------------------------------------------

void PageView::addWidgetToPage(Widget* widget, ssize_t pageIndex, bool forceCreate) {
    if (!widget || pageIndex < 0) return;
    if (Layout* page = getPage(pageIndex)) {
        page->addChild(widget);
        return;
    }
    if (!forceCreate) return;
    // The new page goes to the end, not to the index asked for: with two pages, index 7 creates
    // the page at index 2.
    Layout* page = Layout::create();
    page->setContentSize(_contentSize);
    page->addChild(widget);
    addPage(page);
}

void PageView::addPage(Layout* page) {
    if (!page || _pages.contains(page)) return;
    addChild(page);
    // A page the view refused as a child (it had a parent) is no page.
    if (page->getParent() != this) return;
    _pages.pushBack(page);
    requestDoLayout();
}

void PageView::insertPage(Layout* page, ssize_t index) {
    if (index < 0 || !page || _pages.contains(page)) return;
    // Negative indexes are already ruled out, so the cast cannot wrap.
    if (static_cast<std::size_t>(index) >= _pages.size()) {
        addPage(page);
        return;
    }
    addChild(page);
    if (page->getParent() != this) return;
    // The place in _pages decides where doLayout puts the page; the order in the child list does
    // not matter for that.
    _pages.insert(static_cast<std::size_t>(index), page);
    requestDoLayout();
}

void PageView::removePage(Layout* page) {
    if (!page || !_pages.contains(page)) return;
    // The end pages are found again by the next layout pass; until then
    // none is held, so a drag never reaches a page that is gone.
    _leftBoundaryChild = nullptr;
    _rightBoundaryChild = nullptr;
    // _pages still holds the page during this call, so the pointer stays valid until the erase
    // below.
    removeChild(page);
    _pages.eraseObject(page);
    requestDoLayout();
}

void PageView::removePageAtIndex(ssize_t index) {
    if (Layout* page = getPage(index)) removePage(page);
}

void PageView::removeAllPages() {
    _leftBoundaryChild = nullptr;
    _rightBoundaryChild = nullptr;
    for (Layout* page : _pages) removeChild(page);
    _pages.clear();
    requestDoLayout();
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _pages.size()) return nullptr;
    return _pages.at(static_cast<std::size_t>(index));
}

// --- placement ------------------------------------------------------------------------------------

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // scrollPages stops the last page at this edge; the left edge stays at 0.
    _rightBoundary = _contentSize.width;
}

void PageView::doLayout() {
    if (!isLayoutDirty()) return;
    if (_pages.empty()) {
        _curPageIdx = 0;
        Layout::doLayout();
        return;
    }
    // Pages may have been removed since the last pass: index 2 with two pages left becomes 1.
    if (static_cast<std::size_t>(_curPageIdx) >= _pages.size()) _curPageIdx = static_cast<ssize_t>(_pages.size()) - 1;
    const float width = _contentSize.width;
    ssize_t index = 0;
    for (Layout* page : _pages) {
        // The current page lands at x 0 and the others at whole widths from it: 480 wide with page
        // 1 current gives -480, 0 and 480. scrollToPage and handleReleaseLogic rely on 0 being the
        // resting place.
        page->setPosition(Vec2(static_cast<float>(index++ - _curPageIdx) * width, 0.0f));
        page->setContentSize(_contentSize);
    }
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
    // Sorts the children and marks the view clean: its own type places nothing.
    Layout::doLayout();
}

// --- moving ------------------------------------------------------------------------------------------

void PageView::movePages(float offset) {
    for (Layout* page : _pages) page->setPositionX(page->getPositionX() + offset);
}

bool PageView::scrollPages(float offset) {
    // The end pages are null between a removal and the next layout, so nothing moves in that time.
    if (_pages.empty() || !_leftBoundaryChild || !_rightBoundaryChild) return false;
    // Neither end page may leave its edge of the view.
    if (offset < 0.0f) {
        const float lastRight = _rightBoundaryChild->getRightBoundary();
        if (lastRight + offset <= _rightBoundary) {
            // Moves only the distance left to the edge. In a 480 wide view with the last page's
            // right side at 500, an offset of -30 would reach 470, so the pages move by -20 and
            // stop at 480.
            movePages(_rightBoundary - lastRight);
            return false;
        }
    } else if (offset > 0.0f) {
        const float firstLeft = _leftBoundaryChild->getLeftBoundary();
        if (firstLeft + offset >= _leftBoundary) {
            movePages(_leftBoundary - firstLeft);
            return false;
        }
    }
    movePages(offset);
    return true;
}

void PageView::scrollToPage(ssize_t index) {
    Layout* page = getPage(index);
    if (!page) return;
    // The index changes when the turn starts, not when it ends, so getCurPageIndex already names
    // the target while the pages are still moving.
    _curPageIdx = index;
    // The signed way to x 0: a page at 480 gives -480, direction left and a speed of 2400 per
    // second. A page already at 0 gives distance and speed 0; the turn then ends at the next
    // update and still reports TURNING.
    _autoScrollDistance = -page->getPositionX();
    _autoScrollSpeed = std::fabs(_autoScrollDistance) / kTurnTime;
    _autoScrollDirection = _autoScrollDistance > 0.0f ? TouchDirection::RIGHT : TouchDirection::LEFT;
    _isAutoScrolling = true;
}

void PageView::autoScroll(float dt) {
    // The distance left shrinks towards 0 from either side. With -480 at 2400 per second and
    // frames of 0.0625 s, each step is 150, leaving -330, -180 and -30.
    const float step = _autoScrollSpeed * dt;
    float offset = 0.0f;
    const bool arrives = _autoScrollDirection == TouchDirection::LEFT ? _autoScrollDistance + step >= 0.0f
                                                                      : _autoScrollDistance - step <= 0.0f;
    if (arrives) {
        // The last frame moves by what is left, not by a full step, so the page does not
        // overshoot: -30 instead of -150 in that example.
        offset = _autoScrollDistance;
        _autoScrollDistance = 0.0f;
        _isAutoScrolling = false;
    } else if (_autoScrollDirection == TouchDirection::LEFT) {
        _autoScrollDistance += step;
        offset = -step;
    } else {
        _autoScrollDistance -= step;
        offset = step;
    }
    scrollPages(offset);
    // Reported after the last move, so the callback finds the pages in their final places.
    // Springing back to the same page is reported too.
    if (!_isAutoScrolling && _eventCallback) {
        // The callback may replace itself or free this view while it runs.
        KeepAlive keep(this);
        const EventCallback callback = _eventCallback;
        callback(this, EventType::TURNING);
    }
}

// --- touches ---------------------------------------------------------------------------------------------

void PageView::handleMoveLogic(Touch* touch) {
    // The movement since the previous touch event, not since the touch began, so the offsets add
    // up to the finger's path.
    const float offset = touch->getLocation().x - touch->getPreviousLocation().x;
    if (offset < 0.0f) _touchMoveDirection = TouchDirection::LEFT;
    if (offset > 0.0f) _touchMoveDirection = TouchDirection::RIGHT;
    scrollPages(offset);
}

void PageView::handleReleaseLogic(Touch* /*touch*/) {
    Layout* page = getPage(_curPageIdx);
    if (!page) return;
    // At rest this is 0, so it tells how far the current page was dragged. With a width of 480,
    // -240 or less turns to the next page, 240 or more to the previous one, and anything between
    // springs back.
    const float x = page->getPositionX();
    const float half = _contentSize.width / 2.0f;
    const ssize_t last = static_cast<ssize_t>(_pages.size()) - 1;
    if (x <= -half) {
        if (_curPageIdx >= last) {
            // There is no page to turn to, so the pages jump back at once, without animation or a
            // TURNING event.
            scrollPages(-x);
        } else {
            scrollToPage(_curPageIdx + 1);
        }
    } else if (x >= half) {
        if (_curPageIdx <= 0) {
            scrollPages(-x);
        } else {
            scrollToPage(_curPageIdx - 1);
        }
    } else {
        scrollToPage(_curPageIdx);
    }
}

void PageView::onTouchMoved(Touch* touch, Event* /*event*/) {
    // The view's own highlight and move position stay as they were: a drag
    // on the pages is no press of the view.
    handleMoveLogic(touch);
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch settles the pages like an ended one; otherwise they would stay where the
    // drag left them.
    handleReleaseLogic(touch);
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    switch (event) {
    case TouchEventType::BEGAN:
        break;
    case TouchEventType::MOVED:
        // Only sideways movement counts: a page's button keeps its press while the finger moves up or down.
        if (std::fabs(sender->getTouchBeganPosition().x - touch->getLocation().x) > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        // Runs even when the finger never passed the offset; the current page is then at rest and
        // the turn has no distance to cover.
        handleReleaseLogic(touch);
        break;
    }
}

// --- frames ---------------------------------------------------------------------------------------------

void PageView::onEnter() {
    Layout::onEnter();
    // Without this update is not called, and a turn started by scrollToPage would never move.
    scheduleUpdate();
}

void PageView::update(float dt) {
    if (_isAutoScrolling) autoScroll(dt);
}

}  // namespace ui
}  // namespace brim
