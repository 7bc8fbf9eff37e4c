/*
 * Turns a polyline into vertex pairs for a triangle strip, in two passes over one caller-owned
 * array. The first pass pushes each point out along a normal taken from its neighbours; the second
 * tests neighbouring pairs with lineIntersect and swaps a pair that would twist the strip. No
 * state is kept between calls, so a line can be extended by passing a larger offset with the same
 * arrays.
 */
#include "2d/PolylineStrip.h"

#include <cmath>

namespace brim {

namespace {

// Joints sharper than 70 degrees use the bisector's perpendicular, joints up
// to 170 degrees the bisector itself; flatter ones the chord p0 -> p2.
constexpr float kSharpJoint = 1.2217305f;
constexpr float kFlatJoint = 2.9670596f;

Vec2 jointNormal(const Vec2& p0, const Vec2& p1, const Vec2& p2)
{
    // Both directions point away from p1, so a straight run gives an angle near 180 degrees and a
    // hairpin one near 0.
    const Vec2 a = (p2 - p1).getNormalized();
    const Vec2 b = (p0 - p1).getNormalized();
    const float angle = std::acos(a.dot(b));
    if (angle < kSharpJoint) {
        return a.getMidpoint(b).getNormalized().getPerp();
    }
    if (angle < kFlatJoint) {
        return a.getMidpoint(b).getNormalized();
    }
    return (p2 - p0).getNormalized().getPerp();
}

}  // namespace

void lineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset, unsigned int count)
{
    const unsigned int end = offset + count;
    if (end < 2) {
        return;
    }
    const float half = stroke * 0.5f;
    for (unsigned int i = offset; i < end; ++i) {
        const Vec2& p1 = points[i];
        Vec2 normal;
        if (i == 0) {
            normal = (p1 - points[1]).getNormalized().getPerp();
        } else if (i == end - 1) {
            normal = (points[i - 1] - p1).getNormalized().getPerp();
        } else {
            normal = jointNormal(points[i - 1], p1, points[i + 1]);
        }
        normal = normal * half;
        vertices[2 * i] = p1 + normal;
        vertices[2 * i + 1] = p1 - normal;
    }

    // Starts one pair before offset, so the first new pair is also matched to the one an earlier
    // call wrote.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 2 <= end; ++i) {
        const Vec2 p = vertices[2 * i];
        const Vec2 q = vertices[2 * i + 1];
        const Vec2 r = vertices[2 * i + 2];
        const Vec2 s = vertices[2 * i + 3];
        float t = 0.0f;
        // p-s and q-r should be the diagonals; if they do not cross within p-s, the new pair is
        // the wrong way round.
        const bool crosses = lineIntersect(p.x, p.y, s.x, s.y, q.x, q.y, r.x, r.y, &t);
        if (!crosses || t < 0.0f || t > 1.0f) {
            vertices[2 * i + 2] = s;
            vertices[2 * i + 3] = r;
        }
    }
}

bool lineIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float* t)
{
    if ((ax == bx && ay == by) || (cx == dx && cy == dy)) {
        return false;
    }
    bx -= ax;
    by -= ay;
    cx -= ax;
    cy -= ay;
    dx -= ax;
    dy -= ay;

    // Turn the frame so that B lies on the positive x axis.
    const float length = std::sqrt(bx * bx + by * by);
    const float cosine = bx / length;
    const float sine = by / length;
    const float rotatedCx = cx * cosine + cy * sine;
    const float rotatedCy = cy * cosine - cx * sine;
    const float rotatedDx = dx * cosine + dy * sine;
    const float rotatedDy = dy * cosine - dx * sine;
    // With C and D at equal height the divisor below would be zero.
    if (rotatedCy == rotatedDy) {
        return false;
    }
    *t = (rotatedDx + (rotatedCx - rotatedDx) * rotatedDy / (rotatedDy - rotatedCy)) / length;
    return true;
}

}  // namespace brim
