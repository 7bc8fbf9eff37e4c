#pragma once

namespace brim {

class DrawNode;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;

/**
 * Draws a world's shapes and joints into one draw node in the world's
 * scene, for debugging. Owned by the world; the node leaves the scene with it.
 */
class PhysicsDebugDraw {
public:
    explicit PhysicsDebugDraw(PhysicsWorld& world);
    virtual ~PhysicsDebugDraw();
    PhysicsDebugDraw(const PhysicsDebugDraw&) = delete;
    PhysicsDebugDraw& operator=(const PhysicsDebugDraw&) = delete;

    /** Clears the last drawing. */
    virtual bool begin();
    virtual void end() {}
    virtual void drawShape(PhysicsShape& shape);
    virtual void drawJoint(PhysicsJoint& joint);
    /** Contacts are not drawn. */
    virtual void drawContact() {}

    DrawNode* getDrawNode() const { return _drawNode; }

private:
    DrawNode* _drawNode;  // retained
    PhysicsWorld& _world;
};

}  // namespace brim
