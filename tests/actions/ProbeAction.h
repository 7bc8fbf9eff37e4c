#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "2d/actions/Action.h"

namespace brim::test {

/**
 * An interval action that records what the manager does to it. `onStep`
 * runs inside step(), before the timing rule, so a test can change the
 * action set from within a step. With `events` set, starts, updates and
 * stops are written there as "<name> start", "<name> update <t>" and
 * "<name> stop", so that a test can read the order across several probes.
 */
class ProbeAction : public ActionInterval {
public:
    static ProbeAction* create(float duration, std::string name = "probe",
                               std::vector<std::string>* journal = nullptr) {
        auto* action = new ProbeAction();
        action->initWithDuration(duration);
        action->_name = std::move(name);
        action->_journal = journal;
        action->autorelease();
        return action;
    }

    ~ProbeAction() override {
        if (destroyed) *destroyed = true;
    }

    ProbeAction* clone() const override { return create(_duration, _name, _journal); }
    ProbeAction* reverse() const override { return create(_duration, _name + "-reversed", _journal); }

    void step(float dt) override {
        if (_journal) _journal->push_back(_name);
        if (onStep) onStep();
        ActionInterval::step(dt);
    }
    void startWithTarget(Node* target) override {
        ++starts;
        record("start");
        ActionInterval::startWithTarget(target);
    }
    void update(float time) override {
        updates.push_back(time);
        char text[32];
        std::snprintf(text, sizeof text, "update %g", time);
        record(text);
    }
    void stop() override {
        ++stops;
        record("stop");
        ActionInterval::stop();
    }

    std::vector<float> updates;
    int starts = 0;
    int stops = 0;
    std::vector<std::string>* events = nullptr;
    std::function<void()> onStep;
    bool* destroyed = nullptr;

private:
    void record(const char* what) {
        if (events) events->push_back(_name + " " + what);
    }

    std::string _name;
    std::vector<std::string>* _journal = nullptr;
};

/** An instant action that counts its updates; clones and reverses share the counter. */
class ProbeInstant : public ActionInstant {
public:
    static ProbeInstant* create(int* sharedRuns = nullptr) {
        auto* action = new ProbeInstant();
        action->_sharedRuns = sharedRuns;
        action->autorelease();
        return action;
    }
    ProbeInstant* clone() const override { return create(_sharedRuns); }
    ProbeInstant* reverse() const override { return create(_sharedRuns); }
    void update(float time) override {
        updates.push_back(time);
        if (_sharedRuns) ++*_sharedRuns;
    }

    std::vector<float> updates;

private:
    int* _sharedRuns = nullptr;
};

}  // namespace brim::test
