/*
 * Keeps one body per added contour and maps the contour's vertices through a matrix into the
 * body's own list, leaving the shared contour untouched. The detector's list owns the bodies, and
 * each body retains its contour, so contours stay alive until their bodies go. Updates take effect
 * only after setActive(true), as a detector starts inactive.
 */
#include "editors/brimstudio/ColliderDetector.h"

#include "editors/brimstudio/ArmatureDatas.h"
#include "foundation/math/AffineTransform.h"

namespace brim {
namespace brimstudio {

// The result list gets its size here, once, and holds default vectors until the first active
// update.
ColliderBody::ColliderBody(ContourData* contour)
    : _calculatedVertexList(contour->_vertices.size()), _contourData(contour)
{
    _contourData->retain();
}

ColliderBody::~ColliderBody()
{
    _contourData->release();
}

ColliderDetector* ColliderDetector::create()
{
    auto* detector = new ColliderDetector();
    detector->init();
    detector->autorelease();
    return detector;
}

ColliderDetector* ColliderDetector::create(Bone* bone)
{
    auto* detector = new ColliderDetector();
    detector->init(bone);
    detector->autorelease();
    return detector;
}

ColliderDetector::~ColliderDetector()
{
    _colliderBodyList.clear();
}

bool ColliderDetector::init()
{
    _colliderBodyList.clear();
    return true;
}

// The bone is stored without a retain, so the detector does not keep it alive.
bool ColliderDetector::init(Bone* bone)
{
    init();
    setBone(bone);
    return true;
}

// Null is ignored; a contour added twice gets two bodies.
void ColliderDetector::addContour(ContourData* contour)
{
    if (!contour) {
        return;
    }
    auto* body = new ColliderBody(contour);
    _colliderBodyList.pushBack(body);
    body->release(); // The list holds the only reference.
}

void ColliderDetector::addContourList(const Vector<ContourData*>& contours)
{
    for (ContourData* contour : contours) {
        addContour(contour);
    }
}

void ColliderDetector::removeContour(ContourData* contour)
{
    for (auto body = _colliderBodyList.begin(); body != _colliderBodyList.end();) {
        // Erasing yields the next position, so the loop goes on and also finds duplicates.
        body = (*body)->getContourData() == contour ? _colliderBodyList.erase(body) : body + 1;
    }
}

void ColliderDetector::removeAllContours()
{
    _colliderBodyList.clear();
}

void ColliderDetector::updateTransform(const Mat4& transform)
{
    if (!_active) {
        return;
    }
    for (ColliderBody* body : _colliderBodyList) {
        const std::vector<Vec2>& contour = body->getContourData()->_vertices;
        std::vector<Vec2>& calculated = body->getCalculatedVertexList();
        // Both sizes are checked because the contour's list may have changed length since the body
        // was made.
        for (size_t index = 0; index < contour.size() && index < calculated.size(); ++index) {
            calculated[index] = PointApplyTransform(contour[index], transform);
        }
    }
}

}  // namespace brimstudio
}  // namespace brim
