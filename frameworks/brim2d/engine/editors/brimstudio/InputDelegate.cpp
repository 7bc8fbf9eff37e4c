/*
 * Connects an object to the engine's event dispatcher through up to three listeners, for touches,
 * keys and acceleration. Switching an input on creates a listener that forwards to the object's
 * virtual handlers and registers it; switching it off unregisters the listener and clears its
 * slot. The touch mode and priority take effect when the touch listener is made and registered, so
 * changing either while touch is on replaces that listener.
 */
#include "editors/brimstudio/InputDelegate.h"

#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListener.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/TouchHandlerBinding.h"

namespace brim::brimstudio {

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// The delegate keeps a reference of its own: the dispatcher refuses some
// listeners (priority 0 among them), and a refused one must not be left to
// die under the delegate's pointer.
void registerListener(EventListener*& slot, EventListener* listener, int priority)
{
    assignRetained(slot, listener);
    dispatcher()->addEventListenerWithFixedPriority(listener, priority);
}

void removeListener(EventListener*& slot)
{
    if (!slot) return;
    // Unregistered while the slot still holds its reference, so the pointer passed is alive. The
    // cleared slot then makes a second removal do nothing.
    dispatcher()->removeEventListener(slot);
    assignRetained(slot, static_cast<EventListener*>(nullptr));
}

}  // namespace

InputDelegate::~InputDelegate()
{
    // The key and acceleration callbacks capture a raw this pointer, so a listener left registered
    // could call into a destroyed object.
    removeListener(_touchListener);
    removeListener(_keyboardListener);
    removeListener(_accelerometerListener);
}

EventListener* InputDelegate::makeTouchListener()
{
    if (_touchMode == kTouchModeOneByOne) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        bindTouchHandlers(listener, this);
        return listener;
    }
    // A mode other than one-by-one ends up here, unknown numbers included.
    auto* listener = EventListenerTouchAllAtOnce::create();
    bindTouchHandlers(listener, this);
    return listener;
}

void InputDelegate::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        removeListener(_touchListener);
        return;
    }
    registerListener(_touchListener, makeTouchListener(), _touchPriority);
}

void InputDelegate::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled) return;
    _accelerometerEnabled = enabled;
    removeListener(_accelerometerListener);
    if (!enabled) return;
    registerListener(_accelerometerListener,
                     EventListenerAcceleration::create(
                         [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); }),
                     kInputPriority);
}

void InputDelegate::setKeypadEnabled(bool enabled)
{
    if (enabled == _keypadEnabled) return;
    _keypadEnabled = enabled;
    removeListener(_keyboardListener);
    if (!enabled) return;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) { onKeyPressed(key, event); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    registerListener(_keyboardListener, listener, kInputPriority);
}

void InputDelegate::renewTouchListener()
{
    if (!_touchEnabled) return;
    // Off and on again, because setTouchEnabled ignores a call that repeats the current state: a
    // lone call with true would keep the old listener.
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void InputDelegate::setTouchMode(int mode)
{
    if (mode == _touchMode) return;
    // Stored before the renewal, since makeTouchListener reads it to choose the kind of listener.
    _touchMode = mode;
    renewTouchListener();
}

void InputDelegate::setTouchPriority(int priority)
{
    if (priority == _touchPriority) return;
    _touchPriority = priority;
    renewTouchListener();
}

}  // namespace brim::brimstudio
