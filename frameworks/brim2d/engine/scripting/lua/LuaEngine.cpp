/*
 * Brings engine events and script requests into the Lua state through one shared engine that holds
 * a LuaStack. Native events come in by sendEvent and binding events by handleEvent; both enter
 * runProtected once, and the dispatchers and handlers below them assume that protection. A handler
 * method checks its record, finds the Lua function's id in ScriptHandlerMgr or in the record,
 * pushes the arguments and passes their count to callHandler. Checks come before pushes, so that
 * an ignored event answers 0 and leaves nothing on the Lua stack. The handleEvent overload with a
 * reader serves the table view's data queries, whose results go back to native code.
 */
#include "scripting/lua/LuaEngine.h"

#include <lua.hpp>

#include "2d/Node.h"
#include "deprecated/NotificationCenter.h"
#include "director/Event.h"
#include "director/EventAcceleration.h"
#include "director/EventCustom.h"
#include "director/Touch.h"
#include "scripting/lua/LuaEventData.h"

namespace brim {

namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

// Set by getInstance and cleared by the destructor, so a later getInstance builds a fresh engine.
LuaEngine* s_engine = nullptr;

const char* const kEventWhere = "while passing an event to the scripts";

// The number of control-event bits: kinds CONTROL_TOUCH_DOWN + 0 to + 8.
constexpr int kControlEventCount = 9;
constexpr int kKeyBack = 7;
constexpr int kKeyMenu = 15;

/** Records carry objects as void*; the object is the Ref it derives from first. */
Ref* asRef(void* object) {
    return static_cast<Ref*>(object);
}

int handlerOf(void* object, HandlerType kind) {
    return ScriptHandlerMgr::getInstance()->getObjectHandler(object, kind);
}

// Adds to the enum's numeric value, so the kinds reached this way must stay consecutive in
// HandlerType.
HandlerType kindAt(HandlerType first, int offset) {
    return HandlerType(int(first) + offset);
}

// Both ends are included. The test compares numeric values, so a kind inserted between first and
// last in the enum joins the range.
bool isKindIn(HandlerType kind, HandlerType first, HandlerType last) {
    return int(kind) >= int(first) && int(kind) <= int(last);
}

// Null for an unlisted action, which makes handleNodeEvent drop the event before pushing anything.
const char* nodeActionName(int action) {
    switch (action) {
    case kNodeOnEnter: return "enter";
    case kNodeOnExit: return "exit";
    case kNodeOnEnterTransitionDidFinish: return "enterTransitionFinish";
    case kNodeOnExitTransitionDidStart: return "exitTransitionStart";
    case kNodeOnCleanup: return "cleanup";
    default: return nullptr;
    }
}

const char* touchActionName(int action) {
    switch (action) {
    case kTouchBegan: return "began";
    case kTouchMoved: return "moved";
    case kTouchEnded: return "ended";
    case kTouchCancelled: return "cancelled";
    default: return nullptr;
    }
}

}  // namespace

// --- life ------------------------------------------------------------------------------------

LuaEngine* LuaEngine::getInstance() {
    if (!s_engine) {
        // The pointer is stored before init runs because init executes scripts; a call to
        // getInstance from one of them then finds this engine instead of building a second one.
        s_engine = new LuaEngine();
        s_engine->init();
    }
    return s_engine;
}

LuaEngine* LuaEngine::existingInstance() {
    return s_engine;
}

bool LuaEngine::init() {
    _stack = LuaStack::create();
    // This reference is given back in the destructor.
    _stack->retain();
    // Games that ship none of these are the rule: a missing one is skipped
    // rather than reported as a failed require at every start.
    for (const char* script : {"DeprecatedEnum.lua", "DeprecatedClass.lua", "Deprecated.lua"}) {
        // _stack must be set by now, as executeScriptFile goes through it.
        if (_stack->findsScript(script)) executeScriptFile(script);
    }
    return true;
}

LuaEngine::~LuaEngine() {
    // The comparison keeps the destruction of some other LuaEngine from clearing the shared
    // pointer.
    if (s_engine == this) s_engine = nullptr;
    if (_stack) _stack->release();
}

// --- forwarding ------------------------------------------------------------------------------

// Each entry point that works on the state runs that work protected: the
// engine calls them from its frame loop and from object destructors, where
// no call into Lua is under way to catch an error.

void LuaEngine::removeScriptObjectByObject(Ref* object) {
    // Both records of the object go in one protected run: the one kept by the stack and the
    // handlers bound under its address. An address left behind could later match a new object
    // placed at the same spot.
    _stack->runProtected("while forgetting a dying object's script record", [&] {
        _stack->removeScriptObjectByObject(object);
        ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
        return 0;
    });
}

void LuaEngine::removeScriptHandler(int handler) {
    _stack->runProtected("while releasing a script handler", [&] {
        _stack->removeScriptHandler(handler);
        return 0;
    });
}

int LuaEngine::reallocateScriptHandler(int handler) {
    return _stack->runProtected("while copying a script handler",
                                [&] { return _stack->reallocateScriptHandler(handler); });
}

int LuaEngine::executeString(const char* codes) {
    return _stack->runProtected("while running a code string", [&] { return _stack->executeString(codes); });
}

int LuaEngine::executeScriptFile(const char* filename) {
    return _stack->runProtected("while running a script file",
                                [&] { return _stack->executeScriptFile(filename); });
}

int LuaEngine::executeGlobalFunction(const char* functionName) {
    return _stack->runProtected("while calling a global function",
                                [&] { return _stack->executeGlobalFunction(functionName); });
}

bool LuaEngine::handleAssert(const char* message) {
    // Not protected: the error it raises is meant to unwind to the call into
    // Lua under way.
    return _stack->handleAssert(message);
}

void LuaEngine::addSearchPath(const char* path) {
    _stack->runProtected("while adding a script search path", [&] {
        _stack->addSearchPath(path);
        return 0;
    });
}

void LuaEngine::addLuaLoader(lua_CFunction loader) {
    _stack->runProtected("while adding a script loader", [&] {
        _stack->addLuaLoader(loader);
        return 0;
    });
}

int LuaEngine::reload(const char* moduleName) {
    // A missing name answers 1 without touching the state.
    if (!moduleName || !*moduleName) return _stack->reload(moduleName);
    return _stack->runProtected("while reloading a module", [&] { return _stack->reload(moduleName); });
}

bool LuaEngine::parseConfig(int configType, const char* text) {
    // The script function is optional: without a global __onParseConfig the work yields 0, which
    // becomes false. Otherwise the integer result of the call decides, and any nonzero value is
    // true.
    return _stack->runProtected("while handing the configuration to the scripts", [&] {
        lua_State* L = _stack->getLuaState();
        lua_getglobal(L, "__onParseConfig");
        if (!lua_isfunction(L, -1)) {
            // The value fetched by lua_getglobal is on the stack even when it is no function, so
            // it has to be removed.
            lua_pop(L, 1);
            return 0;
        }
        // executeFunction(2) finds the function below its two arguments, so the pushes must follow
        // lua_getglobal directly, type first and text second.
        _stack->pushInt(configType);
        _stack->pushString(text);
        return _stack->executeFunction(2);
    }) != 0;
}

// --- legacy entry points --------------------------------------------------------------------

int LuaEngine::executeNodeEvent(Node*, int) { return 0; }
// These entry points ignore their arguments and answer 0. Node, menu, call-function, touch, keypad
// and accelerometer events reach the scripts through sendEvent.
int LuaEngine::executeMenuItemEvent(MenuItem*) { return 0; }
int LuaEngine::executeCallFuncActionEvent(CallFunc*, Ref*) { return 0; }
int LuaEngine::executeLayerTouchesEvent(Layer*, int, const std::vector<Touch*>&) { return 0; }
int LuaEngine::executeLayerTouchEvent(Layer*, int, Touch*) { return 0; }
int LuaEngine::executeLayerKeypadEvent(Layer*, int) { return 0; }
int LuaEngine::executeAccelerometerEvent(Layer*, Acceleration*) { return 0; }

int LuaEngine::executeNotificationEvent(__NotificationCenter* center, const char* name) {
    // The id comes from the notification center's observer of that name, not from
    // ScriptHandlerMgr. A null center or name is treated like a missing observer.
    const int handler = center && name ? center->getObserverHandlerByName(name) : 0;
    if (handler == 0) return 0;
    // The lambda pushes the arguments and returns how many there are, here the name alone.
    return _stack->callHandler(handler, [&](lua_State*) {
        _stack->pushString(name);
        return 1;
    }, "while passing a notification to the scripts");
}

int LuaEngine::executeSchedule(int handler, float dt, Node* /*node*/) {
    return _stack->runProtected(kEventWhere, [&] { return callSchedule(handler, dt); });
}

// Kept apart from executeSchedule so that handleScheduler, already running inside sendEvent's
// protected run, can share it without entering another.
int LuaEngine::callSchedule(int handler, float dt) {
    if (handler == 0) return 0;
    _stack->pushFloat(dt);
    return callHandler(handler, 1);
}

int LuaEngine::executeEvent(int handler, const char* eventName, Ref* source, const char* sourceClassName) {
    return _stack->runProtected(kEventWhere, [&] { return callEvent(handler, eventName, source, sourceClassName); });
}

// Shared by executeEvent and handleCommonEvent; both call it from within a protected run.
int LuaEngine::callEvent(int handler, const char* eventName, Ref* source, const char* sourceClassName) {
    _stack->pushString(eventName);
    int numArgs = 1;
    if (source) {
        // A null or empty class name falls back to "cc.Ref". Without a source the script function
        // gets the event name as its only argument.
        _stack->pushObject(source, sourceClassName && *sourceClassName ? sourceClassName : "cc.Ref");
        ++numArgs;
    }
    return callHandler(handler, numArgs);
}

// numArgs must equal the number of values pushed just before. A wrong count would leave arguments
// behind or take in values that belong to someone else.
int LuaEngine::callHandler(int handler, int numArgs) {
    return _stack->executeFunctionByHandler(handler, numArgs);
}

// --- script events ----------------------------------------------------------------------------

int LuaEngine::sendEvent(ScriptEvent* event) {
    if (!event) return 0;
    return _stack->runProtected(kEventWhere, [&] { return dispatchEvent(*event); });
}

// Picks the method by event type; each one casts data to its own record type, so type and data
// must match. An unlisted type answers 0.
int LuaEngine::dispatchEvent(const ScriptEvent& event) {
    switch (event.type) {
    case kNodeEvent: return handleNodeEvent(event.data);
    case kMenuClickedEvent: return handleMenuClickedEvent(event.data);
    case kCallFuncEvent: return handleCallFuncActionEvent(event.data);
    case kScheduleEvent: return handleScheduler(event.data);
    case kTouchEvent: return handleTouchEvent(event.data);
    case kTouchesEvent: return handleTouchesEvent(event.data);
    case kKeypadEvent: return handleKeypadEvent(event.data);
    case kAccelerometerEvent: return handleAccelerometerEvent(event.data);
    case kControlEvent: return handleControlEvent(event.data);
    case kCommonEvent: return handleCommonEvent(event.data);
    default: return 0;
    }
}

int LuaEngine::handleNodeEvent(void* data) {
    auto* record = static_cast<BasicScriptData*>(data);
    if (!record || !record->nativeObject || !record->value) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::NODE);
    // value points to an int holding the action. It is translated before the handler test, so one
    // check covers both a missing handler and an unknown action.
    const char* action = nodeActionName(*static_cast<int*>(record->value));
    if (!handler || !action) return 0;
    _stack->pushString(action);
    return callHandler(handler, 1);
}

int LuaEngine::handleMenuClickedEvent(void* data) {
    auto* record = static_cast<BasicScriptData*>(data);
    if (!record || !record->nativeObject) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::MENU_CLICKED);
    if (!handler) return 0;
    // Menu items are nodes.
    auto* item = static_cast<Node*>(asRef(record->nativeObject));
    _stack->pushInt(item->getTag());
    _stack->pushObject(item, "cc.MenuItem");
    return callHandler(handler, 2);
}

int LuaEngine::handleCallFuncActionEvent(void* data) {
    auto* record = static_cast<BasicScriptData*>(data);
    if (!record || !record->nativeObject) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::CALLFUNC);
    if (!handler) return 0;
    // The target is optional: the script function is called with the node when there is one and
    // with no arguments otherwise.
    int numArgs = 0;
    if (record->value) {
        _stack->pushObject(asRef(record->value), "cc.Node");
        ++numArgs;
    }
    return callHandler(handler, numArgs);
}

int LuaEngine::handleScheduler(void* data) {
    auto* record = static_cast<SchedulerScriptData*>(data);
    if (!record) return 0;
    // The record carries the handler id itself, so no lookup by object takes place; an id of 0 is
    // filtered out in callSchedule.
    return callSchedule(record->handler, record->elapse);
}

int LuaEngine::handleTouchEvent(void* data) {
    auto* record = static_cast<TouchScriptData*>(data);
    if (!record || !record->nativeObject) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::TOUCHES);
    const char* action = touchActionName(record->actionType);
    if (!handler || !action || !record->touch) return 0;
    // Read only after the checks above, since the touch may be null. The script function receives
    // the action name, x and y.
    const Vec2 location = record->touch->getLocation();
    _stack->pushString(action);
    _stack->pushFloat(location.x);
    _stack->pushFloat(location.y);
    return callHandler(handler, 3);
}

int LuaEngine::handleTouchesEvent(void* data) {
    auto* record = static_cast<TouchesScriptData*>(data);
    if (!record || !record->nativeObject || record->touches.empty()) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::TOUCHES);
    const char* action = touchActionName(record->actionType);
    if (!handler || !action) return 0;

    lua_State* L = _stack->getLuaState();
    _stack->pushString(action);
    // The touches go into one flat table with three entries each. Touches at (10, 20) with id 0
    // and (30, 40) with id 1 give {10, 20, 0, 30, 40, 1}.
    lua_newtable(L);
    int index = 1;
    for (Touch* touch : record->touches) {
        // index does not move for a null touch, so the triples stay contiguous.
        if (!touch) continue;
        const Vec2 location = touch->getLocation();
        lua_pushnumber(L, location.x);
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, location.y);
        lua_rawseti(L, -2, index++);
        lua_pushinteger(L, touch->getId());
        lua_rawseti(L, -2, index++);
    }
    // All touches were null. The action name and the empty table are already pushed, so both are
    // popped before the event is dropped.
    if (index == 1) {
        lua_pop(L, 2);
        return 0;
    }
    return callHandler(handler, 2);
}

int LuaEngine::handleKeypadEvent(void* data) {
    auto* record = static_cast<KeypadScriptData*>(data);
    if (!record || !record->nativeObject) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::KEYPAD);
    // Just these two key codes have a script name; any other leaves key null and the event is
    // ignored.
    const char* key = record->actionType == kKeyBack   ? "backClicked"
                      : record->actionType == kKeyMenu ? "menuClicked"
                                                       : nullptr;
    if (!handler || !key) return 0;
    _stack->pushString(key);
    return callHandler(handler, 1);
}

int LuaEngine::handleAccelerometerEvent(void* data) {
    auto* record = static_cast<BasicScriptData*>(data);
    if (!record || !record->nativeObject) return 0;
    const int handler = handlerOf(record->nativeObject, HandlerType::ACCELEROMETER);
    const auto* acceleration = static_cast<const Acceleration*>(record->value);
    if (!handler || !acceleration) return 0;
    // The layer's handler has always seen single-precision values.
    _stack->pushFloat(float(acceleration->x));
    _stack->pushFloat(float(acceleration->y));
    _stack->pushFloat(float(acceleration->z));
    _stack->pushFloat(float(acceleration->timestamp));
    return callHandler(handler, 4);
}

int LuaEngine::handleControlEvent(void* data) {
    auto* record = static_cast<BasicScriptData*>(data);
    if (!record || !record->nativeObject || !record->value) return 0;
    const int mask = *static_cast<int*>(record->value);
    int result = 0;
    // Each set bit selects its own handler kind. A mask of 5 has bits 0 and 2 set, so the handlers
    // for CONTROL_TOUCH_DOWN + 0 and + 2 are called in that order, and both receive the whole mask
    // 5. The answer is that of the last handler called; bits without a handler leave it unchanged.
    for (int bit = 0; bit < kControlEventCount; ++bit) {
        if (!(mask & (1 << bit))) continue;
        const int handler = handlerOf(record->nativeObject, kindAt(HandlerType::CONTROL_TOUCH_DOWN, bit));
        if (!handler) continue;
        // Pushed anew in every round because each call takes its own arguments.
        _stack->pushObject(asRef(record->nativeObject), "cc.Ref");
        _stack->pushInt(mask);
        result = callHandler(handler, 2);
    }
    return result;
}

int LuaEngine::handleCommonEvent(void* data) {
    auto* record = static_cast<CommonScriptEventData*>(data);
    // Like the scheduler record, this one brings its handler id along, and 0 means there is
    // nothing to call.
    if (!record || record->handler == 0) return 0;
    return callEvent(record->handler, record->eventName, record->eventSource, record->eventSourceClassName);
}

// --- binding events --------------------------------------------------------------------------

int LuaEngine::handleEvent(HandlerType kind, void* data) {
    return _stack->runProtected(kEventWhere, [&] { return dispatchBindingEvent(kind, data); });
}

int LuaEngine::dispatchBindingEvent(HandlerType kind, void* data) {
    auto* record = static_cast<BasicScriptData*>(data);
    // The value is required for every kind, even for those whose handlers never read it, such as a
    // scroll or an assets manager success. Senders must therefore supply a non-null value, and the
    // methods called below rely on it without testing again.
    if (!record || !record->nativeObject || !record->value) return 0;
    const int handler = handlerOf(record->nativeObject, kind);
    if (!handler) return 0;

    // The ranges follow the order of HandlerType. Kinds outside all of them go to the switch, and
    // those it does not list answer 0.
    if (isKindIn(kind, HandlerType::SCROLLVIEW_SCROLL, HandlerType::TABLECELL_WILL_RECYCLE)) {
        return handleTableViewEvent(kind, handler, *record);
    }
    if (isKindIn(kind, HandlerType::ASSETSMANAGER_PROGRESS, HandlerType::ASSETSMANAGER_ERROR)) {
        return handleAssetsManagerEvent(kind, handler, *record);
    }
    if (isKindIn(kind, HandlerType::EVENT_TOUCH_BEGAN, HandlerType::EVENT_TOUCH_CANCELLED)) {
        return handleEventTouch(handler, *record);
    }
    if (isKindIn(kind, HandlerType::EVENT_TOUCHES_BEGAN, HandlerType::EVENT_TOUCHES_CANCELLED)) {
        return handleEventTouches(handler, *record);
    }
    if (isKindIn(kind, HandlerType::EVENT_MOUSE_DOWN, HandlerType::EVENT_MOUSE_SCROLL)) {
        _stack->pushObject(static_cast<EventMouseData*>(record->value)->event, "cc.Event");
        return callHandler(handler, 1);
    }
    switch (kind) {
    case HandlerType::ARMATURE_EVENT: return handleArmatureWrapper(handler, *record);
    case HandlerType::EVENT_ACC: return handleEventAcc(handler, *record);
    case HandlerType::EVENT_CUSTOM:
        _stack->pushObject(static_cast<EventCustom*>(record->value), "cc.EventCustom");
        return callHandler(handler, 1);
    case HandlerType::EVENT_KEYBOARD_PRESSED:
    case HandlerType::EVENT_KEYBOARD_RELEASED: return handleEventKeyboard(handler, *record);
    default: return 0;
    }
}

int LuaEngine::handleTableViewEvent(HandlerType kind, int handler, const BasicScriptData& data) {
    Ref* tableView = asRef(data.nativeObject);
    // Scrolling and zooming concern the view as a whole, so they pass no cell. The remaining kinds
    // in the range wrap a cell pointer in TableViewEventData.
    if (kind == HandlerType::SCROLLVIEW_SCROLL || kind == HandlerType::SCROLLVIEW_ZOOM) {
        _stack->pushObject(tableView, "cc.TableView");
        return callHandler(handler, 1);
    }
    void* cell = static_cast<TableViewEventData*>(data.value)->value;
    // Tested before the view is pushed, so nothing has to be removed again.
    if (!cell) return 0;
    _stack->pushObject(tableView, "cc.TableView");
    _stack->pushObject(asRef(cell), "cc.TableViewCell");
    return callHandler(handler, 2);
}

int LuaEngine::handleAssetsManagerEvent(HandlerType kind, int handler, const BasicScriptData& data) {
    // Success has no detail to report; the other kinds pass the integer stored in the record.
    if (kind == HandlerType::ASSETSMANAGER_SUCCESS) return callHandler(handler, 0);
    _stack->pushInt(static_cast<AssetsManagerEventData*>(data.value)->value);
    return callHandler(handler, 1);
}

int LuaEngine::handleArmatureWrapper(int handler, const BasicScriptData& data) {
    using EventType = ArmatureWrapperEventData::ArmatureWrapperEventType;
    auto* wrapper = static_cast<ArmatureWrapperEventData*>(data.value);
    if (!wrapper->eventData) return 0;
    lua_State* L = _stack->getLuaState();
    int numArgs = 0;
    // eventType tells what eventData points to: a movement record, a frame record or a plain
    // float. The two must agree, since the casts check nothing.
    switch (wrapper->eventType) {
    case EventType::MOVEMENT_EVENT: {
        auto* movement = static_cast<ArmatureMovementEventData*>(wrapper->eventData);
        _stack->pushObject(movement->objTarget, "ccs.Armature");
        _stack->pushInt(movement->movementType);
        // Pushed with its length, so the text is not cut at a zero byte.
        lua_pushlstring(L, movement->movementID.data(), movement->movementID.size());
        numArgs = 3;
        break;
    }
    case EventType::FRAME_EVENT: {
        auto* frame = static_cast<ArmatureFrameEventData*>(wrapper->eventData);
        _stack->pushObject(frame->objTarget, "ccs.Bone");
        lua_pushlstring(L, frame->frameEventName.data(), frame->frameEventName.size());
        _stack->pushInt(frame->originFrameIndex);
        _stack->pushInt(frame->currentFrameIndex);
        numArgs = 4;
        break;
    }
    case EventType::FILE_ASYNC:
        _stack->pushFloat(*static_cast<float*>(wrapper->eventData));
        numArgs = 1;
        break;
    // Nothing has been pushed at this point, so an unlisted type can return directly.
    default: return 0;
    }
    // Armature callbacks have no use for a result.
    callHandler(handler, numArgs);
    return 0;
}

int LuaEngine::handleEventAcc(int handler, const BasicScriptData& data) {
    auto* record = static_cast<EventAccelerationData*>(data.value);
    const Acceleration* acceleration = record->acc;
    if (!acceleration) return 0;
    lua_State* L = _stack->getLuaState();
    _stack->pushObject(record->event, "cc.Event");
    // Unlike handleAccelerometerEvent, this pushes the components without narrowing them to float
    // first. With the event in front, the script function gets five arguments.
    lua_pushnumber(L, acceleration->x);
    lua_pushnumber(L, acceleration->y);
    lua_pushnumber(L, acceleration->z);
    lua_pushnumber(L, acceleration->timestamp);
    return callHandler(handler, 5);
}

int LuaEngine::handleEventKeyboard(int handler, const BasicScriptData& data) {
    auto* record = static_cast<EventKeyboardData*>(data.value);
    // The key code comes first and the event second, whereas the acceleration handler puts the
    // event first; scripts depend on this order.
    _stack->pushInt(record->keyCode);
    _stack->pushObject(record->event, "cc.Event");
    return callHandler(handler, 2);
}

int LuaEngine::handleEventTouch(int handler, const BasicScriptData& data) {
    auto* record = static_cast<EventTouchData*>(data.value);
    // Both objects are required, so a script function never sees nil in place of the touch or the
    // event.
    if (!record->event || !record->touch) return 0;
    _stack->pushObject(record->touch, "cc.Touch");
    _stack->pushObject(record->event, "cc.Event");
    return callHandler(handler, 2);
}

int LuaEngine::handleEventTouches(int handler, const BasicScriptData& data) {
    auto* record = static_cast<EventTouchesData*>(data.value);
    if (!record->event || record->touches.empty()) return 0;
    lua_State* L = _stack->getLuaState();
    // Holds the touch objects themselves, one entry per touch, not the flat coordinates that
    // handleTouchesEvent builds.
    lua_newtable(L);
    int index = 1;
    for (Touch* touch : record->touches) {
        if (!touch) continue;
        _stack->pushObject(touch, "cc.Touch");
        // The touch is on top and the table just below it at -2. lua_rawseti pops the touch, so
        // the table is on top again for the next round.
        lua_rawseti(L, -2, index++);
    }
    // Only null touches were found. The event has not been pushed yet, so the table is the single
    // value to remove.
    if (index == 1) {
        lua_pop(L, 1);
        return 0;
    }
    _stack->pushObject(record->event, "cc.Event");
    return callHandler(handler, 2);
}

int LuaEngine::handleEvent(HandlerType kind, void* data, int numResults, const LuaStack::ResultReader& reader) {
    // The reader is handed down into the protected run, so an error raised while it reads the
    // results is covered too.
    return _stack->runProtected(kEventWhere, [&] { return queryDataSource(kind, data, numResults, reader); });
}

int LuaEngine::queryDataSource(HandlerType kind, void* data, int numResults, const LuaStack::ResultReader& reader) {
    // Accepts just the table view's query kinds; any other kind answers 0 without the reader being
    // called.
    if (!isKindIn(kind, HandlerType::TABLECELL_SIZE_FOR_INDEX, HandlerType::TABLEVIEW_NUMS_OF_CELLS)) return 0;
    auto* record = static_cast<BasicScriptData*>(data);
    if (!record || !record->nativeObject || !record->value || numResults <= 0) return 0;
    const int handler = handlerOf(record->nativeObject, kind);
    if (!handler) return 0;

    std::ptrdiff_t* index = nullptr;
    // A question about one cell needs its index, which the record holds by pointer; a null pointer
    // ends the query. The question for the number of cells has no index, so there the view is the
    // only argument.
    if (kind != HandlerType::TABLEVIEW_NUMS_OF_CELLS) {
        index = static_cast<std::ptrdiff_t*>(static_cast<TableViewEventData*>(record->value)->value);
        if (!index) return 0;
    }
    _stack->pushObject(asRef(record->nativeObject), "cc.TableView");
    int numArgs = 1;
    if (index) {
        // Passed on unchanged as a Lua number: the script sees index 0 as 0, with no shift to
        // Lua's counting from 1.
        lua_pushnumber(_stack->getLuaState(), lua_Number(*index));
        ++numArgs;
    }
    // Asks for numResults values and leaves reading them to the reader, while the other handlers
    // use only the integer answer of the call.
    return _stack->executeFunction(handler, numArgs, numResults, reader);
}

}  // namespace brim
