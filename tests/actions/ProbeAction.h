#pragma once

#include <functional>
#include <string>
#include <vector>

#include "2d/actions/Action.h"

namespace brim::test {

/**
 * An interval action that records what the manager does to it. `onStep`
 * runs inside step(), before the timing rule, so a test can change the
 * action set from within a step.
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
    void update(float time) override { updates.push_back(time); }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }

    std::vector<float> updates;
    int stops = 0;
    std::function<void()> onStep;
    bool* destroyed = nullptr;

private:
    std::string _name;
    std::vector<std::string>* _journal = nullptr;
};

/** An instant action that counts its updates. */
class ProbeInstant : public ActionInstant {
public:
    static ProbeInstant* create() {
        auto* action = new ProbeInstant();
        action->autorelease();
        return action;
    }
    ProbeInstant* clone() const override { return create(); }
    ProbeInstant* reverse() const override { return create(); }
    void update(float time) override { updates.push_back(time); }

    std::vector<float> updates;
};

}  // namespace brim::test
