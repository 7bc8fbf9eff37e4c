// What the generated physics classes cannot say: bodies and shapes from
// point lists and their points back, the world's scene and its queries with
// a Lua function, the contact listener's Lua handlers and the constants.
// A wrong call, a bad point list among them, gives no results and the one
// folded refusal line of every binding.

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "2d/Scene.h"
#include "foundation/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsShapeEdge.h"
#include "physics/PhysicsShapePolygon.h"
#include "physics/PhysicsWorld.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "scripting/lua/manual/PhysicsBindings.h"
#include "scripting/lua/tolua_fix.h"

#include <tolua++.h>

namespace brim {
namespace {

using Kind = ScriptHandlerMgr::HandlerType;
using manual::argumentCount;

// These names serve both in refusal messages and as class keys. kWorld is also the registry key
// under which setNumber finds the class table, so it must match the registered name exactly.
constexpr const char* kBody = "cc.PhysicsBody";
constexpr const char* kWorld = "cc.PhysicsWorld";

/** A point list and its length, owned. */
struct Points {
    // The smart pointer releases with delete[], so a refusal after the points were read, for
    // instance because of a bad material, still frees them.
    std::unique_ptr<Vec2[]> array;
    int count = 0;
};

/**
 * The point list at index, checked by the call: a value that is no list of
 * point tables, or an empty one, fails, as the engine's polygons and chains
 * need at least one point.
 */
bool readPoints(lua_State* L, manual::ManualCall& call, int index, Points* out) {
    // The index is a stack position: the class table is at 1, so the script's first argument is at
    // 2.
    Vec2* array = nullptr;
    int count = 0;
    // A read that succeeds but yields no array counts as a failure too, so callers that pass the
    // check can rely on a non-null pointer.
    const bool read = readVec2ArrayFromLua(L, index, &array, &count) && array;
    if (read) {
        out->array.reset(array);
        out->count = count;
    }
    // The call object is told of the failure and its index here, so callers need only return
    // refuseArgument().
    return call.check(read, index, "an array of point tables");
}

/**
 * A factory of (points[, material[, extra]]): the material and the extra
 * value (an offset or a border width) take the defaults when missing.
 */
template <class Made, class Extra>
int pointFactory(lua_State* L, const char* luaName, const char* method,
                 Made* (*make)(const Vec2*, int, const PhysicsMaterial&, Extra), const PhysicsMaterial& defaultMaterial,
                 std::decay_t<Extra> defaultExtra, const char* extraForm) {
    manual::ManualCall call(L, luaName, method);
    const int argc = argumentCount(L);
    if (argc < 1 || argc > 3) return call.refuseCount("1, 2 or 3 arguments");
    Points points;
    if (!readPoints(L, call, 2, &points)) return call.refuseArgument();
    // The defaults are copied first and overwritten only by arguments that were given, so
    // createPolygon(points) uses both defaults and createPolygon(points, material) only that of
    // the extra value.
    PhysicsMaterial material = defaultMaterial;
    // Extra is deduced from the factory's signature and may be a const reference; decay_t turns
    // that into a plain value that can be filled from Lua.
    std::decay_t<Extra> extra = defaultExtra;
    // Argument n is at stack index n + 1, so the material is at 3 and the extra value at 4. The
    // material cannot be skipped with nil: createPolygon(points, nil, offset) is refused, because
    // nil is no table.
    if ((argc >= 2 && !call.check(readPhysicsMaterialFromLua(L, 3, &material), 3, "a physics material table")) ||
        (argc >= 3 && !call.read(4, &extra, extraForm))) {
        return call.refuseArgument();
    }
    // The factory gets a borrowed pointer: the array is freed when this function returns, so
    // whatever make builds must not hold on to it.
    pushObjectToLua(L, luaName, make(points.array.get(), points.count, material, extra));
    return 1;
}

// The extra value is an offset here, with no shift as its default; the edge factories take a
// border width of 1 instead.
int lua_brim2d_physics_PhysicsBody_createPolygon(lua_State* L) {
    return pointFactory(L, kBody, "createPolygon", &PhysicsBody::createPolygon, kPhysicsBodyMaterialDefault, Vec2::ZERO,
                        "a table {x, y}");
}

int lua_brim2d_physics_PhysicsBody_createEdgeChain(lua_State* L) {
    return pointFactory(L, kBody, "createEdgeChain", &PhysicsBody::createEdgeChain, kPhysicsBodyMaterialDefault, 1.0f,
                        "a number");
}

int lua_brim2d_physics_PhysicsBody_createEdgePolygon(lua_State* L) {
    return pointFactory(L, kBody, "createEdgePolygon", &PhysicsBody::createEdgePolygon, kPhysicsBodyMaterialDefault,
                        1.0f, "a number");
}

// The shape factories start from the shape default material, while the body factories above start
// from the body default.
int lua_brim2d_physics_PhysicsShapePolygon_create(lua_State* L) {
    return pointFactory(L, "cc.PhysicsShapePolygon", "create", &PhysicsShapePolygon::create,
                        kPhysicsShapeMaterialDefault, Vec2::ZERO, "a table {x, y}");
}

int lua_brim2d_physics_PhysicsShapeEdgePolygon_create(lua_State* L) {
    return pointFactory(L, "cc.PhysicsShapeEdgePolygon", "create", &PhysicsShapeEdgePolygon::create,
                        kPhysicsShapeMaterialDefault, 1.0f, "a number");
}

int lua_brim2d_physics_PhysicsShapeEdgeChain_create(lua_State* L) {
    return pointFactory(L, "cc.PhysicsShapeEdgeChain", "create", &PhysicsShapeEdgeChain::create,
                        kPhysicsShapeMaterialDefault, 1.0f, "a number");
}

// Works on the list alone, without any shape object, so the class table at index 1 is not read.
int lua_brim2d_physics_PhysicsShapePolygon_calculateArea(lua_State* L) {
    manual::ManualCall call(L, "cc.PhysicsShapePolygon", "calculateArea");
    if (argumentCount(L) != 1) return call.refuseCount("1 argument");
    Points points;
    if (!readPoints(L, call, 2, &points)) return call.refuseArgument();
    lua_pushnumber(L, PhysicsShapePolygon::calculateArea(points.array.get(), points.count));
    return 1;
}

int lua_brim2d_physics_PhysicsShapePolygon_calculateMoment(lua_State* L) {
    manual::ManualCall call(L, "cc.PhysicsShapePolygon", "calculateMoment");
    if (argumentCount(L) != 2) return call.refuseCount("2 arguments");
    Points points;
    // The points are the second argument but are read first, so when both arguments are wrong the
    // refusal concerns the points, and the mass is never looked at.
    if (!readPoints(L, call, 3, &points)) return call.refuseArgument();
    float mass = 0;
    if (!call.read(2, &mass, "a number")) return call.refuseArgument();
    lua_pushnumber(L, PhysicsShapePolygon::calculateMoment(mass, points.array.get(), points.count));
    return 1;
}

int lua_brim2d_physics_PhysicsShape_getPolyonCenter(lua_State* L) {
    manual::ManualCall call(L, "cc.PhysicsShape", "getPolyonCenter");
    if (argumentCount(L) != 1) return call.refuseCount("1 argument");
    Points points;
    if (!readPoints(L, call, 2, &points)) return call.refuseArgument();
    pushVec2ToLua(L, PhysicsShape::getPolyonCenter(points.array.get(), points.count));
    return 1;
}

int lua_brim2d_physics_PhysicsShape_recenterPoints(lua_State* L) {
    manual::ManualCall call(L, "cc.PhysicsShape", "recenterPoints");
    const int argc = argumentCount(L);
    if (argc != 1 && argc != 2) return call.refuseCount("1 or 2 arguments");
    Points points;
    if (!readPoints(L, call, 2, &points)) return call.refuseArgument();
    Vec2 center = Vec2::ZERO;
    if (argc == 2 && !call.read(3, &center, "a table {x, y}")) return call.refuseArgument();
    // This changes the C++ copy in place. The script's own table stays as it was, and the moved
    // points go back as a new table, so a script must use the result.
    PhysicsShape::recenterPoints(points.array.get(), points.count, center);
    pushVec2ArrayToLua(L, points.array.get(), points.count);
    return 1;
}

/** "getPoints" of a shape kind: all its points, as a new array. */
template <class Shape>
int pushShapePoints(lua_State* L, const bind::ClassKey& type) {
    // The class key supplies the name for the refusal text as well as the type that the receiver
    // is checked against.
    manual::ManualCall call(L, type.luaName, "getPoints");
    auto* shape = bind::readSelf<Shape>(L, type);
    if (!shape || argumentCount(L) != 0) return call.refuse(shape, "0 arguments");
    // The clamp comes before the conversion to size_t, because a count of -1 would otherwise
    // become a huge unsigned size and the allocation would fail.
    std::vector<Vec2> points(size_t(std::max(shape->getPointsCount(), 0)));
    // getPoints writes into a buffer that the caller must have sized by getPointsCount(). An empty
    // vector may have a null data pointer, so the call is skipped then.
    if (!points.empty()) shape->getPoints(points.data());
    pushVec2ArrayToLua(L, points.data(), int(points.size()));
    return 1;
}

// One function per class, so that each class table holds its own.
int getBoxPoints(lua_State* L) {
    // The receiver is checked as a cc.PhysicsShapeBox but handled through PhysicsShapePolygon,
    // whose getPoints does the work.
    return pushShapePoints<PhysicsShapePolygon>(L, BRIM_MANUAL_CLASS_KEY("cc.PhysicsShapeBox"));
}
int getPolygonPoints(lua_State* L) {
    return pushShapePoints<PhysicsShapePolygon>(L, BRIM_MANUAL_CLASS_KEY("cc.PhysicsShapePolygon"));
}
int getEdgeBoxPoints(lua_State* L) {
    // As with the box above, the key names the edge box while the C++ type is the edge polygon.
    return pushShapePoints<PhysicsShapeEdgePolygon>(L, BRIM_MANUAL_CLASS_KEY("cc.PhysicsShapeEdgeBox"));
}
int getEdgePolygonPoints(lua_State* L) {
    return pushShapePoints<PhysicsShapeEdgePolygon>(L, BRIM_MANUAL_CLASS_KEY("cc.PhysicsShapeEdgePolygon"));
}
int getEdgeChainPoints(lua_State* L) {
    return pushShapePoints<PhysicsShapeEdgeChain>(L, BRIM_MANUAL_CLASS_KEY("cc.PhysicsShapeEdgeChain"));
}

int getJoints(lua_State* L) {
    manual::ManualCall call(L, kBody, "getJoints");
    auto* body = bind::readSelf<PhysicsBody>(L, BRIM_MANUAL_CLASS_KEY(kBody));
    if (!body || argumentCount(L) != 0) return call.refuse(body, "0 arguments");
    lua_newtable(L);
    // A counter of its own keeps the result free of holes when null joints are skipped: joints A,
    // null, B become entries 1 and 2, so ipairs and # see both.
    int next = 1;
    for (PhysicsJoint* joint : body->getJoints()) {
        if (!joint) continue;
        pushObjectToLua(L, "cc.PhysicsJoint", joint);
        // lua_rawseti pops the joint, which leaves the result table on top for the next round and
        // for the return.
        lua_rawseti(L, -2, next++);
    }
    return 1;
}

int getScene(lua_State* L) {
    manual::ManualCall call(L, kWorld, "getScene");
    auto* world = bind::readSelf<PhysicsWorld>(L, BRIM_MANUAL_CLASS_KEY(kWorld));
    if (!world || argumentCount(L) != 0) return call.refuse(world, "0 arguments");
    pushObjectToLua(L, "cc.Scene", world->getScene());
    return 1;
}

// --- queries -------------------------------------------------------------------

/** Calls the query's function with the numArgs values on top in the state the
 *  query came from, and leaves that stack as it was before they were pushed.
 *  Whether the function answered true or a non-zero number. */
bool callQueryFunction(lua_State* L, int handler, int numArgs) {
    // With 5 values on the stack and 2 of them arguments, base is 3. The function is pushed at 6
    // and inserted at 4, which moves the arguments to 5 and 6, the order lua_pcall needs.
    const int base = lua_gettop(L) - numArgs;
    // Stays false when the call fails, so an error in the script's function counts as a "no" to
    // the query.
    bool answer = false;
    const auto readAnswer = [&answer](lua_State* state, int) {
        // Numbers are tested first because Lua itself treats 0 as true; here 0 must mean no. A
        // function that returns nothing or nil also answers false.
        answer = lua_isnumber(state, -1) ? lua_tonumber(state, -1) != 0 : lua_toboolean(state, -1) != 0;
    };
    LuaEngine* engine = LuaEngine::existingInstance();
    // A query made inside a coroutine has a different lua_State from the engine's. The arguments
    // lie on that coroutine's stack, so the engine's stack cannot run the call and the branch
    // below does it directly.
    if (engine && engine->getLuaStack()->getLuaState() == L) {
        // The scripts' own error report.
        engine->getLuaStack()->executeFunction(handler, numArgs, 1, readAnswer);
    } else {
        toluafixGetFunctionByRefId(L, handler);
        lua_insert(L, base + 1);
        // The protected call keeps a Lua error from jumping out through the physics query's C++
        // frames, which are still active at this point.
        if (lua_pcall(L, numArgs, 1, 0) == 0) {
            readAnswer(L, 1);
        } else {
            // lua_tostring gives null for an error value that is neither a string nor a number,
            // such as a table, and null must not reach %s.
            log("[LUA ERROR] %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error object)");
        }
    }
    // Drops the result or the error message whichever branch ran, so a query with many hits does
    // not let the stack grow.
    lua_settop(L, base);
    return answer;
}

void pushWorld(lua_State* L, PhysicsWorld& world) { pushObjectToLua(L, kWorld, &world); }

/** The function at index 2, held for the one query that run makes. */
template <class Run>
void withQueryFunction(lua_State* L, const Run& run) {
    // The reference keeps the function alive and callable by number while run is active. After the
    // release the number must not be used, so nothing that run starts may keep it.
    const int handler = toluafixRefFunction(L, 2);
    run(handler);
    toluafixRemoveFunctionByRefId(L, handler);
}

PhysicsQueryPointCallbackFunc shapeQuery(lua_State* L, int handler) {
    // L and handler are captured by value because the returned callable outlives this function's
    // frame. The unnamed last parameter is the user data, which the queries pass as null.
    return [L, handler](PhysicsWorld& world, PhysicsShape& shape, void*) {
        pushWorld(L, world);
        pushObjectToLua(L, "cc.PhysicsShape", &shape);
        // The two arguments are the world and the shape pushed just above; the script's answer
        // becomes the callback's own result.
        return callQueryFunction(L, handler, 2);
    };
}

// Gives null when the receiver is no usable world; each query tests for that before it touches its
// arguments.
PhysicsWorld* readWorld(lua_State* L) { return bind::readSelf<PhysicsWorld>(L, BRIM_MANUAL_CLASS_KEY(kWorld)); }

int queryPoint(lua_State* L) {
    manual::ManualCall call(L, kWorld, "queryPoint");
    PhysicsWorld* world = readWorld(L);
    if (!world || argumentCount(L) != 2) return call.refuse(world, "2 arguments");
    Vec2 point;
    // The tests stop at the first failure, so the point is not read when the function is wrong.
    if (!call.check(lua_isfunction(L, 2), 2, "a function") || !call.read(3, &point, "a table {x, y}")) {
        return call.refuseArgument();
    }
    // Capturing by reference is sound because withQueryFunction runs the lambda before it returns,
    // while world and point still exist.
    withQueryFunction(L, [&](int handler) { world->queryPoint(shapeQuery(L, handler), point, nullptr); });
    // The script gets no return value; what the query finds reaches it only through the function.
    return 0;
}

int queryRect(lua_State* L) {
    manual::ManualCall call(L, kWorld, "queryRect");
    PhysicsWorld* world = readWorld(L);
    if (!world || argumentCount(L) != 2) return call.refuse(world, "2 arguments");
    Rect rect;
    if (!call.check(lua_isfunction(L, 2), 2, "a function") || !call.read(3, &rect, "a table {x, y, width, height}")) {
        return call.refuseArgument();
    }
    withQueryFunction(L, [&](int handler) { world->queryRect(shapeQuery(L, handler), rect, nullptr); });
    return 0;
}

int rayCast(lua_State* L) {
    manual::ManualCall call(L, kWorld, "rayCast");
    PhysicsWorld* world = readWorld(L);
    // The function comes first, at index 2, followed by the start at 3 and the end at 4.
    if (!world || argumentCount(L) != 3) return call.refuse(world, "3 arguments");
    Vec2 start;
    Vec2 end;
    if (!call.check(lua_isfunction(L, 2), 2, "a function") || !call.read(3, &start, "a table {x, y}") ||
        !call.read(4, &end, "a table {x, y}")) {
        return call.refuseArgument();
    }
    withQueryFunction(L, [&](int handler) {
        const auto hit = [L, handler](PhysicsWorld& hitWorld, const PhysicsRayCastInfo& info, void*) {
            pushWorld(L, hitWorld);
            pushPhysicsRayCastInfoToLua(L, info);
            // The ray cast receives the script's answer for each reported hit, so a function
            // without a return statement answers false.
            return callQueryFunction(L, handler, 2);
        };
        world->rayCast(hit, start, end, nullptr);
    });
    return 0;
}

// --- contact handlers ------------------------------------------------------------

/**
 * A joint is no reference-counted object: when it is deleted, the userdata a
 * script may still hold is emptied, so that its methods answer nothing
 * instead of reading freed memory. Every joint class shares the base's
 * table of userdata.
 */
void forgetDeadJoint(PhysicsJoint* joint) {
    // Only an instance that already exists is used, so deleting a joint when there is no script
    // engine does not create one.
    LuaEngine* engine = LuaEngine::existingInstance();
    if (!engine) return;
    LuaStack* stack = engine->getLuaStack();
    stack->runProtected("while emptying a dead joint's userdata", [&] {
        // The userdata is looked up by the joint's address. The entry has to go now, since a later
        // object may be allocated at the same address.
        toluafixForgetPlainObjectAt(stack->getLuaState(), joint, "cc.PhysicsJoint");
        return 0;
    });
}

/** Calls the handler with the contact and, when given, the solve record. */
int callContactHandler(int handler, PhysicsContact& contact, void* solve = nullptr, const char* solveClass = nullptr) {
    LuaEngine* engine = LuaEngine::existingInstance();
    // Without an engine the result is 0, which the begin and pre-solve callbacks turn into false.
    if (!engine) return 0;
    LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    const char* const where = "while passing a physics contact to the scripts";
    // LUA_NOREF marks that no solve record was stored, either because none was given or because
    // the protected block stopped before luaL_ref.
    int record = LUA_NOREF;
    const int result = stack->runProtected(where, [&] {
        stack->pushObject(&contact, "cc.PhysicsContact");
        if (solve) {
            pushPlainUserTypeToLua(L, solve, solveClass);
            // luaL_ref pops the value it stores, so a copy is made for it and the original stays
            // in place as the handler's second argument.
            lua_pushvalue(L, -1);
            // The registry reference makes the userdata reachable after the handler has run, when
            // it must be emptied, even if the script kept no reference of its own.
            record = luaL_ref(L, LUA_REGISTRYINDEX);
        }
        // Begin and separate handlers get the contact alone; pre-solve and post-solve handlers get
        // the contact and the solve record.
        return stack->executeFunctionByHandler(handler, solve ? 2 : 1);
    });
    // A solve record lives only while its handler runs, even when the call
    // did not get as far as the handler.
    if (record != LUA_NOREF) {
        // The cleanup is a protected call of its own, so a failure in the first block does not
        // prevent it.
        stack->runProtected(where, [&] {
            lua_rawgeti(L, LUA_REGISTRYINDEX, record);
            // Emptying the userdata cuts its link to the C++ record, so a script that stored it in
            // a variable is not left with a pointer to a record that has ended.
            if (lua_isuserdata(L, -1)) toluafixForgetPlainObject(L, lua_gettop(L));
            // Without this release each solve would leave one more entry in the registry.
            luaL_unref(L, LUA_REGISTRYINDEX, record);
            return 0;
        });
    }
    return result;
}

// Each callback captures the handler number by value, and assigning it replaces the listener's
// earlier callback of the same kind; the other three kinds stay as they are.
void setContactCallback(EventListenerPhysicsContact* listener, Kind kind, int handler) {
    switch (kind) {
    case Kind::EVENT_PHYSICS_CONTACT_BEGIN:
        listener->contactBeginCallback = [handler](PhysicsContact& contact) {
            return callContactHandler(handler, contact) != 0;
        };
        break;
    case Kind::EVENT_PHYSICS_CONTACT_PRESOLVE:
        // The handler's answer matters for begin and pre-solve, where non-zero becomes true.
        // Post-solve and separate ignore it.
        listener->contactPreSolveCallback = [handler](PhysicsContact& contact, PhysicsContactPreSolve& solve) {
            return callContactHandler(handler, contact, &solve, "cc.PhysicsContactPreSolve") != 0;
        };
        break;
    case Kind::EVENT_PHYSICS_CONTACT_POSTSOLVE:
        listener->contactPostSolveCallback = [handler](PhysicsContact& contact, const PhysicsContactPostSolve& solve) {
            // The cast is needed because callContactHandler takes a plain void* for both kinds of
            // solve record.
            callContactHandler(handler, contact, const_cast<PhysicsContactPostSolve*>(&solve),
                               "cc.PhysicsContactPostSolve");
        };
        break;
    // This stands for the separate kind alone, because registerContactHandler has already refused
    // kinds outside the contact range.
    default:
        listener->contactSeparateCallback = [handler](PhysicsContact& contact) {
            callContactHandler(handler, contact);
        };
        break;
    }
}

int registerContactHandler(lua_State* L) {
    manual::ManualCall call(L, "cc.EventListenerPhysicsContact", "registerScriptHandler");
    auto* listener =
        bind::readSelf<EventListenerPhysicsContact>(L, BRIM_MANUAL_CLASS_KEY("cc.EventListenerPhysicsContact"));
    if (!listener || argumentCount(L) != 2) return call.refuse(listener, "2 arguments");
    // A kind that is no number becomes 0, which lies outside 53 to 56, so the range check below
    // refuses it without a separate type check.
    const int kindNumber = lua_isnumber(L, 3) ? lua::truncateToInt32(lua_tonumber(L, 3)) : 0;
    // Nil is accepted as well as a function, and it takes the same path through bindHandler. The
    // range check relies on the four contact kinds having consecutive values.
    if (!call.check(lua_isfunction(L, 2) || lua_isnil(L, 2), 2, "a function or nil") ||
        !call.check(kindNumber >= int(Kind::EVENT_PHYSICS_CONTACT_BEGIN) &&
                        kindNumber <= int(Kind::EVENT_PHYSICS_CONTACT_SEPERATE),
                    3, "a contact handler kind (53 to 56)")) {
        return call.refuseArgument();
    }
    const auto kind = static_cast<Kind>(kindNumber);
    manual::bindHandler(L, 2, listener, kind);
    // bindHandler has to run first, since the handler number captured by the callback is read back
    // from the manager here.
    setContactCallback(listener, kind, ScriptHandlerMgr::getInstance()->getObjectHandler(listener, kind));
    return 0;
}

// --- registration ------------------------------------------------------------------

void setNumber(lua_State* L, const char* luaName, const char* key, lua_Number value) {
    lua_pushstring(L, luaName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, key);
        lua_pushnumber(L, value);
        // The raw write puts the constant in the class table itself, without going through a
        // __newindex metamethod.
        lua_rawset(L, -3);
    }
    // Removes whatever the registry lookup gave, a table or not, so the stack is balanced in both
    // cases.
    lua_pop(L, 1);
}

}  // namespace

// Adds to class tables rather than creating the classes, which is why the generated registration
// has to come first. With a null state it does nothing, and the joint listener is not installed
// either.
int register_physics_manual_bindings(lua_State* L) {
    if (!L) return 0;
    // The pair of nulls marks the end of each list; a new method must be placed before it.
    const luaL_Reg body[] = {{"getJoints", getJoints},
                             {"createPolygon", lua_brim2d_physics_PhysicsBody_createPolygon},
                             {"createEdgeChain", lua_brim2d_physics_PhysicsBody_createEdgeChain},
                             {"createEdgePolygon", lua_brim2d_physics_PhysicsBody_createEdgePolygon},
                             {nullptr, nullptr}};
    manual::extendClass(L, kBody, body);
    const luaL_Reg shape[] = {{"recenterPoints", lua_brim2d_physics_PhysicsShape_recenterPoints},
                              {"getPolyonCenter", lua_brim2d_physics_PhysicsShape_getPolyonCenter},
                              {nullptr, nullptr}};
    manual::extendClass(L, "cc.PhysicsShape", shape);
    // The two box classes need only this one method, so they take addMethod instead of a list.
    manual::addMethod(L, "cc.PhysicsShapeBox", "getPoints", getBoxPoints);
    manual::addMethod(L, "cc.PhysicsShapeEdgeBox", "getPoints", getEdgeBoxPoints);
    const luaL_Reg polygon[] = {{"getPoints", getPolygonPoints},
                                {"create", lua_brim2d_physics_PhysicsShapePolygon_create},
                                {"calculateArea", lua_brim2d_physics_PhysicsShapePolygon_calculateArea},
                                {"calculateMoment", lua_brim2d_physics_PhysicsShapePolygon_calculateMoment},
                                {nullptr, nullptr}};
    manual::extendClass(L, "cc.PhysicsShapePolygon", polygon);
    const luaL_Reg edgePolygon[] = {{"getPoints", getEdgePolygonPoints},
                                    {"create", lua_brim2d_physics_PhysicsShapeEdgePolygon_create},
                                    {nullptr, nullptr}};
    manual::extendClass(L, "cc.PhysicsShapeEdgePolygon", edgePolygon);
    const luaL_Reg edgeChain[] = {{"getPoints", getEdgeChainPoints},
                                  {"create", lua_brim2d_physics_PhysicsShapeEdgeChain_create},
                                  {nullptr, nullptr}};
    manual::extendClass(L, "cc.PhysicsShapeEdgeChain", edgeChain);
    const luaL_Reg world[] = {{"getScene", getScene},
                              {"queryPoint", queryPoint},
                              {"queryRect", queryRect},
                              {"rayCast", rayCast},
                              {nullptr, nullptr}};
    manual::extendClass(L, kWorld, world);
    // The values come from the engine's own constants, so masks built by scripts keep matching
    // when those change.
    setNumber(L, kWorld, "DEBUGDRAW_NONE", PhysicsWorld::DEBUGDRAW_NONE);
    setNumber(L, kWorld, "DEBUGDRAW_SHAPE", PhysicsWorld::DEBUGDRAW_SHAPE);
    setNumber(L, kWorld, "DEBUGDRAW_JOINT", PhysicsWorld::DEBUGDRAW_JOINT);
    setNumber(L, kWorld, "DEBUGDRAW_CONTACT", PhysicsWorld::DEBUGDRAW_CONTACT);
    setNumber(L, kWorld, "DEBUGDRAW_ALL", PhysicsWorld::DEBUGDRAW_ALL);
    manual::addMethod(L, "cc.EventListenerPhysicsContact", "registerScriptHandler", registerContactHandler);
    lua_pushnumber(L, kPhysicsInfinity);
    // This is a plain global and not a field of "cc"; lua_setglobal pops the number, so the
    // caller's stack top is unchanged.
    lua_setglobal(L, "PHYSICS_INFINITY");
    // The listener is a plain function that holds no Lua state; it looks up the engine each time a
    // joint is deleted.
    PhysicsJoint::setDeathListener(&forgetDeadJoint);
    return 0;
}

}  // namespace brim
