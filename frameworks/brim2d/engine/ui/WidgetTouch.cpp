// Widget: touches claimed and passed up to the containers, and the focus.
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventFocus.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/Touch.h"
#include "foundation/KeepAlive.h"
#include "foundation/Macros.h"
#include "ui/FocusNavigationController.h"
#include "ui/Widget.h"

namespace brim {
namespace ui {

// --- touch -----------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    // Repeated calls must not register a second listener; this also lets the destructor call it
    // when touch was never enabled.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        // Holds a reference of its own, matched by the release when touch is disabled.
        assignRetained(_touchListener, EventListenerTouchOneByOne::create());
        _touchListener->setSwallowTouches(true);
        // Through the virtual operations, so that subclasses' overrides answer.
        // Each holds the widget: a script called from the touch may remove
        // it and drop its last reference while its code still runs.
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) {
            KeepAlive keep(this);
            return onTouchBegan(touch, event);
        };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) {
            KeepAlive keep(this);
            onTouchMoved(touch, event);
        };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) {
            KeepAlive keep(this);
            onTouchEnded(touch, event);
        };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) {
            KeepAlive keep(this);
            onTouchCancelled(touch, event);
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        // Removed while the pointer is still valid, as the release below also sets it to null.
        _eventDispatcher->removeEventListener(_touchListener);
        BRIM_SAFE_RELEASE_NULL(_touchListener);
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // In node space the box starts at (0, 0) whatever the anchor, scale or rotation: a 100 x 50
    // widget is hit from (0, 0) to (100, 50).
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) {
    _affectByClipping = false;
    Widget* clippingParent = getWidgetParent();
    // Climbs over widgets that do not clip. getWidgetParent answers null at a plain node, which
    // ends the climb.
    while (clippingParent && !clippingParent->isClippingLayout()) {
        clippingParent = clippingParent->getWidgetParent();
    }
    if (!clippingParent) return true;
    _affectByClipping = true;
    // The recursion asks the next clipping layout further up, so with nested ones the point must
    // lie in every box; the first miss ends the search.
    return clippingParent->hitTest(worldPoint) &&
           clippingParent->isClippingParentContainsPoint(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // Cleared first, so that a refused touch does not leave the result of an earlier one.
    _hitted = false;
    // The state checks come before the geometry. _touchBeganPosition changes only when they pass,
    // even if the point then misses the box.
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        _touchBeganPosition = touch->getLocation();
        _hitted = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    }
    // A refused touch changes no highlight and reaches neither the parent nor the callback.
    if (!_hitted) return false;
    // Highlighted before the parent is told, so a container may take the highlight away again. The
    // widget's own callback comes last.
    setHighlighted(true);
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    }
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    _touchMovePosition = touch->getLocation();
    // Follows the finger: leaving the box removes the highlight and coming back restores it. The
    // parent is told afterwards, so a container can still clear it for this move.
    setHighlighted(hitTest(_touchMovePosition));
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    }
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    _touchEndPosition = touch->getLocation();
    // Told before the highlight is read, so a container that calls setHighlighted(false) here
    // turns the release into a cancel.
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(TouchEventType::ENDED, this, touch);
    }
    // A release outside the widget, or after a container took the
    // highlight away, is no press.
    const bool highlighted = _highlight;
    // Cleared before the callback runs, so the callback already finds the widget back in its
    // normal state.
    setHighlighted(false);
    if (highlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    setHighlighted(false);
    // Sends the same CANCELED as a release outside the box, so the callback cannot tell the two
    // apart.
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // The sender is passed on unchanged, so a container several levels up still learns which
    // widget was touched. The chain ends at the first parent that is not a widget.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (!_touchEventCallback) return;
    // The callback may set another callback, or free this widget, while it runs.
    KeepAlive keep(this);
    // Runs from a copy, because replacing the member during the call would destroy the function
    // being executed.
    const auto callback = _touchEventCallback;
    callback(this, type);
}

void Widget::pushDownEvent() { sendTouchEvent(TouchEventType::BEGAN); }

void Widget::moveEvent() { sendTouchEvent(TouchEventType::MOVED); }

void Widget::releaseUpEvent() { sendTouchEvent(TouchEventType::ENDED); }

void Widget::cancelUpEvent() { sendTouchEvent(TouchEventType::CANCELED); }

// --- focus -----------------------------------------------------------------------------

Widget* Widget::getCurrentFocusedWidget() { return s_focusedWidget; }

void Widget::setFocused(bool focus) {
    _focused = focus;
    if (!focus) return;
    // Neither clears the former holder's flag nor sends an event; requestFocus does the whole
    // move.
    s_focusedWidget = this;
    if (s_focusNavigationController) s_focusNavigationController->setFirstFocusedWidget(this);
}

void Widget::requestFocus() {
    if (this == s_focusedWidget) return;
    // With no focused widget yet `lose` is null, which dispatchFocusEvent and onFocusChange both
    // accept.
    dispatchFocusEvent(s_focusedWidget, this);
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
    // Written straight to the flag, while the new holder goes through setFocused to update the
    // class-wide pointer and the controller. Running it twice with the same pair, as
    // dispatchFocusEvent does by default, changes nothing more.
    if (widgetLostFocus) widgetLostFocus->_focused = false;
    if (widgetGetFocus) widgetGetFocus->setFocused(true);
}

void Widget::dispatchFocusEvent(Widget* lose, Widget* get) {
    // A caller may name a layout that does not hold the focus itself; the real holder is put in
    // its place before the comparison, so a move to the current holder does nothing.
    if (lose && !lose->isFocused()) lose = s_focusedWidget;
    if (get == lose) return;
    // The new holder hears first, so with the default handler s_focusedWidget is already `get`
    // when the losing widget's callback runs.
    if (get && get->onFocusChanged) get->onFocusChanged(lose, get);
    if (lose && lose->onFocusChanged) lose->onFocusChanged(lose, get);
    // Lives on the stack: listeners must not keep a pointer to it after the dispatch.
    EventFocus event(lose, get);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // Asked once: a second call of a side-effect-free callback answers the same.
    if (onNextFocusedWidget) {
        if (Widget* next = onNextFocusedWidget(direction)) {
            // The override's answer is dispatched here, so the caller only has to take the
            // returned widget.
            dispatchFocusEvent(this, next);
            return next;
        }
    }
    const bool currentIsLayout = current && current->isLayout();
    // A widget that neither holds the focus nor is given a layout as `current` has nothing to move
    // from, so the focus stays.
    if (!_focused && !currentIsLayout) return current;
    Widget* parent = getWidgetParent();
    // A layout parent searches first, as it knows the siblings. Only without one does a `current`
    // that is a layout search its own children.
    if (parent && parent->isLayout()) return parent->findNextFocusedWidget(direction, current);
    if (currentIsLayout) return current->findNextFocusedWidget(direction, current);
    return current;
}

void Widget::enableDpadNavigation(bool enable) {
    if (!enable) {
        // The controller's destructor takes its keyboard listener out of the dispatcher.
        delete s_focusNavigationController;
        s_focusNavigationController = nullptr;
        return;
    }
    if (!s_focusNavigationController) s_focusNavigationController = new FocusNavigationController();
    // Gives a new controller its starting point. With nothing focused yet, keys are ignored until
    // setFocused(true) supplies one.
    if (s_focusedWidget) s_focusNavigationController->setFirstFocusedWidget(s_focusedWidget);
    s_focusNavigationController->enableFocusNavigation(true);
}

// --- the directional-pad controller ------------------------------------------------------------

Widget::FocusNavigationController::~FocusNavigationController() { removeKeyboardEventListener(); }

void Widget::FocusNavigationController::enableFocusNavigation(bool enable) {
    // Without a change of state the listener is neither added nor removed again.
    if (_enableFocusNavigation == enable) return;
    _enableFocusNavigation = enable;
    if (enable) {
        addKeyboardEventListener();
    } else {
        removeKeyboardEventListener();
    }
}

void Widget::FocusNavigationController::addKeyboardEventListener() {
    if (_keyboardListener) return;
    // Retained here as well as by the dispatcher, so that removing it later
    // is safe even when the dispatcher dropped its listeners meanwhile.
    assignRetained(_keyboardListener, EventListenerKeyboard::create());
    // Bound to the release of a key, so holding one down does not run through several widgets.
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode keyCode, Event* event) {
        onKeypadKeyPressed(keyCode, event);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        _keyboardListener, kKeyboardEventPriority);
}

void Widget::FocusNavigationController::removeKeyboardEventListener() {
    if (!_keyboardListener) return;
    // Taken from the dispatcher before our own reference goes, as the release also clears the
    // pointer.
    Director::getInstance()->getEventDispatcher()->removeEventListener(_keyboardListener);
    BRIM_SAFE_RELEASE_NULL(_keyboardListener);
}

void Widget::FocusNavigationController::onKeypadKeyPressed(EventKeyboard::KeyCode keyCode,
                                                           Event* /*event*/) {
    if (!_enableFocusNavigation || !_firstFocusedWidget) return;
    FocusDirection direction;
    switch (keyCode) {
    case EventKeyboard::KeyCode::KEY_DPAD_LEFT:
        direction = FocusDirection::LEFT;
        break;
    case EventKeyboard::KeyCode::KEY_DPAD_RIGHT:
        direction = FocusDirection::RIGHT;
        break;
    case EventKeyboard::KeyCode::KEY_DPAD_UP:
        direction = FocusDirection::UP;
        break;
    case EventKeyboard::KeyCode::KEY_DPAD_DOWN:
        direction = FocusDirection::DOWN;
        break;
    default:
        // Other keys leave the focus alone; without this return `direction` would be read
        // uninitialised.
        return;
    }
    // The answer is the start of the next search, so repeated keys walk on from widget to widget.
    // A search that finds nothing new returns the widget it was given, and a null answer stops
    // navigation until another widget is focused.
    _firstFocusedWidget = _firstFocusedWidget->findNextFocusedWidget(direction, _firstFocusedWidget);
}

}  // namespace ui
}  // namespace brim
