#pragma once

#include <vector>

#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"

namespace brim {
namespace brimstudio {

class Bone;
class ContourData;

/** One collision contour of an image and its vertices as last computed. */
class ColliderBody : public Ref {
public:
    explicit ColliderBody(ContourData* contour);
    ~ColliderBody() override;

    virtual std::vector<Vec2>& getCalculatedVertexList() { return _calculatedVertexList; }
    ContourData* getContourData() const { return _contourData; }

private:
    std::vector<Vec2> _calculatedVertexList;
    ContourData* _contourData;
};

/**
 * The contours of a bone's display, carried into the space of the
 * armature's parent while the display is the selected one. Inactive, it
 * keeps the vertices of its last update.
 */
class ColliderDetector : public Ref {
public:
    static ColliderDetector* create();
    static ColliderDetector* create(Bone* bone);

    ~ColliderDetector() override;

    virtual bool init();
    virtual bool init(Bone* bone);

    void addContour(ContourData* contour);
    void addContourList(const Vector<ContourData*>& contours);
    /** Removes every body of that contour. */
    void removeContour(ContourData* contour);
    void removeAllContours();

    void setActive(bool active) { _active = active; }
    bool isActive() const { return _active; }

    const Vector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }

    /** Every contour vertex through transform; nothing while inactive. */
    void updateTransform(const Mat4& transform);

    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

private:
    Vector<ColliderBody*> _colliderBodyList;
    Bone* _bone = nullptr;
    bool _active = false;
};

}  // namespace brimstudio
}  // namespace brim
