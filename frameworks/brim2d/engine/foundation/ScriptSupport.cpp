/*
 * Passes engine events to the one installed script engine and ties script functions to
 * reference-counted entries. The manager owns the engine, and the static senders look it up on
 * each call, so without one they report nothing handled. Node events are packed into records on
 * the stack and go out through sendEvent. Handler entries give their function back to the engine
 * when they die, and scheduler entries also hold a timer made and dropped through two installed
 * hooks, which must be set before such an entry is created.
 */
#include "foundation/ScriptSupport.h"

#include <cstring>

namespace brim {

namespace {
ScriptEngineManager* s_scriptEngineManager = nullptr;
int s_scriptHandlerEntryCount = 0;
SchedulerScriptHandlerEntry::TimerFactory s_timerFactory = nullptr;
SchedulerScriptHandlerEntry::TimerRelease s_timerRelease = nullptr;

// A null source leaves the whole array zero. A name of 70 characters keeps its first 63, and byte
// 64 stays the terminator.
void copyName(char (&dst)[CommonScriptEventData::kNameSize], const char* src) {
    std::memset(dst, 0, sizeof(dst));
    // One byte is kept for the terminator: readers treat the name as a C string.
    if (src) std::strncpy(dst, src, sizeof(dst) - 1);
}

// The action travels by address, so the receiver must read it through the record's value pointer
// before sendEvent returns. The engine's raw result comes back unchanged; the bool senders treat
// anything but 0 as handled.
int sendNodeEventUnchecked(ScriptEngineProtocol* engine, Node* node, int action) {
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    return engine->sendEvent(&event);
}
}  // namespace

CommonScriptEventData::CommonScriptEventData(int handlerId, const char* name, Ref* source,
                                             const char* sourceClassName)
    : handler(handlerId), eventSource(source) {
    copyName(eventName, name);
    copyName(eventSourceClassName, sourceClassName);
}

// -- ScriptEngineManager --

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!s_scriptEngineManager) s_scriptEngineManager = new ScriptEngineManager();
    return s_scriptEngineManager;
}

void ScriptEngineManager::destroyInstance() {
    if (!s_scriptEngineManager) return;
    // Cleared first: objects that die with the engine ask for it again.
    ScriptEngineManager* manager = s_scriptEngineManager;
    // The manager's destructor removes the engine too, but by then the pointer is null and
    // deleting null does nothing.
    manager->removeScriptEngine();
    s_scriptEngineManager = nullptr;
    delete manager;
}

ScriptEngineProtocol* ScriptEngineManager::getInstalledScriptEngine() {
    // Also null when a manager exists but its engine is already detached, which is what objects
    // dying during removal see.
    return s_scriptEngineManager ? s_scriptEngineManager->_scriptEngine : nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Without this test, installing the current engine again would delete it and then store the
    // dangling pointer.
    if (engine == _scriptEngine) return;
    removeScriptEngine();
    _scriptEngine = engine;
}

void ScriptEngineManager::removeScriptEngine() {
    // Detached before deleting, so that objects the engine frees as it dies
    // do not call back into a half-destroyed engine.
    ScriptEngineProtocol* engine = _scriptEngine;
    _scriptEngine = nullptr;
    delete engine;
}

bool ScriptEngineManager::sendNodeEvent(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstalledScriptEngine();
    if (!engine) return false;
    if (engine->isCalledFromScript()) {
        // The flag suppresses one event only: with it set, the first call clears it and returns
        // false, and the next call sends, provided the engine implements the flag.
        engine->setCalledFromScript(false);
        return false;
    }
    return sendNodeEventUnchecked(engine, node, action) != 0;
}

bool ScriptEngineManager::sendNodeEventExtended(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstalledScriptEngine();
    // The flag stays set here, so a later sendNodeEvent can still consume it.
    if (!engine || engine->isCalledFromScript()) return false;
    return sendNodeEventUnchecked(engine, node, action) != 0;
}

int ScriptEngineManager::sendNodeEventToLua(Node* node, int action) {
    ScriptEngineProtocol* engine = getInstalledScriptEngine();
    return engine ? sendNodeEventUnchecked(engine, node, action) : 0;
}

bool handleScriptAssert(const char* message) {
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    return engine && engine->handleAssert(message);
}

// -- ScriptHandlerEntry --

ScriptHandlerEntry::ScriptHandlerEntry(int handler)
    : _handler(handler), _entryId(++s_scriptHandlerEntryCount) {}

ScriptHandlerEntry* ScriptHandlerEntry::create(int handler) {
    auto* entry = new ScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

ScriptHandlerEntry::~ScriptHandlerEntry() {
    // Handler id 0 counts as no function, so there is nothing to give back.
    if (_handler == 0) return;
    // An entry may outlive the engine; then there is no one left to tell and the id is just
    // dropped.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine())
        engine->removeScriptHandler(_handler);
    _handler = 0;
}

// -- SchedulerScriptHandlerEntry --

void SchedulerScriptHandlerEntry::setTimerHooks(TimerFactory factory, TimerRelease release) {
    s_timerFactory = factory;
    s_timerRelease = release;
}

SchedulerScriptHandlerEntry::SchedulerScriptHandlerEntry(int handler) : ScriptHandlerEntry(handler) {}

SchedulerScriptHandlerEntry* SchedulerScriptHandlerEntry::create(int handler, float interval, bool paused) {
    auto* entry = new SchedulerScriptHandlerEntry(handler);
    if (!entry->init(interval, paused)) {
        // The entry was never autoreleased, so this drops its only reference and deletes it. The
        // base destructor then runs as usual, which means a failed create also frees the script
        // handler.
        entry->release();
        return nullptr;
    }
    entry->autorelease();
    return entry;
}

bool SchedulerScriptHandlerEntry::init(float interval, bool paused) {
    // Tested before anything is stored, so an entry that fails here has no timer for its
    // destructor to release.
    if (!s_timerFactory) return false;
    _timer = s_timerFactory(_handler, interval);
    _paused = paused;
    return _timer != nullptr;
}

SchedulerScriptHandlerEntry::~SchedulerScriptHandlerEntry() {
    // Runs before the base destructor, so the entry lets go of its timer while the handler id is
    // still registered.
    if (_timer && s_timerRelease) s_timerRelease(_timer);
    _timer = nullptr;
}

// -- TouchScriptHandlerEntry --

TouchScriptHandlerEntry::TouchScriptHandlerEntry(int handler) : ScriptHandlerEntry(handler) {}

TouchScriptHandlerEntry* TouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                         bool swallowsTouches) {
    auto* entry = new TouchScriptHandlerEntry(handler);
    // The result can be ignored because this init has no failing path.
    entry->init(isMultiTouches, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

bool TouchScriptHandlerEntry::init(bool isMultiTouches, int priority, bool swallowsTouches) {
    _isMultiTouches = isMultiTouches;
    _priority = priority;
    _swallowsTouches = swallowsTouches;
    return true;
}

}  // namespace brim
