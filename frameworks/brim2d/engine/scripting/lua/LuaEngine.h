#pragma once

#include <vector>

#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace brim {

class Acceleration;
class CallFunc;
class Layer;
class MenuItem;
class __NotificationCenter;

/**
 * The Lua script engine: owns the LuaStack and delivers the engine's script
 * events to the Lua handlers bound in the ScriptHandlerMgr, with the
 * argument layouts scripts rely on. Errors inside handlers stay inside the
 * protected calls, and so does an error raised while the engine pushes a
 * handler's arguments (see LuaStack::runProtected); every event without a record, object or handler returns
 * 0 and calls nothing.
 *
 * Event records carry their objects as void*: those are taken as the Ref
 * the object derives from first, which is also the address scripts bind
 * handlers to.
 */
class LuaEngine : public ScriptEngineProtocol {
public:
    /** Created and initialised on first use; stored before init runs, so
     *  code run during init already finds it. */
    static LuaEngine* getInstance();
    /** The engine if one exists; never creates it. */
    static LuaEngine* existingInstance();

    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return _stack; }

    int getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByObject(Ref* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int sendEvent(ScriptEvent* event) override;
    bool handleAssert(const char* message) override;
    /** Calls the global "__onParseConfig" with the type and the text; false
     *  when there is no such function. */
    bool parseConfig(int configType, const char* text) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction loader);
    virtual int reload(const char* moduleName);

    // Entry points of the engine's previous interface: they do nothing.
    virtual int executeNodeEvent(Node* node, int action);
    virtual int executeMenuItemEvent(MenuItem* menuItem);
    /** The notification centre's script observer for the name, called with
     *  the name; 0 without one. */
    virtual int executeNotificationEvent(__NotificationCenter* center, const char* name);
    virtual int executeCallFuncActionEvent(CallFunc* function, Ref* target = nullptr);
    /** Calls the handler with dt; 0 for handler 0. */
    virtual int executeSchedule(int handler, float dt, Node* node = nullptr);
    virtual int executeLayerTouchesEvent(Layer* layer, int eventType, const std::vector<Touch*>& touches);
    virtual int executeLayerTouchEvent(Layer* layer, int eventType, Touch* touch);
    virtual int executeLayerKeypadEvent(Layer* layer, int eventType);
    virtual int executeAccelerometerEvent(Layer* layer, Acceleration* acceleration);
    /** Calls the handler with the name and, when given, the source (as its
     *  class, "cc.Ref" when none is named). */
    virtual int executeEvent(int handler, const char* eventName, Ref* source = nullptr,
                             const char* sourceClassName = nullptr);
    /** The table-view data-source queries (kinds 27 to 29), whose results the
     *  reader takes; the call's result. */
    virtual int handleEvent(ScriptHandlerMgr::HandlerType kind, void* data, int numResults,
                            const LuaStack::ResultReader& reader);
    /** Events of the bindings' listeners, table views, updater and armatures;
     *  data is a BasicScriptData holding the bound object and the kind's record. */
    virtual int handleEvent(ScriptHandlerMgr::HandlerType kind, void* data);

protected:
    LuaEngine() = default;
    bool init();

private:
    int handleNodeEvent(void* data);
    int handleMenuClickedEvent(void* data);
    int handleCallFuncActionEvent(void* data);
    int handleScheduler(void* data);
    int handleTouchEvent(void* data);
    int handleTouchesEvent(void* data);
    int handleKeypadEvent(void* data);
    int handleAccelerometerEvent(void* data);
    int handleControlEvent(void* data);
    int handleCommonEvent(void* data);

    int handleTableViewEvent(ScriptHandlerMgr::HandlerType kind, int handler, const BasicScriptData& data);
    int handleAssetsManagerEvent(ScriptHandlerMgr::HandlerType kind, int handler, const BasicScriptData& data);
    int handleArmatureWrapper(int handler, const BasicScriptData& data);
    int handleEventAcc(int handler, const BasicScriptData& data);
    int handleEventKeyboard(int handler, const BasicScriptData& data);
    int handleEventTouch(int handler, const BasicScriptData& data);
    int handleEventTouches(int handler, const BasicScriptData& data);

    // The unprotected halves of the entry points, for work already protected.
    int dispatchEvent(const ScriptEvent& event);
    int dispatchBindingEvent(ScriptHandlerMgr::HandlerType kind, void* data);
    int queryDataSource(ScriptHandlerMgr::HandlerType kind, void* data, int numResults,
                        const LuaStack::ResultReader& reader);
    int callSchedule(int handler, float dt);
    int callEvent(int handler, const char* eventName, Ref* source, const char* sourceClassName);

    /** Calls the handler with the top numArgs values, which it pops. */
    int callHandler(int handler, int numArgs);

    LuaStack* _stack = nullptr;
};

}  // namespace brim
