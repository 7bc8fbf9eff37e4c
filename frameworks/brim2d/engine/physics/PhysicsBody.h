#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "2d/NodePhysics.h"
#include "foundation/Vector.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

struct cpBody;
struct cpSpace;

namespace brim {

class PhysicsBodyHandle;
class PhysicsJoint;

/**
 * The rigid body a node carries. It keeps its own mass, moment, area and
 * density bookkeeping and hands the library the body type that fits:
 * static when not dynamic, kinematic when its mass is infinite (moved by
 * its velocity alone), dynamic otherwise.
 *
 * Engine rotations are degrees, clockwise positive; the library's angles
 * are radians, counter-clockwise positive. Positions are in the scene's
 * frame; angular velocities and torques pass unconverted.
 */
class PhysicsBody : public NodePhysicsBody {
public:
    static constexpr float kMassDefault = 1.0f;
    static constexpr float kMomentDefault = 200.0f;

    static PhysicsBody* create();
    static PhysicsBody* create(float mass);
    static PhysicsBody* create(float mass, float moment);
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                      float border = 1.0f, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgePolygon(const Vec2* points, int count,
                                          const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                          float border = 1.0f);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = kPhysicsBodyMaterialDefault,
                                        float border = 1.0f);

    ~PhysicsBody() override;

    // --- shapes ---
    /**
     * Returns the shape; one already here (or null) changes nothing. A shape
     * put back by a contact handler of its own removal returns at the
     * world's next update.
     */
    virtual PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    /** The shape stays alive until the frame ends, so a script may still hand it on. */
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeShape(int tag, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front(); }
    PhysicsShape* getShape(int tag) const;

    // --- forces and motion ---
    // Values that are not finite are refused with a log line: the library
    // would end the program on them. The same holds for positions and angles.
    /** Only a dynamic body of finite mass; the offset is from its position, in world orientation. */
    virtual void applyForce(const Vec2& force, const Vec2& offset);
    virtual void applyForce(const Vec2& force) { applyForce(force, Vec2::ZERO); }
    /** Clears force and torque, keeping the compensation of a weightless body. */
    virtual void resetForces();
    virtual void applyImpulse(const Vec2& impulse, const Vec2& offset);
    virtual void applyImpulse(const Vec2& impulse) { applyImpulse(impulse, Vec2::ZERO); }
    /** Sets the torque (does not add to it). */
    virtual void applyTorque(float torque);
    virtual void setVelocity(const Vec2& velocity);
    virtual Vec2 getVelocity();
    virtual void setAngularVelocity(float velocity);
    virtual Vec2 getVelocityAtLocalPoint(const Vec2& point);
    virtual Vec2 getVelocityAtWorldPoint(const Vec2& point);
    virtual float getAngularVelocity();
    /** Speeds are clamped to the limits after every velocity integration; negative limits are ignored. */
    virtual void setVelocityLimit(float limit);
    virtual float getVelocityLimit() { return _velocityLimit; }
    virtual void setAngularVelocityLimit(float limit);
    virtual float getAngularVelocityLimit() { return _angularVelocityLimit; }

    /**
     * Sleeping needs a dynamic body in a space that touches and is tied to
     * no other body; for any other body asking for rest does nothing.
     */
    void setResting(bool rest);
    bool isResting() const;

    // --- flags and mass ---
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setEnable(bool enable);
    bool isEnabled() const { return _enabled; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }

    /** Ignores values that are not positive. */
    void setMass(float mass);
    float getMass() const { return _mass; }
    /** A total that would not stay positive falls back to the default mass. */
    void addMass(float mass);
    void setMoment(float moment);
    float getMoment() const { return _moment; }
    void addMoment(float moment);

    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    /** These four also go to every shape the body has. */
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setGroup(int group);
    int getGroup() const { return _group; }

    // --- position and rotation ---
    Vec2 getPosition() const;
    /** Degrees, clockwise. */
    float getRotation() const;
    /** Library position = node position + offset; the node keeps its place. */
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    /** Degrees; changes below half a degree are ignored. The node keeps its rotation. */
    void setRotationOffset(float rotation);
    float getRotationOffset() const { return _rotationOffset; }
    Vec2 local2World(const Vec2& point) const;
    Vec2 world2Local(const Vec2& point) const;

    // --- what the node drives ---
    void setPosition(const Vec2& position) override;
    void setRotation(float degrees) override;
    void setScale(float scaleX, float scaleY) override;
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);

    // --- world and joints ---
    PhysicsWorld* getWorld() const override { return _world; }
    /** Set by the world that takes the body in or lets it go. */
    void setWorld(PhysicsWorld* world) { _world = world; }
    void removeFromWorld() override;
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    /** Called by the joint that ties this body. */
    void attachJoint(PhysicsJoint* joint) { _joints.push_back(joint); }
    void forgetJoint(PhysicsJoint* joint);

    /**
     * After each world step of `delta` seconds: pending shape scales, the
     * node's pose from the body's, then damping.
     */
    virtual void update(float delta);

    /**
     * After a step: joints that pull against each other can drive the
     * solver to speeds that are not finite, on which the library's next
     * step ends the program. Such a body is stopped (true).
     */
    bool stopIfDiverged();

    /** The library body, for the world and the shapes. */
    cpBody* getLibraryBody() const;

    /**
     * Makes the applied force carry -gravity x mass exactly while the body
     * needs it (in its world's space, dynamic, of finite mass and
     * weightless) and nothing otherwise. The world calls it as the body
     * enters or leaves the space and as the gravity changes.
     */
    void refreshGravityCompensation();

protected:
    PhysicsBody();
    bool init(float mass, float moment);

private:
    friend struct PhysicsBodyStepping;

    static PhysicsBody* withShape(PhysicsShape* shape, bool dynamic);

    /**
     * Gives the library body the type that fits the flags and the mass, with
     * the mass and moment that type takes, and its place in the space.
     */
    void syncLibraryType();
    void applyLibraryMoment();
    void applyMassChange();
    /** In its world's space, dynamic, of finite mass and weightless: the body carries -gravity x mass. */
    bool carriesGravityCompensation() const;
    void addAppliedForce(const Vec2& force, const Vec2& offset);
    void updateDensity();
    /** The locked space the library body or one of the shapes is in, or null. */
    cpSpace* lockedSpace(const PhysicsShape* shape = nullptr) const;
    /**
     * The library refuses changes to a locked space: they wait for the
     * world's next update (true), holding the body and `shape` until then.
     */
    bool deferWhileLocked(std::function<void()> change, PhysicsShape* shape = nullptr);
    void moveStaticShapes();

    std::vector<PhysicsJoint*> _joints;  // not owned
    Vector<PhysicsShape*> _shapes;
    // Still listed while its library shapes leave the space, when separate
    // handlers run: for them it is already gone.
    PhysicsShape* _leavingShape = nullptr;
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<PhysicsBodyHandle> _bodyHandle;
    bool _dynamic = true;
    bool _enabled = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    bool _massDefault = true;
    bool _momentDefault = true;
    float _mass = kMassDefault;
    float _area = 0.0f;
    float _density = 0.0f;
    float _moment = kMomentDefault;
    bool _isDamping = false;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    int _tag = 0;
    int _categoryBitmask = -1;
    int _collisionBitmask = 0;
    int _contactTestBitmask = -1;
    int _group = 0;
    Vec2 _positionOffset;
    float _rotationOffset = 0.0f;
    float _velocityLimit = kPhysicsInfinity;
    float _angularVelocityLimit = kPhysicsInfinity;

    // Chipmunk 7 clears a body's force after every step; the applied force
    // (and the compensation of a weightless body) lasts until resetForces,
    // so the body keeps it and hands it over before each integration.
    struct AppliedForce {
        double x = 0.0;
        double y = 0.0;
        double torque = 0.0;
    };
    AppliedForce _appliedForce;
    // The part of the applied force that is gravity compensation, so that
    // every change moves it by what the body really carries.
    Vec2 _gravityCompensation;
};

}  // namespace brim
