/*
 * Checks the manager that owns the script engine, the helpers that forward events to it and the
 * handler entries that scripts create. A fake engine records what it is sent and returns results
 * chosen by the test. Entries are autoreleased, so clearing the pool is what makes them die and
 * give up their handler or timer. Timers are made and released through a pair of process-wide
 * hooks, which have to be set before a scheduler entry can be created.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_script_engine.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"

using namespace brim;
using brim::testing::FakeScriptEngine;

namespace {

class ScriptSupportTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Entries still in the pool die while their hooks and engine exist.
        PoolManager::destroyInstance();
        ScriptEngineManager::destroyInstance();
        // The hooks would otherwise stay set for later tests, and the one that expects creation to
        // be refused would depend on the order of running.
        SchedulerScriptHandlerEntry::setTimerHooks(nullptr, nullptr);
    }
    ScriptEngineManager* manager() { return ScriptEngineManager::getInstance(); }
};

TEST_F(ScriptSupportTest, ManagerOwnsOneEngineAndDeletesAReplacedOne) {
    // The engines are deleted by the manager, so the test learns of it through these flags instead
    // of touching the engines.
    bool firstDestroyed = false, secondDestroyed = false;
    auto* first = new FakeScriptEngine(kScriptTypeLua, &firstDestroyed);
    auto* second = new FakeScriptEngine(kScriptTypeLua, &secondDestroyed);
    EXPECT_EQ(manager()->getScriptEngine(), nullptr);

    manager()->setScriptEngine(first);
    // Replacing an engine deletes the old one, so the same pointer has to be recognised or the
    // manager would be left holding a deleted engine.
    manager()->setScriptEngine(first);  // installing it again keeps it alive
    EXPECT_FALSE(firstDestroyed);
    EXPECT_EQ(manager()->getScriptEngine(), first);

    manager()->setScriptEngine(second);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(manager()->getScriptEngine(), second);

    manager()->setScriptEngine(nullptr);
    EXPECT_TRUE(secondDestroyed);
    EXPECT_EQ(ScriptEngineManager::getInstalledScriptEngine(), nullptr);
}

TEST_F(ScriptSupportTest, DestroyInstanceDeletesTheEngine) {
    bool destroyed = false;
    manager()->setScriptEngine(new FakeScriptEngine(kScriptTypeLua, &destroyed));
    ScriptEngineManager::destroyInstance();
    EXPECT_TRUE(destroyed);
    // The installed engine can be asked for after the manager is gone and is then null.
    EXPECT_EQ(ScriptEngineManager::getInstalledScriptEngine(), nullptr);
    ScriptEngineManager::destroyInstance();  // a second call is harmless
}

TEST_F(ScriptSupportTest, NodeEventHelpersAndTheCalledFromScriptFlag) {
    struct Case {
        const char* name;
        bool calledFromScript;
        int engineResult;
        // Both helpers have this signature, so one loop can run either of them.
        bool (*send)(Node*, int);
        bool expectSent;
        bool expectResult;
        // When the call came from a script, both helpers send nothing and return false. They
        // differ in the flag: the plain helper clears it, so the next event would go through,
        // while the extended one leaves it set.
        bool flagAfter;
    };
    const Case cases[] = {
        {"plain, handled", false, 1, &ScriptEngineManager::sendNodeEvent, true, true, false},
        {"plain, not handled", false, 0, &ScriptEngineManager::sendNodeEvent, true, false, false},
        {"plain, from script", true, 1, &ScriptEngineManager::sendNodeEvent, false, false, false},
        {"extended, handled", false, 1, &ScriptEngineManager::sendNodeEventExtended, true, true, false},
        {"extended, from script", true, 1, &ScriptEngineManager::sendNodeEventExtended, false, false, true},
    };
    // No node exists at this address. It only has to arrive at the engine unchanged.
    auto* node = reinterpret_cast<Node*>(0x1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* engine = new FakeScriptEngine();
        engine->calledFromScript = c.calledFromScript;
        engine->sendResult = c.engineResult;
        // Each row gets a new engine, and installing it deletes the one from the row before, so no
        // recorded events carry over.
        manager()->setScriptEngine(engine);

        EXPECT_EQ(c.send(node, kNodeOnExit), c.expectResult);
        // Stops the test on a wrong count, since the checks below read the first element.
        ASSERT_EQ(engine->sentEvents.size(), c.expectSent ? 1u : 0u);
        if (c.expectSent) {
            EXPECT_EQ(engine->sentEvents[0].type, kNodeEvent);
            EXPECT_EQ(engine->sentEvents[0].object, node);
            EXPECT_EQ(engine->sentEvents[0].action, kNodeOnExit);
        }
        EXPECT_EQ(engine->calledFromScript, c.flagAfter);
    }
}

TEST_F(ScriptSupportTest, SendNodeEventToLuaSendsUnconditionallyAndPassesTheResult) {
    auto* engine = new FakeScriptEngine();
    // The flag that silences the other two helpers has no effect here. The result also comes back
    // as the engine's own number, 5, not reduced to true or false.
    engine->calledFromScript = true;
    engine->sendResult = 5;
    manager()->setScriptEngine(engine);
    EXPECT_EQ(ScriptEngineManager::sendNodeEventToLua(nullptr, kNodeOnEnter), 5);
    EXPECT_EQ(engine->sentEvents.size(), 1u);
}

// With no engine installed the helpers fall back to false or 0, and the null node is harmless
// because there is nobody to send it to.
TEST_F(ScriptSupportTest, HelpersWithoutEngineSendNothing) {
    EXPECT_FALSE(ScriptEngineManager::sendNodeEvent(nullptr, kNodeOnEnter));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventExtended(nullptr, kNodeOnEnter));
    EXPECT_EQ(ScriptEngineManager::sendNodeEventToLua(nullptr, kNodeOnEnter), 0);
    EXPECT_FALSE(handleScriptAssert("message"));
}

TEST_F(ScriptSupportTest, HandleScriptAssertAsksTheEngine) {
    auto* engine = new FakeScriptEngine();
    manager()->setScriptEngine(engine);
    // An engine is present but declines, so the answer is false just as it is without an engine.
    // Only an engine that accepts makes it true.
    EXPECT_FALSE(handleScriptAssert("message"));
    engine->assertResult = true;
    EXPECT_TRUE(handleScriptAssert("message"));
}

TEST_F(ScriptSupportTest, EntryIdsCountUpAcrossKinds) {
    // A scheduler entry needs a timer to be created at all. The made-up address serves as one
    // here, and the release hook ignores it.
    SchedulerScriptHandlerEntry::setTimerHooks(
        [](int, float) { return reinterpret_cast<TimerScriptHandler*>(0x10); }, [](TimerScriptHandler*) {});
    ScriptHandlerEntry* plain = ScriptHandlerEntry::create(0);
    SchedulerScriptHandlerEntry* scheduled = SchedulerScriptHandlerEntry::create(0, 0.5f, false);
    TouchScriptHandlerEntry* touch = TouchScriptHandlerEntry::create(0, true, 3, true);
    ASSERT_NE(scheduled, nullptr);
    // All three kinds draw from one counter, so the ids follow the order of creation whatever the
    // kind.
    EXPECT_EQ(scheduled->getEntryId(), plain->getEntryId() + 1);
    EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 2);
    // The single reference belongs to the pool; a caller that wants to keep the entry must retain
    // it.
    EXPECT_EQ(plain->getReferenceCount(), 1u);
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(plain));
    EXPECT_TRUE(touch->isMultiTouches());
    EXPECT_EQ(touch->getPriority(), 3);
    EXPECT_TRUE(touch->getSwallowsTouches());
}

TEST_F(ScriptSupportTest, EntryFreesItsHandlerWhenItDies) {
    auto* engine = new FakeScriptEngine();
    manager()->setScriptEngine(engine);
    ScriptHandlerEntry::create(42);
    // Handler 0 stands for no handler, so this entry has nothing to hand back and only 42 is
    // reported.
    ScriptHandlerEntry::create(0);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{42});
}

// The hook lambdas capture nothing, so they leave their findings in static members.
struct TimerLog {
    static inline int handler = 0;
    static inline float interval = 0;
    static inline int released = 0;
};

TEST_F(ScriptSupportTest, SchedulerEntryMakesAndReleasesItsTimerThroughTheHooks) {
    // Gives the timer a real and unique address. Being static, it can be named in the lambdas
    // without a capture.
    static int timerStorage;
    // Static values survive a test, so the count has to start from zero here.
    TimerLog::released = 0;
    SchedulerScriptHandlerEntry::setTimerHooks(
        [](int handler, float interval) {
            TimerLog::handler = handler;
            TimerLog::interval = interval;
            return reinterpret_cast<TimerScriptHandler*>(&timerStorage);
        },
        [](TimerScriptHandler* timer) {
            // Only the timer handed out above is counted, so releasing some other pointer would
            // leave the count at 0.
            if (timer == reinterpret_cast<TimerScriptHandler*>(&timerStorage)) ++TimerLog::released;
        });

    SchedulerScriptHandlerEntry* entry = SchedulerScriptHandlerEntry::create(9, 0.25f, true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(TimerLog::handler, 9);
    EXPECT_FLOAT_EQ(TimerLog::interval, 0.25f);
    EXPECT_EQ(entry->getTimer(), reinterpret_cast<TimerScriptHandler*>(&timerStorage));
    EXPECT_TRUE(entry->isPaused());
    EXPECT_FALSE(entry->isMarkedForDeletion());
    // Despite its name this call sets the mark; isMarkedForDeletion reads it.
    entry->markedForDeletion();
    EXPECT_TRUE(entry->isMarkedForDeletion());

    // The pool held the only reference, so the entry dies here and passes its timer to the release
    // hook exactly once.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(TimerLog::released, 1);
}

TEST_F(ScriptSupportTest, SchedulerEntryWithoutTimerFactoryIsRefused) {
    // No hooks are set in this test, so there is nothing to make a timer with and the caller gets
    // null instead of a half-built entry.
    EXPECT_EQ(SchedulerScriptHandlerEntry::create(1, 1.0f, false), nullptr);
}

TEST_F(ScriptSupportTest, CommonEventNamesAreCutAndTerminated) {
    const std::string longName(100, 'n');
    CommonScriptEventData data(3, longName.c_str());
    EXPECT_EQ(data.handler, 3);
    // Of the 100 characters 63 are kept, followed by a terminator. Building the string relies on
    // that terminator to know where to stop.
    EXPECT_EQ(std::string(data.eventName), longName.substr(0, 63));
    EXPECT_EQ(data.eventSource, nullptr);
    // Looks at the whole array, not just its first character, so leftover bytes behind an empty
    // name would show.
    for (char c : data.eventSourceClassName) EXPECT_EQ(c, 0);

    // A null event name is stored as an empty string, so readers need no null check for it.
    CommonScriptEventData named(1, nullptr, nullptr, "cc.Node");
    EXPECT_STREQ(named.eventName, "");
    EXPECT_STREQ(named.eventSourceClassName, "cc.Node");
}

}  // namespace
