#pragma once

#include <map>
#include <utility>
#include <vector>

#include "foundation/Ref.h"

struct lua_State;

namespace brim {

/**
 * The registry that binds Lua handler ids to engine objects, at most one per
 * object and kind. Bindings store handlers here when scripts register them,
 * the LuaEngine looks them up when an event arrives, and an object's death
 * removes them. It outlives script restarts.
 */
class ScriptHandlerMgr {
public:
    /** The kinds under which handlers are bound; the numbers are what scripts pass. */
    enum class HandlerType : int {
        NODE = 0,
        MENU_CLICKED = 1,
        CALLFUNC = 2,
        SCHEDULE = 3,  // not used
        TOUCHES = 4,
        KEYPAD = 5,
        ACCELEROMETER = 6,
        /** Control events: CONTROL_TOUCH_DOWN + the event's bit index (0 to 8). */
        CONTROL_TOUCH_DOWN = 7,
        CONTROL_VALUE_CHANGED = 15,
        WEBSOCKET_OPEN = 16,
        WEBSOCKET_MESSAGE = 17,
        WEBSOCKET_CLOSE = 18,
        WEBSOCKET_ERROR = 19,
        GL_NODE_DRAW = 20,
        SCROLLVIEW_SCROLL = 21,
        SCROLLVIEW_ZOOM = 22,
        TABLECELL_TOUCHED = 23,
        TABLECELL_HIGHLIGHT = 24,
        TABLECELL_UNHIGHLIGHT = 25,
        TABLECELL_WILL_RECYCLE = 26,
        TABLECELL_SIZE_FOR_INDEX = 27,
        TABLECELL_AT_INDEX = 28,
        TABLEVIEW_NUMS_OF_CELLS = 29,
        XMLHTTPREQUEST_READY_STATE_CHANGE = 30,
        ASSETSMANAGER_PROGRESS = 31,
        ASSETSMANAGER_SUCCESS = 32,
        ASSETSMANAGER_ERROR = 33,
        STUDIO_EVENT_LISTENER = 34,  // not used
        ARMATURE_EVENT = 35,
        EVENT_ACC = 36,
        EVENT_CUSTOM = 37,
        EVENT_KEYBOARD_PRESSED = 38,
        EVENT_KEYBOARD_RELEASED = 39,
        EVENT_TOUCH_BEGAN = 40,
        EVENT_TOUCH_MOVED = 41,
        EVENT_TOUCH_ENDED = 42,
        EVENT_TOUCH_CANCELLED = 43,
        EVENT_TOUCHES_BEGAN = 44,
        EVENT_TOUCHES_MOVED = 45,
        EVENT_TOUCHES_ENDED = 46,
        EVENT_TOUCHES_CANCELLED = 47,
        EVENT_MOUSE_DOWN = 48,
        EVENT_MOUSE_UP = 49,
        EVENT_MOUSE_MOVE = 50,
        EVENT_MOUSE_SCROLL = 51,
        EVENT_SPINE = 52,
        EVENT_PHYSICS_CONTACT_BEGIN = 53,
        EVENT_PHYSICS_CONTACT_PRESOLVE = 54,
        EVENT_PHYSICS_CONTACT_POSTSOLVE = 55,
        EVENT_PHYSICS_CONTACT_SEPERATE = 56,
        EVENT_FOCUS = 57,
        /** The first kind addCustomHandler hands out. */
        EVENT_CUSTOM_BEGAN = 10000,
        MUSIC_PLAYER_EVENT = 10001,
    };

    static ScriptHandlerMgr* getInstance();
    /** Deletes the registry; the next getInstance starts an empty one. */
    static void destroyInstance();

    virtual ~ScriptHandlerMgr() = default;

    /** Replaces (and releases) the object's handler of the kind. */
    void registerScriptHandler(void* object, int handler, HandlerType kind);
    /** Releases and forgets the object's handler of the kind. */
    void unregisterScriptHandler(void* object, HandlerType kind);
    /** Releases every handler of the object and forgets the object. */
    void removeObjectAllHandlers(void* object);
    /** 0 when the object has no handler of the kind. */
    int getObjectHandler(void* object, HandlerType kind) const;
    /**
     * Binds the handler under a new custom kind and returns it: 10000, or one
     * more than the largest custom kind the object already has, so that it
     * never takes a built-in kind nor one in use.
     */
    HandlerType addCustomHandler(void* object, int handler);

private:
    ScriptHandlerMgr() = default;

    using Handlers = std::vector<std::pair<HandlerType, int>>;
    /** Ordered by address; pairs in the order they were bound. */
    std::map<void*, Handlers> _handlers;
};

/** A script-visible engine object with a flag and an update that does nothing. */
class ScheduleHandlerDelegate : public Ref {
public:
    static ScheduleHandlerDelegate* create();

    virtual void update(float /*dt*/) {}

    bool isUpdateSchedule() const { return _isUpdateSchedule; }
    void setUpdateSchedule(bool isUpdateSchedule) { _isUpdateSchedule = isUpdateSchedule; }

private:
    ScheduleHandlerDelegate() = default;

    bool _isUpdateSchedule = false;
};

/** Declares the user types "ScheduleHandlerDelegate" and "ScriptHandlerMgr". */
void registerScriptHandlerMgrLuaTypes(lua_State* L);
/** Declares the types and registers the global class "ScriptHandlerMgr". */
void registerScriptHandlerMgrLuaClass(lua_State* L);

}  // namespace brim
