#pragma once

#include <string>

#include "2d/actions/Action.h"

namespace brim {

/** A node whose named float properties an ActionTween can animate. */
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    /** Applies this frame's value of the property called `key`. */
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

/**
 * Animates one named property of a node from one value to another by
 * handing each frame's value to the node as an ActionTweenDelegate. A node
 * that is no delegate is left alone.
 */
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    bool initWithDuration(float duration, const std::string& key, float from, float to);

    ActionTween* clone() const override;
    /** The same property from `to` back to `from`. */
    ActionTween* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ActionTween() = default;

    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
};

}  // namespace brim
