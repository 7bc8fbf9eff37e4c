#include "2d/actions/ActionTween.h"

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"

namespace brim {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* action = new ActionTween();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, key, from, to));
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _key = key;
    _to = to;
    _from = from;
    return true;
}

ActionTween* ActionTween::clone() const { return create(_duration, _key, _from, _to); }

ActionTween* ActionTween::reverse() const { return create(_duration, _key, _to, _from); }

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

void ActionTween::update(float time) {
    auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target);
    if (!delegate) return;
    // The delegate gets its own copy: what it does with this action (stop
    // it, drop the last reference) must not pull the key from under it.
    const std::string key = _key;
    delegate->updateTweenAction(_to - _delta * (1.0f - time), key);
}

}  // namespace brim
