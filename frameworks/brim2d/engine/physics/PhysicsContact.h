#pragma once

#include <functional>
#include <memory>

#include "director/EventCustom.h"
#include "director/EventListenerCustom.h"
#include "foundation/math/Vec2.h"

struct cpArbiter;

namespace brim {

class PhysicsBody;
class PhysicsShape;
class PhysicsWorld;

/** The contact points of a pair in world coordinates, and the normal of the first. */
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    /** As many points as the library reported; at most POINT_MAX are stored. */
    int count = 0;
    Vec2 normal;
};

/**
 * One pair of touching shapes, from the moment they touch until they
 * separate. The world sends it to the listeners in each phase of the pair's
 * life, and reads back their verdict for begin and pre-solve.
 */
class PhysicsContact : public EventCustom {
public:
    static constexpr const char* kEventName = "PhysicsContactEvent";

    enum class EventCode { NONE = 0, BEGIN = 1, PRESOLVE = 2, POSTSOLVE = 3, SEPARATE = 4 };

    /** Null when either shape is. */
    static PhysicsContact* construct(PhysicsShape* a, PhysicsShape* b);
    ~PhysicsContact() override;

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    EventCode getEventCode() const { return _eventCode; }
    /** The latest refresh; null before the first. */
    const PhysicsContactData* getContactData() const { return _contactData.get(); }
    /** The refresh before the latest. */
    const PhysicsContactData* getPreContactData() const { return _preContactData.get(); }
    /** Reads the pair's points and normal from the library. */
    void generateContactData();

    // --- used by the world and the listeners ---
    PhysicsWorld* getWorld() const { return _world; }
    void setWorld(PhysicsWorld* world) { _world = world; }
    void setEventCode(EventCode code) { _eventCode = code; }
    bool isNotificationEnabled() const { return _notificationEnable; }
    void setNotificationEnable(bool enable) { _notificationEnable = enable; }
    /** A listener's verdict: the pair collides only when every deciding listener agrees. */
    void addVerdict(bool collide) { _result = _result && collide; }
    /** The verdict, reset to true for the next phase. */
    bool resetResult();
    cpArbiter* getArbiter() const { return _arbiter; }
    void setArbiter(cpArbiter* arbiter) { _arbiter = arbiter; }

private:
    PhysicsContact(PhysicsShape* a, PhysicsShape* b);

    PhysicsWorld* _world = nullptr;
    PhysicsShape* _shapeA;  // not retained
    PhysicsShape* _shapeB;  // not retained
    EventCode _eventCode = EventCode::NONE;
    bool _notificationEnable = true;
    bool _result = true;
    cpArbiter* _arbiter = nullptr;
    std::unique_ptr<PhysicsContactData> _contactData;
    std::unique_ptr<PhysicsContactData> _preContactData;
};

/** The pair's surface values for the current step, changeable before the solver runs. */
class PhysicsContactPreSolve {
public:
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}

    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);
    Vec2 getSurfaceVelocity() const;
    void setSurfaceVelocity(const Vec2& velocity);
    /** The library ignores the pair until it separates. */
    void ignore();

private:
    cpArbiter* _arbiter;
};

/** The pair's surface values after the solver ran. */
class PhysicsContactPostSolve {
public:
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}

    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;

private:
    cpArbiter* _arbiter;
};

/**
 * Receives every physics contact event of its dispatcher and calls the
 * callbacks for the phases it cares about, for the pairs its hit test lets
 * through. Only a listener whose callback ran has a say in the verdict.
 */
class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static EventListenerPhysicsContact* create();

    bool checkAvailable() override;
    EventListenerPhysicsContact* clone() override;
    /** Whether the listener cares about this pair; the base cares about all. */
    virtual bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB);

    std::function<bool(PhysicsContact& contact)> contactBeginCallback;
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> contactPreSolveCallback;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> contactPostSolveCallback;
    std::function<void(PhysicsContact& contact)> contactSeparateCallback;

protected:
    friend class EventListener;
    EventListenerPhysicsContact() = default;
    bool init();
    void onEvent(EventCustom* event);
    /** The callbacks of this listener on another of the same kind. */
    EventListenerPhysicsContact* withCallbacksOf(EventListenerPhysicsContact* copy) const;
};

/** Only contacts between the two bodies, in either order. */
class EventListenerPhysicsContactWithBodies : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithBodies* create(PhysicsBody* bodyA, PhysicsBody* bodyB);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithBodies* clone() override;

private:
    friend class EventListener;
    EventListenerPhysicsContactWithBodies() = default;
    bool init(PhysicsBody* bodyA, PhysicsBody* bodyB);

    PhysicsBody* _bodyA = nullptr;  // not retained
    PhysicsBody* _bodyB = nullptr;  // not retained
};

/** Only contacts between the two shapes, in either order. */
class EventListenerPhysicsContactWithShapes : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithShapes* create(PhysicsShape* shapeA, PhysicsShape* shapeB);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithShapes* clone() override;

private:
    friend class EventListener;
    EventListenerPhysicsContactWithShapes() = default;
    bool init(PhysicsShape* shapeA, PhysicsShape* shapeB);

    PhysicsShape* _shapeA = nullptr;  // not retained
    PhysicsShape* _shapeB = nullptr;  // not retained
};

/** Only contacts where either shape has the group. */
class EventListenerPhysicsContactWithGroup : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithGroup* create(int group);
    bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB) override;
    EventListenerPhysicsContactWithGroup* clone() override;

private:
    friend class EventListener;
    EventListenerPhysicsContactWithGroup() = default;
    bool init(int group);

    int _group = 0;
};

}  // namespace brim
