/*
 * Makes solid convex polygons and boxes. The points are checked, moved by the offset and kept
 * unscaled; the library gets a copy that runs counter-clockwise, and _libraryReversed remembers
 * whether that copy is in the opposite order. getPoint undoes the reversal, so area, moment,
 * centre and box size see the caller's order. applyScale starts from the unscaled points again and
 * has to renew both the copy and the flag.
 */
#include "physics/PhysicsShapePolygon.h"

#include <algorithm>
#include <cmath>


#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"

namespace brim {

namespace {

// The library needs a polygon with area: a scale of 0 shrinks it to this.
constexpr float kMinPolygonScale = 1e-4f;

// Positive for counter-clockwise points: (0, 0), (2, 0), (2, 1), (0, 1) sums to 4 and gives 2, and
// the same points backwards give -2. The products are in double so that large coordinates do not
// blur the sign.
double signedArea(const std::vector<Vec2>& points) {
    double twice = 0.0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice / 2.0;
}

std::vector<cpVect> toLibrary(const std::vector<Vec2>& points, bool reversed) {
    std::vector<cpVect> vertices(points.size());
    physics::toCp(points.data(), static_cast<int>(points.size()), vertices.data());
    if (reversed) std::reverse(vertices.begin(), vertices.end());
    return vertices;
}

float scaleFactor(float scale) {
    if (std::fabs(scale) >= kMinPolygonScale) return scale;
    // Keeps the side of the mirror: 0 becomes 0.0001 and -0.0 becomes -0.0001.
    return std::signbit(scale) ? -kMinPolygonScale : kMinPolygonScale;
}

}  // namespace

namespace {

/** Why the library would refuse the points as a convex polygon, or null when it would not. */
const char* polygonProblem(const Vec2* points, int count) {
    if (!points || count < 3) return "fewer than three points";
    if (!physics::allFinite(points, count)) return "a point is not finite";
    constexpr double kTwoPi = 6.283185307179586;
    double turning = 0.0;
    // 0 until the first corner has set the direction. Either winding is accepted, as long as the
    // corners agree.
    int sign = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % count];
        const Vec2& c = points[(i + 2) % count];
        double ex = b.x - a.x, ey = b.y - a.y, fx = c.x - b.x, fy = c.y - b.y;
        double cross = ex * fy - ey * fx;
        double dot = ex * fx + ey * fy;
        // The cross product is this times the sine of the turn, so the limit below depends on the
        // angle and not on the polygon's size. A repeated point makes both sides 0, which the
        // strict comparison refuses.
        double lengths = std::hypot(ex, ey) * std::hypot(fx, fy);
        // Collinear neighbours or a repeated point: the library's edge normals break.
        if (!(std::fabs(cross) > 1e-9 * lengths)) return "collinear neighbours or a repeated point";
        int turn = cross > 0 ? 1 : -1;
        if (sign != 0 && turn != sign) return "not convex";
        sign = turn;
        // A square adds four quarter turns, one full circle. A five-pointed star adds five turns
        // of 144 degrees, two circles, and is refused below. Clockwise points sum to a negative
        // angle.
        turning += std::atan2(cross, dot);
    }
    // A star turns the same way at every corner but goes round more than once.
    if (!(std::fabs(std::fabs(turning) - kTwoPi) < 1e-3)) return "it winds round more than once";
    return nullptr;
}

}  // namespace


PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material, const Vec2& offset) {
    auto* shape = new PhysicsShapePolygon();
    return autoreleasedIfInitialised(shape, shape->initPolygon(Type::POLYGON, points, count, material, offset));
}

bool PhysicsShapePolygon::initPolygon(Type type, const Vec2* points, int count,
                                      const PhysicsMaterial& material, const Vec2& offset) {
    const char* problem = polygonProblem(points, count);
    if (!problem && !physics::isFinite(offset)) problem = "the offset is not finite";
    if (problem) {
        log("%s: %s; no shape made", type == Type::BOX ? "PhysicsShapeBox::create" : "PhysicsShapePolygon::create",
            problem);
        return false;
    }
    if (!PhysicsShape::init(type)) return false;
    _unscaledPoints.assign(points, points + count);
    // The offset becomes part of the points, so a later scale stretches it as well.
    for (Vec2& point : _unscaledPoints) point += offset;
    _libraryReversed = signedArea(_unscaledPoints) < 0.0;
    std::vector<cpVect> vertices = toLibrary(_unscaledPoints, _libraryReversed);
    // The raw call takes the vertices as they are, without building a hull. It therefore relies on
    // the checks and the winding above, and in return keeps the count and order that getPoint
    // counts on.
    addLibraryShape(cpPolyShapeNewRaw(PhysicsShapeHandle::sharedStaticBody(), count, vertices.data(), 0));
    if (libraryShapes().empty()) return false;
    initSolid(material);
    return true;
}

float PhysicsShapePolygon::calculateArea(const Vec2* points, int count) {
    if (!points || count < 3) return 0.0f;
    std::vector<cpVect> vertices(count);
    physics::toCp(points, count, vertices.data());
    // The library's area is signed by the winding; callers get its size.
    return std::fabs(physics::toFloat(cpAreaForPoly(count, vertices.data(), 0)));
}

float PhysicsShapePolygon::calculateMoment(float mass, const Vec2* points, int count, const Vec2& offset) {
    if (std::isinf(mass)) return kPhysicsInfinity;
    if (!points || count < 1) return 0.0f;
    std::vector<cpVect> vertices(count);
    physics::toCp(points, count, vertices.data());
    return physics::toFloat(cpMomentForPoly(mass, count, vertices.data(), physics::toCp(offset), 0));
}

std::vector<Vec2> PhysicsShapePolygon::libraryPoints() const {
    std::vector<Vec2> points(getPointsCount());
    getPoints(points.data());
    return points;
}

float PhysicsShapePolygon::calculateArea() {
    std::vector<Vec2> points = libraryPoints();
    return calculateArea(points.data(), static_cast<int>(points.size()));
}

float PhysicsShapePolygon::calculateDefaultMoment() {
    std::vector<Vec2> points = libraryPoints();
    // No offset is passed, because the points already contain it; adding it again would count it
    // twice.
    return calculateMoment(_mass, points.data(), static_cast<int>(points.size()));
}

Vec2 PhysicsShapePolygon::getCenter() {
    std::vector<Vec2> points = libraryPoints();
    return getPolyonCenter(points.data(), static_cast<int>(points.size()));
}

int PhysicsShapePolygon::getPointsCount() const { return cpPolyShapeGetCount(libraryShapes().front()); }

// Answers in the caller's order, and with zero for an index out of range. With four reversed
// vertices, point 0 is library vertex 3.
Vec2 PhysicsShapePolygon::getPoint(int i) const {
    int count = getPointsCount();
    if (i < 0 || i >= count) return Vec2::ZERO;
    int libraryIndex = _libraryReversed ? count - 1 - i : i;
    return physics::toVec2(cpPolyShapeGetVert(libraryShapes().front(), libraryIndex));
}

// `out` needs room for getPointsCount() points.
void PhysicsShapePolygon::getPoints(Vec2* out) const {
    for (int i = 0, count = getPointsCount(); i < count; ++i) out[i] = getPoint(i);
}

void PhysicsShapePolygon::applyScale(float scaleX, float scaleY) {
    float factorX = scaleFactor(scaleX);
    float factorY = scaleFactor(scaleY);
    // Factors that are not 0 keep a convex polygon convex, so polygonProblem is not asked again.
    std::vector<Vec2> scaled = _unscaledPoints;
    for (Vec2& point : scaled) point = Vec2(point.x * factorX, point.y * factorY);
    // A mirror turns the winding round: the library must still get it counter-clockwise.
    _libraryReversed = signedArea(scaled) < 0.0;
    std::vector<cpVect> vertices = toLibrary(scaled, _libraryReversed);
    cpPolyShapeSetVertsRaw(libraryShapes().front(), static_cast<int>(vertices.size()), vertices.data());
}

// --- box ------------------------------------------------------------------------

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    float w = size.width / 2, h = size.height / 2;
    // getSize depends on this order: points 0 and 1 span the height, 1 and 2 the width. It runs
    // clockwise, so the library copy is reversed. A width or height of 0 repeats a point and is
    // refused.
    const Vec2 corners[4] = {Vec2(-w, -h), Vec2(-w, h), Vec2(w, h), Vec2(w, -h)};
    auto* shape = new PhysicsShapeBox();
    return autoreleasedIfInitialised(shape, shape->initPolygon(Type::BOX, corners, 4, material, offset));
}

// The size as scaled now. Distances stay positive under a mirror: a box of (4, 2) at scale (-2, 1)
// answers (8, 2).
Size PhysicsShapeBox::getSize() const {
    return Size(getPoint(1).distance(getPoint(2)), getPoint(0).distance(getPoint(1)));
}

}  // namespace brim
