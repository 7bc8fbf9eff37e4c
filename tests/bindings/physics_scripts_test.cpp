// Scripts drive a physics scene through the classes of "cc": factories and
// their defaults, shapes and point lists, the world's settings and queries,
// joints, and contact handlers called while the world steps. The state is
// the installed LuaEngine's, with every module registered as at start-up.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "../support/LogCapture.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "ClassListing.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsWorld.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "scripting/lua/tolua_fix.h"

namespace {

using Words = std::vector<std::string>;
using bindtest::readWords;

// A physics scene made by the script itself (global "scene", its "world"),
// and the Director's dispatcher on, so that contact listeners hear the steps.
class PhysicsScripts : public ::testing::Test {
protected:
    // The order matters: the world factory, the script engine and the dispatcher are in place
    // before the chunk below asks for a physics scene. The chunk leaves globals that the tests
    // build on: scene, world, steps(n), which updates the scene n times by 1/60 s, and
    // placed(body, x, y), which returns the body it was given.
    void SetUp() override {
        brim::PhysicsWorld::registerWorldFactory();
        engine = brim::LuaEngine::getInstance();
        brim::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        dispatcher()->setEnabled(true);
        // The scene is retained because tests may clear the autorelease pool halfway through;
        // TearDown gives that reference back. Gravity is 100 units per second squared downwards,
        // so 60 steps let a free body fall about 50 units from rest, a number many of the
        // thresholds below depend on.
        ASSERT_EQ(run("scene = cc.Scene:createWithPhysics(); scene:retain(); world = scene:getPhysicsWorld()\n"
                      "world:setGravity({x = 0, y = -100})\n"
                      "function steps(n) for i = 1, n do scene:update(1 / 60) end end\n"
                      // A body of the given kind in a node of the scene at (x, y).
                      "function placed(body, x, y)\n"
                      "  local node = cc.Node:create(); node:setPosition(x, y); node:setPhysicsBody(body)\n"
                      "  scene:addChild(node); return body\n"
                      "end"),
                  "");
    }

    // Undoes SetUp while the engine is still installed: the scene goes first through Lua, then the
    // listeners, then whatever only the pool held. The engine and the world factory are taken away
    // last, so that the next test starts from its own registration.
    void TearDown() override {
        run("scene:release()");
        // The vector holds plain pointers, so the listeners are taken off the dispatcher before
        // the pool is cleared; a listener left registered would also hear the contacts of later
        // tests.
        for (brim::EventListener* listener : listeners) dispatcher()->removeEventListener(listener);
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        dispatcher()->setEnabled(false);
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
        brim::NodePhysicsWorld::setFactory(nullptr);
    }

    static brim::EventDispatcher* dispatcher() { return brim::Director::getInstance()->getEventDispatcher(); }

    /** What the director does after each frame: objects only the pool held go. */
    static void endFrame() { brim::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Asked of the engine at each use rather than kept, so it is valid only between SetUp and
    // TearDown, while engine points at the installed one.
    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }

    /** Runs the chunk; its error text, "" on success. */
    std::string run(const std::string& code) {
        std::string error;
        // An error value that is neither a string nor a number has no text, and lua_tostring then
        // gives null. The word "error" stands in for it, so that a failed chunk can never return
        // the "" that means success.
        if (luaL_dostring(L(), code.c_str()) != 0) error = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "error";
        // The helpers of this fixture leave the stack empty, results and error messages included,
        // so a caller must not keep values on it across a call to one of them.
        lua_settop(L(), 0);
        return error;
    }

    /** tostring of the expression, or "error: ..." */
    std::string eval(const std::string& expression) {
        // One value even for a call that gives none: nil.
        if (luaL_dostring(L(), ("return tostring((" + expression + "))").c_str()) != 0) {
            // The prefix keeps a failed expression apart from one that evaluates to a string or to
            // nil, so a test expecting "nil" does not pass because of a script error.
            std::string error = std::string("error: ") + lua_tostring(L(), -1);
            lua_settop(L(), 0);
            return error;
        }
        // The text is copied into the std::string before the stack is cleared; once popped, the
        // Lua string may be collected and its characters with it.
        std::string text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    /** The engine object (a Ref) held by the Lua global. */
    template <class T>
    T* global(const char* name) {
        // The userdata block holds a pointer to the object, hence the extra dereference. A global
        // that is missing or not a userdata gives null, and so does an object that is not a T,
        // because the final dynamic_cast checks the real type.
        lua_getglobal(L(), name);
        void* pointer = lua_isuserdata(L(), -1) ? *static_cast<void**>(lua_touserdata(L(), -1)) : nullptr;
        lua_settop(L(), 0);
        return dynamic_cast<T*>(static_cast<brim::Ref*>(pointer));
    }

    /** Adds the listener in the Lua global to the dispatcher. */
    void listen(const char* name) {
        // The script must have made the global first. A failed assertion here returns from this
        // helper only, and the calling test goes on without the listener.
        auto* listener = global<brim::EventListenerPhysicsContact>(name);
        ASSERT_NE(listener, nullptr) << name;
        // Priorities count up from 1 in the order of the calls, so the first listener gets 1 and
        // the second 2, and no two share a value.
        dispatcher()->addEventListenerWithFixedPriority(listener, 1 + int(listeners.size()));
        listeners.push_back(listener);
    }

    // Counts the entries of the registry table in which script functions handed to the engine are
    // kept. A test takes the number before and after a call and compares them to see whether the
    // call let its function go. A registry without that table counts as zero.
    int storedFunctions() {
        lua_getfield(L(), LUA_REGISTRYINDEX, brim::kToluafixFunctionMapping);
        int count = 0;
        if (lua_istable(L(), -1)) {
            // lua_next replaces the key with the next key and its value; popping one slot drops
            // the value and leaves the key for the following round.
            for (lua_pushnil(L()); lua_next(L(), -2); lua_pop(L(), 1)) ++count;
        }
        lua_settop(L(), 0);
        return count;
    }

    // Borrowed from LuaEngine::getInstance() in SetUp, which fetches it again for each test.
    brim::LuaEngine* engine = nullptr;
    // Filled by listen() and emptied of its registrations in TearDown; its size also gives the
    // next listener's priority.
    std::vector<brim::EventListener*> listeners;
};

// Compares three sources with the live Lua state: the data file of physics classes, the method
// tables of the generator and the list of hand-written additions. A line of the data file holds
// the Lua name, the base or "-", and then the generated functions, so a binding added or dropped
// has to be reflected there.
TEST_F(PhysicsScripts, ThePhysicsClassesHaveTheirBasesOrderAndFunctions) {
    auto additions = bindtest::listedMethods(BRIM_MANUAL_METHODS);
    auto fromTables = bindtest::listedMethods(BRIM_BINDINGS_METHODS);
    const std::vector<Words> classes = readWords(BRIM_BINDINGS_DATA "/physics_classes.txt");
    // Without this, an empty or unread file would leave the loops below with nothing to check.
    ASSERT_FALSE(classes.empty());
    EXPECT_EQ(bindtest::repeatedNames(classes, [](const Words& fields) { return fields.at(0); }),
              std::set<std::string>{});
    // Every physics class the generator lists is here, with the functions its table gives it.
    std::set<std::string> listed;
    // The main loop walks the data file alone and could not notice a class that the file lacks.
    // Collecting the names first lets the tables be checked against the file in the other
    // direction too.
    for (const Words& fields : classes) listed.insert(fields.at(0));
    for (const auto& [luaName, methods] : fromTables) {
        if (luaName.find("Physics") != std::string::npos) {
            EXPECT_TRUE(listed.count(luaName)) << luaName;
        }
    }
    // Starts below zero so that the first class passes with id 0; after that each id has to be
    // strictly greater than the one before, so two classes sharing an id fail as well.
    int previousId = -1;
    for (const Words& fields : classes) {
        const std::string& luaName = fields.at(0);
        SCOPED_TRACE(luaName);
        const std::string base = fields.at(1) == "-" ? "" : fields.at(1);
        // Registered in the listed order, after the module's own classes.
        const int id = brim::bind::coreClassKey(luaName.c_str()).id;
        EXPECT_GT(id, previousId);
        previousId = id;
        // Three characters are the "cc." in front, so "cc.PhysicsBody" is looked up as
        // "PhysicsBody". An absent name makes operator[] insert an empty string, which fails the
        // comparison instead of stopping the test.
        EXPECT_EQ(brim::luaTypeNameByShortName[luaName.substr(3)], luaName);
        lua_getglobal(L(), "cc");
        lua_getfield(L(), -1, luaName.substr(3).c_str());
        ASSERT_TRUE(lua_istable(L(), -1));
        // The class table's metatable is its base's table. From here the stack holds cc, the
        // class, that metatable and then the registry entry pushed below, so -1 and -2 are the two
        // tables to compare by identity.
        ASSERT_TRUE(lua_getmetatable(L(), -1));
        if (base.empty()) {
            // A class listed with "-" still has a metatable, but it must not be the one of cc.Ref,
            // or scripts could call reference-counting methods on an object that has no count.
            lua_getfield(L(), LUA_REGISTRYINDEX, "cc.Ref");
            EXPECT_FALSE(lua_rawequal(L(), -1, -2)) << "no base";
        } else {
            lua_getfield(L(), LUA_REGISTRYINDEX, base.c_str());
            EXPECT_TRUE(lua_rawequal(L(), -1, -2)) << "base " << base;
        }
        lua_settop(L(), 0);
        // The first two fields are the name and the base; the functions start at the third. A line
        // with just two fields gives an empty set, which is right for a class without functions of
        // its own.
        std::set<std::string> expected(fields.begin() + 2, fields.end());
        // This comparison has to come before the additions are merged in: the file lists generated
        // functions only, while the class in Lua carries both kinds. The merged set is what
        // ownFunctions is held against.
        EXPECT_EQ(expected, fromTables[luaName]);
        expected.insert(additions[luaName].begin(), additions[luaName].end());
        EXPECT_EQ(bindtest::ownFunctions(L(), luaName), expected);
    }
    // No class of these, nor the scene's world, waits for its bindings.
    for (const Words& fields : readWords(BRIM_BINDINGS_MANIFEST)) {
        // Joins the first two fields and the third if there is one, so that a physics name is
        // found in whichever of them the manifest puts it, and the whole text appears in a
        // failure.
        const std::string line = fields.at(0) + " " + fields.at(1) + (fields.size() > 2 ? " " + fields[2] : "");
        EXPECT_EQ(line.find("Physics"), std::string::npos) << line;
        if (fields.at(0) == "cc.Scene") {
            EXPECT_EQ(std::find(fields.begin(), fields.end(), "getPhysicsWorld"), fields.end());
        }
    }
}

// Follows one body from its creation to its place in the world, and checks that objects handed
// back to Lua compare equal to the ones the script already holds and carry their own class name
// rather than a base's.
TEST_F(PhysicsScripts, ConstantsWorldSceneAndBodyComeBackAsTheirClasses) {
    // Lua's .. turns the numbers into text, so the four constants 0, 1, 2 and 4 are checked in one
    // string. The combined mask on the next check is 1 + 2 + 4 = 7.
    EXPECT_EQ(eval("cc.PhysicsWorld.DEBUGDRAW_NONE .. cc.PhysicsWorld.DEBUGDRAW_SHAPE .. "
                   "cc.PhysicsWorld.DEBUGDRAW_JOINT .. cc.PhysicsWorld.DEBUGDRAW_CONTACT"),
              "0124");
    EXPECT_EQ(eval("cc.PhysicsWorld.DEBUGDRAW_ALL == 7"), "true");
    EXPECT_EQ(eval("PHYSICS_INFINITY > 1e308 and PHYSICS_INFINITY == math.huge"), "true");
    EXPECT_EQ(eval("tolua.type(world)"), "cc.PhysicsWorld");
    EXPECT_EQ(eval("world:getScene() == scene"), "true");
    EXPECT_EQ(eval("cc.Scene:create():getPhysicsWorld()"), "nil");
    // A body belongs to a world through its node: with the node outside the scene getWorld() is
    // nil, and addChild alone brings the body in and makes it the single entry of getAllBodies().
    EXPECT_EQ(run("local body = cc.PhysicsBody:create()\n"
                  "local node = cc.Node:create(); node:setPhysicsBody(body)\n"
                  "assert(node:getPhysicsBody() == body and tolua.type(node:getPhysicsBody()) == 'cc.PhysicsBody')\n"
                  "assert(body:getNode() == node and body:getWorld() == nil)\n"
                  "scene:addChild(node)\n"
                  "assert(body:getWorld() == world, 'the world of a body in the scene')\n"
                  "assert(#world:getAllBodies() == 1 and world:getAllBodies()[1] == body)"),
              "");
}

// A material prints as density, restitution, friction. Left out altogether, it comes from the
// factory: density 0.1 for bodies and 0 for bare shapes, with 0.5 for the other two. Given as a
// table, it replaces the default whole, so a field it omits is 0: {restitution = 1} prints as
// "0.00 1.00 0.00".
TEST_F(PhysicsScripts, FactoriesFillInTheirDefaultMaterials) {
    const struct {
        const char* shape;  // an expression giving the shape
        const char* material;
    } cases[] = {
        {"cc.PhysicsBody:createBox({width = 10, height = 10}):getFirstShape()", "0.10 0.50 0.50"},
        {"cc.PhysicsBody:createCircle(5):getFirstShape()", "0.10 0.50 0.50"},
        {"cc.PhysicsBody:createPolygon(triangle):getFirstShape()", "0.10 0.50 0.50"},
        {"cc.PhysicsBody:createEdgeChain(triangle):getFirstShape()", "0.10 0.50 0.50"},
        {"cc.PhysicsShapeBox:create({width = 10, height = 10})", "0.00 0.50 0.50"},
        {"cc.PhysicsShapePolygon:create(triangle)", "0.00 0.50 0.50"},
        {"cc.PhysicsShapeCircle:create(5, {density = 2, friction = 0.25})", "2.00 0.00 0.25"},
        {"cc.PhysicsBody:createBox({width = 10, height = 10}, {restitution = 1}):getFirstShape()", "0.00 1.00 0.00"},
    };
    // A right triangle wound counter-clockwise, left as a global because the expressions in the
    // table above refer to it by name when they are evaluated.
    run("triangle = {{x = 0, y = 0}, {x = 10, y = 0}, {x = 0, y = 10}}");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // Each shape expression is passed to a function called on the spot, so that the three
        // fields are read from one material and the result still fits the single expression eval()
        // takes.
        EXPECT_EQ(eval("(function(m) return string.format('%.2f %.2f %.2f', m.density, m.restitution, m.friction) end)((" +
                       std::string(c.shape) + "):getMaterial())"),
                  c.material);
    }
    // An edge chain body is static: its edges do not fall.
    EXPECT_EQ(eval("cc.PhysicsBody:createEdgeChain(triangle):isDynamic()"), "false");
    EXPECT_EQ(eval("tolua.type(cc.PhysicsShapePolygon:create(triangle))"), "cc.PhysicsShapePolygon");
    // A material that is present but is not a table refuses the whole call; the default is not
    // used in its place.
    EXPECT_EQ(eval("cc.PhysicsBody:createBox({width = 10, height = 10}, 'stone')"), "nil") << "no material";
}

// The same size gives different borders depending on who makes the edge box, and the test point at
// x = 50.5 tells them apart: the right edge runs at x = 50, so a border of 1 reaches to 51 and
// covers it, while a border of 0 does not.
TEST_F(PhysicsScripts, EdgeBoxBodiesHaveABorderOfOneAndEdgeBoxShapesNone) {
    // Half a unit outside the outline of a 100 x 100 box lies inside a border of 1.
    run("size = {width = 100, height = 100}; nearOutline = {x = 50.5, y = 0}\n"
        "function attached(shape) cc.PhysicsBody:create():addShape(shape); return shape end");
    EXPECT_EQ(eval("cc.PhysicsBody:createEdgeBox(size):getFirstShape():containsPoint(nearOutline)"), "true");
    EXPECT_EQ(eval("attached(cc.PhysicsShapeEdgeBox:create(size)):containsPoint(nearOutline)"), "false");
    EXPECT_EQ(eval("attached(cc.PhysicsShapeEdgeBox:create(size, {}, 1)):containsPoint(nearOutline)"), "true");
    EXPECT_EQ(eval("#cc.PhysicsShapeEdgeBox:create(size):getPoints()"), "4");
}

// The remove calls choose by the type of their argument: a number is a tag, an object is the thing
// itself, and nil removes nothing. The tests for shapes and for bodies run through the three in
// turn and count what is left.
TEST_F(PhysicsScripts, MaterialsShapesAndBodiesAreRemovedByTagOrObject) {
    // Setting a material replaces it entirely: the table names friction alone, so density and
    // restitution read 0 afterwards and not the 0.5 a new circle has.
    EXPECT_EQ(run("local shape = cc.PhysicsShapeCircle:create(1)\n"
                  "shape:setMaterial({friction = 1})\n"
                  "local m = shape:getMaterial()\n"
                  "assert(m.density == 0 and m.restitution == 0 and m.friction == 1)"),
              "");
    // Three shapes go in, two of them tagged. Tag 3 leaves two, the untagged object leaves one,
    // nil changes nothing, and tag 4 with the second argument false empties the body, after which
    // getFirstShape() is nil.
    EXPECT_EQ(run("local body = cc.PhysicsBody:create()\n"
                  "local tagged = cc.PhysicsShapeCircle:create(1); tagged:setTag(3)\n"
                  "local other = cc.PhysicsShapeCircle:create(1); other:setTag(4)\n"
                  "local third = cc.PhysicsShapeCircle:create(1)\n"
                  "for _, s in ipairs({tagged, other, third}) do body:addShape(s) end\n"
                  "body:removeShape(3)\n"
                  "assert(body:getShape(3) == nil and #body:getShapes() == 2, 'by tag')\n"
                  "body:removeShape(third)\n"
                  "local left = body:getShapes()\n"
                  "assert(#left == 1 and left[1] == other, 'by object')\n"
                  "body:removeShape(nil); body:removeShape(4, false)\n"
                  "assert(#body:getShapes() == 0 and body:getFirstShape() == nil)"),
              "");
    // The same choice on the world: of three bodies, tag 5 and then the object seven are removed,
    // which leaves six alone. The nil calls at the end must neither raise an error nor change the
    // count.
    EXPECT_EQ(run("local five = placed(cc.PhysicsBody:createCircle(1), 0, 0); five:setTag(5)\n"
                  "local six = placed(cc.PhysicsBody:createCircle(1), 10, 0); six:setTag(6)\n"
                  "local seven = placed(cc.PhysicsBody:createCircle(1), 20, 0); seven:setTag(7)\n"
                  "world:removeBody(5)\n"
                  "assert(world:getBody(5) == nil and world:getBody(6) == six, 'by tag')\n"
                  "world:removeBody(seven)\n"
                  "assert(seven:getWorld() == nil and #world:getAllBodies() == 1, 'by object')\n"
                  "world:removeBody(nil); world:addJoint(nil)\n"
                  "assert(#world:getAllBodies() == 1)"),
              "");
}

// The setters drop a value out of range without an error and keep the former one. The bounds
// differ: a speed of 0 is accepted, whereas an update rate of 0 is not, so 2 survives a speed of
// -1 and 3 survives a rate of 0.
TEST_F(PhysicsScripts, WorldIgnoresANegativeSpeedAndARateBelowOne) {
    EXPECT_EQ(eval("(function() world:setSpeed(2); world:setSpeed(-1); return world:getSpeed() end)()"), "2");
    EXPECT_EQ(eval("(function() world:setSpeed(0); return world:getSpeed() end)()"), "0");
    EXPECT_EQ(eval("(function() world:setUpdateRate(3); world:setUpdateRate(0); return world:getUpdateRate() end)()"),
              "3");
    EXPECT_EQ(eval("(function() world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_SHAPE); "
                   "return world:getDebugDrawMask() end)()"),
              "1");
}

// Point tables go into the engine and come back as tables. The polygon check compares the points
// in order, since the corners have to return in the order they were given; the edge shapes are
// checked by count.
TEST_F(PhysicsScripts, PointListsComeBackFromShapesAndPolygonHelpers) {
    run("square = {{x = 0, y = 0}, {x = 10, y = 0}, {x = 10, y = 10}, {x = 0, y = 10}}\n"
        "function text(points) local out = {}\n"
        "  for i, p in ipairs(points) do out[i] = p.x .. ',' .. p.y end; return table.concat(out, ' ') end");
    EXPECT_EQ(eval("#cc.PhysicsShapeBox:create({width = 4, height = 2}):getPoints()"), "4");
    EXPECT_EQ(eval("#cc.PhysicsShapeEdgeChain:create({{x = 0, y = 0}, {x = 5, y = 0}, {x = 5, y = 5}, "
                   "{x = 9, y = 1}, {x = 12, y = 0}}):getPoints()"),
              "5");
    EXPECT_EQ(eval("text(cc.PhysicsShapePolygon:create(square):getPoints())"), "0,0 10,0 10,10 0,10");
    EXPECT_EQ(eval("#cc.PhysicsShapeEdgePolygon:create(square):getPoints()"), "4");
    // The square's centre is (5, 5) and is subtracted from each point, so (0, 0) becomes (-5, -5).
    // With the offset of the next check (1, 2) is added afterwards, which makes it (-4, -3).
    EXPECT_EQ(eval("text(cc.PhysicsShape:recenterPoints(square))"), "-5,-5 5,-5 5,5 -5,5");
    EXPECT_EQ(eval("text(cc.PhysicsShape:recenterPoints(square, {x = 1, y = 2}))"), "-4,-3 6,-3 6,7 -4,7");
    // The call returns one point; the braces make it a list of one, which is what text() walks.
    EXPECT_EQ(eval("text({cc.PhysicsShape:getPolyonCenter(square)})"), "5,5");
    EXPECT_EQ(eval("cc.PhysicsShapePolygon:calculateArea(square)"), "100");
    // A mass that is not a number gives nil instead of being read as zero, which a plain
    // comparison with a number could not show.
    EXPECT_EQ(eval("cc.PhysicsShapePolygon:calculateMoment('heavy', square)"), "nil");
    EXPECT_EQ(eval("cc.PhysicsShapePolygon:calculateMoment(1, square) > 0"), "true");
}

// A bad point list is refused with the one line of any refused call, naming
// the argument and what it was, and nothing is made of it.
TEST_F(PhysicsScripts, ABadPointListIsRefusedWithOneLineAndGivesNothing) {
    // The expected line is put together from the refused call and the kind of value it got. An
    // empty table and a table with one bad entry both read "a table", because the message names
    // the argument as a whole and not the entry. The moment takes a mass first, hence its argument
    // 2.
    const struct {
        const char* call;
        const char* refused;  // the call and argument named
        const char* got;
    } cases[] = {
        {"cc.PhysicsBody:createPolygon({})", "cc.PhysicsBody:createPolygon: argument 1", "a table"},
        {"cc.PhysicsBody:createEdgeChain({}, {density = 1})", "cc.PhysicsBody:createEdgeChain: argument 1", "a table"},
        {"cc.PhysicsBody:createEdgePolygon('points')", "cc.PhysicsBody:createEdgePolygon: argument 1", "a string"},
        {"cc.PhysicsShapePolygon:create({{x = 0, y = 0}, 'corner'})", "cc.PhysicsShapePolygon:create: argument 1",
         "a table"},
        {"cc.PhysicsShapeEdgePolygon:create({})", "cc.PhysicsShapeEdgePolygon:create: argument 1", "a table"},
        {"cc.PhysicsShapeEdgeChain:create({})", "cc.PhysicsShapeEdgeChain:create: argument 1", "a table"},
        {"cc.PhysicsShapePolygon:calculateArea({})", "cc.PhysicsShapePolygon:calculateArea: argument 1", "a table"},
        {"cc.PhysicsShapePolygon:calculateMoment(1, {})", "cc.PhysicsShapePolygon:calculateMoment: argument 2",
         "a table"},
        {"cc.PhysicsShape:getPolyonCenter({})", "cc.PhysicsShape:getPolyonCenter: argument 1", "a table"},
        {"cc.PhysicsShape:recenterPoints({})", "cc.PhysicsShape:recenterPoints: argument 1", "a table"},
    };
    // One capture serves the whole loop: take() hands over the lines so far and starts afresh, so
    // each comparison sees just the line of its own call.
    brim::testing::LogCapture log;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.call);
        EXPECT_EQ(eval(each.call), "nil");
        EXPECT_EQ(log.take(), std::vector<std::string>{std::string(each.refused) + " must be an array of point tables, got " +
                                                       each.got + "; the call did nothing\n"});
    }
    // A wrong argument count is refused before the list is read.
    EXPECT_EQ(eval("cc.PhysicsBody:createPolygon()"), "nil");
    EXPECT_EQ(log.take(), std::vector<std::string>{
                              "cc.PhysicsBody:createPolygon: takes 1, 2 or 3 arguments, got 0; the call did nothing\n"});
}

// A joint needs two bodies, and the limit joint takes its minimum and maximum together or not at
// all. The later chunk follows a joint from construction through the world to its destruction, and
// a second one that is destroyed without having been added.
TEST_F(PhysicsScripts, JointsNeedTheirBodiesAndTheirArgumentCounts) {
    run("a = placed(cc.PhysicsBody:createCircle(5), 0, 0); b = placed(cc.PhysicsBody:createCircle(5), 20, 0)\n"
        "p, q = {x = 0, y = 0}, {x = 20, y = 0}");
    // Five arguments give a minimum without a maximum, which matches no form of the call, so the
    // result is nil although both bodies are fine.
    EXPECT_EQ(eval("cc.PhysicsJointLimit:construct(a, b, p, q, 1)"), "nil");
    EXPECT_EQ(eval("cc.PhysicsJointLimit:construct(nil, b, p, q)"), "nil");
    EXPECT_EQ(eval("cc.PhysicsJointPin:construct(a, nil, p)"), "nil");
    // Adding the joint makes it appear in the body's list, and it comes back from there as a limit
    // joint and not as the base class. Destroying it must clear that list too, or the body would
    // keep a pointer to a dead joint. Destroying nil does nothing.
    EXPECT_EQ(run("local limit = cc.PhysicsJointLimit:construct(a, b, p, q, 2, 30)\n"
                  "assert(tolua.type(limit) == 'cc.PhysicsJointLimit')\n"
                  "assert(limit:getMin() == 2 and limit:getMax() == 30 and limit:getBodyA() == a)\n"
                  "limit:setAnchr2({x = 1, y = 2}); assert(limit:getAnchr2().y == 2)\n"
                  "world:addJoint(limit)\n"
                  "assert(limit:getWorld() == world and #a:getJoints() == 1)\n"
                  "assert(tolua.type(a:getJoints()[1]) == 'cc.PhysicsJointLimit')\n"
                  "cc.PhysicsJoint:destroy(limit)\n"
                  "assert(#a:getJoints() == 0)\n"
                  "cc.PhysicsJoint:destroy(nil)\n"
                  "local spring = cc.PhysicsJointRotaryLimit:construct(a, b)\n"
                  "assert(tolua.type(spring) == 'cc.PhysicsJointRotaryLimit')\n"
                  "cc.PhysicsJoint:destroy(spring)"),
              "");
}

// Legal sequences of calls that once ended the program in the library's
// checks; each must leave a world whose joints still work.
TEST_F(PhysicsScripts, JointsFollowTheirBodiesOutOfAndBackIntoTheSpace) {
    // The script runs to its end first, then holds is evaluated in the same state, so it can use
    // the globals a, b or st that the script left. logLines is the exact number of lines the case
    // may write, zero included.
    struct Case {
        const char* name;
        const char* script;
        const char* holds;  // true afterwards
        size_t logLines;
    };
    // One line is expected where neither body can give way to the joint: both static, both of
    // infinite mass, one of each, or neither able to turn. The first two cases keep a free body
    // and log nothing. Centres placed 50 apart must still be 50 apart within 1; a pinned body
    // hangs at 50 from its pivot at (0, 100). In the second case the anchors start 60 apart, at x
    // = 0 and 60, and have to come below 40.
    const Case cases[] = {
        {"a jointed body disabled and enabled again",
         "a = placed(cc.PhysicsBody:createCircle(5), 0, 0); b = placed(cc.PhysicsBody:createCircle(5), 50, 0)\n"
         "world:addJoint(cc.PhysicsJointDistance:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}))\n"
         "steps(1); b:setEnable(false); steps(1); b:setEnable(true); steps(30)",
         "math.abs(dist(a:getPosition(), b:getPosition()) - 50) < 1", 0},
        {"a joint added before its second body is in the world",
         "a = placed(cc.PhysicsBody:createCircle(5), 0, 0); b = cc.PhysicsBody:createCircle(5)\n"
         "world:addJoint(cc.PhysicsJointDistance:construct(a, b, {x = 0, y = 0}, {x = 10, y = 0}))\n"
         "steps(1); placed(b, 50, 0); steps(30)",
         // The library took the anchors' distance at creation (10): the joint pulls them together.
         "dist(a:getPosition(), b:local2World({x = 10, y = 0})) < 40", 0},
        {"a pinned body turned static, then dynamic again",
         "st = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 100); st:setDynamic(false)\n"
         "b = placed(cc.PhysicsBody:createCircle(5), 0, 50)\n"
         "world:addJoint(cc.PhysicsJointPin:construct(st, b, {x = 0, y = 100}))\n"
         "steps(1); b:setDynamic(false); steps(1); b:setDynamic(true); steps(60)",
         "math.abs(dist(b:getPosition(), {x = 0, y = 100}) - 50) < 1", 1},
        {"a pinned body given infinite mass, then a finite one",
         "st = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 100); st:setDynamic(false)\n"
         "b = placed(cc.PhysicsBody:createCircle(5), 0, 50)\n"
         "world:addJoint(cc.PhysicsJointPin:construct(st, b, {x = 0, y = 100}))\n"
         "steps(1); b:setMass(PHYSICS_INFINITY); steps(1); b:setMass(1); steps(60)",
         "math.abs(dist(b:getPosition(), {x = 0, y = 100}) - 50) < 1", 1},
        {"two jointed dynamic bodies both given infinite mass",
         "a = placed(cc.PhysicsBody:createCircle(5), 0, 0); b = placed(cc.PhysicsBody:createCircle(5), 50, 0)\n"
         "world:addJoint(cc.PhysicsJointDistance:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}))\n"
         "steps(1); a:setMass(PHYSICS_INFINITY); b:setMass(PHYSICS_INFINITY); steps(2)\n"
         "a:setMass(1); b:setMass(1); steps(30)",
         "math.abs(dist(a:getPosition(), b:getPosition()) - 50) < 1", 1},
        {"a gear between two bodies that cannot turn",
         "a = placed(cc.PhysicsBody:createCircle(5), 0, 0); b = placed(cc.PhysicsBody:createCircle(5), 50, 0)\n"
         "world:addJoint(cc.PhysicsJointGear:construct(a, b, 0, 1))\n"
         "a:setRotationEnable(false); b:setMoment(PHYSICS_INFINITY); steps(10)",
         "a:getPosition().y < 0 and b:getPosition().y < 0", 1},
    };
    // Shared by the holds expressions, which compare distances because a pinned or jointed pair
    // may swing or fall as a whole while its length stays put.
    run("function dist(p, q) return math.sqrt((p.x - q.x) ^ 2 + (p.y - q.y) ^ 2) end");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        brim::testing::LogCapture log;
        ASSERT_EQ(run(each.script), "");
        EXPECT_EQ(eval(each.holds), "true");
        EXPECT_EQ(log.take().size(), each.logLines);
        // The world is shared by the cases; without this the bodies of one case would fall and
        // collide in the next. The names a and b are simply assigned again.
        run("world:removeAllBodies()");
    }
}

// Joint values a float holds but the library's solver cannot: each is
// refused with a line, the joint keeps what it had, and the world steps on.
TEST_F(PhysicsScripts, JointPlacesAndLimitsTooFarAwayAreRefused) {
    // The two boxes are 20 apart and the anchors are at their centres, so the spring's rest length
    // and the distance joint's length both come out as 20 without being given. These and the
    // limits written here are the values that the refused setters must leave in place.
    ASSERT_EQ(run("a = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 0)\n"
                  "b = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 20)\n"
                  "far, o = {x = 2 ^ 31, y = 2 ^ 31}, {x = 0, y = 0}\n"
                  "groove = cc.PhysicsJointGroove:construct(a, b, {x = -10, y = 0}, {x = 10, y = 0}, o)\n"
                  "limit = cc.PhysicsJointLimit:construct(a, b, o, o, 0, 30)\n"
                  "spring = cc.PhysicsJointSpring:construct(a, b, o, o, 10, 1)\n"
                  "distance = cc.PhysicsJointDistance:construct(a, b, o, o)\n"
                  "rotary = cc.PhysicsJointRotaryLimit:construct(a, b, -1, 1)\n"
                  "for _, joint in ipairs({groove, limit, spring, distance, rotary}) do world:addJoint(joint) end"),
              "");
    struct Case {
        const char* call;
        const char* kept;  // true afterwards
    };
    // The first group calls setters and then reads the old value; the second constructs joints,
    // where a refusal leaves made nil. The bound itself is already too far: 2 ^ 31 is refused in
    // either direction. Setting groove B to x = 0 with a distant y must leave x at 10, so one bad
    // coordinate rejects the whole point.
    const Case cases[] = {
        {"groove:setAnchr2(far)", "groove:getAnchr2().x == 0"},
        {"groove:setGrooveA(far)", "groove:getGrooveA().x == -10"},
        {"groove:setGrooveB({x = 0, y = -2 ^ 31})", "groove:getGrooveB().x == 10"},
        {"limit:setAnchr1(far)", "limit:getAnchr1().x == 0"},
        {"limit:setAnchr2(far)", "limit:getAnchr2().x == 0"},
        {"limit:setMax(2 ^ 32 - 1)", "limit:getMax() == 30"},
        {"limit:setMin(-2 ^ 31 - 1)", "limit:getMin() == 0"},
        {"spring:setAnchr1(far)", "spring:getAnchr1().x == 0"},
        {"spring:setAnchr2(far)", "spring:getAnchr2().x == 0"},
        {"spring:setRestLength(2 ^ 31)", "math.abs(spring:getRestLength() - 20) < 1"},
        {"distance:setDistance(2 ^ 31)", "math.abs(distance:getDistance() - 20) < 1"},
        {"rotary:setMin(-2 ^ 31)", "rotary:getMin() == -1"},
        {"rotary:setMax(2 ^ 31)", "rotary:getMax() == 1"},
        {"made = cc.PhysicsJointGroove:construct(a, b, o, o, far)", "made == nil"},
        {"made = cc.PhysicsJointPin:construct(a, b, far)", "made == nil"},
        {"made = cc.PhysicsJointFixed:construct(a, b, far)", "made == nil"},
        {"made = cc.PhysicsJointLimit:construct(a, b, far, o)", "made == nil"},
        {"made = cc.PhysicsJointLimit:construct(a, b, o, o, 0, 2 ^ 31)", "made == nil"},
        {"made = cc.PhysicsJointSpring:construct(a, b, o, far, 10, 1)", "made == nil"},
        {"made = cc.PhysicsJointDistance:construct(a, b, far, o)", "made == nil"},
        {"made = cc.PhysicsJointRotaryLimit:construct(a, b, 0, 2 ^ 31)", "made == nil"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.call);
        brim::testing::LogCapture log;
        // The step is in the same chunk as the call, so a value that slipped through would meet
        // the solver before the check that the old one was kept.
        ASSERT_EQ(run(std::string(each.call) + "; steps(1)"), "");
        EXPECT_EQ(eval(each.kept), "true");
        // Exactly one line covers both halves: the refusal is reported, and the step after it adds
        // no complaint of its own.
        EXPECT_EQ(log.take().size(), 1u);
    }
    // An anchor well off its body is still taken.
    EXPECT_EQ(run("groove:setAnchr2({x = 1000, y = 0}); steps(1)"), "");
    EXPECT_EQ(eval("groove:getAnchr2().x"), "1000");
}

// A static floor that reports its contacts, and putBack(body), which takes
// the body's node out of the scene and adds it again.
constexpr const char* kFloorAndPutBack =
    "floor = placed(cc.PhysicsBody:createBox({width = 400, height = 20}), 0, -10)\n"
    "floor:setDynamic(false); floor:setContactTestBitmask(-1)\n"
    "function putBack(body)\n"
    "  local node = body:getNode(); node:removeFromParent(); scene:addChild(node)\n"
    "end\n";

// A separate handler that puts back the node of a body as it leaves the
// world: the world lists the body again, and its library side is simulated.
TEST_F(PhysicsScripts, ABodyPutBackWhileItLeavesStaysInTheWorldAndTheSpace) {
    // The handler clears back before it calls putBack(), because putting a body back removes its
    // node and may end contacts again; with back still set, the handler would start over inside
    // itself. It also makes the variable a sign that the handler ran.
    ASSERT_EQ(run(std::string(kFloorAndPutBack) +
                  "listener = cc.EventListenerPhysicsContact:create()\n"
                  "listener:registerScriptHandler(function() if back then local b = back; back = nil; putBack(b) end end,"
                  " 56)"),
              "");
    listen("listener");
    struct Case {
        const char* name;
        const char* script;
        const char* body;
    };
    // The floor's top is at y = 0 and a box of height 10 starts at y = 6, so 30 steps are enough
    // for it to land with its centre near 5. That contact is what its removal has to separate. The
    // query point (0, 5) lies within this box, and its callback runs during the query, which is
    // where the two removals are made.
    const Case cases[] = {
        // The handler runs inside removeBody, before it has let the body go.
        {"removed outside a step",
         "box = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 6); box:setContactTestBitmask(-1)\n"
         "steps(30); back = box; world:removeBody(box)",
         "box"},
        // Both removals wait for the next update; the first one's separation puts the second back.
        {"two removed inside a query",
         "first = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 6); first:setContactTestBitmask(-1)\n"
         "second = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 100, 100)\n"
         "steps(30); back = second\n"
         "world:queryPoint(function() world:removeBody(first); world:removeBody(second); return false end, {x = 0, y = 5})",
         "second"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_EQ(run(each.script), "");
        // Lifted clear of the floor, a simulated body falls and its node follows.
        ASSERT_EQ(run(std::string("local node = ") + each.body + ":getNode(); node:setPosition(200, 100); steps(10)"),
                  "");
        // The handler sets back to nil when it acts; a value still there would mean the removal
        // ended no contact and the checks below prove nothing.
        EXPECT_EQ(eval("back"), "nil") << "the handler ran";
        const std::string body = each.body;
        EXPECT_EQ(eval(body + ":getWorld() == world"), "true");
        // The search function returns nothing when the body is not found, which eval() turns into
        // "nil", so the comparison with "true" also covers an empty list.
        EXPECT_EQ(eval("(function() for _, b in ipairs(world:getAllBodies()) do if b == " + body +
                       " then return true end end end)()"),
                  "true");
        // Ten steps are a sixth of a second, in which a body starting from rest falls roughly 1.4
        // units from y = 100. A body that is listed by the world but not simulated would stay at
        // 100.
        EXPECT_EQ(eval(body + ":getNode():getPositionY() < 99"), "true") << "the body falls";
        // Removing the bodies takes the floor away as well, so it is placed anew for the next
        // case; back is cleared in case a handler did not consume it.
        run("world:removeAllBodies(); back = nil; placed(floor, 0, -10)");
    }
}

// A contact handler changes its body while the space is locked; whatever it
// asks last holds once the world steps again. The begin handler refuses the
// contact, so a box left in the simulation falls through the floor.
TEST_F(PhysicsScripts, ABodyChangedInAContactHandlerEndsWhereTheLastCallAsked) {
    // meddle is taken out of its global before it is called, so a change that causes another
    // contact does not run it twice. The height at the contact is noted first, as the reference
    // for deciding afterwards whether the box stopped or fell on.
    ASSERT_EQ(run(std::string(kFloorAndPutBack) +
                  "listener = cc.EventListenerPhysicsContact:create()\n"
                  "listener:registerScriptHandler(function()\n"
                  "  if meddle then\n"
                  "    local change = meddle; meddle = nil; atContact = box:getNode():getPositionY(); change()\n"
                  "  end\n"
                  "  return false\n"
                  "end, 53)"),
              "");
    listen("listener");
    struct Case {
        const char* handler;
        bool simulated;
    };
    // Enabling and being in the world are separate states, and each keeps the last request.
    // Putting the box back does not enable it, so the first two cases end alike; enabling does not
    // bring back a body that was removed, so the last one stays still.
    const Case cases[] = {
        {"box:setEnable(false); putBack(box)", false},
        {"putBack(box); box:setEnable(false)", false},
        {"box:setEnable(false); putBack(box); box:setEnable(true)", true},
        {"box:setEnable(false); box:setEnable(true); putBack(box)", true},
        {"world:removeBody(box); box:setEnable(false); box:setEnable(true)", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.handler);
        // The box starts at y = 8 with its underside at 3, and reaches the floor after about 15 of
        // the 60 steps. The remaining steps, about three quarters of a second, are for the outcome
        // to show.
        ASSERT_EQ(run(std::string("box = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 8)\n"
                                  "box:setContactTestBitmask(-1)\n"
                                  "meddle = function() ") +
                      each.handler + " end; steps(60)"),
                  "");
        EXPECT_EQ(eval("meddle"), "nil") << "the handler ran";
        if (each.simulated) {
            // With the contact refused the floor does not hold the box: from about 24 units per
            // second it falls more than 40 units in the steps left, so a margin of 20 tells it
            // clearly from a stopped one.
            EXPECT_EQ(eval("box:getNode():getPositionY() < atContact - 20"), "true") << "it falls on";
        } else {
            // Half a unit allows for the rest of the step in which the contact was found; a box
            // still simulated would be far below by now.
            EXPECT_EQ(eval("math.abs(box:getNode():getPositionY() - atContact) < 0.5"), "true")
                << "it stays where the handler left it, at " << eval("box:getNode():getPositionY()");
        }
        // Only the box's node is taken out, so the floor and the listener serve the next case,
        // which makes a new box under the same name.
        run("box:getNode():removeFromParent()");
    }
}

// The separate handler of a shape's removal puts the shape back: it returns
// at the next step, and the script's shape is the body's again.
TEST_F(PhysicsScripts, AShapePutBackByTheHandlerOfItsRemovalReturnsToItsBody) {
    // Here putBack is a flag and not the function the tests above use. The handler switches it off
    // before adding the shape, so one removal puts the shape back one time, and counts the shapes
    // first to record what a script sees during the removal.
    ASSERT_EQ(run("floor = placed(cc.PhysicsBody:createBox({width = 400, height = 20}), 0, -10)\n"
                  "floor:setDynamic(false); floor:setContactTestBitmask(-1)\n"
                  "box = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 6)\n"
                  "box:setContactTestBitmask(-1); shape = box:getFirstShape()\n"
                  "listener = cc.EventListenerPhysicsContact:create()\n"
                  "listener:registerScriptHandler(function()\n"
                  "  if putBack then putBack = false; seen = #box:getShapes(); box:addShape(shape) end\n"
                  "end, 56)"),
              "");
    listen("listener");
    // A frame ends: from here on the shape lives only through its body.
    endFrame();
    // The first 30 steps bring box and floor into contact, so the removal has one to separate. The
    // collection drops userdata no longer referenced, and the 60 steps give the shape time to
    // return and the box time to fall if it did not.
    ASSERT_EQ(run("steps(30); putBack = true; box:removeShape(shape); collectgarbage(); steps(60)"), "");
    EXPECT_EQ(eval("putBack"), "false") << "the handler ran";
    EXPECT_EQ(eval("seen"), "1") << "the handler sees the shape on its body";
    // In Lua, and yields its last operand when those before it are true, so "1" stands for three
    // facts at once: it is the same shape object, it names this body as its owner, and it is the
    // only one in the list.
    EXPECT_EQ(eval("box:getFirstShape() == shape and shape:getBody() == box and #box:getShapes()"), "1");
    // Resting on the floor, the centre is near 5. Had the shape not come back to the simulation,
    // nothing would hold the body, and 60 steps would have carried it some 50 units down.
    EXPECT_EQ(eval("box:getNode():getPositionY() > 3"), "true") << "the box rests on the floor";

    // Let go for good, the shape stays the script's to hand on this frame.
    endFrame();
    // The flag is false by now, so the handler leaves this removal alone and the shape ends up
    // without a body.
    ASSERT_EQ(run("box:removeShape(shape); collectgarbage()"), "");
    EXPECT_EQ(eval("tolua.type(shape)"), "cc.PhysicsShapeBox");
    EXPECT_EQ(eval("shape:getBody()"), "nil");
    EXPECT_EQ(eval("#box:getShapes()"), "0");
    // A body made without shapes takes the freed shape over. This shows that the userdata still
    // leads to a whole object, not merely to something that remembers its type.
    ASSERT_EQ(run("other = placed(cc.PhysicsBody:create(), 100, 100); other:addShape(shape)"), "");
    EXPECT_EQ(eval("shape:getBody() == other"), "true");
}

// Joints are not reference counted: one the world or a body deleted must
// not be reached through the userdata a script kept.
TEST_F(PhysicsScripts, AJointKeptPastItsDeathAnswersNothing) {
    // Four ways for a joint to die are played through: removed from the world, cleared with the
    // others, destroyed directly without being added, and lost with its body. The joint kept is
    // the counterpart: it is removed with false, which takes it out of the world but leaves it
    // alive. It ties b to c, so removing a does not touch it.
    ASSERT_EQ(run("a = placed(cc.PhysicsBody:createCircle(5), 0, 0); b = placed(cc.PhysicsBody:createCircle(5), 50, 0)\n"
                  "function tie() return cc.PhysicsJointDistance:construct(a, b, {x = 0, y = 0}, {x = 0, y = 0}) end\n"
                  "removed = tie(); world:addJoint(removed); world:removeJoint(removed)\n"
                  "cleared = tie(); world:addJoint(cleared); world:removeAllJoints()\n"
                  "destroyed = tie(); cc.PhysicsJoint:destroy(destroyed)\n"
                  "c = placed(cc.PhysicsBody:createCircle(5), 90, 0)\n"
                  "kept = cc.PhysicsJointDistance:construct(b, c, {x = 0, y = 0}, {x = 0, y = 0})\n"
                  "world:addJoint(kept); world:removeJoint(kept, false)\n"
                  "lost = tie(); world:addJoint(lost); world:removeBody(a)\n"
                  "steps(1)"),
              "");
    // Each refused call a second after the last: repeats of one method are
    // otherwise folded into a count.
    static double now = 0;
    // Each reading moves the clock on by two seconds, so no refusal falls close enough to the last
    // to be folded. The counter is static so that the lambda can use it without capturing
    // anything.
    brim::bind::setRefusalClock([] { return now += 2.0; });
    for (const char* name : {"removed", "cleared", "destroyed", "lost"}) {
        SCOPED_TRACE(name);
        brim::testing::LogCapture log;
        EXPECT_EQ(eval(std::string(name) + ":getBodyA()"), "nil");
        // One line for the first call; taking it empties the capture, so the three calls that
        // follow are counted by themselves.
        EXPECT_EQ(log.take().size(), 1u);
        EXPECT_EQ(eval(std::string(name) + ":setMaxForce(5)"), "nil");
        // Asked after the setter on purpose: it answers nil and not 5, so the refused call did not
        // leave a value behind either.
        EXPECT_EQ(eval(std::string(name) + ":getMaxForce()"), "nil");
        EXPECT_EQ(eval(std::string(name) + ":getDistance()"), "nil");
        EXPECT_EQ(log.take().size(), 3u);
    }
    // The clock outlives this test, so it is put back as soon as the counted calls are over.
    brim::bind::setRefusalClock(nullptr);
    EXPECT_EQ(eval("kept:getBodyA() == b"), "true") << "removed without destroying, it lives on";
    // A joint made later, perhaps at a freed joint's address, is a new object to scripts.
    EXPECT_EQ(eval("tolua.type(a:getJoints()[1])"), "nil");
}

// A body that is disabled misses the world's change of gravity and has to be given the right pull
// when it comes back. Both directions are tried: a body that ignores gravity, and one told to obey
// it again while it is disabled.
TEST_F(PhysicsScripts, AWeightlessBodyDisabledWhileTheGravityChangesStaysWeightless) {
    // If the new gravity were applied on return, 60 steps at -200 would leave a speed near 200; a
    // weightless body has to stay within a thousandth of zero.
    ASSERT_EQ(run("b = placed(cc.PhysicsBody:createCircle(5), 0, 0); b:setGravityEnable(false); steps(1)\n"
                  "b:setEnable(false); world:setGravity({x = 0, y = -200}); b:setEnable(true); steps(60)"),
              "");
    EXPECT_EQ(eval("math.abs(b:getVelocity().y) < 1e-3"), "true");
    // Starting at rest, one second under a gravity of -50 gives a velocity of -50. A result near
    // -200 or -100 would mean the body was enabled with an earlier setting.
    EXPECT_EQ(run("b:setEnable(false); b:setGravityEnable(true); world:setGravity({x = 0, y = -50})\n"
                  "b:setEnable(true); steps(60)"),
              "");
    EXPECT_EQ(eval("math.abs(b:getVelocity().y + 50) < 0.5"), "true") << "it falls with the gravity it has";
}

// Four handlers share one listener, and seen records the order and the arguments of their calls:
// 53 when a contact begins, 54 before and 55 after it is solved, 56 when it ends. The test first
// refuses a contact and then accepts one, so both paths through the handlers are taken with the
// same two bodies.
TEST_F(PhysicsScripts, ContactHandlersDecideContactsAndGetTheirRecords) {
    // A box falling onto a static floor; the begin handler's answer decides.
    ASSERT_EQ(run("floor = placed(cc.PhysicsBody:createBox({width = 400, height = 20}), 0, -10)\n"
                  "floor:setDynamic(false); floor:setContactTestBitmask(-1)\n"
                  "box = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 6)\n"
                  "box:setContactTestBitmask(-1)\n"
                  "seen = {}; verdict = false\n"
                  "listener = cc.EventListenerPhysicsContact:create()\n"
                  "listener:registerScriptHandler(function(contact)\n"
                  "  local data = contact:getContactData()\n"
                  "  seen[#seen + 1] = tolua.type(contact) .. ' ' .. contact:getEventCode() .. ' ' ..\n"
                  "    data.POINT_MAX .. ' ' .. #data.points\n"
                  "  return verdict\n"
                  "end, 53)\n"
                  "listener:registerScriptHandler(function(contact, solve)\n"
                  "  kept = solve; solve:setFriction(0.75)\n"
                  "  seen[#seen + 1] = tolua.type(solve) .. ' ' .. solve:getFriction(); return true\n"
                  "end, 54)\n"
                  "listener:registerScriptHandler(function(contact, solve)\n"
                  "  seen[#seen + 1] = tolua.type(solve)\n"
                  "end, 55)\n"
                  "listener:registerScriptHandler(function(contact)\n"
                  "  seen[#seen + 1] = 'separate ' .. tolua.type(contact)\n"
                  "end, 56)\n"
                  "listener:registerScriptHandler(function() seen[#seen + 1] = 'ignored' end, 57)"),
              "");
    listen("listener");
    // Code 57 is no contact event, so registering a handler under it must store nothing; a lookup
    // that finds none gives 0.
    auto* listener = global<brim::EventListenerPhysicsContact>("listener");
    EXPECT_EQ(brim::ScriptHandlerMgr::getInstance()->getObjectHandler(listener, brim::ScriptHandlerMgr::HandlerType(57)),
              0);
    // Refused: the box falls through, never solved.
    run("steps(60)");
    // The begin entry reads as event code 1, room for 4 points, and 2 points in use, as for a flat
    // side landing on a floor. The handlers for solving left no entry, so a refused contact goes
    // straight from its beginning to its end.
    EXPECT_EQ(eval("table.concat(seen, ';')"), "cc.PhysicsContact 1 4 2;separate cc.PhysicsContact");
    // Started at y = 6 and not held up, the box falls about 50 units in the 60 steps and ends well
    // below the floor, whose underside is at -20.
    EXPECT_EQ(eval("box:getNode():getPositionY() < -20"), "true");
    // Accepted: the box rests on the floor, solved with the records.
    run("seen = {}; verdict = true; box:getNode():setPosition(0, 6); box:setVelocity({x = 0, y = 0})\n"
        "steps(30)");
    EXPECT_EQ(eval("seen[1]"), "cc.PhysicsContact 1 4 2");
    // The friction is read back through the record right after being set, so 0.75 shows that the
    // setter reached the contact the handler was given.
    EXPECT_EQ(eval("seen[2]"), "cc.PhysicsContactPreSolve 0.75");
    EXPECT_EQ(eval("seen[3]"), "cc.PhysicsContactPostSolve");
    // The box rests with its centre near 5. Of the two runs this is the one in which the begin
    // handler returned true, so the floor holds it.
    EXPECT_EQ(eval("box:getNode():getPositionY() > 3"), "true");
    // A record kept past its handler answers nothing.
    EXPECT_EQ(eval("kept:getFriction()"), "nil");
    // Lifted off the floor, the box separates from it.
    run("seen = {}; box:getNode():setPosition(0, 100); steps(2)");
    // Only the last entry is looked at; a contact handled before the separation is noticed would
    // come earlier in the list and does not matter here.
    EXPECT_EQ(eval("seen[#seen]"), "separate cc.PhysicsContact");
}

// The engine stores the script function for the duration of a query and has to drop it afterwards,
// also when the function fails. The number of stored functions, taken before the first query, is
// the measure for that.
TEST_F(PhysicsScripts, QueriesCallTheFunctionPerShapeOrHitAndLetItGo) {
    // Gravity is off for both boxes, so they stay where the numbers below expect them: left covers
    // x from -5 to 5 and right from 25 to 35, each from -5 to 5 in height.
    ASSERT_EQ(run("left = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 0, 0)\n"
                  "right = placed(cc.PhysicsBody:createBox({width = 10, height = 10}), 30, 0)\n"
                  "left:setGravityEnable(false); right:setGravityEnable(false); steps(1)\n"
                  "found = {}\n"
                  "function collect(w, shape)\n"
                  "  found[#found + 1] = tolua.type(w) .. ' ' .. tolua.type(shape) .. ' ' ..\n"
                  "    tostring(shape:getBody() == left); return true\n"
                  "end"),
              "");
    const int stored = storedFunctions();
    EXPECT_EQ(run("world:queryPoint(collect, {x = 1, y = 1})"), "");
    EXPECT_EQ(eval("table.concat(found, ';')"), "cc.PhysicsWorld cc.PhysicsShapeBox true");
    // The rectangle runs from x = -20 to 60 and y = -20 to 20 and so covers both boxes; the
    // function returns true each time, which lets the query go on to the second one.
    run("found = {}; world:queryRect(collect, {x = -20, y = -20, width = 80, height = 40})");
    EXPECT_EQ(eval("#found"), "2");
    run("hits = {}\n"
        "world:rayCast(function(w, hit)\n"
        "  hits[#hits + 1] = string.format('%s %s %d %.2f %d', tolua.type(w), tostring(hit.shape:getBody() == left),\n"
        "    hit.contact.x, hit.fraction, hit.normal.x) .. ' ' .. hit.start.x .. ' ' .. hit.ended.x\n"
        "  return false\n"
        "end, {x = -50, y = 0}, {x = 50, y = 0})");
    // The ray runs 100 units from x = -50 and meets the left side of the first box at x = -5,
    // which is 45 units along, a fraction of 0.45. The normal points back towards the start, hence
    // -1, and the two last numbers are the ray's own ends.
    EXPECT_EQ(eval("hits[1]"), "cc.PhysicsWorld true -5 0.45 -1 -50 50");
    EXPECT_EQ(eval("#hits"), "1") << "a false answer ends the cast";
    EXPECT_EQ(storedFunctions(), stored) << "each query lets its function go";
    // An error in the function is reported, and the query still lets it go.
    EXPECT_EQ(run("world:queryPoint(function() error('inside') end, {x = 1, y = 1})"), "");
    EXPECT_EQ(storedFunctions(), stored);
    // Unconvertible points run no query.
    run("found = {}; world:queryPoint(collect, 'point'); world:rayCast(collect, {x = 0, y = 0}, 'end')");
    // The list was emptied before the two calls, so a single entry would mean that the function
    // ran with a point the script never gave.
    EXPECT_EQ(eval("#found"), "0");
}

// hitTest needs no world and no step, so it is called directly on shapes of two bodies that were
// never placed in the scene. The group is set on one of the two shapes, to show that one member is
// enough.
TEST_F(PhysicsScripts, FilteredListenersTestTheirShapes) {
    run("a = cc.PhysicsBody:createCircle(1); b = cc.PhysicsBody:createCircle(1)\n"
        "sa, sb = a:getFirstShape(), b:getFirstShape(); sb:setGroup(9)");
    // The shapes are given in the opposite order to the bodies, because a contact may report its
    // two sides either way round.
    EXPECT_EQ(eval("cc.EventListenerPhysicsContactWithBodies:create(a, b):hitTest(sb, sa)"), "true");
    // The listener names the same shape twice, so a pair with a second shape does not match; the
    // answer is a plain false, unlike the nil of a call that was refused.
    EXPECT_EQ(eval("cc.EventListenerPhysicsContactWithShapes:create(sa, sa):hitTest(sa, sb)"), "false");
    EXPECT_EQ(eval("cc.EventListenerPhysicsContactWithGroup:create(9):hitTest(sa, sb)"), "true");
    // A missing shape and a nil shape both give nil, so a script can tell a question that was not
    // answered from a pair that does not match.
    EXPECT_EQ(eval("cc.EventListenerPhysicsContactWithGroup:create(9):hitTest(sa)"), "nil");
    EXPECT_EQ(eval("cc.EventListenerPhysicsContactWithBodies:create(a, b):hitTest(nil, sa)"), "nil");
}

}  // namespace
