/*
 * Builds edge shapes out of library segments and reads them back. Each create turns its points
 * into a flat list of end pairs, and initSegments checks the list, makes one segment per pair and
 * keeps the unscaled ends. Segment i therefore belongs to ends 2i and 2i + 1, an order that
 * scaleSegments, segmentEnds and the point getters rely on. The getters ask the library segments,
 * so they show the scale last applied and not a pending one.
 */
#include "physics/PhysicsShapeEdge.h"

#include <cmath>

#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"
#include "physics/PhysicsHandles.h"
#include "physics/PhysicsHelper.h"

namespace brim {

// --- segments, shared by the edge kinds ------------------------------------------

namespace {

// Names the public creator in the log, since the edge kinds share initSegments and the caller
// knows only the create it called.
const char* edgeCreator(PhysicsShape::Type type) {
    switch (type) {
        case PhysicsShape::Type::EDGESEGMENT: return "PhysicsShapeEdgeSegment::create";
        case PhysicsShape::Type::EDGEBOX: return "PhysicsShapeEdgeBox::create";
        case PhysicsShape::Type::EDGEPOLYGON: return "PhysicsShapeEdgePolygon::create";
        default: return "PhysicsShapeEdgeChain::create";
    }
}

// Returns null when the segments can be built. The empty list comes from a chain with no points or
// fewer than two.
const char* segmentsProblem(const std::vector<Vec2>& ends, float border) {
    if (ends.empty()) return "too few points";
    if (!physics::allFinite(ends.data(), static_cast<int>(ends.size()))) return "a point is not finite";
    // The negation catches NaN, and infinity needs its own test. A border of 0 is accepted.
    if (!(border >= 0.0f) || std::isinf(border)) return "the border is negative or not finite";
    return nullptr;
}

}  // namespace

bool PhysicsShape::initSegments(Type type, const std::vector<Vec2>& ends, const PhysicsMaterial& material,
                                float border) {
    // Checked before init, so refused input creates neither a handle nor a library segment.
    if (const char* problem = segmentsProblem(ends, border)) {
        log("%s: %s; no shape made", edgeCreator(type), problem);
        return false;
    }
    if (!init(type)) return false;
    cpBody* body = PhysicsShapeHandle::sharedStaticBody();
    // Steps by pairs: a chain of three points has four ends and makes segments at i = 0 and i = 2.
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
        cpShape* segment = cpSegmentShapeNew(body, physics::toCp(ends[i]), physics::toCp(ends[i + 1]), border);
        // One missing segment fails the whole shape, because a gap would shift the pairing of
        // segments and ends.
        if (!segment) return false;
        addLibraryShape(segment);
    }
    _unscaledSegmentEnds = ends;
    // Comes after the loop because it pushes friction and restitution to the segments already
    // added.
    initEdge(material);
    return true;
}

// Scales about the body's origin and leaves the border as wide as it was. Negative factors mirror:
// the end (3, 2) at scale (2, -1) becomes (6, -2).
void PhysicsShape::scaleSegments(float scaleX, float scaleY) {
    const std::vector<cpShape*>& segments = libraryShapes();
    for (size_t i = 0; i < segments.size(); ++i) {
        const Vec2& a = _unscaledSegmentEnds[2 * i];
        const Vec2& b = _unscaledSegmentEnds[2 * i + 1];
        cpSegmentShapeSetEndpoints(segments[i], cpv(a.x * scaleX, a.y * scaleY),
                                   cpv(b.x * scaleX, b.y * scaleY));
    }
}

std::vector<Vec2> PhysicsShape::segmentEnds() const {
    std::vector<Vec2> ends;
    for (cpShape* segment : libraryShapes()) {
        ends.push_back(physics::toVec2(cpSegmentShapeGetA(segment)));
        ends.push_back(physics::toVec2(cpSegmentShapeGetB(segment)));
    }
    return ends;
}

namespace {

// A polygon's centroid; for points without area (a straight chain, say) the
// library's centroid divides by zero, so their mean stands in.
Vec2 centroidOf(const std::vector<Vec2>& points) {
    if (points.empty()) return Vec2::ZERO;
    std::vector<cpVect> vertices(points.size());
    physics::toCp(points.data(), static_cast<int>(points.size()), vertices.data());
    int count = static_cast<int>(vertices.size());
    // The area is signed by the winding, so its size is what counts; a loop may run either way
    // round.
    if (count >= 3 && std::fabs(cpAreaForPoly(count, vertices.data(), 0)) > 1e-9) {
        return physics::toVec2(cpCentroidForPoly(count, vertices.data()));
    }
    // For (0, 0), (2, 0), (4, 0) the area is 0 and the mean gives (2, 0).
    Vec2 sum;
    for (const Vec2& point : points) sum += point;
    return sum / static_cast<float>(points.size());
}

// In a closed loop the segments' first points are all the corners. An open chain lacks its last
// point here, which getPoints adds.
std::vector<Vec2> firstPoints(const std::vector<Vec2>& ends) {
    std::vector<Vec2> points;
    for (size_t i = 0; i < ends.size(); i += 2) points.push_back(ends[i]);
    return points;
}

std::vector<Vec2> loopEnds(const Vec2* points, int count) {
    std::vector<Vec2> ends;
    for (int i = 0; i < count; ++i) {
        ends.push_back(points[i]);
        // The remainder closes the loop: three points give the pairs 0-1, 1-2 and 2-0. A single
        // point gives one segment with both ends on it.
        ends.push_back(points[(i + 1) % count]);
    }
    return ends;
}

}  // namespace

// --- segment ----------------------------------------------------------------------

PhysicsShapeEdgeSegment* PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                         const PhysicsMaterial& material, float border) {
    auto* shape = new PhysicsShapeEdgeSegment();
    return autoreleasedIfInitialised(shape, shape->initSegments(Type::EDGESEGMENT, {a, b}, material, border));
}

Vec2 PhysicsShapeEdgeSegment::getPointA() const {
    cpShape* segment = libraryShapes().front();
    // Goes through the library body the segment is on at the moment, so it also answers before a
    // body is joined, when that is the shared static one.
    return physics::toVec2(cpBodyLocalToWorld(cpShapeGetBody(segment), cpSegmentShapeGetA(segment)));
}

Vec2 PhysicsShapeEdgeSegment::getPointB() const {
    cpShape* segment = libraryShapes().front();
    return physics::toVec2(cpBodyLocalToWorld(cpShapeGetBody(segment), cpSegmentShapeGetB(segment)));
}

// In the body's frame, unlike getPointA and getPointB: do not mix the results.
Vec2 PhysicsShapeEdgeSegment::getCenter() {
    std::vector<Vec2> ends = segmentEnds();
    return (ends[0] + ends[1]) / 2;
}

// --- polygon and box ----------------------------------------------------------------

PhysicsShapeEdgePolygon* PhysicsShapeEdgePolygon::create(const Vec2* points, int count,
                                                         const PhysicsMaterial& material, float border) {
    auto* shape = new PhysicsShapeEdgePolygon();
    return autoreleasedIfInitialised(shape, shape->initLoop(Type::EDGEPOLYGON, points, count, material, border));
}

bool PhysicsShapeEdgePolygon::initLoop(Type type, const Vec2* points, int count,
                                       const PhysicsMaterial& material, float border) {
    // loopEnds reads the points unchecked, so null has to stop here.
    if (!points || count < 1) {
        log("%s: no points; no shape made", edgeCreator(type));
        return false;
    }
    return initSegments(type, loopEnds(points, count), material, border);
}

Vec2 PhysicsShapeEdgePolygon::getCenter() { return centroidOf(firstPoints(segmentEnds())); }

// `out` needs room for getPointsCount() points.
void PhysicsShapeEdgePolygon::getPoints(Vec2* out) const {
    std::vector<Vec2> points = firstPoints(segmentEnds());
    std::copy(points.begin(), points.end(), out);
}

// A closed loop has as many points as segments.
int PhysicsShapeEdgePolygon::getPointsCount() const { return static_cast<int>(libraryShapes().size()); }

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material,
                                                 float border, const Vec2& offset) {
    float w = size.width / 2, h = size.height / 2;
    // Counter-clockwise from the lower left. The offset is part of the corners, so it scales with
    // them: size (4, 2) at offset (1, 0) gives (-1, -1), (3, -1), (3, 1), (-1, 1).
    const Vec2 corners[4] = {offset + Vec2(-w, -h), offset + Vec2(w, -h), offset + Vec2(w, h),
                             offset + Vec2(-w, h)};
    auto* shape = new PhysicsShapeEdgeBox();
    return autoreleasedIfInitialised(shape, shape->initLoop(Type::EDGEBOX, corners, 4, material, border));
}

// --- chain --------------------------------------------------------------------------

PhysicsShapeEdgeChain* PhysicsShapeEdgeChain::create(const Vec2* points, int count,
                                                     const PhysicsMaterial& material, float border) {
    auto* shape = new PhysicsShapeEdgeChain();
    std::vector<Vec2> ends;
    // Null points or a count below 2 leave `ends` empty, which initSegments logs and refuses. Four
    // points give three segments.
    for (int i = 0; points && i + 1 < count; ++i) {
        ends.push_back(points[i]);
        ends.push_back(points[i + 1]);
    }
    return autoreleasedIfInitialised(shape, shape->initSegments(Type::EDGECHAIN, ends, material, border));
}

void PhysicsShapeEdgeChain::getPoints(Vec2* out) const {
    std::vector<Vec2> ends = segmentEnds();
    std::vector<Vec2> points = firstPoints(ends);
    // A chain was refused if it had no segment, so there is a last end to take.
    points.push_back(ends.back());
    std::copy(points.begin(), points.end(), out);
}

int PhysicsShapeEdgeChain::getPointsCount() const { return static_cast<int>(libraryShapes().size()) + 1; }

// Treats the points as if the chain were closed: (0, 0), (2, 0), (2, 2) encloses an area of 2 and
// gives about (1.33, 0.67). A chain enclosing no area gives the mean of its points.
Vec2 PhysicsShapeEdgeChain::getCenter() {
    std::vector<Vec2> points(getPointsCount());
    getPoints(points.data());
    return centroidOf(points);
}

}  // namespace brim
