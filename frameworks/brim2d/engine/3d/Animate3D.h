#pragma once

#include <map>

#include "2d/actions/Action.h"
#include "3d/Animation3D.h"

namespace brim {

class Bone3D;

/**
 * Plays an Animation3D, or a slice of it, on the bones of a skinned
 * Sprite3D: faster or slower, backwards, and with a weight by which several
 * actions on one sprite are mixed bone by bone. On any other target it
 * runs its time and changes nothing.
 */
class Animate3D : public ActionInterval {
public:
    /** Null, with a log line, for a null animation. */
    static Animate3D* create(Animation3D* animation);
    /** The slice from fromTime lasting duration seconds, cut at the animation's end. */
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);

    ~Animate3D() override;

    /** Negative while playing backwards. */
    float getSpeed() const { return _playReverse ? -_speed : _speed; }
    void setSpeed(float speed);
    float getWeight() const { return _weight; }
    void setWeight(float weight);
    float getStart() const { return _start; }
    float getLast() const { return _last; }
    Animation3D* getAnimation() const { return _animation; }

    Animate3D* clone() const override;
    Animate3D* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;

protected:
    Animate3D() = default;

private:
    Animation3D* _animation = nullptr;
    float _speed = 1.0f;
    float _weight = 1.0f;
    float _start = 0.0f;
    float _last = 1.0f;
    bool _playReverse = false;
    std::map<Bone3D*, const Animation3D::Curve*> _boneCurves;  // neither retained
};

}  // namespace brim
