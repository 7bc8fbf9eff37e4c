// The older script interface of "cc.Layer" (one touch, keypad and
// accelerometer function per layer, switched on and off by flags), built on
// event listeners that hand their input to the script engine; the node-event
// and per-frame update handlers of "cc.Node"; the tap handler of
// "cc.MenuItem"; and the script schedule entries of "cc.Scheduler".

#include <string>

#include "2d/Layer.h"
#include "2d/MenuItem.h"
#include "2d/Node.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedDictionary.h"
#include "director/EventAcceleration.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerTouch.h"
#include "director/Scheduler.h"
#include "foundation/ScriptSupport.h"
#include "platform/Device.h"
#include "scripting/lua/generated/ClassTables.h"
#include "scripting/lua/manual/CoreManual.h"
#include "scripting/lua/manual/ManualSupport.h"

// getPosition's FFI entry (see HotMethod): the two numbers go into the
// caller's buffer; 0 for a released object.
extern "C" int brim_hot_cc_Node_getPosition(void* userdata, double* out) {
    auto* node = brim::bind::hotSelf<brim::Node>(userdata);
    // A 0 leaves the buffer untouched and sends the Lua wrapper in kNodeHotMethods to
    // nodeGetPosition, which logs the refusal.
    if (!node) return 0;
    const brim::Vec2& position = node->getPosition();
    out[0] = position.x;
    out[1] = position.y;
    return 1;
}

namespace brim {
namespace manual {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;

// --- the layer's input settings ---------------------------------------------------------------

// Keys of the settings dictionary a layer holds as its user object.
constexpr const char* kTouchEnabled = "touchEnabled";
// An integer: 0 means all touches at once, any other number one touch at a time. A mode never
// stored reads as 0.
constexpr const char* kTouchMode = "touchMode";
// Kept as an integer 0 or 1, unlike the enabled flags, so it has to be read with storedInteger;
// storedFlag would find no boolean in it.
constexpr const char* kSwallowTouches = "swallowTouches";
constexpr const char* kPriority = "priority";
// The two touch listener keys hold the listener objects themselves, so that a later call can find
// the one to take off the dispatcher.
constexpr const char* kAllAtOnceListener = "touchListenerAllAtOnce";
constexpr const char* kOneByOneListener = "touchListenerOneByOne";
constexpr const char* kAccelerometerEnabled = "accelerometerEnabled";
constexpr const char* kAccelerometerListener = "accListener";
constexpr const char* kKeyboardEnabled = "keyboardEnabled";
constexpr const char* kKeyboardListener = "keyboardListener";

/** The settings the layer has: null when it has none, or when a script gave it
 *  a user object of its own, which is never taken for the settings. */
__Dictionary* existingSettings(Layer* layer) {
    return dynamic_cast<__Dictionary*>(layer->getUserObject());
}

/** The settings, made when the layer has no user object; null (with the
 *  folded refusal line) when its user object is something else, which is
 *  left alone. */
__Dictionary* settingsToChange(lua_State* L, Layer* layer, const char* method) {
    Ref* userObject = layer->getUserObject();
    // Only calls that change something come here. Getters and unregister calls use
    // existingSettings, so they never give a layer settings it did not have.
    if (!userObject) {
        auto* settings = __Dictionary::create();
        layer->setUserObject(settings);
        return settings;
    }
    auto* settings = dynamic_cast<__Dictionary*>(userObject);
    if (!settings) {
        bind::refuseCall(L, "cc.Layer", method, "the layer's user object is not its input settings");
    }
    return settings;
}

int storedInteger(const __Dictionary* settings, const char* key) {
    // A missing key and a value of another type both read as 0, which makes 0 the default of every
    // integer setting: all touches at once, scene order, no swallowing.
    const auto* value = dynamic_cast<const __Integer*>(settings->objectForKey(key));
    return value ? value->getValue() : 0;
}

/** The stored flag, or null when it was never stored. */
const __Bool* storedFlag(const __Dictionary* settings, const char* key) {
    // Null has to be taken as off, as touchIsOn and layerIsEnabled do.
    return dynamic_cast<const __Bool*>(settings->objectForKey(key));
}

EventListener* storedListener(const __Dictionary* settings, const char* key) {
    return dynamic_cast<EventListener*>(settings->objectForKey(key));
}

// Takes the listener off the dispatcher only; its entry in the settings stays until the caller
// removes or overwrites it. A null listener, as storedListener gives for an empty key, is ignored.
void removeFromDispatcher(Layer* layer, EventListener* listener) {
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (dispatcher && listener) dispatcher->removeEventListener(listener);
}

/** A fixed priority when it is not 0, else the layer's place in the scene. */
void addToDispatcher(Layer* layer, EventListener* listener, int priority) {
    EventDispatcher* dispatcher = layer->getEventDispatcher();
    if (!dispatcher) return;
    // With priority -1 the listener gets the fixed priority -1 and is not tied to the layer's
    // place in the scene. As 0 selects scene order, a fixed priority of 0 cannot be asked for.
    if (priority != 0) {
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    } else {
        dispatcher->addEventListenerWithSceneGraphPriority(listener, layer);
    }
}

// The script-event route: the listeners capture only the layer, and the
// script engine finds the layer's handler.
int sendScriptEvent(ScriptEventType type, void* data) {
    // Without a script engine the answer is 0, which a starting touch takes as not wanted.
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) return 0;
    ScriptEvent event(type, data);
    return engine->sendEvent(&event);
}

// The data object lives on this stack frame, for the length of the send. The returned answer
// matters for kBegan only; the other actions drop it.
int sendLayerTouchEvent(Layer* layer, int action, Touch* touch) {
    TouchScriptData data(action, static_cast<Ref*>(layer), touch);
    return sendScriptEvent(kTouchEvent, &data);
}

// One event carries the whole group of touches. The engine's answer is dropped, because these
// callbacks return nothing.
void sendLayerTouchesEvent(Layer* layer, int action, const std::vector<Touch*>& touches) {
    TouchesScriptData data(action, static_cast<Ref*>(layer), touches);
    sendScriptEvent(kTouchesEvent, &data);
}

// Action codes of the layer's touch events.
enum TouchAction { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3 };

// Only the script's answer to a starting touch is used: any non-zero number becomes true. The
// callbacks hold a plain pointer to the layer, so the listener must not be called once the layer
// is gone.
EventListener* makeOneByOneListener(Layer* layer, bool swallow) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [layer](Touch* touch, Event*) { return sendLayerTouchEvent(layer, kBegan, touch) != 0; };
    listener->onTouchMoved = [layer](Touch* touch, Event*) { sendLayerTouchEvent(layer, kMoved, touch); };
    listener->onTouchEnded = [layer](Touch* touch, Event*) { sendLayerTouchEvent(layer, kEnded, touch); };
    listener->onTouchCancelled = [layer](Touch* touch, Event*) { sendLayerTouchEvent(layer, kCancelled, touch); };
    return listener;
}

EventListener* makeAllAtOnceListener(Layer* layer) {
    auto* listener = EventListenerTouchAllAtOnce::create();
    // Builds one callback for each action. The inner function copies the layer pointer and the
    // action code, so it stays valid after this function has returned.
    auto sender = [layer](int action) {
        return [layer, action](const std::vector<Touch*>& touches, Event*) {
            sendLayerTouchesEvent(layer, action, touches);
        };
    };
    listener->onTouchesBegan = sender(kBegan);
    listener->onTouchesMoved = sender(kMoved);
    listener->onTouchesEnded = sender(kEnded);
    listener->onTouchesCancelled = sender(kCancelled);
    return listener;
}

/** Drops the layer's touch listener and, when enabled, makes the one its
 *  settings ask for: only one is ever active. */
void rebuildLayerTouchListeners(Layer* layer, __Dictionary* settings, bool enabled) {
    // Stored before anything else, so that isTouchEnabled answers rightly on the path that returns
    // early for a disabled layer as well.
    settings->setObject(__Bool::create(enabled), kTouchEnabled);
    // Both keys are looked up, because the mode may have changed since the listener was made. The
    // listeners leave the dispatcher before their entries are removed, while the settings still
    // hold them.
    EventListener* allAtOnce = storedListener(settings, kAllAtOnceListener);
    EventListener* oneByOne = storedListener(settings, kOneByOneListener);
    if (layer->getEventDispatcher() && (allAtOnce || oneByOne)) {
        removeFromDispatcher(layer, allAtOnce);
        removeFromDispatcher(layer, oneByOne);
        settings->removeObjectForKey(kAllAtOnceListener);
        settings->removeObjectForKey(kOneByOneListener);
    }
    if (!enabled) return;
    // The new listener is built from the stored settings alone, so a caller must store a changed
    // value before it calls. With mode 1, swallow 1 and priority 0, for example, the layer gets a
    // swallowing one-by-one listener in scene order.
    const int priority = storedInteger(settings, kPriority);
    if (storedInteger(settings, kTouchMode) != 0) {
        EventListener* listener = makeOneByOneListener(layer, storedInteger(settings, kSwallowTouches) != 0);
        addToDispatcher(layer, listener, priority);
        settings->setObject(listener, kOneByOneListener);
    } else {
        // The swallow setting plays no part in this mode. It stays stored and counts again when
        // the mode becomes non-zero.
        EventListener* listener = makeAllAtOnceListener(layer);
        addToDispatcher(layer, listener, priority);
        settings->setObject(listener, kAllAtOnceListener);
    }
}

// A flag that was never stored counts as off, so changing a setting never starts touch input by
// itself.
bool touchIsOn(const __Dictionary* settings) {
    const __Bool* enabled = storedFlag(settings, kTouchEnabled);
    return enabled && enabled->getValue();
}

/** Stores an integer setting when it changes; a running touch listener is
 *  remade to follow it. */
void changeTouchSetting(Layer* layer, __Dictionary* settings, const char* key, int value) {
    // An equal value leaves the running listener in place. A missing setting reads as 0, so
    // storing 0 on a fresh layer writes nothing, and it still reads as 0 afterwards.
    if (storedInteger(settings, key) == value) return;
    // Must come before the rebuild, which reads the new value back from the settings. The listener
    // is replaced, not adjusted, since the mode decides its class and the priority is given when
    // it is added.
    settings->setObject(__Integer::create(value), key);
    if (touchIsOn(settings)) {
        rebuildLayerTouchListeners(layer, settings, false);
        rebuildLayerTouchListeners(layer, settings, true);
    }
}

// Null stands for a missing state as well as for a self that is no usable layer; callers answer
// both with a refusal.
Layer* readLayer(lua_State* L) {
    return L ? bind::readSelf<Layer>(L, BRIM_MANUAL_CLASS_KEY("cc.Layer")) : nullptr;
}

/** function [, multiple touches = false [, priority = 0 [, swallow = true]]] */
int layerRegisterScriptTouchHandler(lua_State* L) {
    ManualCall call(L, "cc.Layer", "registerScriptTouchHandler");
    Layer* layer = readLayer(L);
    // A null layer forces the count to 0, so the one range test below catches it too. The refusal
    // then tells a bad self from a bad count.
    const int argc = layer ? argumentCount(L) : 0;
    if (argc < 1 || argc > 4) return call.refuse(layer, "1 to 4 arguments");
    bool multipleTouches = false;
    int priority = 0;
    bool swallow = true;
    // Argument n sits at stack index n + 1, as self is at 1. The argc tests stop the reads at the
    // last argument given: with two arguments, indexes 2 and 3 are read, while priority stays 0
    // and swallow stays true. Every argument is checked before the layer is changed.
    if (!call.check(lua_isfunction(L, 2) || lua_isnil(L, 2), 2, "a function or nil") ||
        (argc >= 2 && !call.read(3, &multipleTouches, "a boolean")) ||
        (argc >= 3 && !call.read(4, &priority, "a number")) || (argc >= 4 && !call.read(5, &swallow, "a boolean"))) {
        return call.refuseArgument();
    }
    // Comes before the binding, so a layer whose user object is something else gets neither the
    // settings nor the handler.
    __Dictionary* settings = settingsToChange(L, layer, "registerScriptTouchHandler");
    if (!settings) return 0;
    // The argument is turned round: true for multiple touches stores mode 0. A call with only a
    // function therefore stores mode 1, priority 0 and swallow 1. None of this switches touch on;
    // a listener exists only after setTouchEnabled(true), and if one is running, each changed
    // value remakes it.
    changeTouchSetting(layer, settings, kTouchMode, multipleTouches ? 0 : 1);
    changeTouchSetting(layer, settings, kPriority, priority);
    changeTouchSetting(layer, settings, kSwallowTouches, swallow ? 1 : 0);
    bindHandler(L, 2, layer, Kind::TOUCHES);
    return 0;
}

int layerUnregisterScriptTouchHandler(lua_State* L) {
    Layer* layer = readLayer(L);
    if (!layer || argumentCount(L) != 0) {
        return refuseManualCall(L, "cc.Layer", "unregisterScriptTouchHandler", layer, "0 arguments");
    }
    // A layer without settings has no listener to take off. Its handler is still unregistered
    // below, since a function can be bound without touch ever having been enabled.
    if (__Dictionary* settings = existingSettings(layer)) {
        removeFromDispatcher(layer, storedListener(settings, kAllAtOnceListener));
        removeFromDispatcher(layer, storedListener(settings, kOneByOneListener));
    }
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer, Kind::TOUCHES);
    return 0;
}

// Serves the keypad and the accelerometer. It only binds the function; the listener that produces
// the events comes from setKeyboardEnabled or setAccelerometerEnabled. The two calls can come in
// either order, because the handler is looked up when an event is sent. kMethod points to the name
// used in refusal lines.
template <Kind kKind, const char* const* kMethod>
int layerRegisterHandler(lua_State* L) {
    Layer* layer = readLayer(L);
    if (!layer || argumentCount(L) != 1) return refuseManualCall(L, "cc.Layer", *kMethod, layer, "1 argument");
    if (!isHandlerArgument(L, 2, "cc.Layer", *kMethod)) return 0;
    bindHandler(L, 2, layer, kKind);
    return 0;
}

// The counterpart of layerRegisterHandler. It also takes the listener stored under kListenerKey
// off the dispatcher, so the input stops at its source and not just at the missing function.
template <Kind kKind, const char* const* kListenerKey, const char* const* kMethod>
int layerUnregisterHandler(lua_State* L) {
    Layer* layer = readLayer(L);
    if (!layer || argumentCount(L) != 0) return refuseManualCall(L, "cc.Layer", *kMethod, layer, "0 arguments");
    if (__Dictionary* settings = existingSettings(layer)) {
        removeFromDispatcher(layer, storedListener(settings, *kListenerKey));
    }
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(layer, kKind);
    return 0;
}

/** Reads the one argument of a layer setter; null (with the refusal's line)
 *  when the call is wrong. */
template <class T>
Layer* readLayerSetter(lua_State* L, T* value, const char* method, const char* form) {
    ManualCall call(L, "cc.Layer", method);
    Layer* layer = readLayer(L);
    // The count is checked before the read, so index 2 is known to hold the one argument. Both
    // failures log their line here, and the caller only has to return.
    if (!layer || argumentCount(L) != 1) {
        call.refuse(layer, "1 argument");
        return nullptr;
    }
    if (!call.read(2, value, form)) {
        call.refuseArgument();
        return nullptr;
    }
    return layer;
}

int layerSetTouchEnabled(lua_State* L) {
    bool enabled = false;
    Layer* layer = readLayerSetter(L, &enabled, "setTouchEnabled", "a boolean");
    __Dictionary* settings = layer ? settingsToChange(L, layer, "setTouchEnabled") : nullptr;
    // Goes straight to the rebuild, with no test for an unchanged flag. Calling it twice with true
    // still leaves one listener, as the rebuild drops the old one first.
    if (settings) rebuildLayerTouchListeners(layer, settings, enabled);
    return 0;
}

int layerSetTouchMode(lua_State* L) {
    int mode = 0;
    Layer* layer = readLayerSetter(L, &mode, "setTouchMode", "a number");
    __Dictionary* settings = layer ? settingsToChange(L, layer, "setTouchMode") : nullptr;
    // The number is stored as given: after setTouchMode(2), getTouchMode answers 2, and the layer
    // takes touches one by one as it would with 1.
    if (settings) changeTouchSetting(layer, settings, kTouchMode, mode);
    return 0;
}

int layerSetSwallowsTouches(lua_State* L) {
    bool swallow = false;
    Layer* layer = readLayerSetter(L, &swallow, "setSwallowsTouches", "a boolean");
    __Dictionary* settings = layer ? settingsToChange(L, layer, "setSwallowsTouches") : nullptr;
    // Turned into 1 or 0 because the setting is kept as an integer. With touch on, a change
    // remakes the listener.
    if (settings) changeTouchSetting(layer, settings, kSwallowTouches, swallow ? 1 : 0);
    return 0;
}

/** The settings a getter reads: none (no result at all) before the layer has any. */
const __Dictionary* readLayerGetter(lua_State* L, const char* method) {
    // Null comes back both for a wrong call and for a layer without settings, but only the wrong
    // call logs a line. The getters return no results in either case.
    Layer* layer = readLayer(L);
    if (!layer || argumentCount(L) != 0) {
        refuseManualCall(L, "cc.Layer", method, layer, "0 arguments");
        return nullptr;
    }
    return existingSettings(layer);
}

// Without settings the script gets no result at all; with settings but no stored flag it gets
// false. One template serves the touch, keyboard and accelerometer flags.
template <const char* const* kKey, const char* const* kMethod>
int layerIsEnabled(lua_State* L) {
    const __Dictionary* settings = readLayerGetter(L, *kMethod);
    if (!settings) return 0;
    const __Bool* flag = storedFlag(settings, *kKey);
    lua_pushboolean(L, flag && flag->getValue());
    return 1;
}

int layerGetTouchMode(lua_State* L) {
    const __Dictionary* settings = readLayerGetter(L, "getTouchMode");
    if (!settings) return 0;
    // Gives 0 when other settings exist but a mode was never stored, which matches the mode
    // rebuildLayerTouchListeners would use.
    lua_pushnumber(L, storedInteger(settings, kTouchMode));
    return 1;
}

int layerIsSwallowsTouches(lua_State* L) {
    const __Dictionary* settings = readLayerGetter(L, "isSwallowsTouches");
    if (!settings) return 0;
    lua_pushboolean(L, storedInteger(settings, kSwallowTouches) != 0);
    return 1;
}

/** Stores the flag and drops the old listener; returns the settings when a
 *  new listener is wanted. */
__Dictionary* switchLayerInput(lua_State* L, Layer* layer, bool enabled, const char* flagKey, const char* listenerKey,
                               const char* method) {
    __Dictionary* settings = settingsToChange(L, layer, method);
    if (!settings) return nullptr;
    // The flag is stored and the old listener taken off whichever way the switch goes, so enabling
    // twice leaves a single listener on the dispatcher.
    settings->setObject(__Bool::create(enabled), flagKey);
    removeFromDispatcher(layer, storedListener(settings, listenerKey));
    // Null means either that the call was refused or that the input is now off. In both cases the
    // caller has no listener to make.
    return enabled ? settings : nullptr;
}

int layerSetKeyboardEnabled(lua_State* L) {
    bool enabled = false;
    Layer* layer = readLayerSetter(L, &enabled, "setKeyboardEnabled", "a boolean");
    if (!layer) return 0;
    __Dictionary* settings = switchLayerInput(L, layer, enabled, kKeyboardEnabled, kKeyboardListener, "setKeyboardEnabled");
    if (!settings) return 0;
    auto* listener = EventListenerKeyboard::create();
    // Only a released key means something to the layer's keypad handler.
    listener->onKeyPressed = [](EventKeyboard::KeyCode, Event*) {};
    // The key code travels as a plain integer together with the layer, by which the engine finds
    // the keypad function.
    listener->onKeyReleased = [layer](EventKeyboard::KeyCode code, Event*) {
        KeypadScriptData data(int(code), static_cast<Ref*>(layer));
        sendScriptEvent(kKeypadEvent, &data);
    };
    // The 0 puts the listener in scene order. The stored priority setting applies to touches only.
    addToDispatcher(layer, listener, 0);
    // Replaces the entry of the earlier listener, so that the next switch or unregister call finds
    // the one now in use.
    settings->setObject(listener, kKeyboardListener);
    return 0;
}

int layerSetAccelerometerEnabled(lua_State* L) {
    bool enabled = false;
    Layer* layer = readLayerSetter(L, &enabled, "setAccelerometerEnabled", "a boolean");
    if (!layer) return 0;
    __Dictionary* settings =
        switchLayerInput(L, layer, enabled, kAccelerometerEnabled, kAccelerometerListener, "setAccelerometerEnabled");
    // Tests the layer's settings again because the pointer above is null for a plain switch-off
    // too. The device has to be told in that case as well, and is left alone only when the call
    // was refused.
    if (existingSettings(layer)) Device::setAccelerometerEnabled(enabled);
    if (!settings) return 0;
    auto* listener = EventListenerAcceleration::create([layer](Acceleration* sample, Event*) {
        BasicScriptData data(static_cast<Ref*>(layer), sample);
        sendScriptEvent(kAccelerometerEvent, &data);
    });
    addToDispatcher(layer, listener, 0);
    settings->setObject(listener, kAccelerometerListener);
    return 0;
}

int layerSetAccelerometerInterval(lua_State* L) {
    double interval = 0;
    // The interval goes straight to the device and is not kept with the layer, so this call
    // neither makes settings nor minds a user object of another kind. The number is read as a
    // double and narrowed to a float.
    if (readLayerSetter(L, &interval, "setAccelerometerInterval", "a number")) {
        Device::setAccelerometerInterval(float(interval));
    }
    return 0;
}

// Template arguments need names with linkage.
extern const char* const kKeyboardListenerKey;
extern const char* const kAccelerometerListenerKey;
extern const char* const kTouchEnabledKey;
extern const char* const kKeyboardEnabledKey;
extern const char* const kAccelerometerEnabledKey;
// These hold the same strings as the settings keys above, in a form whose address can be a
// template argument. A key that changes there follows here by itself.
const char* const kKeyboardListenerKey = kKeyboardListener;
const char* const kAccelerometerListenerKey = kAccelerometerListener;
const char* const kTouchEnabledKey = kTouchEnabled;
const char* const kKeyboardEnabledKey = kKeyboardEnabled;
const char* const kAccelerometerEnabledKey = kAccelerometerEnabled;
extern const char* const kRegisterKeypad;
extern const char* const kUnregisterKeypad;
extern const char* const kRegisterAccelerate;
extern const char* const kUnregisterAccelerate;
extern const char* const kIsTouchEnabled;
extern const char* const kIsKeyboardEnabled;
extern const char* const kIsAccelerometerEnabled;
// Each name is used twice, in the method table and in the refusal lines of its template, so one
// constant keeps the two the same.
const char* const kRegisterKeypad = "registerScriptKeypadHandler";
const char* const kUnregisterKeypad = "unregisterScriptKeypadHandler";
const char* const kRegisterAccelerate = "registerScriptAccelerateHandler";
const char* const kUnregisterAccelerate = "unregisterScriptAccelerateHandler";
const char* const kIsTouchEnabled = "isTouchEnabled";
const char* const kIsKeyboardEnabled = "isKeyboardEnabled";
const char* const kIsAccelerometerEnabled = "isAccelerometerEnabled";

// The null entry at the end is what stops the loop in extendClass; a new method has to go before
// it. An entry replaces a method of the same name already in the class table.
const luaL_Reg kLayerMethods[] = {
    {"registerScriptTouchHandler", layerRegisterScriptTouchHandler},
    {"unregisterScriptTouchHandler", layerUnregisterScriptTouchHandler},
    {kRegisterKeypad, layerRegisterHandler<Kind::KEYPAD, &kRegisterKeypad>},
    {kUnregisterKeypad, layerUnregisterHandler<Kind::KEYPAD, &kKeyboardListenerKey, &kUnregisterKeypad>},
    {kRegisterAccelerate, layerRegisterHandler<Kind::ACCELEROMETER, &kRegisterAccelerate>},
    {kUnregisterAccelerate,
     layerUnregisterHandler<Kind::ACCELEROMETER, &kAccelerometerListenerKey, &kUnregisterAccelerate>},
    {"setTouchEnabled", layerSetTouchEnabled},
    {kIsTouchEnabled, layerIsEnabled<&kTouchEnabledKey, &kIsTouchEnabled>},
    {"setTouchMode", layerSetTouchMode},
    {"getTouchMode", layerGetTouchMode},
    {"setSwallowsTouches", layerSetSwallowsTouches},
    {"isSwallowsTouches", layerIsSwallowsTouches},
    {"setKeyboardEnabled", layerSetKeyboardEnabled},
    {kIsKeyboardEnabled, layerIsEnabled<&kKeyboardEnabledKey, &kIsKeyboardEnabled>},
    {"setAccelerometerEnabled", layerSetAccelerometerEnabled},
    {kIsAccelerometerEnabled, layerIsEnabled<&kAccelerometerEnabledKey, &kIsAccelerometerEnabled>},
    {"setAccelerometerInterval", layerSetAccelerometerInterval},
    {nullptr, nullptr},
};

// --- nodes ------------------------------------------------------------------------------------

Node* readNode(lua_State* L) {
    return L ? bind::readSelf<Node>(L, BRIM_MANUAL_CLASS_KEY("cc.Node")) : nullptr;
}

int nodeRegisterScriptHandler(lua_State* L) {
    Node* node = readNode(L);
    if (!node || argumentCount(L) != 1) return refuseManualCall(L, "cc.Node", "registerScriptHandler", node, "1 argument");
    // Nil passes this check. It makes the id 0, so binding nil leaves the node without a function
    // to call.
    if (!isHandlerArgument(L, 2, "cc.Node", "registerScriptHandler")) return 0;
    bindHandler(L, 2, node, Kind::NODE);
    return 0;
}

int nodeUnregisterScriptHandler(lua_State* L) {
    Node* node = readNode(L);
    if (!node || argumentCount(L) != 0) {
        return refuseManualCall(L, "cc.Node", "unregisterScriptHandler", node, "0 arguments");
    }
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(node, Kind::NODE);
    return 0;
}

/** function, priority */
int nodeScheduleUpdateWithPriorityLua(lua_State* L) {
    Node* node = readNode(L);
    if (!node || argumentCount(L) != 2) {
        return refuseManualCall(L, "cc.Node", "scheduleUpdateWithPriorityLua", node, "2 arguments");
    }
    int priority = 0;
    bind::Refusal refusal;
    // Nil is refused here, unlike in the register calls: it would make the id 0, and the node
    // would be scheduled with no function behind it.
    if (!refusal.check(lua_isfunction(L, 2), 2, "a function") ||
        !refusal.check(bind::readArg(L, 3, &priority), 3, "a number")) {
        return bind::refuseArgument(L, "cc.Node", "scheduleUpdateWithPriorityLua", refusal);
    }
    // The id is made only after both arguments have passed, so a refused call leaves no function
    // held in the registry. From here on the id is in the node's hands.
    node->scheduleUpdateWithPriorityLua(makeHandler(L, 2), priority);
    return 0;
}

int nodeUnscheduleUpdate(lua_State* L) {
    Node* node = readNode(L);
    if (!node || argumentCount(L) != 0) return refuseManualCall(L, "cc.Node", "unscheduleUpdate", node, "0 arguments");
    node->unscheduleUpdate();
    return 0;
}

/** Two numbers, not a table; up to two arguments are accepted and ignored. */
int nodeGetPosition(lua_State* L) {
    Node* node = readNode(L);
    if (!node || argumentCount(L) > 2) return refuseManualCall(L, "cc.Node", "getPosition", node, "0, 1 or 2 arguments");
    const Vec2& position = node->getPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

/** A table or two numbers, for the point and size setters. */
template <class T>
bool readPair(lua_State* L, T* out) {
    // One argument is read as a whole value of type T. Two are read as numbers, so
    // setAnchorPoint(0.5, 1) gives T(0.5, 1). Any other count fails, and in the two-number form
    // out is written only when both reads have passed.
    const int argc = argumentCount(L);
    if (argc == 1) return bind::readArg(L, 2, out);
    float first = 0, second = 0;
    if (argc != 2 || !bind::readArg(L, 2, &first) || !bind::readArg(L, 3, &second)) return false;
    *out = T(first, second);
    return true;
}

int nodeSetAnchorPoint(lua_State* L) {
    Node* node = readNode(L);
    Vec2 point;
    // A wrong count and a wrong type both end here with the same line, which is why its text
    // spells out the two accepted forms. The node is not touched.
    if (!node || !readPair(L, &point)) {
        return refuseManualCall(L, "cc.Node", "setAnchorPoint", node, "1 argument {x, y} or 2 numbers");
    }
    node->setAnchorPoint(point);
    return 0;
}

int nodeSetContentSize(lua_State* L) {
    Node* node = readNode(L);
    Size size;
    // A Size is read by the same readPair, so width and height may come as one table or as two
    // numbers.
    if (!node || !readPair(L, &size)) {
        return refuseManualCall(L, "cc.Node", "setContentSize", node, "1 argument {width, height} or 2 numbers");
    }
    node->setContentSize(size);
    return 0;
}

/** name (nil for ""), function: called per match until it answers true. */
int nodeEnumerateChildren(lua_State* L) {
    ManualCall call(L, "cc.Node", "enumerateChildren");
    Node* node = readNode(L);
    if (!node || argumentCount(L) != 2) return call.refuse(node, "2 arguments");
    std::string name;
    // The nil test comes first, so nil is never handed to the string reader and the name stays
    // empty.
    if (!call.check(lua_isnil(L, 2) || bind::readArg(L, 2, &name), 2, "a string or nil") ||
        !call.check(lua_isfunction(L, 3), 3, "a function")) {
        return call.refuseArgument();
    }
    // One id serves the whole walk and is released right after it. The callback therefore must not
    // be kept or called once enumerateChildren has returned.
    const int handler = makeHandler(L, 3);
    node->enumerateChildren(name, [handler](Node* child) {
        // True ends the walk: without a Lua state no further child could be handed to the
        // function.
        if (!handlerState()) return true;
        // The child is pushed onto the state given to the writer and not onto L, because the
        // calling script may be running in a coroutine. A non-zero first result ends the walk; 0
        // moves on to the next match.
        return callCapturedHandler(handler, [child](lua_State* state) {
                   pushObjectToLua(state, "cc.Node", child);
                   return 1;
               }) != 0;
    });
    releaseHandler(handler);
    return 0;
}

// The getPosition listed here is the plain version. It is also the fallback of the FFI version in
// kNodeHotMethods, so the two must give the same results.
const luaL_Reg kNodeMethods[] = {
    {"registerScriptHandler", nodeRegisterScriptHandler},
    {"unregisterScriptHandler", nodeUnregisterScriptHandler},
    {"scheduleUpdateWithPriorityLua", nodeScheduleUpdateWithPriorityLua},
    {"unscheduleUpdate", nodeUnscheduleUpdate},
    {"getPosition", nodeGetPosition},
    {"setAnchorPoint", nodeSetAnchorPoint},
    {"setContentSize", nodeSetContentSize},
    {"enumerateChildren", nodeEnumerateChildren},
    {nullptr, nullptr},
};

// --- menu items and the scheduler -------------------------------------------------------------

MenuItem* readMenuItem(lua_State* L) {
    return L ? bind::readSelf<MenuItem>(L, BRIM_MANUAL_CLASS_KEY("cc.MenuItem")) : nullptr;
}

int menuItemRegisterScriptTapHandler(lua_State* L) {
    MenuItem* item = readMenuItem(L);
    if (!item || argumentCount(L) != 1) {
        return refuseManualCall(L, "cc.MenuItem", "registerScriptTapHandler", item, "1 argument");
    }
    if (!isHandlerArgument(L, 2, "cc.MenuItem", "registerScriptTapHandler")) return 0;
    // The function is bound to the item itself, so each menu item has its own. Nil is accepted and
    // makes the id 0, which leaves the item with none.
    bindHandler(L, 2, item, Kind::MENU_CLICKED);
    return 0;
}

int menuItemUnregisterScriptTapHandler(lua_State* L) {
    MenuItem* item = readMenuItem(L);
    if (!item || argumentCount(L) != 0) {
        return refuseManualCall(L, "cc.MenuItem", "unregisterScriptTapHandler", item, "0 arguments");
    }
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(item, Kind::MENU_CLICKED);
    return 0;
}

const luaL_Reg kMenuItemMethods[] = {
    {"registerScriptTapHandler", menuItemRegisterScriptTapHandler},
    {"unregisterScriptTapHandler", menuItemUnregisterScriptTapHandler},
    {nullptr, nullptr},
};

Scheduler* readScheduler(lua_State* L) {
    return L ? bind::readSelf<Scheduler>(L, BRIM_MANUAL_CLASS_KEY("cc.Scheduler")) : nullptr;
}

/** function, interval, paused: the new entry's id. */
int schedulerScheduleScriptFunc(lua_State* L) {
    Scheduler* scheduler = readScheduler(L);
    if (!scheduler || argumentCount(L) != 3) {
        return refuseManualCall(L, "cc.Scheduler", "scheduleScriptFunc", scheduler, "3 arguments");
    }
    float interval = 0;
    bool paused = false;
    bind::Refusal refusal;
    // The checks run in argument order and stop at the first failure, so the refusal names the
    // leftmost wrong argument. Nil is no function here either.
    if (!refusal.check(lua_isfunction(L, 2), 2, "a function") ||
        !refusal.check(bind::readArg(L, 3, &interval), 3, "a number") ||
        !refusal.check(bind::readArg(L, 4, &paused), 4, "a boolean")) {
        return bind::refuseArgument(L, "cc.Scheduler", "scheduleScriptFunc", refusal);
    }
    // Two ids are in play: the handler id goes into the scheduler, and the entry id comes back to
    // the script. Only the entry id is of use to unscheduleScriptEntry. The cast to unsigned
    // follows the function check, made so that the 0 of a non-function cannot get here.
    const unsigned int entry = scheduler->scheduleScriptFunc(unsigned(makeHandler(L, 2)), interval, paused);
    lua_pushnumber(L, entry);
    return 1;
}

int schedulerUnscheduleScriptEntry(lua_State* L) {
    ManualCall call(L, "cc.Scheduler", "unscheduleScriptEntry");
    Scheduler* scheduler = readScheduler(L);
    if (!scheduler || argumentCount(L) != 1) return call.refuse(scheduler, "1 argument");
    unsigned int entry = 0;
    // Expects the number that scheduleScriptFunc returned, read back into the same unsigned type.
    if (!call.read(2, &entry, "a number")) return call.refuseArgument();
    scheduler->unscheduleScriptEntry(entry);
    return 0;
}

// On LuaJIT getPosition calls its entry through the FFI for a live object of
// the class with at most two (ignored) arguments, reading the two numbers
// from a buffer of its own; anything else goes to nodeGetPosition.
const bind::HotMethod kNodeHotMethods[] = {
    {"getPosition", nodeGetPosition,
     "local ffi = require(\"ffi\")\n"
     "local type, getmetatable, select = type, getmetatable, select\n"
     "local entry = ffi.cast(\"int (*)(void*, double*)\", ...)\n"
     "local out = ffi.new(\"double[2]\")\n"
     "return function(fallback, classes)\n"
     "  return function(self, ...)\n"
     "    if type(self) == \"userdata\" and classes[getmetatable(self)] and select(\"#\", ...) <= 2\n"
     "        and entry(self, out) ~= 0 then\n"
     "      return out[0], out[1]\n"
     "    end\n"
     "    return fallback(self, ...)\n"
     "  end\n"
     "end\n",
     {reinterpret_cast<bind::HotEntry>(&brim_hot_cc_Node_getPosition)}},
    {nullptr, nullptr, nullptr, {}},
};

const luaL_Reg kSchedulerMethods[] = {
    {"scheduleScriptFunc", schedulerScheduleScriptFunc},
    {"unscheduleScriptEntry", schedulerUnscheduleScriptEntry},
    {nullptr, nullptr},
};

}  // namespace

// Has to run after the four classes have been registered: extendClass passes over a missing class
// without a word, and its methods would then be absent.
void extendNodeClasses(lua_State* L) {
    extendClass(L, "cc.Layer", kLayerMethods);
    extendClass(L, "cc.Node", kNodeMethods);
    // Filed under the id of the class key, apart from the class table, which already holds the
    // plain getPosition from the line above.
    bind::rememberHotMethods(BRIM_MANUAL_CLASS_KEY("cc.Node").id, kNodeHotMethods);
    extendClass(L, "cc.MenuItem", kMenuItemMethods);
    extendClass(L, "cc.Scheduler", kSchedulerMethods);
}

}  // namespace manual
}  // namespace brim
