/*
 * Lets a test check which script events are sent, and in what order, without running any script.
 * sendEvent turns each event into one line of a journal the test owns; the script-running calls do
 * nothing and return 0. A scoped installer puts the engine in the global manager and takes it out
 * again.
 */
#pragma once

#include <string>
#include <vector>

#include "2d/Node.h"
#include "foundation/ScriptSupport.h"

namespace brim::test {

/**
 * A script engine that writes down the events it receives, as
 * "<node name>:<event>" for node events and "update:<handler>" for schedule
 * events. `handledResult` is what sendEvent answers.
 */
class RecordingScriptEngine : public ScriptEngineProtocol {
public:
    RecordingScriptEngine(int type, std::vector<std::string>* journal)
        : _type(type), _journal(journal) {}

    int getScriptType() override { return _type; }
    void removeScriptObjectByObject(Ref*) override {}
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(int, const char*) override { return false; }

    int sendEvent(ScriptEvent* event) override {
        static const char* const kNodeEvents[] = {"enter", "exit", "enterTransitionFinish",
                                                  "exitTransitionStart", "cleanup"};
        if (event->type == kNodeEvent) {
            auto* data = static_cast<BasicScriptData*>(event->data);
            auto* node = static_cast<Node*>(data->nativeObject);
            // For node events value points to an int that picks the name: 0 gives enter, 4 gives
            // cleanup. It has to lie in 0 to 4.
            const int action = *static_cast<int*>(data->value);
            _journal->push_back(node->getName() + ":" + kNodeEvents[action]);
        } else if (event->type == kScheduleEvent) {
            auto* data = static_cast<SchedulerScriptData*>(event->data);
            _journal->push_back("update:" + std::to_string(data->handler));
        } else {
            // Other events keep only their type number, so they still show up in the order.
            _journal->push_back("event:" + std::to_string(event->type));
        }
        return handledResult;
    }

    int handledResult = 0;
    // Removals go here and not into the journal, in call order, repeats included.
    std::vector<int> removedHandlers;

private:
    int _type;
    // Borrowed: the journal has to outlive the engine.
    std::vector<std::string>* _journal;
};

/** Installs a recording engine for the life of the object. */
class ScopedScriptEngine {
public:
    ScopedScriptEngine(int type, std::vector<std::string>* journal)
        : engine(new RecordingScriptEngine(type, journal)) {
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
    }
    ~ScopedScriptEngine() { ScriptEngineManager::getInstance()->setScriptEngine(nullptr); }

    RecordingScriptEngine* engine;
};

}  // namespace brim::test
