#pragma once

#include <utility>

#include "foundation/math/Vec2.h"

struct cpConstraint;

namespace brim {

class PhysicsBody;
class PhysicsJointHandle;
class PhysicsWorld;

/**
 * Ties two bodies together through one or two library constraints. Not
 * reference counted: the creator owns a joint until `destroy`, or until the
 * world or one of its bodies destroys it. The constraints enter the
 * simulation when the joint is added to a world (PhysicsWorld::addJoint).
 *
 * Anchors and grooves are in the frame of their body (body A's for the
 * first anchor and for grooves, body B's for the second anchor); angles,
 * rates and phases are the library's radians and pass unconverted.
 */
class PhysicsJoint {
public:
    virtual ~PhysicsJoint();
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    /** Takes the joint out of its world (or off its bodies) and deletes it; nothing for null. */
    static void destroy(PhysicsJoint* joint);
    /**
     * Called with every joint as it is deleted, so that a script engine can
     * let go of the joints its scripts still hold; null for none.
     */
    using DeathListener = void (*)(PhysicsJoint* joint);
    static void setDeathListener(DeathListener listener);

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    /** Set by the world that takes the joint in or lets it go. */
    void setWorld(PhysicsWorld* world) { _world = world; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    bool isEnabled() const { return _enable; }
    /** In a world, puts the constraints into its space or takes them out. */
    void setEnable(bool enable);
    bool isCollisionEnabled() const { return _collisionEnable; }
    /** Off: the two bodies never collide while the joint is in the world. */
    void setCollisionEnable(bool enable) { _collisionEnable = enable; }
    float getMaxForce() const;
    void setMaxForce(float force);

    /** Leaves the world; the joint stays alive. */
    void removeFormWorld();

    /** Set by the world: delete the joint once its queued removal from the space ran. */
    bool isDestroyMarked() const { return _destroyMark; }
    void setDestroyMark(bool mark) { _destroyMark = mark; }
    const PhysicsJointHandle* getJointHandle() const { return _jointHandle; }
    /** The other body of the joint: B for A, else A. */
    PhysicsBody* otherBody(const PhysicsBody* body) const { return body == _bodyA ? _bodyB : _bodyA; }

protected:
    PhysicsJoint() = default;
    /** Makes the handle; both bodies list the joint. */
    bool init(PhysicsBody* a, PhysicsBody* b);
    /** Takes ownership; false for null. */
    bool addConstraint(cpConstraint* constraint);
    /** The kind's (first) constraint. */
    cpConstraint* constraint() const;

    /** Allocates a kind and runs its init; a failure destroys the half-made joint. */
    template <typename Kind, typename... Args>
    static Kind* make(Args&&... args) {
        auto* joint = new Kind();
        if (joint->init(std::forward<Args>(args)...)) return joint;
        destroy(joint);
        return nullptr;
    }

private:
    friend class PhysicsWorld;

    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    PhysicsJointHandle* _jointHandle = nullptr;  // owned
    bool _enable = false;
    bool _collisionEnable = true;
    bool _destroyMark = false;
    int _tag = 0;
    // The world whose space the constraints still wait to leave, set while
    // the joint is queued for that; destroy leaves the deletion to it.
    PhysicsWorld* _leavingWorld = nullptr;
};

/** Holds both bodies at the anchor: neither separate nor turn apart nor collide. */
class PhysicsJointFixed : public PhysicsJoint {
public:
    static PhysicsJointFixed* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);
};

/** Keeps the anchors between min and max apart. */
class PhysicsJointLimit : public PhysicsJoint {
public:
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                        float min, float max);
    /** Min 0; max the anchors' distance at creation. */
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);

    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchor);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchor);
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2, float min, float max);
};

/** Both bodies turn about one world point. */
class PhysicsJointPin : public PhysicsJoint {
public:
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);
};

/** Keeps the anchors at their distance at creation. */
class PhysicsJointDistance : public PhysicsJoint {
public:
    static PhysicsJointDistance* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);

    float getDistance() const;
    void setDistance(float distance);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);
};

/** A damped spring whose rest length is the anchors' distance at creation. */
class PhysicsJointSpring : public PhysicsJoint {
public:
    static PhysicsJointSpring* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                         float stiffness, float damping);

    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchor);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchor);
    float getRestLength() const;
    void setRestLength(float length);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2, float stiffness,
              float damping);
};

/** Anchor 2 of body B slides along a groove of body A. */
class PhysicsJointGroove : public PhysicsJoint {
public:
    static PhysicsJointGroove* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA, const Vec2& grooveB,
                                         const Vec2& anchr2);

    Vec2 getGrooveA() const;
    void setGrooveA(const Vec2& groove);
    Vec2 getGrooveB() const;
    void setGrooveB(const Vec2& groove);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchor);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA, const Vec2& grooveB, const Vec2& anchr2);
};

/** A damped rotary spring resting at the bodies' relative rotation at creation. */
class PhysicsJointRotarySpring : public PhysicsJoint {
public:
    static PhysicsJointRotarySpring* construct(PhysicsBody* a, PhysicsBody* b, float stiffness, float damping);

    float getRestAngle() const;
    void setRestAngle(float angle);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, float stiffness, float damping);
};

/** Keeps the relative rotation between min and max; without them, locks it. */
class PhysicsJointRotaryLimit : public PhysicsJoint {
public:
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b, float min, float max);
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b);

    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, float min, float max);
};

class PhysicsJointRatchet : public PhysicsJoint {
public:
    static PhysicsJointRatchet* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet);

    float getAngle() const;
    void setAngle(float angle);
    float getPhase() const;
    void setPhase(float phase);
    float getRatchet() const;
    void setRatchet(float ratchet);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet);
};

class PhysicsJointGear : public PhysicsJoint {
public:
    static PhysicsJointGear* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio);

    float getPhase() const;
    void setPhase(float phase);
    float getRatio() const;
    void setRatio(float ratio);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, float phase, float ratio);
};

class PhysicsJointMotor : public PhysicsJoint {
public:
    static PhysicsJointMotor* construct(PhysicsBody* a, PhysicsBody* b, float rate);

    float getRate() const;
    void setRate(float rate);

private:
    friend class PhysicsJoint;
    bool init(PhysicsBody* a, PhysicsBody* b, float rate);
};

}  // namespace brim
