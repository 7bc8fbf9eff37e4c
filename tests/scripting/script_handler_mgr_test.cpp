// The handler registry, its Lua class, and the call-function action whose
// clones bind handlers of their own.

#include <gtest/gtest.h>

#include <string>

#include "2d/Node.h"
#include "2d/actions/ActionManager.h"
#include "2d/actions/CompositeActions.h"
#include "LuaTestSupport.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "scripting/lua/LuaCallFunc.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

// Checks the registry that binds a Lua function to an object under a handler kind, and the
// call-function action that finds its function through it. Tests turn Lua functions into numeric
// ids with newHandler, bind them from C++ or from a script, and then ask the registry for the id
// and the Lua stack whether the function is still stored. A binding owns its function: replacing
// it, unregistering it or the object's death releases it. Objects are keyed by address, which is
// how an action's callable looks up the handler of the action that invoked it.
class ScriptHandlerMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = LuaEngine::getInstance();
        brimtest::registerTestClasses(L());
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
    }

    void TearDown() override {
        // Pooled objects are let go while the engine is still installed, because an object's death
        // has handlers to remove.
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }
    ScriptHandlerMgr* handlers() const { return ScriptHandlerMgr::getInstance(); }

    /** A handler id for a function that returns the number. */
    int newHandler(int returns) {
        // For 7 the chunk is "return function() return 7 end"; running it leaves the function on
        // top of the stack, where the next step takes it.
        const std::string code = "return function() return " + std::to_string(returns) + " end";
        EXPECT_EQ(luaL_dostring(L(), code.c_str()), 0);
        const int handler = toluafixRefFunction(L(), -1);
        // The reference keeps the function alive, so the stack can be emptied.
        lua_settop(L(), 0);
        return handler;
    }

    bool isStored(int handler) {
        LuaStack* stack = engine->getLuaStack();
        const bool stored = stack->pushFunctionByHandler(handler);
        // Empties the stack whatever the lookup pushed, so repeated checks leave nothing behind.
        stack->clean();
        return stored;
    }

    // Passes no arguments and returns the function's number, which tells the tests which function
    // ran.
    int call(int handler) { return engine->getLuaStack()->executeFunctionByHandler(handler, 0); }

    /** Runs the code; the error message, or "" when it ran. */
    std::string runForError(const char* code) {
        const int status = luaL_dostring(L(), code);
        // The text is copied before the stack is emptied, since the Lua string may be collected
        // after that.
        std::string message = status ? lua_tostring(L(), -1) : "";
        lua_settop(L(), 0);
        return message;
    }

    LuaEngine* engine = nullptr;
    // Held by value, so its address, the registry's key, stays the same throughout a test.
    brimtest::TestNode object;
    // Filled by the action callable in the clone test, one number per call.
    std::string callResults;
};

// Binds two functions in turn under one kind with a second kind in between, to show that kinds of
// the same object do not affect each other.
TEST_F(ScriptHandlerMgrTest, OneHandlerPerKindAndReplacingReleasesTheOld) {
    const int first = newHandler(1);
    const int second = newHandler(2);
    const int menu = newHandler(3);
    handlers()->registerScriptHandler(&object, first, HandlerType::NODE);
    handlers()->registerScriptHandler(&object, menu, HandlerType::MENU_CLICKED);
    handlers()->registerScriptHandler(&object, second, HandlerType::NODE);
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::NODE), second);
    EXPECT_FALSE(isStored(first)) << "the replaced handler's function is released";

    handlers()->unregisterScriptHandler(&object, HandlerType::NODE);
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::NODE), 0);
    EXPECT_FALSE(isStored(second));
    // The menu binding outlives both the replacement and the removal of the node binding.
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::MENU_CLICKED), menu);

    handlers()->removeObjectAllHandlers(&object);
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::MENU_CLICKED), 0);
    EXPECT_FALSE(isStored(menu));
    handlers()->removeObjectAllHandlers(&object);  // nothing left: nothing happens
    // A null object is accepted without a crash and binds nothing, so the lookup answers 0.
    handlers()->registerScriptHandler(nullptr, newHandler(4), HandlerType::NODE);
    EXPECT_EQ(handlers()->getObjectHandler(nullptr, HandlerType::NODE), 0);
}

// Each call to custom() binds a fresh function and returns the kind the registry chose; the first
// one for an object is 10000.
TEST_F(ScriptHandlerMgrTest, CustomKindsNeverCollide) {
    const auto custom = [this] { return int(handlers()->addCustomHandler(&object, newHandler(0))); };
    EXPECT_EQ(custom(), 10000);
    EXPECT_EQ(custom(), 10001);
    handlers()->registerScriptHandler(&object, newHandler(0), HandlerType::NODE);
    EXPECT_EQ(custom(), 10002) << "a built-in kind bound last does not reset the count";
    // Leaves 10000 and 10002 bound. The next kind is 10003: the gap at 10001 is not filled again.
    handlers()->unregisterScriptHandler(&object, HandlerType(10001));
    EXPECT_EQ(custom(), 10003) << "one past the largest custom kind";
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::NODE) != 0, true);
    handlers()->removeObjectAllHandlers(&object);
}

// Goes through the Lua class as scripts do and reads the result back from the C++ side.
TEST_F(ScriptHandlerMgrTest, ScriptsRegisterThroughTheGlobalClass) {
    engine->getLuaStack()->pushObject(&object, "cc.Node");
    lua_setglobal(L(), "node");
    // Kind 5 is KEYPAD and 6.9 becomes 6, ACCELEROMETER; the return values 11 and 12 show which
    // function ended up where.
    ASSERT_EQ(runForError(R"(
        local mgr = ScriptHandlerMgr:getInstance()
        mgr:registerScriptHandler(node, function() return 11 end, 5)
        mgr:registerScriptHandler(node, function() return 12 end, 6.9)
    )"), "");
    EXPECT_EQ(call(handlers()->getObjectHandler(&object, HandlerType::KEYPAD)), 11);
    EXPECT_EQ(call(handlers()->getObjectHandler(&object, HandlerType::ACCELEROMETER)), 12)
        << "the kind is truncated";

    ASSERT_EQ(runForError("ScriptHandlerMgr:getInstance():unregisterScriptHandler(node, 5)"), "");
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::KEYPAD), 0);
    ASSERT_EQ(runForError("ScriptHandlerMgr:getInstance():removeObjectAllHandlers(node)"), "");
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::ACCELEROMETER), 0);

    // A number where the function belongs, a missing kind, one argument too many, and getInstance
    // called with a dot, so that 1 stands where the class should be.
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"ScriptHandlerMgr:getInstance():registerScriptHandler(node, 5, 0)",
         "error in function 'registerScriptHandler'."},
        {"ScriptHandlerMgr:getInstance():unregisterScriptHandler(node)",
         "error in function 'unregisterScriptHandler'."},
        {"ScriptHandlerMgr:getInstance():removeObjectAllHandlers(node, 1)",
         "error in function 'removeObjectAllHandlers'."},
        {"ScriptHandlerMgr.getInstance(1)", "error in function 'getInstance'."},
    };
    for (const auto& c : cases) {
        // Searches for the text instead of comparing the whole message, as Lua may add a position
        // around it.
        EXPECT_NE(runForError(c.code).find(c.error), std::string::npos) << c.code;
    }
    EXPECT_NE(runForError(cases[0].code).find("[not function]"), std::string::npos);
    EXPECT_EQ(handlers()->getObjectHandler(&object, HandlerType::NODE), 0) << "nothing bound";
}

// The object is destroyed with a handler still bound and nobody unregistering it.
TEST_F(ScriptHandlerMgrTest, ObjectDeathRemovesItsHandlers) {
    auto* node = new brimtest::TestNode;
    // Pushing makes the object known to Lua; clean() then drops only the value on the stack.
    engine->getLuaStack()->pushObject(node, "cc.Node");
    engine->getLuaStack()->clean();
    const int handler = newHandler(1);
    handlers()->registerScriptHandler(node, handler, HandlerType::NODE);
    // Kept for the lookup after the object is gone. It serves only as a key and is not
    // dereferenced.
    void* address = node;
    node->release();
    EXPECT_EQ(handlers()->getObjectHandler(address, HandlerType::NODE), 0);
    EXPECT_FALSE(isStored(handler));
}

// Every copy of the action must have a handler id of its own, though all of them lead to the same
// Lua function.
TEST_F(ScriptHandlerMgrTest, CallFunctionClonesBindTheirOwnHandler) {
    // The callable receives the address of the action that runs, so this one lambda, shared by the
    // clones, finds a different handler for each.
    LuaCallFunc* original = LuaCallFunc::create([this](void* action, Node*) {
        callResults += std::to_string(call(handlers()->getObjectHandler(action, HandlerType::CALLFUNC)));
    });
    // Cloning needs a handler to copy, and without one it gives null instead of a clone that could
    // call nothing.
    EXPECT_EQ(original->clone(), nullptr) << "no handler bound yet";

    handlers()->registerScriptHandler(original, newHandler(7), HandlerType::CALLFUNC);
    LuaCallFunc* clone = original->clone();
    ASSERT_NE(clone, nullptr);
    // Cloning the clone shows that the first clone's binding is complete enough to be copied in
    // turn.
    LuaCallFunc* cloneOfClone = clone->clone();
    ASSERT_NE(cloneOfClone, nullptr);
    const int ids[] = {handlers()->getObjectHandler(original, HandlerType::CALLFUNC),
                       handlers()->getObjectHandler(clone, HandlerType::CALLFUNC),
                       handlers()->getObjectHandler(cloneOfClone, HandlerType::CALLFUNC)};
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);

    // The original's end releases its handler only.
    handlers()->removeObjectAllHandlers(original);
    // One clone is run directly and the other through an action step; each appends 7, giving "77",
    // although the original's handler is already released.
    clone->execute();
    cloneOfClone->step(0);
    EXPECT_EQ(callResults, "77");

    LuaCallFunc::create(nullptr)->execute();  // without a callable: nothing
}


// Runs a sequence and its reverse on one node through the director's action manager, as in a real
// game.
TEST_F(ScriptHandlerMgrTest, CallFunctionActionCallsItsLuaFunctionFromInsideASequence) {
    // The chunk resets a global counter and returns the function that raises it, which is then on
    // top of the stack.
    ASSERT_EQ(luaL_dostring(L(), "calls = 0; return function() calls = calls + 1 end"), 0);
    const int handler = toluafixRefFunction(L(), -1);
    lua_settop(L(), 0);
    LuaCallFunc* callback = LuaCallFunc::create([this](void* action, Node*) {
        call(handlers()->getObjectHandler(action, HandlerType::CALLFUNC));
    });
    handlers()->registerScriptHandler(callback, handler, HandlerType::CALLFUNC);

    // The reversed sequence reverses each callback into a clone with a handler of its own.
    Sequence* sequence = Sequence::create(DelayTime::create(0.25f), callback, nullptr);
    // The original waits and then calls; the reversed one calls and then waits.
    Sequence* reversed = sequence->reverse();
    ASSERT_NE(reversed, nullptr);
    Node* node = Node::create();
    ActionManager* manager = Director::getInstance()->getActionManager();
    // Neither action starts paused, and the node does not have to be in a scene because the
    // manager is stepped directly.
    manager->addAction(sequence, node, false);
    manager->addAction(reversed, node, false);
    // Three steps of 0.25 add up to 0.75 seconds, well past the 0.25 that each sequence lasts, so
    // both are finished and removed.
    for (int frame = 0; frame < 3; ++frame) manager->update(0.25f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);

    lua_getglobal(L(), "calls");
    // One call from each sequence.
    EXPECT_EQ(lua_tointeger(L(), -1), 2);
    lua_settop(L(), 0);
}

// A member that a node call-function action calls with its target.
struct NodeRecorder : Ref {
    // Keeps the pointer without retaining the node, so it may only be compared while the node
    // lives.
    void take(Node* node) { seen = node; }
    Node* seen = nullptr;
};

// With no callable set, the action falls back to the target and member function given to
// initWithTarget.
TEST_F(ScriptHandlerMgrTest, CallFunctionActionWithoutItsCallableRunsAsANodeCallFunction) {
    // Created outside the pool with a reference of its own, so it outlives the action that has it
    // as target.
    auto* recorder = new NodeRecorder();
    {
        // Takes in the node and the action created below and lets them go at the closing brace,
        // before the recorder is released.
        AutoreleasePool scope;
        Node* node = Node::create();
        LuaCallFunc* action = LuaCallFunc::create(nullptr);
        action->initWithTarget(recorder, BRIM_CALLFUNCN_SELECTOR(NodeRecorder::take));
        // Sets the node that the member function will receive; the step then makes the call.
        action->startWithTarget(node);
        action->step(0);
        // Checked inside the scope, while the node still exists.
        EXPECT_EQ(recorder->seen, node);
    }
    recorder->release();
}

}  // namespace
}  // namespace brim
