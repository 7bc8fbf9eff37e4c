/*
 * Runs everything that has to happen once per frame or after an interval. A frame step scales the
 * time, calls the per-frame updates by priority, advances the timers target by target, then the
 * script timers, and last runs the functions queued for the main thread. Callbacks may schedule
 * and unschedule while these walks are under way. To keep the walks valid, updates are only marked
 * for removal until the lock is lifted, and a running timer and its target's element are kept
 * until the walk is done with them.
 */
#include "director/Scheduler.h"

#include "foundation/KeepAlive.h"
#include "foundation/ScriptSupport.h"

#include <algorithm>
#include <utility>

namespace brim {

// Timer --------------------------------------------------------------------

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay)
{
    // -1 marks a timer whose clock has not started; update() looks for exactly this value.
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    // A timer that runs forever is never cancelled by the execution count.
    _runForever = repeat == REPEAT_FOREVER;
}

void Timer::update(float dt)
{
    if (_elapsed == -1.0f) {
        // The first update after scheduling only starts the clock.
        _elapsed = 0.0f;
        _timesExecuted = 0;
        // The dt of this frame is left out, since part of it may have passed before the timer was
        // scheduled.
        return;
    }

    _elapsed += dt;
    // Endless timers without a pending delay need no counting. One with a delay takes the longer
    // path until the delay has fired, then this one.
    if (_runForever && !_useDelay) {
        if (_elapsed >= _interval) {
            trigger();
            // The excess is dropped, and a timer fires at most once per update. With an interval
            // of 0.5 and steps of 0.2 it fires at 0.6, is told 0.6, and starts again from 0.
            _elapsed = 0.0f;
        }
        return;
    }

    if (_useDelay) {
        // The end of the delay is itself an execution. With a delay of 1.0 and 1.2 elapsed, the
        // callback gets 1.2 and 0.2 is carried into the first interval.
        if (_elapsed >= _delay) {
            trigger();
            // The excess after the delay counts towards the first interval.
            _elapsed -= _delay;
            _timesExecuted += 1;
            _useDelay = false;
        }
    } else if (_elapsed >= _interval) {
        trigger();
        _elapsed = 0.0f;
        _timesExecuted += 1;
    }

    // The count includes the first run, so a timer executes repeat + 1 times: with a repeat of 2
    // it is cancelled once the third execution makes 3 > 2.
    if (!_runForever && _timesExecuted > _repeat) {
        // This takes the timer out of the scheduler while its own update() is still on the stack;
        // salvageIfCurrent() keeps it alive until runTimers() lets it go.
        cancel();
    }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    // Resets the clock, so the timer's first update only starts it.
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

// Passes the time gathered since the last execution, not the dt of this frame.
void TimerTargetSelector::trigger()
{
    if (_target && _selector) {
        KeepAlive keep(_target);
        (_target->*_selector)(_elapsed);
    }
}

void TimerTargetSelector::cancel()
{
    _scheduler->unschedule(_selector, _target);
}

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const ccSchedulerFunc& callback,
                                           void* target, const std::string& key, float seconds,
                                           unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

// An empty callback makes the timer run without effect.
void TimerTargetCallback::trigger()
{
    if (_callback) {
        _callback(_elapsed);
    }
}

void TimerTargetCallback::cancel()
{
    // Hands over a reference to the timer's own key. It stays readable because unschedule()
    // finishes its search before it releases the timer.
    _scheduler->unschedule(_key, _target);
}

bool TimerScriptHandler::initWithScriptHandler(int handler, float seconds)
{
    _scriptHandler = handler;
    // Makes the first update start the clock, as for the other kinds of timer.
    _elapsed = -1.0f;
    _interval = seconds;
    return true;
}

void TimerScriptHandler::trigger()
{
    // Handler 0 stands for no handler, so nothing is sent.
    if (_scriptHandler == 0) {
        return;
    }
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstalledScriptEngine();
    // Without an installed script engine this execution is dropped, but the timer goes on.
    if (!engine) {
        return;
    }
    SchedulerScriptData data(_scriptHandler, _elapsed);
    ScriptEvent event(kScheduleEvent, &data);
    engine->sendEvent(&event);
}

namespace {

TimerScriptHandler* makeScriptTimer(int handler, float interval)
{
    // The new timer carries its creation reference, which releaseScriptTimer() gives up.
    auto* timer = new TimerScriptHandler();
    timer->initWithScriptHandler(handler, interval);
    return timer;
}

void releaseScriptTimer(TimerScriptHandler* timer)
{
    timer->release();
}

// Drops `element` after reading its successor, so erasing while walking is safe.
template <class List, class Fn>
void forEachSafely(List& list, Fn fn)
{
    // The function may erase the element it is given, but not the one after it, whose iterator is
    // already held.
    for (auto it = list.begin(); it != list.end();) {
        auto next = std::next(it);
        fn(*it);
        it = next;
    }
}

// The first timer of the given kind that `matches`, or -1.
template <class TimerKind, class Matches>
int indexOfTimer(const std::vector<Timer*>& timers, Matches matches)
{
    for (std::size_t i = 0; i < timers.size(); ++i) {
        // A target can have keyed and selector timers in the same array; the cast passes over
        // those of the other kind.
        auto* timer = dynamic_cast<TimerKind*>(timers[i]);
        if (timer && matches(*timer)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

auto hasKey(const std::string& key)
{
    // Captures the key by reference, so the predicate must not outlive the string. The callers use
    // it within one expression.
    return [&key](const TimerTargetCallback& timer) { return timer.getKey() == key; };
}

auto hasSelector(SEL_SCHEDULE selector)
{
    return [selector](const TimerTargetSelector& timer) { return timer.getSelector() == selector; };
}

}  // namespace

// Scheduler ----------------------------------------------------------------

Scheduler::Scheduler()
{
    // Gives the script entries the means to make and release their timers, so it has to come
    // before the first script function is scheduled.
    SchedulerScriptHandlerEntry::setTimerHooks(&makeScriptTimer, &releaseScriptTimer);
    _scriptEntries.reserve(20);
    _pendingFunctions.reserve(30);
}

Scheduler::~Scheduler()
{
    // Gives up the references held on timers and script entries.
    unscheduleAll();
}

// Per-frame updates ----------------------------------------------------------

Scheduler::UpdateList& Scheduler::listForPriority(int priority)
{
    // The three lists are walked in the order negative, zero, positive, which together with the
    // sorting inside the outer two yields ascending priority.
    if (priority < 0) {
        return _updatesNegative;
    }
    return priority == 0 ? _updatesZero : _updatesPositive;
}

void Scheduler::scheduleFrameUpdate(const ccSchedulerFunc& callback, void* target, int priority,
                                    bool paused)
{
    auto found = _updatesByTarget.find(target);
    if (found != _updatesByTarget.end()) {
        UpdateEntry& entry = *found->second.entry;
        // While the lists are walked the entry must stay where it is.
        if (entry.priority == priority || _updateLocked) {
            // Clearing the mark lets a target that was unscheduled and scheduled again within one
            // frame step survive removeMarkedUpdates().
            entry.markedForDeletion = false;
            entry.paused = paused;
            return;
        }
        // The lists are not locked here, so the old entry is erased at once and the target can be
        // indexed again below.
        unscheduleUpdate(target);
    }

    if (priority == 0) {
        appendUpdateEntry(_updatesZero, callback, target, paused);
    } else {
        insertUpdateEntry(listForPriority(priority), callback, target, priority, paused);
    }
}

void Scheduler::appendUpdateEntry(UpdateList& list, const ccSchedulerFunc& callback, void* target,
                                  bool paused)
{
    // Priority zero needs no sorting; entries run in the order they were scheduled.
    auto it = list.insert(list.end(), UpdateEntry{callback, target, 0, paused, false});
    _updatesByTarget[target] = UpdateIndexEntry{&list, it};
}

void Scheduler::insertUpdateEntry(UpdateList& list, const ccSchedulerFunc& callback, void* target,
                                  int priority, bool paused)
{
    // Stops at the first greater priority, so equal ones keep their scheduling order. Adding 3 to
    // 1, 3, 5 puts it between the old 3 and the 5.
    auto before = std::find_if(list.begin(), list.end(),
                               [priority](const UpdateEntry& e) { return e.priority > priority; });
    auto it = list.insert(before, UpdateEntry{callback, target, priority, paused, false});
    _updatesByTarget[target] = UpdateIndexEntry{&list, it};
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target) {
        return;
    }
    auto found = _updatesByTarget.find(target);
    if (found == _updatesByTarget.end()) {
        return;
    }
    if (_updateLocked) {
        // Marked entries are no longer called, and are erased at the end of the frame step.
        found->second.entry->markedForDeletion = true;
    } else {
        removeUpdateEntry(target);
    }
}

void Scheduler::removeUpdateEntry(void* target)
{
    auto found = _updatesByTarget.find(target);
    if (found == _updatesByTarget.end()) {
        return;
    }
    // The list entry goes first, because its iterator is stored in the index entry erased next.
    found->second.list->erase(found->second.entry);
    _updatesByTarget.erase(found);
}

// Timers -------------------------------------------------------------------

Scheduler::TimerElement* Scheduler::findTimerElement(void* target)
{
    auto found = _timersByTarget.find(target);
    // Returns the address of the stored element, which runTimers() and the removal methods compare
    // to tell whether it is the one being walked.
    return found == _timersByTarget.end() ? nullptr : &*found->second;
}

const Scheduler::TimerElement* Scheduler::findTimerElement(void* target) const
{
    auto found = _timersByTarget.find(target);
    return found == _timersByTarget.end() ? nullptr : &*found->second;
}

Scheduler::TimerElement& Scheduler::timerElementFor(void* target, bool paused)
{
    if (TimerElement* element = findTimerElement(target)) {
        return *element;  // an existing element keeps its paused state
    }
    auto it = _timerElements.insert(_timerElements.end(), TimerElement{});
    it->target = target;
    it->paused = paused;
    it->timers.reserve(10);
    // The index keeps the iterator, so both containers must be changed together.
    _timersByTarget[target] = it;
    return *it;
}

void Scheduler::addTimer(TimerElement& element, Timer* timer)
{
    // The element's array takes over the creation reference.
    element.timers.push_back(timer);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    // Without a repeat count the timer runs until it is unscheduled, and its first execution comes
    // after one interval.
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key)
{
    // A null target or an empty key could not be found again by unschedule(), so neither is
    // accepted.
    if (!target || key.empty()) {
        return;
    }
    TimerElement& element = timerElementFor(target, paused);
    const int existing = indexOfTimer<TimerTargetCallback>(element.timers, hasKey(key));
    if (existing >= 0) {
        // A known key gets only the new interval; the callback, repeat count and delay passed in
        // are not used. No second timer is added, which keeps keys unique per target.
        element.timers[static_cast<std::size_t>(existing)]->setInterval(interval);
        return;
    }
    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    // A timer added to the element being walked is reached in the same pass, but that first update
    // only starts its clock.
    addTimer(element, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused)
{
    if (!target || !selector) {
        return;
    }
    TimerElement& element = timerElementFor(target, paused);
    const int existing = indexOfTimer<TimerTargetSelector>(element.timers, hasSelector(selector));
    // A selector identifies its timer within the target as a key does, so scheduling it again
    // changes only the interval.
    if (existing >= 0) {
        element.timers[static_cast<std::size_t>(existing)]->setInterval(interval);
        return;
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    addTimer(element, timer);
}

void Scheduler::salvageIfCurrent(TimerElement& element, Timer* timer)
{
    // The running update must return into a live timer.
    if (timer == element.currentTimer && !element.currentTimerSalvaged) {
        element.currentTimer->retain();
        // The flag limits this to one extra reference, matching the single release in runTimers().
        element.currentTimerSalvaged = true;
    }
}

void Scheduler::removeTimerAt(TimerElement& element, std::size_t index)
{
    Timer* timer = element.timers[index];
    // Must come before the release below, which could otherwise destroy the timer whose update()
    // is running.
    salvageIfCurrent(element, timer);
    element.timers.erase(element.timers.begin() + static_cast<std::ptrdiff_t>(index));
    timer->release();
    // Keep the running walk from skipping the timer that moved into this slot.
    if (element.timerIndex >= static_cast<int>(index)) {
        // With timers A, B, C, D and C running at index 2, removing B leaves A, C, D and index 1;
        // the loop then steps to 2, which is D. Removing the running timer itself works the same
        // way.
        element.timerIndex--;
    }
    if (element.timers.empty()) {
        if (_currentTarget == &element) {
            // runTimers() still holds this element, so it is only flagged here and removed there
            // once its loop has ended.
            _currentTargetSalvaged = true;
        } else {
            removeTimerElement(element.target);
        }
    }
}

void Scheduler::removeTimerElement(void* target)
{
    auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) {
        return;
    }
    // Releases what the element still owns; an element emptied beforehand has nothing left to
    // release.
    for (Timer* timer : found->second->timers) {
        timer->release();
    }
    _timerElements.erase(found->second);
    _timersByTarget.erase(found);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!target || key.empty()) {
        return;
    }
    if (TimerElement* element = findTimerElement(target)) {
        // The key may belong to the timer that is about to go, so it is not read again after this
        // search.
        const int index = indexOfTimer<TimerTargetCallback>(element->timers, hasKey(key));
        if (index >= 0) {
            removeTimerAt(*element, static_cast<std::size_t>(index));
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!target || !selector) {
        return;
    }
    if (TimerElement* element = findTimerElement(target)) {
        // A selector that is not scheduled gives -1 and leaves the element untouched.
        const int index = indexOfTimer<TimerTargetSelector>(element->timers, hasSelector(selector));
        if (index >= 0) {
            removeTimerAt(*element, static_cast<std::size_t>(index));
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    const TimerElement* element = findTimerElement(target);
    // Needs no null check for the target, since none can have been scheduled with null.
    return element && !key.empty() && indexOfTimer<TimerTargetCallback>(element->timers, hasKey(key)) >= 0;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const
{
    const TimerElement* element = findTimerElement(target);
    return element && selector && indexOfTimer<TimerTargetSelector>(element->timers, hasSelector(selector)) >= 0;
}

// Bulk removal ---------------------------------------------------------------

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target) {
        return;
    }
    if (TimerElement* element = findTimerElement(target)) {
        // currentTimer is null outside the walk and may already have left the array during it;
        // only a running timer still listed here needs the extra reference.
        if (std::find(element->timers.begin(), element->timers.end(), element->currentTimer) !=
            element->timers.end()) {
            salvageIfCurrent(*element, element->currentTimer);
        }
        std::vector<Timer*> timers;
        // Emptying the element first means that code run by a release finds no timers here to
        // release a second time. It also ends the loop in runTimers() if this element is being
        // walked.
        timers.swap(element->timers);
        for (Timer* timer : timers) {
            timer->release();
        }
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            // Looks the target up anew, as a release above may already have led to its removal.
            removeTimerElement(target);
        }
    }
    // Also reached when the target has no timers, since updates are kept separately.
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(SYSTEM_PRIORITY);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Letting a timer or an update go may free what its callback held, and
    // with it another target, which unschedules itself: each walk goes over
    // the targets taken beforehand, not over the lists it changes.
    std::vector<void*> timerTargets;
    for (const TimerElement& element : _timerElements) timerTargets.push_back(element.target);
    // A target that has gone meanwhile is used only as a lookup key and is then not found.
    for (void* target : timerTargets) unscheduleAllForTarget(target);

    auto unscheduleFrom = [this, minPriority](UpdateList& list) {
        std::vector<void*> targets;
        for (const UpdateEntry& entry : list) {
            // The limit applies to updates alone; timers and script entries go whatever the
            // priority. With a limit of 1, the negative and zero lists are skipped altogether.
            if (entry.priority >= minPriority) targets.push_back(entry.target);
        }
        for (void* target : targets) unscheduleUpdate(target);
    };
    if (minPriority < 0) {
        unscheduleFrom(_updatesNegative);
    }
    if (minPriority <= 0) {
        unscheduleFrom(_updatesZero);
    }
    unscheduleFrom(_updatesPositive);

    std::vector<SchedulerScriptHandlerEntry*> entries;
    // Swapped out first, so code run by a release sees an empty list instead of one being walked.
    // runScriptTimers() allows for the list shrinking under it.
    entries.swap(_scriptEntries);
    for (SchedulerScriptHandlerEntry* entry : entries) {
        entry->release();
    }
}

// Pausing ------------------------------------------------------------------

void Scheduler::pauseTarget(void* target)
{
    // A target may have timers, an update or both, so both places are looked up; an unknown target
    // is ignored.
    if (TimerElement* element = findTimerElement(target)) {
        element->paused = true;
    }
    auto found = _updatesByTarget.find(target);
    if (found != _updatesByTarget.end()) {
        found->second.entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerElement* element = findTimerElement(target)) {
        element->paused = false;
    }
    auto found = _updatesByTarget.find(target);
    if (found != _updatesByTarget.end()) {
        // Time spent paused is not made up, because a paused entry's callback is not called at
        // all.
        found->second.entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(void* target) const
{
    // If the target has timers, their state decides; the update's state counts only without them.
    // An unknown target is reported as not paused.
    if (const TimerElement* element = findTimerElement(target)) {
        return element->paused;
    }
    auto found = _updatesByTarget.find(target);
    return found != _updatesByTarget.end() && found->second.entry->paused;
}

std::set<void*> Scheduler::pauseAllTargets()
{
    return pauseAllTargetsWithMinPriority(SYSTEM_PRIORITY);
}

std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    std::set<void*> paused;
    // Timers have no priority, so they are paused whatever the limit.
    for (TimerElement& element : _timerElements) {
        element.paused = true;
        // A set, so a target with both timers and an update is listed once. It also takes in
        // targets that were already paused.
        paused.insert(element.target);
    }
    auto pauseIn = [&paused, minPriority](UpdateList& list) {
        for (UpdateEntry& entry : list) {
            if (entry.priority >= minPriority) {
                entry.paused = true;
                paused.insert(entry.target);
            }
        }
    };
    if (minPriority < 0) {
        pauseIn(_updatesNegative);
    }
    if (minPriority <= 0) {
        pauseIn(_updatesZero);
    }
    pauseIn(_updatesPositive);
    return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targetsToResume)
{
    for (void* target : targetsToResume) {
        // A target unscheduled since the pause is not found and has no effect, so the set may hold
        // outdated pointers.
        resumeTarget(target);
    }
}

// Script timers --------------------------------------------------------------

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused)
{
    SchedulerScriptHandlerEntry* entry =
        SchedulerScriptHandlerEntry::create(static_cast<int>(handler), interval, paused);
    if (!entry) {
        // 0 tells the caller that no entry was made.
        return 0;
    }
    // The list's own reference, given up by runScriptTimers() or unscheduleAllWithMinPriority().
    entry->retain();
    _scriptEntries.push_back(entry);
    return static_cast<unsigned int>(entry->getEntryId());
}

void Scheduler::unscheduleScriptEntry(unsigned int scheduleScriptEntryID)
{
    for (auto it = _scriptEntries.rbegin(); it != _scriptEntries.rend(); ++it) {
        // The entry is only marked, so a script can unschedule itself while its timer runs;
        // runScriptTimers() erases it when it next gets there. An unknown ID is ignored.
        if (static_cast<unsigned int>((*it)->getEntryId()) == scheduleScriptEntryID) {
            (*it)->markedForDeletion();
            return;
        }
    }
}

// Main-thread queue ----------------------------------------------------------

void Scheduler::runInMainThread(const std::function<void()>& function)
{
    // The lock lets other threads add functions while the frame step takes the queue.
    std::lock_guard<std::mutex> lock(_pendingFunctionsMutex);
    _pendingFunctions.push_back(function);
}

// The frame step -------------------------------------------------------------

void Scheduler::update(float dt)
{
    _updateLocked = true;
    if (_timeScale != 1.0f) {
        // The scaled time reaches updates, timers and script timers alike: at a scale of 2, a step
        // of 0.016 counts as 0.032.
        dt *= _timeScale;
    }

    runUpdates(dt);
    runTimers(dt);
    // Done while still locked, so if destroying a callback unschedules another target, that one is
    // only marked and the successor held by the walk stays valid.
    removeMarkedUpdates();

    _updateLocked = false;
    // Otherwise a script or queued function that unschedules the last target would have its
    // removal left to a walk that is already over.
    _currentTarget = nullptr;

    runScriptTimers(dt);
    runPendingFunctions();
}

void Scheduler::runUpdates(float dt)
{
    // Entries are only marked, never erased, while the lists are locked, so
    // the successor read before each call stays valid.
    for (UpdateList* list : {&_updatesNegative, &_updatesZero, &_updatesPositive}) {
        forEachSafely(*list, [dt](UpdateEntry& entry) {
            // The mark is tested at call time, so an entry unscheduled by an earlier callback in
            // this frame no longer runs.
            if (!entry.paused && !entry.markedForDeletion) {
                entry.callback(dt);
            }
        });
    }
}

void Scheduler::runTimers(float dt)
{
    for (auto it = _timerElements.begin(); it != _timerElements.end();) {
        TimerElement& element = *it;
        _currentTarget = &element;
        _currentTargetSalvaged = false;

        // A paused element's timers are not updated, so their clocks stand still and resume where
        // they stopped.
        if (!element.paused) {
            for (element.timerIndex = 0; element.timerIndex < static_cast<int>(element.timers.size());
                 ++element.timerIndex) {
                // The index and size are read afresh on each turn because a callback can add or
                // remove timers, which may move the array.
                element.currentTimer = element.timers[static_cast<std::size_t>(element.timerIndex)];
                element.currentTimerSalvaged = false;
                element.currentTimer->update(dt);
                if (element.currentTimerSalvaged) {
                    // Gives back the reference taken by salvageIfCurrent(), now that update() has
                    // returned; this may destroy the timer.
                    element.currentTimer->release();
                }
                element.currentTimer = nullptr;
            }
        }

        // Read the successor only now: the timers may have added or removed
        // other targets' elements.
        auto next = std::next(it);
        // The second test spares an element that was emptied and then given new timers by the same
        // callbacks.
        if (_currentTargetSalvaged && element.timers.empty()) {
            removeTimerElement(element.target);
        }
        it = next;
    }
}

void Scheduler::removeMarkedUpdates()
{
    for (UpdateList* list : {&_updatesNegative, &_updatesZero, &_updatesPositive}) {
        forEachSafely(*list, [this](UpdateEntry& entry) {
            // An entry scheduled again since it was marked has lost the mark and stays.
            if (entry.markedForDeletion) {
                removeUpdateEntry(entry.target);
            }
        });
    }
}

void Scheduler::runScriptTimers(float dt)
{
    // Going from the end, erasing at i leaves the entries still to be visited in their places.
    for (std::size_t i = _scriptEntries.size(); i > 0;) {
        // A script may have emptied or grown the list while its timer ran.
        i = std::min(i, _scriptEntries.size());
        if (i == 0) {
            break;
        }
        --i;
        SchedulerScriptHandlerEntry* entry = _scriptEntries[i];
        // Tested before the paused state, so an entry unscheduled while paused is removed too.
        if (entry->isMarkedForDeletion()) {
            _scriptEntries.erase(_scriptEntries.begin() + static_cast<std::ptrdiff_t>(i));
            entry->release();
        } else if (!entry->isPaused()) {
            // Keeps the entry and its timer alive should the script unschedule everything.
            entry->retain();
            entry->getTimer()->update(dt);
            entry->release();
        }
    }
}

void Scheduler::runPendingFunctions()
{
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_pendingFunctionsMutex);
        // Taking the whole queue keeps the lock short and lets a queued function call
        // runInMainThread() without deadlock; what it adds waits for the next frame step.
        functions.swap(_pendingFunctions);
        _pendingFunctions.reserve(30);
    }
    for (const auto& function : functions) {
        function();
    }
}

}  // namespace brim
