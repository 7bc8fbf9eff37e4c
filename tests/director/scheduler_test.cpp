/*
 * Tests the scheduler's per-frame updates, interval timers, main-thread queue and script timers.
 * Callbacks append to logs, a test drives time by calling update with chosen deltas, and the logs
 * are compared with the expected calls. A timer's first update only starts it, which is why many
 * tests make an extra update before the ones they measure. Several tests change the schedule from
 * inside a callback, to pin down what happens to entries the running walk has not reached yet.
 */
#include "director/Scheduler.h"

#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace brim {
namespace {

// A target with an update and a selector that record their calls.
class Probe : public Ref {
public:
    // The log is borrowed and must outlive the probe; a null log is tolerated only while update is
    // not called.
    explicit Probe(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    void update(float) { _log->push_back(_name); }
    void tick(float elapsed) { elapsedSeen.push_back(elapsed); }

    std::vector<float> elapsedSeen;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

// Owns one scheduler per test. Targets are identified by address alone, so plain integers serve as
// well as objects.
class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Released while the fixture's logs still exist, because scheduled callbacks hold pointers
        // into the fixture.
        scheduler->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Schedules a callback timer on `target` that records the elapsed time.
    void recordTimer(void* target, const std::string& key, float interval, unsigned repeat, float delay)
    {
        scheduler->schedule([this](float elapsed) { fired.push_back(elapsed); }, target, interval, repeat,
                            delay, false, key);
    }

    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> log;
    std::vector<float> fired;
    int targetA = 0;
    int targetB = 0;
};

TEST_F(SchedulerTest, PerFrameUpdatesRunNegativeThenZeroInOrderThenPositive)
{
    std::vector<Probe*> probes;
    // The mix covers ties as well as bands: n3 and n3b share -3 and z1 and z2 share 0, and each
    // pair must run in the order it was scheduled.
    const std::vector<std::pair<std::string, int>> scheduled = {
        {"p5", 5}, {"z1", 0}, {"n3", -3}, {"z2", 0}, {"n10", -10}, {"p2", 2}, {"n3b", -3}, {"sys", SYSTEM_PRIORITY},
    };
    for (const auto& [name, priority] : scheduled) {
        probes.push_back(new Probe(&log, name));
        scheduler->scheduleUpdate(probes.back(), priority, false);
    }

    scheduler->update(0.016f);

    EXPECT_EQ(log, (std::vector<std::string>{"sys", "n10", "n3", "n3b", "z1", "z2", "p2", "p5"}));
    for (Probe* probe : probes) {
        // The entry is removed before the test gives up its reference, so the scheduler is not
        // left with an update for a dead probe.
        scheduler->unscheduleUpdate(probe);
        probe->release();
    }
}

TEST_F(SchedulerTest, ReschedulingAnUpdateKeepsOneEntryAndMovesItToTheNewPriority)
{
    Probe probe(&log, "a");
    Probe other(&log, "b");
    scheduler->scheduleUpdate(&probe, 0, false);
    scheduler->scheduleUpdate(&other, 1, false);
    // Moves the probe from 0 to 2, past the other entry at 1. A stale entry at 0 would show up as
    // an extra leading "a" in the log.
    scheduler->scheduleUpdate(&probe, 2, false);

    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    // The probes live on the stack and are destroyed before TearDown releases the scheduler, so
    // their entries must go first.
    scheduler->unscheduleAllForTarget(&probe);
    scheduler->unscheduleAllForTarget(&other);
}

TEST_F(SchedulerTest, UnschedulingTheNextEntryDuringTheWalkSkipsIt)
{
    int second = 0;
    // Both entries have priority 0, so "second" is next in line when the first callback removes
    // it. On the second update the same call finds nothing to remove and must do no harm.
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("first"); scheduler->unscheduleUpdate(&second); },
                                   &targetA, 0, false);
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("second"); }, &second, 0, false);

    scheduler->update(0.1f);
    scheduler->update(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

TEST_F(SchedulerTest, SchedulingAMarkedUpdateAgainFromInsideTheWalkRevivesIt)
{
    scheduler->scheduleFrameUpdate(
        [&](float) {
            // Unscheduling targetB during the walk only marks its entry, and scheduling it again
            // clears the mark. The entry keeps its original callback as well as its place, so this
            // frame logs "b" and not "replaced".
            log.push_back("a");
            scheduler->unscheduleUpdate(&targetB);
            // Different priority, but the walk is running: the entry stays put.
            scheduler->scheduleFrameUpdate([&](float) { log.push_back("replaced"); }, &targetB, 7, false);
        },
        &targetA, 0, false);
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("b"); }, &targetB, 0, false);

    scheduler->update(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SchedulerTest, PausedTargetsSkipUpdatesAndTimersUntilResumed)
{
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("update"); }, &targetA, 0, false);
    recordTimer(&targetA, "t", 0.0f, REPEAT_FOREVER, 0.0f);
    scheduler->update(0.1f);  // starts the timer
    // The starting update has already run the per-frame callback once, so the logs are emptied to
    // count from zero.
    log.clear();
    fired.clear();

    scheduler->pauseTarget(&targetA);
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(fired.empty());

    scheduler->resumeTarget(&targetA);
    EXPECT_FALSE(scheduler->isTargetPaused(&targetA));
    scheduler->update(0.1f);
    // Exactly one call each: the frame missed during the pause is not made up for.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SchedulerTest, NewTargetsTakeThePausedFlagButExistingOnesKeepTheirs)
{
    recordTimer(&targetA, "one", 1.0f, REPEAT_FOREVER, 0.0f);
    // The target already exists unpaused, so the true passed here is ignored; for targetB below,
    // which is new, it is honoured.
    scheduler->schedule([](float) {}, &targetA, 1.0f, true, "two");
    EXPECT_FALSE(scheduler->isTargetPaused(&targetA));

    scheduler->schedule([](float) {}, &targetB, 1.0f, true, "x");
    EXPECT_TRUE(scheduler->isTargetPaused(&targetB));
}

// Timers -------------------------------------------------------------------

TEST_F(SchedulerTest, TimerFiringFollowsIntervalRepeatAndDelay)
{
    // One timer configuration with the frame deltas fed to it and the elapsed values its callback
    // should receive.
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<float> frames;  // dt of each update after the starting one
        std::vector<float> expectedElapsed;
    };
    // With repeat 2 the callback runs three times in total, and repeat 0 means once. In the
    // delayed case, 0.75 passes the 0.5 delay and fires with 0.75, leaving 0.25; the next 0.75
    // brings that to 1.0 and fires, the following 1.0 fires for the last time, and the final two
    // frames add at most nothing more. In "forever", 0.6 + 0.6 fires with 1.2 and the extra 0.2 is
    // lost, so two more frames are needed.
    const std::vector<Case> cases = {
        // The callback gets the gathered time, excess included; the excess is then dropped.
        {"forever", 1.0f, REPEAT_FOREVER, 0.0f, {0.6f, 0.6f, 0.6f, 0.6f}, {1.2f, 1.2f}},
        {"once", 0.5f, 0, 0.0f, {0.5f, 0.5f, 0.5f}, {0.5f}},
        // Delay firing keeps its excess for the first interval.
        {"repeat 2 after delay", 1.0f, 2, 0.5f, {0.75f, 0.75f, 1.0f, 1.0f, 1.0f}, {0.75f, 1.0f, 1.0f}},
        {"interval 0 fires every frame", 0.0f, REPEAT_FOREVER, 0.0f, {0.1f, 0.2f}, {0.1f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        recordTimer(&targetA, "timer", c.interval, c.repeat, c.delay);
        // The delta is longer than any interval or delay in the table, so a timer that counted its
        // starting frame would fire here.
        scheduler->update(5.0f);  // only starts the timer
        EXPECT_TRUE(fired.empty());
        for (float dt : c.frames) {
            scheduler->update(dt);
        }
        ASSERT_EQ(fired.size(), c.expectedElapsed.size());
        for (std::size_t i = 0; i < fired.size(); ++i) {
            EXPECT_NEAR(fired[i], c.expectedElapsed[i], 1e-5f);
        }
        // A timer that has used up its repeats unschedules itself; an endless one is still
        // registered.
        const bool finite = c.repeat != REPEAT_FOREVER;
        EXPECT_EQ(scheduler->isScheduled("timer", &targetA), !finite);
        // The key is reused by the next case, and scheduling over a live timer would change only
        // its interval.
        scheduler->unscheduleAllForTarget(&targetA);
    }
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainOnlyChangesTheInterval)
{
    recordTimer(&targetA, "k", 1.0f, 0, 0.0f);
    // The interval drops from 1.0 to 0.25, so the first 0.3 frame already fires. Had the endless
    // repeat been taken, the second 0.3 frame would fire too.
    recordTimer(&targetA, "k", 0.25f, REPEAT_FOREVER, 3.0f);  // repeat and delay are ignored
    scheduler->update(0.0f);
    scheduler->update(0.3f);
    scheduler->update(0.3f);

    EXPECT_EQ(fired.size(), 1u);  // still "once": fired at 0.3 and cancelled
    EXPECT_FALSE(scheduler->isScheduled("k", &targetA));
}

TEST_F(SchedulerTest, SelectorTimersCallTheMemberAndCanBeUnscheduled)
{
    Probe* probe = new Probe(&log, "p");
    const SEL_SCHEDULE tick = BRIM_SCHEDULE_SELECTOR(Probe::tick);
    scheduler->schedule(tick, probe, 0.5f, false);
    EXPECT_TRUE(scheduler->isScheduled(tick, probe));

    scheduler->update(0.0f);
    scheduler->update(0.5f);
    // The identity of a selector timer is the pair of selector and target, so the same pair that
    // scheduled it removes it.
    scheduler->unschedule(tick, probe);
    scheduler->update(0.5f);

    EXPECT_EQ(probe->elapsedSeen, (std::vector<float>{0.5f}));
    EXPECT_FALSE(scheduler->isScheduled(tick, probe));
    probe->release();
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfLetsTheNextTimerOfItsTargetRun)
{
    // Removing the running timer shifts the ones behind it, and the walk must neither skip "next"
    // in this frame nor call "self" in the following one.
    scheduler->schedule([&](float) { log.push_back("self"); scheduler->unschedule("self", &targetA); }, &targetA,
                        0.0f, false, "self");
    scheduler->schedule([&](float) { log.push_back("next"); }, &targetA, 0.0f, false, "next");
    scheduler->update(0.0f);

    scheduler->update(0.1f);
    scheduler->update(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"self", "next", "next"}));
}

TEST_F(SchedulerTest, UnschedulingAllOfTheRunningTargetRemovesItAfterTheWalk)
{
    // The running target loses both timers at once: "a2" must not run later in the same frame,
    // while targetB goes on in both frames.
    scheduler->schedule([&](float) { log.push_back("a1"); scheduler->unscheduleAllForTarget(&targetA); }, &targetA,
                        0.0f, false, "a1");
    scheduler->schedule([&](float) { log.push_back("a2"); }, &targetA, 0.0f, false, "a2");
    scheduler->schedule([&](float) { log.push_back("b"); }, &targetB, 0.0f, false, "b");
    scheduler->update(0.0f);

    scheduler->update(0.1f);
    scheduler->update(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b", "b"}));
    EXPECT_FALSE(scheduler->isScheduled("a2", &targetA));
    // The target can be scheduled afresh.
    scheduler->schedule([&](float) { log.push_back("again"); }, &targetA, 0.0f, false, "again");
    // The new timer needs one update to start and a second to fire.
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(log.back(), "again");
}

TEST_F(SchedulerTest, TimerRemovingAnotherTargetDuringTheWalkIsSafe)
{
    // Here the removal reaches beyond the running target to one the walk has yet to visit, so "b"
    // never gets its turn.
    scheduler->schedule([&](float) { log.push_back("a"); scheduler->unscheduleAll(); }, &targetA, 0.0f, false, "a");
    scheduler->schedule([&](float) { log.push_back("b"); }, &targetB, 0.0f, false, "b");
    scheduler->update(0.0f);

    scheduler->update(0.1f);
    scheduler->update(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(SchedulerTest, TimeScaleScalesEveryDelta)
{
    scheduler->setTimeScale(0.5f);
    float updateDelta = 0.0f;
    scheduler->scheduleFrameUpdate([&](float dt) { updateDelta = dt; }, &targetA, 0, false);
    recordTimer(&targetB, "t", 0.0f, REPEAT_FOREVER, 0.0f);
    // Starts the timer. The per-frame callback also runs with a delta of 0, which the next update
    // overwrites.
    scheduler->update(0.0f);

    scheduler->update(0.2f);

    // 0.2 scaled by 0.5 gives 0.1, for the per-frame update and the zero-interval timer alike.
    EXPECT_FLOAT_EQ(updateDelta, 0.1f);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FLOAT_EQ(fired[0], 0.1f);
}

TEST_F(SchedulerTest, UnschedulingFromTheFirstNonSystemPriorityKeepsSystemUpdates)
{
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("system"); }, &targetA, SYSTEM_PRIORITY, false);
    // Sits exactly on the threshold passed below, which shows that the limit is inclusive.
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("user"); }, &targetB, MIN_NON_SYSTEM_PRIORITY, false);
    int other = 0;
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("positive"); }, &other, 3, false);
    // Timers have no priority of their own, yet this one must go too; two updates follow so that a
    // surviving timer would have time to start and fire.
    recordTimer(&other, "t", 0.0f, REPEAT_FOREVER, 0.0f);

    scheduler->unscheduleAllWithMinPriority(MIN_NON_SYSTEM_PRIORITY);
    scheduler->update(0.1f);
    scheduler->update(0.1f);

    EXPECT_EQ(log, (std::vector<std::string>{"system", "system"}));
    EXPECT_TRUE(fired.empty());
}

TEST_F(SchedulerTest, PauseAllTargetsReturnsEachPausedTargetOnce)
{
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("system"); }, &targetA, SYSTEM_PRIORITY, false);
    scheduler->scheduleFrameUpdate([&](float) { log.push_back("b"); }, &targetB, 0, false);
    recordTimer(&targetB, "t", 0.0f, REPEAT_FOREVER, 0.0f);

    // targetB has both an update and a timer but appears once in the set. The system target is
    // below the threshold and keeps running.
    std::set<void*> paused = scheduler->pauseAllTargetsWithMinPriority(MIN_NON_SYSTEM_PRIORITY);
    EXPECT_EQ(paused, (std::set<void*>{&targetB}));
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"system"}));

    scheduler->resumeTargets(paused);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"system", "system", "b"}));
}

// Main-thread queue ----------------------------------------------------------

TEST_F(SchedulerTest, FunctionsQueuedFromOtherThreadsRunInOrderOnTheNextUpdate)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    // One list per thread. The workers only queue functions; the lists are filled later, when
    // update runs them on the test's thread, so they need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop variable changes, and then ends, while
        // workers may still be running.
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                scheduler->runInMainThread([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    for (std::thread& worker : workers) {
        // Joining first guarantees that all 800 functions are queued before the single update that
        // must run them.
        worker.join();
    }

    scheduler->update(0.1f);

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            // Only the order within one thread is checked, since the interleaving between threads
            // is not fixed.
            EXPECT_EQ(seen[t][i], i);
        }
    }
}

TEST_F(SchedulerTest, FunctionQueuedByAQueuedFunctionWaitsForTheNextFrame)
{
    scheduler->runInMainThread([&] {
        log.push_back("outer");
        // Queued while the queue is being run, so it belongs to the next batch; a function that
        // requeues itself therefore cannot hold up a frame forever.
        scheduler->runInMainThread([&] { log.push_back("inner"); });
    });

    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

// Script timers --------------------------------------------------------------

class RecordingScriptEngine : public ScriptEngineProtocol {
public:
    // Passes the data of schedule events to a callback and remembers which handlers it was told to
    // free; the other script calls are stubs.
    explicit RecordingScriptEngine(std::function<void(const SchedulerScriptData&)> onSchedule)
        : _onSchedule(std::move(onSchedule)) {}

    int getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByObject(Ref*) override {}
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(ScriptEvent* event) override
    {
        // The event's data is cast only after the type check, because the type tells what the
        // untyped pointer refers to.
        if (event->type == kScheduleEvent) {
            _onSchedule(*static_cast<SchedulerScriptData*>(event->data));
        }
        return 0;
    }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(int, const char*) override { return false; }

    std::vector<int> removedHandlers;

private:
    std::function<void(const SchedulerScriptData&)> _onSchedule;
};

// Adds a registered script engine to the scheduler fixture and records each call as a pair of
// handler and elapsed time.
class SchedulerScriptTest : public SchedulerTest {
protected:
    void SetUp() override
    {
        engine = new RecordingScriptEngine([this](const SchedulerScriptData& data) {
            calls.emplace_back(data.handler, data.elapse);
            EXPECT_EQ(data.node, nullptr);
            // Runs after the call has been recorded, so a hook that tears down the schedule still
            // leaves its own call in the list.
            if (onCall) {
                onCall(data.handler);
            }
        });
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
    }
    void TearDown() override
    {
        // The scheduler and the pool are emptied first, while an engine is still registered to
        // receive the handlers that dying entries free.
        SchedulerTest::TearDown();
        ScriptEngineManager::destroyInstance();
    }

    RecordingScriptEngine* engine = nullptr;
    std::vector<std::pair<int, float>> calls;
    std::function<void(int)> onCall;
};

TEST_F(SchedulerScriptTest, ScriptTimersSendScheduleEventsUntilUnscheduled)
{
    const unsigned id = scheduler->scheduleScriptFunc(42, 0.5f, false);
    EXPECT_NE(id, 0u);
    scheduler->update(0.0f);
    scheduler->update(0.3f);
    scheduler->update(0.3f);  // 0.6 gathered
    scheduler->unscheduleScriptEntry(id);
    scheduler->update(0.6f);  // removed before its timer runs
    // The removed entry may still be referenced by the pool; the handler list is checked only
    // after this lets it go.
    PoolManager::getInstance()->getCurrentPool()->clear();

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 42);
    EXPECT_NEAR(calls[0].second, 0.6f, 1e-5f);
    // The entry died and freed its script function.
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{42}));
}

TEST_F(SchedulerScriptTest, PausedScriptEntriesDoNotRun)
{
    // With interval 0, one update to start and one to fire would be enough to produce a call if
    // the paused flag were ignored.
    scheduler->scheduleScriptFunc(7, 0.0f, true);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SchedulerScriptTest, ScriptThatUnschedulesEverythingFromItsCallbackIsSafe)
{
    scheduler->scheduleScriptFunc(1, 0.0f, false);
    scheduler->scheduleScriptFunc(2, 0.0f, false);
    // Handler 2 runs first and empties the list under the walk, so handler 1 must not be called in
    // this frame or the next.
    onCall = [this](int) { scheduler->unscheduleAll(); };
    scheduler->update(0.0f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    PoolManager::getInstance()->getCurrentPool()->clear();

    // Entries run last to first; the first call emptied the list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 2);
}

// Unschedules its own timers when it goes, as a node does, and goes when
// the callback of another target's timer lets the last reference go.
class SelfUnscheduling : public Ref {
public:
    explicit SelfUnscheduling(Scheduler* scheduler) : _scheduler(scheduler) {}
    // Calls back into the scheduler from the destructor, possibly while the scheduler is in the
    // middle of a removal of its own.
    ~SelfUnscheduling() override { _scheduler->unscheduleAllForTarget(this); }
    void update(float) {}

private:
    Scheduler* _scheduler;
};

TEST_F(SchedulerTest, UnschedulingAllSurvivesACallbackWhoseReleaseUnschedulesTheNextTarget)
{
    auto* next = new SelfUnscheduling(scheduler);
    // Ties the release to the life of the callback: whoever destroys the last copy of the shared
    // pointer drops the target's reference.
    struct Holder {
        Ref* held;
        ~Holder() { held->release(); }
    };
    // The last reference, in the first timer's callback.
    std::shared_ptr<Holder> holder(new Holder{next});
    // The pointer is moved into the callback so the test keeps no copy. Dropping this timer
    // destroys the callback, then the holder, then the next target, whose destructor unschedules
    // its own entries while unscheduleAll is still sweeping.
    scheduler->schedule([held = std::move(holder)](float) {}, &targetA, 1.0f, false, "holds");
    scheduler->schedule([](float) {}, next, 1.0f, false, "own");
    // Gives the dying target a per-frame update besides its timer, so both kinds of entry are
    // removed under the sweep.
    scheduler->scheduleUpdate(next, 0, false);
    scheduler->unscheduleAll();
    EXPECT_FALSE(scheduler->isScheduled("holds", &targetA));
}

}  // namespace
}  // namespace brim
