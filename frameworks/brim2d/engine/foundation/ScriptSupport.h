#pragma once

#include <vector>

#include "foundation/Ref.h"

namespace brim {

class Node;
class Touch;
class TimerScriptHandler;

/** What kind of script engine is installed; Node, Component and Ref test for it. */
enum ScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
    /** An engine that wants to hear of every object's death and every node and component event. */
    kScriptTypeJavascript = 2,
};

/** Script event kinds; the numbers are what script engines switch on. */
enum ScriptEventType {
    kNodeEvent = 0,
    kMenuClickedEvent = 1,
    kCallFuncEvent = 2,
    kScheduleEvent = 3,
    kTouchEvent = 4,
    kTouchesEvent = 5,
    kKeypadEvent = 6,
    kAccelerometerEvent = 7,
    kControlEvent = 8,
    kCommonEvent = 9,
    kComponentEvent = 10,
};

/** Actions of a node event (kind 0). */
enum {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

/** Actions of a component event (kind 10). */
enum {
    kComponentOnEnter = 0,
    kComponentOnExit = 1,
    kComponentOnUpdate = 2,
};

/** Actions of touch events (kinds 4 and 5). */
enum {
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchEnded = 2,
    kTouchCancelled = 3,
};

// Event records live on the sender's stack for the duration of the call.

/** The object an event is about and a pointer to the kind's argument. */
struct BasicScriptData {
    void* nativeObject;
    void* value;

    explicit BasicScriptData(void* object, void* argument = nullptr)
        : nativeObject(object), value(argument) {}
};

struct SchedulerScriptData {
    int handler;
    float elapse;
    /** May be null. */
    void* node;

    SchedulerScriptData(int handlerId, float elapsed, void* target = nullptr)
        : handler(handlerId), elapse(elapsed), node(target) {}
};

struct TouchScriptData {
    int actionType;
    void* nativeObject;
    Touch* touch;

    TouchScriptData(int action, void* object, Touch* t)
        : actionType(action), nativeObject(object), touch(t) {}
};

struct TouchesScriptData {
    int actionType;
    void* nativeObject;
    const std::vector<Touch*>& touches;

    TouchesScriptData(int action, void* object, const std::vector<Touch*>& list)
        : actionType(action), nativeObject(object), touches(list) {}
};

struct KeypadScriptData {
    /** The key code. */
    int actionType;
    void* nativeObject;

    KeypadScriptData(int keyCode, void* object) : actionType(keyCode), nativeObject(object) {}
};

struct CommonScriptEventData {
    static constexpr int kNameSize = 64;

    int handler;
    /** Always null-terminated; longer names are cut. */
    char eventName[kNameSize];
    /** May be null. */
    Ref* eventSource;
    /** Empty (all zero) when not given. */
    char eventSourceClassName[kNameSize];

    CommonScriptEventData(int handlerId, const char* name, Ref* source = nullptr,
                          const char* sourceClassName = nullptr);
};

struct ScriptEvent {
    ScriptEventType type;
    void* data;

    ScriptEvent(ScriptEventType eventType, void* eventData) : type(eventType), data(eventData) {}
};

/** The engine's only view of a script engine. */
class ScriptEngineProtocol {
public:
    ScriptEngineProtocol() = default;
    virtual ~ScriptEngineProtocol() = default;
    ScriptEngineProtocol(const ScriptEngineProtocol&) = delete;
    ScriptEngineProtocol& operator=(const ScriptEngineProtocol&) = delete;

    /** One of ScriptType; the base is none. */
    virtual int getScriptType() { return kScriptTypeNone; }
    /** Forget everything the script side keeps about the object; called as it dies. */
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    /** Free the script function behind the handler id. */
    virtual void removeScriptHandler(int /*handler*/) {}
    virtual int reallocateScriptHandler(int /*handler*/) { return 0; }
    /** Results are 0 on success. */
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
    virtual int sendEvent(ScriptEvent* event) = 0;
    virtual bool handleAssert(const char* message) = 0;
    virtual void setCalledFromScript(bool /*called*/) {}
    virtual bool isCalledFromScript() { return false; }
    virtual bool parseConfig(int configType, const char* text) = 0;
};

/** Holds and owns the one installed script engine. */
class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    /** Deletes the engine and the manager. */
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    /**
     * The installed engine, or null; never creates the manager. For code
     * that may run after shutdown, such as destructors of objects that
     * outlive the manager.
     */
    static ScriptEngineProtocol* getInstalledScriptEngine();
    /** Deletes the engine installed before unless it is the same one; null just removes it. */
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    // These helpers assume an engine is installed: callers reach them only
    // when their script type says so.

    /**
     * Sends a node event unless the engine says the call came from a script;
     * in that case the flag is cleared and nothing is sent. True when the
     * engine handled the event.
     */
    static bool sendNodeEvent(Node* node, int action);
    /** Like sendNodeEvent, but leaves the called-from-script flag as it is. */
    static bool sendNodeEventExtended(Node* node, int action);
    /** Sends the node event unconditionally; the engine's result. */
    static int sendNodeEventToLua(Node* node, int action);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    ScriptEngineManager(const ScriptEngineManager&) = delete;
    ScriptEngineManager& operator=(const ScriptEngineManager&) = delete;

    ScriptEngineProtocol* _scriptEngine = nullptr;
};

/** True when an engine is installed and its handleAssert says so. */
bool handleScriptAssert(const char* message);

/**
 * Owns a script handler id: the script function is freed when the entry
 * dies. Each entry gets a process-wide unique id, starting at 1.
 */
class ScriptHandlerEntry : public Ref {
public:
    static ScriptHandlerEntry* create(int handler);
    ~ScriptHandlerEntry() override;

    int getHandler() const { return _handler; }
    int getEntryId() const { return _entryId; }

protected:
    explicit ScriptHandlerEntry(int handler);

    int _handler;
    int _entryId;
};

/**
 * A script function the scheduler calls through a timer. The scheduler reads
 * the timer, the paused flag and the entry id, and marks the entry when a
 * script unschedules it.
 *
 * The timer's type belongs to the scheduler, above this library: init and
 * the release of the timer go through hooks the scheduler installs
 * (setTimerHooks) before it makes its first entry.
 */
class SchedulerScriptHandlerEntry : public ScriptHandlerEntry {
public:
    /** Makes a timer for the handler and interval, with one reference owned by the caller. */
    using TimerFactory = TimerScriptHandler* (*)(int handler, float interval);
    /** Drops the entry's reference to its timer. */
    using TimerRelease = void (*)(TimerScriptHandler* timer);

    static void setTimerHooks(TimerFactory factory, TimerRelease release);

    /** Null when no timer could be made. */
    static SchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~SchedulerScriptHandlerEntry() override;

    /** Makes the timer; false when no timer factory is installed. */
    bool init(float interval, bool paused);

    TimerScriptHandler* getTimer() const { return _timer; }
    bool isPaused() const { return _paused; }
    void markedForDeletion() { _markedForDeletion = true; }
    bool isMarkedForDeletion() const { return _markedForDeletion; }

protected:
    explicit SchedulerScriptHandlerEntry(int handler);

    TimerScriptHandler* _timer = nullptr;
    bool _paused = false;
    bool _markedForDeletion = false;
};

/** A touch handler's settings; kept for scripts that still name it. */
class TouchScriptHandlerEntry : public ScriptHandlerEntry {
public:
    static TouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority,
                                           bool swallowsTouches);
    bool init(bool isMultiTouches, int priority, bool swallowsTouches);

    bool isMultiTouches() const { return _isMultiTouches; }
    int getPriority() const { return _priority; }
    bool getSwallowsTouches() const { return _swallowsTouches; }

protected:
    explicit TouchScriptHandlerEntry(int handler);

    bool _isMultiTouches = false;
    int _priority = 0;
    bool _swallowsTouches = false;
};

}  // namespace brim
