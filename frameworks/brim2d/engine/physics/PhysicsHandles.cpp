#include "physics/PhysicsHandles.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "foundation/Log.h"
#include "physics/PhysicsHelper.h"

namespace brim {

namespace {

// Sleeping needs a finite threshold (cpBodySleep ends the program without
// one), but bodies should only sleep when asked: this one is never reached.
constexpr cpFloat kSleepTimeThreshold = 1e30;

std::unordered_map<const cpShape*, PhysicsShapeHandle*>& shapeMap() {
    static std::unordered_map<const cpShape*, PhysicsShapeHandle*> map;
    return map;
}

// The banner a Chipmunk built without NDEBUG (Debian's is) prints to the
// standard output on its first space.
bool isChipmunkBanner(const std::string& line) {
    return line.rfind("Initializing cpSpace", 0) == 0 || line.rfind("Compile with -DNDEBUG", 0) == 0;
}

// The first space is made with the standard output caught in a file: the
// banner goes to the log at debug level, anything else caught (another
// thread's line) back to the standard output as it was.
cpSpace* newSpaceWithBannerInLog() {
    static bool bannerCaught = false;
    if (bannerCaught) return cpSpaceNew();
    bannerCaught = true;
    std::fflush(stdout);
    std::FILE* caught = std::tmpfile();
    const int savedOutput = caught ? dup(STDOUT_FILENO) : -1;
    if (savedOutput < 0 || dup2(fileno(caught), STDOUT_FILENO) < 0) {
        if (savedOutput >= 0) close(savedOutput);
        if (caught) std::fclose(caught);
        return cpSpaceNew();
    }
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    std::rewind(caught);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, caught)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (isChipmunkBanner(line)) {
            logAt(LogLevel::kDebug, "Chipmunk: %s", line.c_str());
        } else {
            std::fputs(buffer, stdout);
        }
    }
    std::fflush(stdout);
    std::fclose(caught);
    return space;
}

}  // namespace

// --- space --------------------------------------------------------------------

PhysicsSpaceHandle* PhysicsSpaceHandle::create() {
    cpSpace* space = newSpaceWithBannerInLog();
    if (!space) return nullptr;
    cpSpaceSetSleepTimeThreshold(space, kSleepTimeThreshold);
    return new PhysicsSpaceHandle(space);
}

PhysicsSpaceHandle::~PhysicsSpaceHandle() { cpSpaceFree(_space); }

void PhysicsSpaceHandle::addBody(cpBody* body) {
    if (body && !cpSpaceContainsBody(_space, body)) cpSpaceAddBody(_space, body);
}

void PhysicsSpaceHandle::removeBody(cpBody* body) {
    if (body && cpSpaceContainsBody(_space, body)) cpSpaceRemoveBody(_space, body);
}

void PhysicsSpaceHandle::addShape(const PhysicsShapeHandle* handle) {
    for (cpShape* shape : handle->getShapes()) {
        if (!cpSpaceContainsShape(_space, shape)) cpSpaceAddShape(_space, shape);
    }
}

void PhysicsSpaceHandle::removeShape(const PhysicsShapeHandle* handle) {
    for (cpShape* shape : handle->getShapes()) {
        if (cpSpaceContainsShape(_space, shape)) cpSpaceRemoveShape(_space, shape);
    }
}

void PhysicsSpaceHandle::addJoint(const PhysicsJointHandle* handle) {
    for (cpConstraint* constraint : handle->getConstraints()) {
        // One still waiting to leave another world's space cannot join this one yet.
        if (cpConstraintGetSpace(constraint)) continue;
        cpSpaceAddConstraint(_space, constraint);
    }
}

void PhysicsSpaceHandle::removeJoint(const PhysicsJointHandle* handle) {
    for (cpConstraint* constraint : handle->getConstraints()) {
        if (cpSpaceContainsConstraint(_space, constraint)) cpSpaceRemoveConstraint(_space, constraint);
    }
}

void PhysicsSpaceHandle::setGravity(const Vec2& gravity) {
    cpSpaceSetGravity(_space, physics::toCp(gravity));
}

void PhysicsSpaceHandle::step(float seconds) { cpSpaceStep(_space, seconds); }

bool PhysicsSpaceHandle::isLocked() const { return cpSpaceIsLocked(_space); }

// --- body ---------------------------------------------------------------------

PhysicsBodyHandle::~PhysicsBodyHandle() {
    if (body) cpBodyFree(body);
}

// --- shape --------------------------------------------------------------------

cpBody* PhysicsShapeHandle::sharedStaticBody() {
    static cpBody* body = cpBodyNewStatic();
    return body;
}

PhysicsShape* PhysicsShapeHandle::findShape(const cpShape* shape) {
    auto found = shapeMap().find(shape);
    return found == shapeMap().end() ? nullptr : found->second->getShape();
}

PhysicsShapeHandle::PhysicsShapeHandle(PhysicsShape* shape)
    : _shape(shape), _body(sharedStaticBody()) {}

PhysicsShapeHandle::~PhysicsShapeHandle() {
    for (cpShape* shape : _shapes) {
        shapeMap().erase(shape);
        cpShapeFree(shape);
    }
}

namespace {

void applyGroup(cpShape* shape, int group) {
    // A negative int keeps its bit pattern in the library's unsigned group.
    cpShapeSetFilter(shape, cpShapeFilterNew(static_cast<cpGroup>(static_cast<intptr_t>(group)),
                                             CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
}

}  // namespace

void PhysicsShapeHandle::add(cpShape* shape) {
    if (!shape) return;
    applyGroup(shape, _group);
    _shapes.push_back(shape);
    shapeMap()[shape] = this;
}

void PhysicsShapeHandle::setBody(cpBody* body) {
    if (!body) body = sharedStaticBody();
    if (body == _body) return;
    _body = body;
    for (cpShape* shape : _shapes) cpShapeSetBody(shape, body);
}

void PhysicsShapeHandle::setGroup(int group) {
    _group = group;
    for (cpShape* shape : _shapes) applyGroup(shape, group);
}

// --- joint --------------------------------------------------------------------

PhysicsJointHandle::~PhysicsJointHandle() {
    for (cpConstraint* constraint : _constraints) cpConstraintFree(constraint);
}

void PhysicsJointHandle::add(cpConstraint* constraint) {
    if (constraint) _constraints.push_back(constraint);
}

}  // namespace brim
