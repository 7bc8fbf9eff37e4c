/*
 * Declares the clock behind timed and per-frame callbacks. Timer holds the counting state shared
 * by three kinds of timer, which differ in what trigger calls and in how cancel ends them.
 * Scheduler files timers under a target pointer and keeps per-frame callbacks in three lists, with
 * a hash map from target to entry beside each store. List and map must change together, because
 * the maps hold iterators into the lists. Work from other threads enters through a separate queue
 * with its own mutex.
 */
#pragma once

#include "foundation/KeepAlive.h"
#include "foundation/Ref.h"

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace brim {

class Scheduler;
class SchedulerScriptHandlerEntry;

using ccSchedulerFunc = std::function<void(float)>;

// The cast turns a member function of a derived class into the base-class pointer type the
// scheduler stores. The selector may then be called only on an object that really is of that
// derived class.
#define BRIM_SCHEDULE_SELECTOR(_SELECTOR) static_cast<brim::SEL_SCHEDULE>(&_SELECTOR)

// One repeating or counted firing on the scheduler's clock. The callback
// receives the time gathered since the last firing, not the frame delta.
class Timer : public Ref {
public:
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    // The counting lives in this base class; a subclass supplies just the call to make and the way
    // to take itself off the scheduler.
    virtual void trigger() = 0;
    virtual void cancel() = 0;

    void update(float dt);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

protected:
    Timer() = default;

    Scheduler* _scheduler = nullptr;  // not retained: the scheduler owns its timers
    float _elapsed = -1.0f;           // -1: not started yet
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;         // 0 means fire once
    float _delay = 0.0f;
    float _interval = 0.0f;
};

// Calls a member function on a Ref. Member pointers can be compared, so the selector itself
// identifies the timer within its target and no key is needed.
class TimerTargetSelector : public Timer {
public:
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                          float seconds, unsigned int repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }

    void trigger() override;
    void cancel() override;

private:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

// Calls a std::function. Two of these cannot be compared for equality, so the string key is what
// unschedule and isScheduled go by.
class TimerTargetCallback : public Timer {
public:
    bool initWithCallback(Scheduler* scheduler, const ccSchedulerFunc& callback, void* target,
                          const std::string& key, float seconds, unsigned int repeat, float delay);

    const ccSchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void trigger() override;
    void cancel() override;

private:
    // Typed void* because it serves as an identity; the callback carries whatever object it needs
    // in its own captures.
    void* _target = nullptr;
    ccSchedulerFunc _callback;
    std::string _key;
};

// A timer that calls a script function; it never cancels itself, so it fires
// every interval until its entry is unscheduled.
class TimerScriptHandler : public Timer {
public:
    bool initWithScriptHandler(int handler, float seconds);
    int getScriptHandler() const { return _scriptHandler; }

    void trigger() override;
    void cancel() override {}

private:
    int _scriptHandler = 0;
};

// Runs once per drawn frame: per-frame updates by priority, timers by target,
// script timers, then the functions other threads queued for the main thread.
// Targets are plain pointers and are not retained.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    void update(float dt);

    // Timers ---------------------------------------------------------------
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);

    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Per-frame updates ----------------------------------------------------
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        // The same pointer goes in twice: captured for the call, and passed as the target that
        // unscheduleUpdate and the pause methods take.
        scheduleFrameUpdate(
            [target](float dt) {
                // The update may call a script that frees the target while the
                // target is still working on itself.
                if constexpr (std::is_base_of_v<Ref, T>) {
                    // Must stay a named local declared ahead of the call. A temporary would end
                    // with its own statement and hold nothing during update.
                    KeepAlive keep(target);
                    target->update(dt);
                } else {
                    // A type without a reference count cannot be held, so such a target must not
                    // be destroyed from inside its own update.
                    target->update(dt);
                }
            },
            target, priority, paused);
    }
    void scheduleFrameUpdate(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Bulk removal ---------------------------------------------------------
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    // Pausing --------------------------------------------------------------
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Hand the returned set to resumeTargets to undo the pause for the same targets.
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targetsToResume);

    // Script timers --------------------------------------------------------
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);

    // The one operation other threads may call.
    void runInMainThread(const std::function<void()>& function);

private:
    // Erasing the list node that a pass is standing on would invalidate the pass's iterator, so an
    // entry can be flagged here and left for removeMarkedUpdates.
    struct UpdateEntry {
        ccSchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };
    using UpdateList = std::list<UpdateEntry>;
    // Locates an entry for direct removal: a list erases by iterator, but the iterator does not
    // tell which of the three lists it belongs to. Both fields must be set before use, since a
    // default iterator points nowhere.
    struct UpdateIndexEntry {
        UpdateList* list = nullptr;
        UpdateList::iterator entry;
    };

    // All timers of one target, with the position of the running pass. The position is kept here
    // and not in a loop variable so that code called from a timer can correct it: removing timer 1
    // while timer 2 runs moves the running one to index 1.
    struct TimerElement {
        void* target = nullptr;
        std::vector<Timer*> timers;  // each retained
        int timerIndex = 0;
        Timer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused = false;
    };
    using TimerElementList = std::list<TimerElement>;  // insertion order

    TimerElement* findTimerElement(void* target);
    const TimerElement* findTimerElement(void* target) const;
    TimerElement& timerElementFor(void* target, bool paused);
    void addTimer(TimerElement& element, Timer* timer);
    void removeTimerAt(TimerElement& element, std::size_t index);
    void salvageIfCurrent(TimerElement& element, Timer* timer);
    void removeTimerElement(void* target);

    UpdateList& listForPriority(int priority);
    // Takes no priority, unlike insertUpdateEntry: UpdateEntry already defaults to 0, and entries
    // of equal priority need no search for a place.
    void appendUpdateEntry(UpdateList& list, const ccSchedulerFunc& callback, void* target, bool paused);
    void insertUpdateEntry(UpdateList& list, const ccSchedulerFunc& callback, void* target, int priority,
                           bool paused);
    void removeUpdateEntry(void* target);
    void runUpdates(float dt);
    void runTimers(float dt);
    void removeMarkedUpdates();
    void runScriptTimers(float dt);
    void runPendingFunctions();

    float _timeScale = 1.0f;

    UpdateList _updatesNegative;
    UpdateList _updatesZero;
    UpdateList _updatesPositive;
    std::unordered_map<void*, UpdateIndexEntry> _updatesByTarget;

    TimerElementList _timerElements;
    // List iterators survive insertions and the removal of other elements, so they can be stored
    // here. An element's own iterator dies with it and must leave the map at the same time.
    std::unordered_map<void*, TimerElementList::iterator> _timersByTarget;
    TimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateLocked = false;

    std::vector<SchedulerScriptHandlerEntry*> _scriptEntries;  // each retained

    // The one container filled from other threads, hence the mutex below. The other members have
    // no lock and belong to the main thread.
    std::vector<std::function<void()>> _pendingFunctions;
    std::mutex _pendingFunctionsMutex;
};

// Priorities and repeat counts as the rest of the engine names them.
constexpr int SYSTEM_PRIORITY = INT32_MIN;
// One above SYSTEM_PRIORITY, so a minimum-priority range that starts here leaves the system
// entries out.
constexpr int MIN_NON_SYSTEM_PRIORITY = INT32_MIN + 1;
// One below the largest 32-bit value. A repeat count of 0 means one firing, so the number of
// firings is the count plus one, and that sum still fits here without wrapping to 0.
constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;

}  // namespace brim
