#pragma once

#include <functional>
#include <list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "2d/NodePhysics.h"
#include "foundation/Vector.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

struct cpArbiter;
struct cpSpace;

namespace brim {

class PhysicsBody;
class PhysicsContact;
class PhysicsDebugDraw;
class PhysicsJoint;
class PhysicsShape;
class PhysicsSpaceHandle;
class PhysicsWorld;

/** One hit of a ray cast. */
struct PhysicsRayCastInfo {
    PhysicsShape* shape = nullptr;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    Vec2 normal;
    /** 0 at start, 1 at end. */
    float fraction = 0.0f;
    void* data = nullptr;
};

/** Return false to stop the query. */
using PhysicsQueryPointCallbackFunc = std::function<bool(PhysicsWorld& world, PhysicsShape& shape, void* data)>;
using PhysicsQueryRectCallbackFunc = PhysicsQueryPointCallbackFunc;
using PhysicsRayCastCallbackFunc =
    std::function<bool(PhysicsWorld& world, const PhysicsRayCastInfo& info, void* data)>;

/**
 * The rigid-body simulation of one scene, which owns it. It steps the
 * library space every `updateRate` updates by the time gathered since, then
 * hands the simulated poses to the nodes, and turns the library's collision
 * callbacks into contact events of the scene's event dispatcher.
 *
 * The space refuses every change while it is locked (inside a step, a query
 * or a contact callback): bodies, joints and shapes added or removed then
 * wait for the start of the next update.
 */
class PhysicsWorld : public NodePhysicsWorld {
public:
    static constexpr int DEBUGDRAW_NONE = 0;
    static constexpr int DEBUGDRAW_SHAPE = 1;
    static constexpr int DEBUGDRAW_JOINT = 2;
    static constexpr int DEBUGDRAW_CONTACT = 4;
    static constexpr int DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT | DEBUGDRAW_CONTACT;

    /** Null when the library makes no space. */
    static PhysicsWorld* construct(Scene* scene);
    /** Lets every physics scene build its world from here; the game host calls it at start. */
    static void registerWorldFactory();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- joints ---
    /** A joint of another world leaves it first; one already here is ignored. */
    virtual void addJoint(PhysicsJoint* joint);
    /** Nothing for a joint of another world; `destroy` deletes it (once out of the space). */
    virtual void removeJoint(PhysicsJoint* joint, bool destroy = true);
    virtual void removeAllJoints(bool destroy = true);

    // --- bodies ---
    virtual void removeBody(int tag);
    /** Destroys the body's joints; nothing for a body of another world. */
    virtual void removeBody(PhysicsBody* body);
    virtual void removeAllBodies();
    /** A body of another world leaves it first; one already here is ignored. */
    void addBody(NodePhysicsBody* body) override;
    const Vector<PhysicsBody*>& getAllBodies() const;
    PhysicsBody* getBody(int tag) const;

    // --- what bodies, shapes and joints call ---
    virtual void addShape(PhysicsShape* shape);
    virtual void removeShape(PhysicsShape* shape);
    /**
     * The library side enters or leaves the space, now or at the next update:
     * it is in the space while the body is in this world and enabled, as the
     * body stands when the space next lets it move.
     */
    virtual void requestAddBody(PhysicsBody* body);
    virtual void requestRemoveBody(PhysicsBody* body);
    virtual void requestAddJoint(PhysicsJoint* joint);
    virtual void requestRemoveJoint(PhysicsJoint* joint);
    /**
     * Runs `change` at the start of the next update, for changes the locked
     * space refuses; the change must hold what it needs alive.
     */
    void runWhenUnlocked(std::function<void()> change);
    /**
     * The body's dynamic flag, mass or moment changed: each of its joints
     * takes its constraints out of the space while the solver could move
     * neither body, and puts them back once it can.
     */
    void refreshJoints(PhysicsBody* body);
    /**
     * A joint destroyed after it left this world while its constraints still
     * wait to leave the space: marks it for deletion once they have (true).
     */
    bool deleteWhenOutOfSpace(PhysicsJoint* joint);
    /** Whether the body's library side entered this world's space (and has not left). */
    bool holdsInSpace(const PhysicsBody* body) const {
        return _bodiesInSpace.count(const_cast<PhysicsBody*>(body)) != 0;
    }

    // --- stepping ---
    void update(float delta) override;
    Vec2 getGravity() const { return _gravity; }
    /** Weightless bodies stay weightless. */
    void setGravity(const Vec2& gravity);
    float getSpeed() const { return _speed; }
    /** Negative speeds are ignored; 0 freezes the world. */
    void setSpeed(float speed);
    int getUpdateRate() const { return _updateRate; }
    /** Steps once every `rate` updates; rates below 1 are ignored. */
    void setUpdateRate(int rate);

    // --- queries (every layer, no group filter) ---
    /** A shape containing the point, or null. */
    PhysicsShape* getShape(const Vec2& point) const;
    /** Every shape containing the point. */
    Vector<PhysicsShape*> getShapes(const Vec2& point) const;
    void queryPoint(const PhysicsQueryPointCallbackFunc& callback, const Vec2& point, void* data);
    /** Shapes whose bounding box overlaps the rectangle. */
    void queryRect(const PhysicsQueryRectCallbackFunc& callback, const Rect& rect, void* data);
    /** Hits in the library's order, not sorted by distance. */
    void rayCast(const PhysicsRayCastCallbackFunc& callback, const Vec2& point1, const Vec2& point2, void* data);

    // --- debug drawing ---
    int getDebugDrawMask() const { return _debugDrawMask; }
    /** 0 takes the drawing out of the scene. */
    void setDebugDrawMask(int mask);

    Scene* getScene() const { return _scene; }
    PhysicsSpaceHandle* getSpaceHandle() const { return _spaceHandle; }
    const std::list<PhysicsJoint*>& getJoints() const { return _joints; }
    /** Bodies, joints or other changes wait for the next update. */
    bool hasPendingChanges() const;

protected:
    PhysicsWorld();
    bool init(Scene* scene);

    virtual void drawDebug();
    virtual bool handleContactBegin(PhysicsContact& contact);
    virtual bool handleContactPreSolve(PhysicsContact& contact);
    virtual void handleContactPostSolve(PhysicsContact& contact);
    virtual void handleContactSeparate(PhysicsContact& contact);
    virtual void addBodyNow(PhysicsBody* body);
    virtual void removeBodyNow(PhysicsBody* body);
    virtual void addJointNow(PhysicsJoint* joint);
    virtual void removeJointNow(PhysicsJoint* joint);
    virtual void flushPendingBodies();
    virtual void flushPendingJoints();

private:
    struct ContactCallbacks;

    bool isLocked() const;
    /** Brings the body's library side where `wantsInSpace` says, now or once the space unlocks. */
    void requestSyncBody(PhysicsBody* body);
    bool wantsInSpace(const PhysicsBody* body) const;
    void syncBody(PhysicsBody* body);
    /** Whether the body's library side or one of its shapes is still in another world's space. */
    bool heldByAnotherSpace(const PhysicsBody* body) const;
    /** While the space is locked, queues `change` (shape) for the next update and says so. */
    bool retryShapeWhenUnlocked(void (PhysicsWorld::*change)(PhysicsShape*), PhysicsShape* shape);
    void flushPendingChanges();
    void runPendingChanges();
    void stepSpace();
    void dispatchContact(PhysicsContact& contact, int eventCode);
    /** The joint's other body forgets it; deleted now or once out of the space. */
    void finishDestroyedJoint(PhysicsJoint* joint);
    bool jointHasOwner(const PhysicsJoint* joint) const;
    /**
     * Puts the joint's constraints into the space when the world wants them
     * there, both bodies are in it and the solver can move one of them;
     * takes them out otherwise.
     */
    void syncJoint(PhysicsJoint* joint);

    Vec2 _gravity{0.0f, -98.0f};
    float _speed = 1.0f;
    int _updateRate = 1;
    int _updateRateCount = 0;
    float _updateTime = 0.0f;
    PhysicsSpaceHandle* _spaceHandle = nullptr;  // owned
    // The body lists live out of line: PhysicsBody's own header needs this one.
    struct BodyLists;
    std::unique_ptr<BodyLists> _bodyLists;
    std::list<PhysicsJoint*> _joints;
    Scene* _scene = nullptr;  // not retained: the scene owns the world
    bool _delayDirty = false;
    PhysicsDebugDraw* _debugDraw = nullptr;  // owned
    int _debugDrawMask = DEBUGDRAW_NONE;
    std::vector<PhysicsJoint*> _delayAddJoints;
    std::vector<PhysicsJoint*> _delayRemoveJoints;
    std::vector<std::function<void()>> _delayChanges;
    // Bodies whose library side entered the space: only they carry the
    // gravity compensation that leaving takes away.
    std::unordered_set<PhysicsBody*> _bodiesInSpace;
    // Joints whose constraints the world wants in the space; they enter only
    // while both bodies are in it, so the library never holds a constraint
    // to a body outside its space.
    std::unordered_set<PhysicsJoint*> _jointsWanted;
    // Wanted joints held out because neither body can move: logged once.
    std::unordered_set<PhysicsJoint*> _jointsUnsolvable;
    // Set while the world goes: separations still end their contacts but
    // reach no listener of the dying scene.
    bool _destroying = false;
};

}  // namespace brim
