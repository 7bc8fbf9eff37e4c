/*
 * Computes points on Bezier curves and arcs from a parameter t, and tests whether a world point
 * falls on a sprite by taking it into node space and comparing it with the content size.
 */
#include "editors/brimstudio/ArmatureGeometry.h"

#include <cmath>

#include "2d/Sprite.h"

namespace brim {
namespace brimstudio {

Vec2 bezierPoint(float t, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    const float rest = 1 - t;
    return p1 * (rest * rest) + p2 * (2 * t * rest) + p3 * (t * t);
}

Vec2 bezierPoint(float t, const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4)
{
    const float rest = 1 - t;
    return p1 * (rest * rest * rest) + p2 * (3 * t * rest * rest) + p3 * (3 * t * t * rest) + p4 * (t * t * t);
}

Vec2 circlePoint(float t, const Vec2& center, float radius, float fromAngle, float angleSpan)
{
    // A negative span runs the arc the other way. With fromAngle 0, angleSpan pi and t 0.5 the
    // angle is pi/2.
    const double angle = double(fromAngle + t * angleSpan);
    return Vec2(center.x + radius * float(std::cos(angle)), center.y + radius * float(std::sin(angle)));
}

bool isSpriteContainPoint(const Sprite* sprite, const Vec2& worldPoint, Vec2& outPoint)
{
    // Written before the test, so the caller gets the node-space point on a miss too.
    outPoint = sprite->convertToNodeSpace(worldPoint);
    const Size& size = sprite->getContentSize();
    return outPoint.x >= 0 && outPoint.y >= 0 && outPoint.x <= size.width && outPoint.y <= size.height;
}

bool isSpriteContainPoint(const Sprite* sprite, const Vec2& worldPoint)
{
    Vec2 ignored;
    return isSpriteContainPoint(sprite, worldPoint, ignored);
}

}  // namespace brimstudio
}  // namespace brim
