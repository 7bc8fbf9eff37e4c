#pragma once

#include "2d/actions/Action.h"

namespace brim {

class ProgressTimer;

// Animate the percentage of a ProgressTimer. On any other target they do
// nothing.

/** From the timer's percentage at the start to a given one. */
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);

    ProgressTo* clone() const override;
    /** Null: the start is only known when the action runs. */
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ProgressTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
    ProgressTimer* _timer = nullptr;  // the target as a timer, not retained
};

/** From one percentage to another; the timer clamps values outside 0 .. 100. */
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    /** The two percentages exchanged. */
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ProgressFromTo() = default;

    float _to = 0.0f;
    float _from = 0.0f;
    ProgressTimer* _timer = nullptr;  // the target as a timer, not retained
};

}  // namespace brim
