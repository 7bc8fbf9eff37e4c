/*
 * Switches touch, key and accelerometer input on and off for a node and passes what arrives to a
 * script. Each enable setter compares the request with a stored flag, then makes or drops one
 * listener through fileListener and dropListener, which keep the layer's pointer and the
 * dispatcher in step. The listeners call the layer's virtual handlers, so a subclass that
 * overrides one takes that input itself. The base handlers, apart from the empty onKeyPressed,
 * wrap the input in a short-lived record for sendScriptEvent, whose result matters to onTouchBegan
 * alone.
 */
#include "2d/Layer.h"

#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/TouchHandlerBinding.h"
#include "foundation/Macros.h"
#include "foundation/ScriptSupport.h"
#include "platform/Device.h"

#include <cstdio>
#include <new>

namespace brim {

// The constructor cannot report failure, so the fallible part sits in init. A layer that fails it
// is deleted at once, and the caller gets either null or an autoreleased layer, which it must
// retain or add to a parent to keep.
Layer* Layer::create()
{
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    // Half of each dimension puts the anchor at the centre. The flag above keeps that anchor from
    // shifting where the layer is positioned.
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The node's destructor takes the listeners out of the dispatcher; the
// layer drops its own references to them.
Layer::~Layer()
{
    BRIM_SAFE_RELEASE(_touchListener);
    BRIM_SAFE_RELEASE(_keyboardListener);
    BRIM_SAFE_RELEASE(_accelerationListener);
}

// The layer holds a reference to each listener it files, so its pointers
// stay valid even when someone else removes the node's listeners.
template <typename Kind>
void Layer::fileListener(Kind* listener, Kind*& slot)
{
    // The slot is overwritten without releasing what it held, so callers must make sure it is
    // empty first. A null listener leaves the slot as it was, which lets callers pass the result
    // of a create call straight in.
    if (!listener || !_eventDispatcher) {
        return;
    }
    listener->retain();
    slot = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

template <typename Kind>
void Layer::dropListener(Kind*& slot)
{
    if (!slot) {
        return;
    }
    if (_eventDispatcher) {
        // Removal comes before the release because the layer's reference may be the last one, and
        // the dispatcher needs a live pointer to find the entry. Clearing the slot afterwards
        // makes a second drop do nothing.
        _eventDispatcher->removeEventListener(slot);
    }
    slot->release();
    slot = nullptr;
}

bool Layer::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const
{
    char text[48];
    std::snprintf(text, sizeof text, "<Layer | Tag = %d>", _tag);
    return text;
}

// Script delivery ------------------------------------------------------------

int Layer::sendScriptEvent(int eventType, void* data)
{
    // The engine is looked up on each call, so one installed or removed later is noticed. The
    // record behind data lives on the calling handler's stack and is gone once that handler
    // returns.
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    if (!engine) {
        return 0;
    }
    ScriptEvent event(static_cast<ScriptEventType>(eventType), data);
    return engine->sendEvent(&event);
}

// Touches ----------------------------------------------------------------------

EventListener* Layer::makeTouchListener()
{
    // The mode decides the listener's class, which is why setTouchMode has to replace a live
    // listener. Swallowing is set for one-by-one delivery and has no part in the all-at-once
    // branch.
    if (_touchMode == Touch::DispatchMode::ALL_AT_ONCE) {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        if (!listener) {
            return nullptr;
        }
        bindTouchHandlers(listener, this);
        return listener;
    }
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    if (!listener) {
        return nullptr;
    }
    listener->setSwallowTouches(_swallowsTouches);
    bindTouchHandlers(listener, this);
    return listener;
}

void Layer::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (enabled) {
        if (_touchListener) {
            return;
        }
        fileListener(makeTouchListener(), _touchListener);
    } else {
        dropListener(_touchListener);
    }
}

void Layer::setTouchMode(Touch::DispatchMode mode)
{
    if (mode == _touchMode) {
        return;
    }
    _touchMode = mode;
    // Turning touch off first is what makes the second call work: with the flag still true,
    // setTouchEnabled(true) would return early and the listener of the former mode would stay
    // filed.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (swallowsTouches == _swallowsTouches) {
        return;
    }
    _swallowsTouches = swallowsTouches;
    // The listener copies the swallow flag when it is made, so a live one is rebuilt in the same
    // off-and-on way. While touch is off, the new value simply waits for the next enable.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

bool Layer::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (_scriptType != kScriptTypeLua) {
        // No hit test here: without a script the layer claims every touch.
        return true;
    }
    TouchScriptData data(kTouchBegan, this, touch);
    // A non-zero answer from the script claims the touch. With no engine installed sendScriptEvent
    // gives 0, so a Lua layer then declines it.
    return sendScriptEvent(kTouchEvent, &data) != 0;
}

void Layer::onTouchMoved(Touch* touch, Event* /*event*/)
{
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kTouchMoved, this, touch);
        sendScriptEvent(kTouchEvent, &data);
    }
}

void Layer::onTouchEnded(Touch* touch, Event* /*event*/)
{
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kTouchEnded, this, touch);
        sendScriptEvent(kTouchEvent, &data);
    }
}

void Layer::onTouchCancelled(Touch* touch, Event* /*event*/)
{
    if (_scriptType == kScriptTypeLua) {
        TouchScriptData data(kTouchCancelled, this, touch);
        sendScriptEvent(kTouchEvent, &data);
    }
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* /*event*/)
{
    // The whole batch goes to the script as one event, and the answer is dropped because a batch
    // has no claim to decide.
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kTouchBegan, this, touches);
        sendScriptEvent(kTouchesEvent, &data);
    }
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* /*event*/)
{
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kTouchMoved, this, touches);
        sendScriptEvent(kTouchesEvent, &data);
    }
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* /*event*/)
{
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kTouchEnded, this, touches);
        sendScriptEvent(kTouchesEvent, &data);
    }
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* /*event*/)
{
    if (_scriptType == kScriptTypeLua) {
        TouchesScriptData data(kTouchCancelled, this, touches);
        sendScriptEvent(kTouchesEvent, &data);
    }
}

// Keyboard and accelerometer ---------------------------------------------------

void Layer::setKeyboardEnabled(bool enabled)
{
    if (enabled == _keyboardEnabled) {
        return;
    }
    _keyboardEnabled = enabled;
    // The slot is emptied whichever way the switch goes, since fileListener would otherwise
    // overwrite a held reference.
    dropListener(_keyboardListener);
    if (!enabled) {
        return;
    }
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    if (!listener) {
        return;
    }
    // The lambdas hold a bare pointer to the layer, so the listener must be out of the dispatcher
    // before the layer is gone. Calling through it reaches a subclass's override.
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* e) { onKeyPressed(key, e); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* e) { onKeyReleased(key, e); };
    fileListener(listener, _keyboardListener);
}

void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* /*event*/)
{
    // Keys reach a script on release and not on press, under whichever script type the layer has.
    if (_scriptType != kScriptTypeNone) {
        KeypadScriptData data(static_cast<int>(keyCode), this);
        sendScriptEvent(kKeypadEvent, &data);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == _accelerometerEnabled) {
        return;
    }
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    dropListener(_accelerationListener);
    if (!enabled) {
        return;
    }
    fileListener(EventListenerAcceleration::create([this](Acceleration* acc, Event* e) { onAcceleration(acc, e); }),
                 _accelerationListener);
}

void Layer::setAccelerometerInterval(double interval)
{
    // The interval is not stored. A call made while the accelerometer is off or the layer is not
    // running has no effect and must be repeated later.
    if (_accelerometerEnabled && isRunning()) {
        Device::setAccelerometerInterval(static_cast<float>(interval));
    }
}

void Layer::onAcceleration(Acceleration* acc, Event* /*event*/)
{
    if (_scriptType != kScriptTypeNone) {
        BasicScriptData data(this, acc);
        sendScriptEvent(kAccelerometerEvent, &data);
    }
}

}  // namespace brim
