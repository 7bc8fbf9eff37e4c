// "create", "registerScriptHandler" and "clone" of the seven event listener
// classes. Touch, keyboard, mouse, acceleration and custom callbacks capture
// only their listener and kind and look the Lua handler up when they fire,
// so a handler registered again takes effect in callbacks that already
// exist; the focus callback captures its handler id.

#include <memory>
#include <string>

#include "director/EventAcceleration.h"
#include "director/EventCustom.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerCustom.h"
#include "director/EventListenerFocus.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerMouse.h"
#include "director/EventListenerTouch.h"
#include "director/EventMouse.h"
#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaEventData.h"
#include "scripting/lua/manual/CoreManual.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "ui/Widget.h"

namespace brim {
namespace manual {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;

/** The registry route: the listener's handler of the kind with the event's pack. */
int forward(Ref* listener, Kind kind, void* pack) {
    // With no engine alive the result is 0, the same as a handler answering 0, so a touch-began
    // callback then reports false.
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!engine) return 0;
    // The record holds the listener as the lookup address and the pack by pointer. Both the record
    // and the caller's pack sit on the stack, so they are valid only until handleEvent returns.
    BasicScriptData record(listener, pack);
    return engine->handleEvent(kind, &record);
}

// Each of the five traits structs hands the templates below the same set of names: listener type,
// Lua class name, kinds, argument limit, create, setCallback and copySettings. kKinds both decides
// which kinds registration accepts and drives the copy loop in clone, so a kind added there also
// needs a case in setCallback; otherwise its handler would be bound with no callback to reach it.
struct TouchOneByOne {
    using Listener = EventListenerTouchOneByOne;
    static constexpr const char* kLuaName = "cc.EventListenerTouchOneByOne";
    static constexpr Kind kKinds[] = {Kind::EVENT_TOUCH_BEGAN, Kind::EVENT_TOUCH_MOVED,
                                      Kind::EVENT_TOUCH_ENDED, Kind::EVENT_TOUCH_CANCELLED};
    static constexpr int kMaxCreateArgs = 0;

    static Listener* create() { return Listener::create(); }

    // The handler id goes unused because the callback finds the current one by listener and kind.
    // The parameter is there so that the templates can call every setCallback alike, including the
    // one of Focus, which needs the id.
    static bool setCallback(Listener* listener, Kind kind, int /*handler*/) {
        // The listener is captured as a plain pointer because the lambda is stored in that same
        // listener. A counted reference here would make the listener keep itself alive.
        auto forwardTouch = [listener, kind](Touch* touch, Event* event) {
            EventTouchData pack{touch, event};
            return forward(listener, kind, &pack);
        };
        switch (kind) {
        case Kind::EVENT_TOUCH_BEGAN:
            // Began is the one touch callback here whose answer is passed on: a handler result of
            // 1 becomes true and 0 becomes false. The three others take forwardTouch directly and
            // their result goes unused.
            listener->onTouchBegan = [forwardTouch](Touch* touch, Event* event) {
                return forwardTouch(touch, event) != 0;
            };
            return true;
        case Kind::EVENT_TOUCH_MOVED: listener->onTouchMoved = forwardTouch; return true;
        case Kind::EVENT_TOUCH_ENDED: listener->onTouchEnded = forwardTouch; return true;
        case Kind::EVENT_TOUCH_CANCELLED: listener->onTouchCancelled = forwardTouch; return true;
        default: return false;
        }
    }

    // A clone starts from a newly created listener, so the swallow setting would fall back to its
    // initial value if it were not carried over here.
    static void copySettings(Listener* from, Listener* to) { to->setSwallowTouches(from->isSwallowTouches()); }
};

struct TouchAllAtOnce {
    using Listener = EventListenerTouchAllAtOnce;
    static constexpr const char* kLuaName = "cc.EventListenerTouchAllAtOnce";
    static constexpr Kind kKinds[] = {Kind::EVENT_TOUCHES_BEGAN, Kind::EVENT_TOUCHES_MOVED,
                                      Kind::EVENT_TOUCHES_ENDED, Kind::EVENT_TOUCHES_CANCELLED};
    static constexpr int kMaxCreateArgs = 0;

    static Listener* create() { return Listener::create(); }

    static bool setCallback(Listener* listener, Kind kind, int /*handler*/) {
        auto forwardTouches = [listener, kind](const std::vector<Touch*>& touches, Event* event) {
            // One pack carries the whole batch of touches, so the handler runs once per event and
            // not once per touch.
            EventTouchesData pack{touches, event};
            forward(listener, kind, &pack);
        };
        switch (kind) {
        case Kind::EVENT_TOUCHES_BEGAN: listener->onTouchesBegan = forwardTouches; return true;
        case Kind::EVENT_TOUCHES_MOVED: listener->onTouchesMoved = forwardTouches; return true;
        case Kind::EVENT_TOUCHES_ENDED: listener->onTouchesEnded = forwardTouches; return true;
        case Kind::EVENT_TOUCHES_CANCELLED: listener->onTouchesCancelled = forwardTouches; return true;
        default: return false;
        }
    }

    static void copySettings(Listener*, Listener*) {}
};

struct Keyboard {
    using Listener = EventListenerKeyboard;
    static constexpr const char* kLuaName = "cc.EventListenerKeyboard";
    static constexpr Kind kKinds[] = {Kind::EVENT_KEYBOARD_PRESSED, Kind::EVENT_KEYBOARD_RELEASED};
    static constexpr int kMaxCreateArgs = 0;

    static Listener* create() { return Listener::create(); }

    static bool setCallback(Listener* listener, Kind kind, int /*handler*/) {
        auto forwardKey = [listener, kind](EventKeyboard::KeyCode code, Event* event) {
            // The key code is cast to a plain int for the pack; the same lambda serves press and
            // release, told apart by the captured kind.
            EventKeyboardData pack{int(code), event};
            forward(listener, kind, &pack);
        };
        switch (kind) {
        case Kind::EVENT_KEYBOARD_PRESSED: listener->onKeyPressed = forwardKey; return true;
        case Kind::EVENT_KEYBOARD_RELEASED: listener->onKeyReleased = forwardKey; return true;
        default: return false;
        }
    }

    static void copySettings(Listener*, Listener*) {}
};

struct Mouse {
    using Listener = EventListenerMouse;
    static constexpr const char* kLuaName = "cc.EventListenerMouse";
    // The order in which a clone copies them.
    static constexpr Kind kKinds[] = {Kind::EVENT_MOUSE_DOWN, Kind::EVENT_MOUSE_MOVE,
                                      Kind::EVENT_MOUSE_SCROLL, Kind::EVENT_MOUSE_UP};
    // Like every listener's "create" it takes nothing; older scripts pass
    // one value, which is ignored.
    static constexpr int kMaxCreateArgs = 1;

    static Listener* create() { return Listener::create(); }

    static bool setCallback(Listener* listener, Kind kind, int /*handler*/) {
        // Mouse callbacks receive just the event, without a separate touch or key argument, so the
        // event is all the pack has to hold.
        auto forwardMouse = [listener, kind](EventMouse* event) {
            EventMouseData pack{event};
            forward(listener, kind, &pack);
        };
        switch (kind) {
        case Kind::EVENT_MOUSE_DOWN: listener->onMouseDown = forwardMouse; return true;
        case Kind::EVENT_MOUSE_UP: listener->onMouseUp = forwardMouse; return true;
        case Kind::EVENT_MOUSE_MOVE: listener->onMouseMove = forwardMouse; return true;
        case Kind::EVENT_MOUSE_SCROLL: listener->onMouseScroll = forwardMouse; return true;
        default: return false;
        }
    }

    static void copySettings(Listener*, Listener*) {}
};

struct Focus {
    using Listener = EventListenerFocus;
    static constexpr const char* kLuaName = "cc.EventListenerFocus";
    static constexpr Kind kKinds[] = {Kind::EVENT_FOCUS};
    static constexpr int kMaxCreateArgs = 0;

    static Listener* create() { return Listener::create(); }

    /** The focus callback keeps its handler id: the captured-id route. */
    static bool setCallback(Listener* listener, Kind kind, int handler) {
        // The kind is tested before the assignment, so a foreign kind leaves an existing focus
        // callback untouched.
        if (kind != Kind::EVENT_FOCUS) return false;
        // Since the id is fixed in the lambda, a new handler takes effect only by assigning a new
        // callback. Binding another id in the registry without calling setCallback would leave
        // this one calling the old id.
        listener->onFocusChanged = [handler](ui::Widget* lost, ui::Widget* gained) {
            callCapturedHandler(handler, [lost, gained](lua_State* L) {
                // The push order is the argument order in Lua: the widget that lost focus comes
                // first, the one that gained it second. The returned 2 is the number of values
                // pushed and must change with them.
                pushObjectToLua(L, "ccui.Widget", lost);
                pushObjectToLua(L, "ccui.Widget", gained);
                return 2;
            });
        };
        return true;
    }

    static void copySettings(Listener*, Listener*) {}
};

// Each traits struct gets its own instantiation and with it its own static key, looked up on the
// first call and reused afterwards. The result can be null, so callers test it before use.
template <class Traits>
typename Traits::Listener* readListener(lua_State* L) {
    static const bind::ClassKey key = bind::coreClassKey(Traits::kLuaName);
    return bind::readSelf<typename Traits::Listener>(L, key);
}

// Only a limit of 1 has its own wording; any other limit reads as "0 arguments", so a larger
// kMaxCreateArgs would need new text here.
constexpr const char* countText(int most) { return most == 1 ? "0 or 1 arguments" : "0 arguments"; }

template <class Traits>
int create(lua_State* L) {
    if (!L) return 0;
    const int count = argumentCount(L);
    // The count leaves out stack index 1, so a first argument sits at index 2. For Mouse, with a
    // limit of 1, counts 0 and 1 pass and 2 is refused; for the other traits 1 is already refused.
    if (count < 0 || count > Traits::kMaxCreateArgs) {
        return bind::refuseCount(L, Traits::kLuaName, "create", count, countText(Traits::kMaxCreateArgs));
    }
    auto* listener = Traits::create();
    // Returning no results makes the script's assignment receive nil.
    if (!listener) return 0;
    pushObjectToLua(L, Traits::kLuaName, listener);
    return 1;
}

// A linear search over at most four kinds. registerScriptHandler relies on it to keep out numbers
// from Lua that setCallback has no case for.
template <class Traits>
bool isKindOf(Kind kind) {
    for (Kind own : Traits::kKinds) {
        if (own == kind) return true;
    }
    return false;
}

/** function, kind: kinds of other classes are ignored. */
template <class Traits>
int registerScriptHandler(lua_State* L) {
    if (!L) return 0;
    ManualCall call(L, Traits::kLuaName, "registerScriptHandler");
    // The listener is at index 1, the function at 2 and the kind at 3.
    auto* self = readListener<Traits>(L);
    if (!self || argumentCount(L) != 2) return call.refuse(self, "2 arguments");
    // nil counts as 0; the number is truncated toward zero.
    const Kind kind = Kind(lua::truncateToInt32(lua_tonumber(L, 3)));
    // Checked before the id is made, so that an ignored kind leaks no id.
    if (!call.check(isKindOf<Traits>(kind), 3, "a handler kind of this listener")) return call.refuseArgument();
    // The function becomes an id first, the registry then binds that id to listener and kind, and
    // the callback comes last. Registering the same kind again replaces the callback with an
    // equivalent one, which finds the new id through the registry.
    const int handler = makeHandler(L, 2);
    ScriptHandlerMgr::getInstance()->registerScriptHandler(self, handler, kind);
    // The result can be ignored because isKindOf has already accepted the kind.
    Traits::setCallback(self, kind, handler);
    return 0;
}

// Focus has a single kind, so its script method takes only the function and cannot share the
// template, which expects a kind at index 3.
int registerFocusHandler(lua_State* L) {
    if (!L) return 0;
    auto* self = readListener<Focus>(L);
    if (!self || argumentCount(L) != 1) {
        return refuseManualCall(L, Focus::kLuaName, "registerScriptHandler", self, "1 argument");
    }
    const int handler = makeHandler(L, 2);
    // The id is bound in the registry although the callback captures it: copyHandler is given only
    // the listener and the kind, so clone depends on this entry.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(self, handler, Kind::EVENT_FOCUS);
    Focus::setCallback(self, Kind::EVENT_FOCUS, handler);
    return 0;
}

/** A fresh listener of the class with the source's handlers under new ids;
 *  the engine's own copy is not used, since its callbacks name the source. */
template <class Traits>
int clone(lua_State* L) {
    if (!L) return 0;
    auto* self = readListener<Traits>(L);
    if (!self || argumentCount(L) != 0) return refuseManualCall(L, Traits::kLuaName, "clone", self, "0 arguments");
    auto* copy = Traits::create();
    if (!copy) return 0;
    for (Kind kind : Traits::kKinds) {
        // An id of 0 means there was nothing to copy, and that callback stays unset. A touch
        // listener with only began and ended handlers thus yields a clone with just those two
        // callbacks. For Focus the new id must be passed on, since its callback captures it.
        if (const int handler = copyHandler(self, copy, kind)) Traits::setCallback(copy, kind, handler);
    }
    Traits::copySettings(self, copy);
    pushObjectToLua(L, Traits::kLuaName, copy);
    return 1;
}

// The registration function is a parameter because Focus brings its own, while create and clone
// are instantiated from the traits. The null pair ends the method list.
template <class Traits>
void extendListener(lua_State* L, lua_CFunction registerHandler) {
    const luaL_Reg methods[] = {
        {"create", create<Traits>},
        {"registerScriptHandler", registerHandler},
        {"clone", clone<Traits>},
        {nullptr, nullptr},
    };
    extendClass(L, Traits::kLuaName, methods);
}

/** function: the listener's only callback forwards to the handler of kind 36. */
int createAccelerationListener(lua_State* L) {
    if (!L) return 0;
    if (argumentCount(L) != 1) {
        return bind::refuseCount(L, "cc.EventListenerAcceleration", "create", argumentCount(L), "1 argument");
    }
    // The callback names the listener it lives in, which exists only once made.
    auto self = std::make_shared<EventListenerAcceleration*>(nullptr);
    // The lambda copies the shared pointer, not the address inside it, so the assignment after
    // create reaches the stored callback too. Capturing the listener itself would freeze the null
    // it holds at this point.
    auto* listener = EventListenerAcceleration::create([self](Acceleration* sample, Event* event) {
        EventAccelerationData pack{sample, event};
        forward(*self, Kind::EVENT_ACC, &pack);
    });
    *self = listener;
    // The binding is filed under the listener's address, so it is made only if there is a
    // listener.
    if (listener) bindHandler(L, 2, listener, Kind::EVENT_ACC);
    pushObjectToLua(L, "cc.EventListenerAcceleration", listener);
    return 1;
}

/** event name, function: a name that is neither string nor number listens for "". */
int createCustomListener(lua_State* L) {
    if (!L) return 0;
    if (argumentCount(L) != 2) {
        return bind::refuseCount(L, "cc.EventListenerCustom", "create", argumentCount(L), "2 arguments");
    }
    const std::string name = lua::textAt(L, 2);
    auto self = std::make_shared<EventListenerCustom*>(nullptr);
    auto* listener = EventListenerCustom::create(name, [self](EventCustom* event) {
        // The custom event itself serves as the pack, with no wrapping struct as in the other
        // callbacks.
        forward(*self, Kind::EVENT_CUSTOM, event);
    });
    *self = listener;
    // The function is at index 3 here because the event name takes index 2.
    if (listener) bindHandler(L, 3, listener, Kind::EVENT_CUSTOM);
    pushObjectToLua(L, "cc.EventListenerCustom", listener);
    return 1;
}

}  // namespace

// The first five classes get create, registerScriptHandler and clone. Acceleration and custom
// listeners get only create, which already takes their handler.
void extendEventListeners(lua_State* L) {
    extendListener<TouchOneByOne>(L, registerScriptHandler<TouchOneByOne>);
    extendListener<TouchAllAtOnce>(L, registerScriptHandler<TouchAllAtOnce>);
    extendListener<Keyboard>(L, registerScriptHandler<Keyboard>);
    extendListener<Mouse>(L, registerScriptHandler<Mouse>);
    extendListener<Focus>(L, registerFocusHandler);
    const luaL_Reg acceleration[] = {{"create", createAccelerationListener}, {nullptr, nullptr}};
    extendClass(L, "cc.EventListenerAcceleration", acceleration);
    const luaL_Reg custom[] = {{"create", createCustomListener}, {nullptr, nullptr}};
    extendClass(L, "cc.EventListenerCustom", custom);
}

}  // namespace manual
}  // namespace brim
