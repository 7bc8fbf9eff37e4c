/*
 * Turns the running time of an action into a position within an Animation3D and hands the sampled
 * poses to the bones of the target's skin. Starting the action pairs bones with curves by name;
 * step then scales the time by the speed, and update maps the progress to the slice between _start
 * and _start + _last. Speed is kept as a magnitude plus a direction flag, so time runs forward
 * even when the animation plays backwards.
 */
#include "3d/Animate3D.h"

#include <algorithm>
#include <cmath>

#include "3d/MeshSkin.h"
#include "3d/Sprite3D.h"
#include "foundation/Log.h"

namespace brim {

Animate3D* Animate3D::create(Animation3D* animation) {
    if (!animation) {
        log("Animate3D: no animation to play");
        return nullptr;
    }
    auto* action = new Animate3D();
    // The action has to hold the animation, since _boneCurves keeps bare pointers to curves stored
    // inside it.
    assignRetained(action->_animation, animation);
    action->initWithDuration(animation->getDuration());
    action->autorelease();
    return action;
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration) {
    Animate3D* action = create(animation);
    if (!action) return nullptr;
    const float length = animation->getDuration();
    // A span outside the animation gave NaN or negative durations: refused.
    if (!(fromTime >= 0.0f && fromTime <= length && duration >= 0.0f)) {
        log("Animate3D: from %g for %g lies outside the animation's %g seconds", double(fromTime), double(duration),
            double(length));
        return nullptr;
    }
    // A slice that runs past the end is cut: from 1 for 5 seconds in a 4 second animation lasts 3,
    // giving _start 0.25 and _last 0.75.
    duration = std::min(duration, length - fromTime);
    action->initWithDuration(duration);
    // An animation without length has one pose: play all of it.
    if (length > 0.0f) {
        action->_start = fromTime / length;
        action->_last = duration / length;
    }
    return action;
}

Animate3D::~Animate3D() { assignRetained(_animation, static_cast<Animation3D*>(nullptr)); }

// The sign sets the direction outright: -2 stores 2 and plays backwards, and a positive speed set
// on a reversed copy makes it play forwards again. Zero holds the action where it is.
void Animate3D::setSpeed(float speed) {
    _speed = std::fabs(speed);
    _playReverse = speed < 0.0f;
}

void Animate3D::setWeight(float weight) { _weight = std::fabs(weight); }

Animate3D* Animate3D::clone() const {
    Animate3D* copy = create(_animation);
    copy->_speed = _speed;
    copy->_weight = _weight;
    copy->_start = _start;
    copy->_last = _last;
    copy->_playReverse = _playReverse;
    // create gave the copy the animation's full duration; a slice needs its own. _boneCurves is
    // not copied, as startWithTarget builds it.
    copy->setDuration(getDuration());
    copy->_elapsed = _elapsed;
    return copy;
}

Animate3D* Animate3D::reverse() const {
    Animate3D* reversed = clone();
    reversed->_playReverse = !_playReverse;
    return reversed;
}

void Animate3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Pairs from an earlier target must go, or update would keep posing that target's bones.
    _boneCurves.clear();
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    MeshSkin* skin = sprite ? sprite->getSkin() : nullptr;
    if (!skin) return;
    for (size_t i = 0; i < skin->getBoneCount(); ++i) {
        Bone3D* bone = skin->getBoneByIndex(unsigned(i));
        if (const Animation3D::Curve* curve = _animation->getBoneCurveByName(bone->getName())) {
            _boneCurves[bone] = curve;
        }
    }
}

void Animate3D::step(float dt) { ActionInterval::step(_speed * dt); }

void Animate3D::update(float t) {
    if (!_target || _weight <= 0.0f) return;
    // With _start 0.25 and _last 0.5, t = 0 samples at 0.25 forwards and at 0.75 backwards.
    const float f = _playReverse ? 1.0f - t : t;
    const float time = _start + _last * f;
    for (const auto& [bone, curve] : _boneCurves) {
        float translation[3], rotation[4], scale[3];
        if (curve->translateCurve) {
            curve->translateCurve->evaluate(time, translation, Animation3D::Curve3::EvaluateType::INT_LINEAR);
        }
        if (curve->rotCurve) {
            curve->rotCurve->evaluate(time, rotation, Animation3D::Curve4::EvaluateType::INT_QUAT_SLERP);
        }
        if (curve->scaleCurve) {
            curve->scaleCurve->evaluate(time, scale, Animation3D::Curve3::EvaluateType::INT_LINEAR);
        }
        // Null marks a component the animation has no curve for; its local array was never filled
        // and must not be read.
        bone->setAnimationValue(curve->translateCurve ? translation : nullptr, curve->rotCurve ? rotation : nullptr,
                                curve->scaleCurve ? scale : nullptr, this, _weight);
    }
}

}  // namespace brim
