/*
 * Records what code under test asks of a script engine and plays back preset answers. Removals and
 * events are appended to public vectors in call order, so a test can compare them directly;
 * execution and configuration calls ignore their input and return 0 or false.
 */
#pragma once

#include <vector>

#include "foundation/ScriptSupport.h"

namespace brim::testing {

/** A script engine that records what the engine core asks of it. */
class FakeScriptEngine : public ScriptEngineProtocol {
public:
    // A non-null flag must outlive the engine, since the destructor writes true through it.
    explicit FakeScriptEngine(int scriptType = kScriptTypeLua, bool* destroyed = nullptr)
        : _scriptType(scriptType), _destroyed(destroyed) {}
    ~FakeScriptEngine() override {
        if (_destroyed) *_destroyed = true;
    }

    int getScriptType() override { return _scriptType; }
    void removeScriptObjectByObject(Ref* object) override { removedObjects.push_back(object); }
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(ScriptEvent* event) override {
        // The event must carry BasicScriptData whose value points to an int; the int is copied, so
        // the record stays readable after the event is gone.
        auto* data = static_cast<BasicScriptData*>(event->data);
        sentEvents.push_back({event->type, data->nativeObject, *static_cast<int*>(data->value)});
        return sendResult;
    }
    bool handleAssert(const char*) override { return assertResult; }
    void setCalledFromScript(bool called) override { calledFromScript = called; }
    bool isCalledFromScript() override { return calledFromScript; }
    bool parseConfig(int, const char*) override { return false; }

    struct SentEvent {
        int type;
        void* object;
        int action;
    };

    std::vector<Ref*> removedObjects;
    std::vector<int> removedHandlers;
    std::vector<SentEvent> sentEvents;
    int sendResult = 1;
    bool assertResult = false;
    bool calledFromScript = false;

private:
    int _scriptType;
    bool* _destroyed;
};

}  // namespace brim::testing
