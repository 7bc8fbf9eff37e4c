// What a game developer sees of failing scripts: call errors logged with
// their traceback while the scripts have no "__G__TRACKBACK__", only the
// scripts' handler reporting once they have one, chunks that do not load and
// entry scripts that nothing finds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "LuaTempFiles.h"
#include "LuaTestSupport.h"
#include "SignedChunks.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using brimtest::ScopedLuaStack;
using brimtest::TempScriptFolder;

// Loaded under the chunk name "game.lua", so errors say "game.lua:<line>:".
const char kFailingFunctions[] = R"(function fail(text) error(text) end
function failDeep() local function inner() fail("deep") end inner() end
function failWithTable() error({}) end
function failNative() nativeAssert("size > 0") end
)";

// Plays a native binding whose assertion fails while a script is calling it. The "ASSERT FAILED ON
// LUA EXECUTE: " prefix that the report must hold is not added here, so it has to come from
// handleAssert.
int assertFromScript(lua_State* L) {
    LuaStack::fromState(L)->handleAssert(lua_tostring(L, 1));
    return 0;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Holds one fresh Lua state per test. Members are destroyed in reverse order, so the log capture
// goes first, then the state, and the script folder last, when no script can need it any more.
class LuaErrorReports : public ::testing::Test {
protected:
    lua_State* L() const { return stack.state(); }

    void SetUp() override {
        // The "=" makes Lua show the rest of the name as it stands; without it errors would say
        // [string "game.lua"]. The length leaves out the array's closing zero byte.
        ASSERT_EQ(luaL_loadbuffer(L(), kFailingFunctions, sizeof kFailingFunctions - 1, "=game.lua"), 0);
        ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0);
        // Registering after the chunk has run is early enough, because failNative looks up the
        // global nativeAssert only when it is called.
        lua_register(L(), "nativeAssert", assertFromScript);
        files.write("broken_at_two.lua", "local ok = 1\nerror('module failed')\n");
        // Drops whatever the setup logged, so that tests which expect exactly one line, or none,
        // count only their own.
        log.take();
    }

    // Clears the whole stack afterwards, results included, because the tests compare the stack
    // height with 0. Call it only while nothing on the stack is still needed.
    void run(const char* code) {
        ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1);
        lua_settop(L(), 0);
    }

    // Runs code that returns a function and gives back the handler id for it. The stack is emptied
    // afterwards, so the id alone refers to the function, and a caller must fetch the id before it
    // pushes anything of its own.
    int handlerFor(const char* code) {
        EXPECT_EQ(luaL_dostring(L(), code), 0);
        const int handler = toluafixRefFunction(L(), -1);
        lua_settop(L(), 0);
        return handler;
    }

    // The call is stored rather than made, so building the list runs no Lua. A test starts each
    // failure itself and can look at the log and the stack before the next one.
    struct FailingCall {
        const char* what;
        std::function<int()> call;
        const char* message;     // the error text the report must hold
        const char* raisedFrom;  // a traceback line of the failed call
    };

    // One failing call through every way native code calls into Lua.
    std::vector<FailingCall> failingCalls() {
        // The lambdas copy these raw pointers, and those that use handlerFor also capture the
        // fixture's this pointer. The list must therefore not outlive the test that asked for it.
        LuaStack* s = stack.get();
        lua_State* state = L();
        return {
            {"function and arguments",
             [=] {
                 // The function goes on the stack first and its argument above it, and the 1
                 // passed to executeFunction counts the arguments only.
                 lua_getglobal(state, "fail");
                 lua_pushstring(state, "plain");
                 return s->executeFunction(1);
             },
             "game.lua:1: plain", "game.lua:1: in function"},
            {"nested functions", [=] { return s->executeGlobalFunction("failDeep"); }, "game.lua:1: deep",
             "game.lua:2: in function 'inner'"},
            {"handler id", [=] { return s->executeFunctionByHandler(handlerFor("return function() fail('by id') end"), 0); },
             "game.lua:1: by id", "in function 'fail'"},
            {"handler with a result reader",
             [=] {
                 // A failed call has no results, so the reader must not run at all. If it does,
                 // ADD_FAILURE fails the test, whatever the call returns.
                 return s->executeFunction(handlerFor("return function() fail('read') end"), 0, 1,
                                           [](lua_State*, int) { ADD_FAILURE() << "no results to read"; });
             },
             "game.lua:1: read", "in function 'fail'"},
            {"code string", [=] { return s->executeString("fail('from code')"); }, "game.lua:1: from code",
             "in main chunk"},
            {"error value that is not a string", [=] { return s->executeGlobalFunction("failWithTable"); },
             "(error object is a table value)", "game.lua:3: in function"},
            {"native assert", [=] { return s->executeGlobalFunction("failNative"); },
             "ASSERT FAILED ON LUA EXECUTE: size > 0", "game.lua:4: in function"},
            {"script file", [=] { return s->executeScriptFile("broken_at_two.lua"); },
             "broken_at_two.lua\"]:2: module failed", "in main chunk"},
        };
    }

    TempScriptFolder files;
    ScopedLuaStack stack;
    testing::LogCapture log;
};

TEST_F(LuaErrorReports, WithoutAScriptHandlerEachFailureIsOneLoggedBlockWithItsTraceback) {
    // All cases share one state, so a call that leaves a value on the stack or a line in the log
    // would also upset the cases after it. That is why both are checked inside the loop.
    for (const FailingCall& c : failingCalls()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(lua_gettop(L()), 0) << "the stack is back to the caller's";
        const std::vector<std::string> lines = log.take();
        // This has to be an ASSERT, since lines[0] below does not exist when nothing was logged.
        // Two lines are wrong too: message and traceback belong in a single block.
        ASSERT_EQ(lines.size(), 1u) << joined(lines);
        const std::string& block = lines[0];
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(block.rfind("[LUA ERROR] ", 0), 0u) << block;
        EXPECT_TRUE(contains(block, c.message)) << block;
        // Taken inside the failed call: it still shows where the error arose.
        EXPECT_TRUE(contains(block, "\nstack traceback:\n")) << block;
        EXPECT_TRUE(contains(block, c.raisedFrom)) << block;
        // The depth counter has to be brought back on the failing path as well, not just after a
        // call that succeeds.
        EXPECT_EQ(stack->getCallFromLuaDepth(), 0);
    }
}

TEST_F(LuaErrorReports, AScriptHandlerAloneReports) {
    // The handler uses tostring because failWithTable raises a table. Defining it in the state
    // replaces the native report for every call that follows in this test.
    run("reports = {} function __G__TRACKBACK__(message) reports[#reports + 1] = tostring(message) end");
    int expected = 0;
    for (const FailingCall& c : failingCalls()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(lua_gettop(L()), 0);
        EXPECT_TRUE(log.take().empty());
        lua_getglobal(L(), "reports");
        // The table must grow by exactly one per call: 1 after the first case and 8 after the
        // last. A failure that is not reported, or is reported twice, shows up at the case that
        // caused it.
        EXPECT_EQ(int(lua_objlen(L(), -1)), ++expected);
        lua_pop(L(), 1);
    }
}

TEST_F(LuaErrorReports, HandlersThatCannotReportStillLeaveALine) {
    const struct {
        const char* what;
        const char* setup;
        const char* expected;
        const char* absent;
    } cases[] = {
        {"script handler that fails itself", "function __G__TRACKBACK__() error('oops') end",
         "[LUA ERROR] __G__TRACKBACK__ failed while handling an error", nullptr},
        {"no debug.traceback to call", "__G__TRACKBACK__ = nil debug = nil", "[LUA ERROR] game.lua:1: plain",
         "stack traceback"},
    };
    // The order of the cases matters because they share a state. The second removes the handler
    // that the first installed, and it also removes the debug table, which nothing here brings
    // back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.setup);
        lua_getglobal(L(), "fail");
        lua_pushstring(L(), "plain");
        EXPECT_EQ(stack->executeFunction(1), 0);
        EXPECT_EQ(lua_gettop(L()), 0);
        const std::string text = joined(log.take());
        EXPECT_TRUE(contains(text, c.expected)) << text;
        // A null absent means that the case has no text to rule out.
        if (c.absent) {
            EXPECT_FALSE(contains(text, c.absent)) << text;
        }
    }
}

TEST_F(LuaErrorReports, ChunksThatDoNotLoadAreLoggedWithFileAndLine) {
    run("function __G__TRACKBACK__() end");  // load errors are logged whatever the scripts do
    files.write("syntax.lua", "local x = 1\nlocal = 2\n");
    // The key and sign must be set before wrongkey is required. With them the chunk is taken as
    // signed and fails in decryption, which is the message expected below.
    stack->setXXTEAKeyAndSign(brimtest::kTestScriptKey.data(), int(brimtest::kTestScriptKey.size()),
                              brimtest::kTestSign.data(), int(brimtest::kTestSign.size()));
    files.write("wrongkey.luac", brimtest::signedChunk("return 1", "some-other-key-0123456789abcdef"));
    const struct {
        const char* code;
        std::string expected;
    } cases[] = {
        {"require 'syntax'", "cannot load \"" + files.path("syntax.lua") + "\": [string \"" + files.path("syntax.lua") + "\"]:2:"},
        {"require 'wrongkey'", "cannot load \"" + files.path("wrongkey.luac") + "\": " + files.path("wrongkey.luac") + ": signed chunk does not decrypt"},
        {"local = 1", "[LUA ERROR] [string \"local = 1\"]:1:"},
    };
    // The template starts with the folder's full path, so the loader's messages name the files by
    // the same full path that files.path gives.
    lua_getglobal(L(), "package");
    lua_pushstring(L(), (files.root() + "/?.lua").c_str());
    lua_setfield(L(), -2, "path");
    lua_pop(L(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(stack->executeString(c.code), 0);
        const std::vector<std::string> lines = log.take();
        // One line per case, although require raises an error of its own once no loader has
        // delivered the module. That error goes to the script handler, which is empty here and
        // adds nothing to the log.
        ASSERT_EQ(lines.size(), 1u) << joined(lines);
        EXPECT_TRUE(contains(lines[0], c.expected)) << lines[0];
    }
}

TEST_F(LuaErrorReports, ALoadErrorIsLoggedEvenWhenTheNextLoaderFindsTheModule) {
    files.write("shadowed.lua", "this is not Lua");
    lua_getglobal(L(), "package");
    lua_pushstring(L(), (files.root() + "/?.lua").c_str());
    lua_setfield(L(), -2, "path");
    lua_pop(L(), 1);
    // Right after the engine's loader, before Lua's own file searcher.
    run("table.insert(package.loaders, 3, function(name) return function() return 'from the next loader' end end)");
    // The require succeeds through the inserted loader, so no error reaches the caller. The logged
    // line is the only sign that shadowed.lua was found and did not compile.
    EXPECT_EQ(stack->executeString("found = require 'shadowed'"), 0);
    lua_getglobal(L(), "found");
    EXPECT_STREQ(lua_tostring(L(), -1), "from the next loader");
    lua_pop(L(), 1);
    const std::string text = joined(log.take());
    EXPECT_TRUE(contains(text, "cannot load \"" + files.path("shadowed.lua") + "\"")) << text;
}

TEST_F(LuaErrorReports, AnEntryScriptThatNothingFindsIsNamedWithThePathsSearched) {
    run("function __G__TRACKBACK__() end");
    run("package.path = './?.lua;scripts/?.lua'");
    EXPECT_EQ(stack->executeScriptFile("src/absent.lua"), 0);
    const std::string text = joined(log.take());
    EXPECT_TRUE(contains(text, "cannot find entry script src/absent.lua")) << text;
    EXPECT_TRUE(contains(text, "./?.lua;scripts/?.lua")) << text;
    EXPECT_TRUE(contains(text, "\"" + files.root() + "/\"")) << "the search paths: " << text;

    // The first template, "./?.lua", does not lead to this file, so it is found through the second
    // one, "scripts/?.lua", below the search path.
    files.write("scripts/present.lua", "ran = (ran or 0) + 1");
    for (int run = 0; run < 2; ++run) {  // the second finds it already loaded
        EXPECT_EQ(stack->executeScriptFile("present.lua"), 0);
        EXPECT_TRUE(log.take().empty());
    }
}

TEST(LuaEngineStart, AGameWithoutTheOptionalScriptsStartsWithoutAWord) {
    TempScriptFolder files;
    testing::LogCapture log;
    // The log capture already exists here, so messages logged while the engine starts are caught
    // as well.
    LuaEngine* engine = LuaEngine::getInstance();
    EXPECT_TRUE(log.take().empty());
    delete engine;

    files.write("Deprecated.lua", "deprecatedRan = true");
    // Relies on the delete above having cleared the singleton: only a newly built engine goes
    // through its start again and runs the script written in between.
    engine = LuaEngine::getInstance();
    lua_getglobal(engine->getLuaStack()->getLuaState(), "deprecatedRan");
    EXPECT_TRUE(lua_toboolean(engine->getLuaStack()->getLuaState(), -1)) << "a script that is there still runs";
    delete engine;
}

// A game's state whose allocator refuses past a budget, as the machine does
// when a script allocates without end.
class OutOfMemoryReports : public ::testing::Test {
protected:
    // Counts the bytes that the Lua state holds. The limit begins at SIZE_MAX, so nothing is
    // refused until SetUp lowers it.
    struct Budget {
        size_t used = 0;
        size_t limit = SIZE_MAX;
    };

    // Follows Lua's allocator contract: a new size of 0 frees, and a null result for growth means
    // out of memory and leaves the old block as it was. Shrinking is not held to the budget,
    // because Lua assumes that it cannot fail.
    static void* allocate(void* data, void* block, size_t oldSize, size_t newSize) {
        auto* budget = static_cast<Budget*>(data);
        if (newSize == 0) {
            budget->used -= oldSize;
            std::free(block);
            return nullptr;
        }
        // Only the extra bytes count. With 100 used and a limit of 120, growing a block from 16 to
        // 32 gives 116 and passes, while growing it from 16 to 40 gives 124 and is refused.
        if (newSize > oldSize && budget->used + (newSize - oldSize) > budget->limit) return nullptr;
        void* grown = std::realloc(block, newSize);
        // When a block shrinks, the unsigned difference wraps around, and adding it still lowers
        // the count correctly: going from 40 to 16 takes 24 off.
        if (grown) budget->used += newSize - oldSize;
        return grown;
    }

    void SetUp() override {
        lua_State* state = lua_newstate(allocate, &budget);
        ASSERT_NE(state, nullptr);
        luaL_openlibs(state);
        toluafixOpen(state);
        stack = LuaStack::attach(state);
        // The retain must come before the pool is cleared. From then on the fixture's own
        // reference keeps the stack alive until TearDown.
        stack->retain();
        PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_EQ(luaL_loadbuffer(state, kGame, sizeof kGame - 1, "=game.lua"), 0);
        ASSERT_EQ(lua_pcall(state, 0, 0, 0), 0);
        // Set last, so that opening the libraries is not limited. The 4 MiB of headroom stop
        // runaway early: each string holds at least 64 bytes, so it ends before 65,536 of its 1e9
        // rounds.
        budget.limit = budget.used + (4u << 20);
        log.take();
    }

    // Closing the state frees its blocks through allocate, which writes to budget. It happens
    // here, while the fixture's members still exist.
    void TearDown() override { stack->release(); }

    lua_State* L() const { return stack->getLuaState(); }

    // Pops only the value it pushed, because the test already has a value of the caller's on the
    // stack that must survive.
    int handlerOf(const char* global) {
        lua_getglobal(L(), global);
        const int handler = toluafixRefFunction(L(), -1);
        lua_pop(L(), 1);
        return handler;
    }

    static constexpr char kGame[] = R"(function runaway() local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 64) .. i end end
function fail() error('plain') end
function answer() return 3 end
)";

    Budget budget;
    LuaStack* stack = nullptr;
    testing::LogCapture log;
};

TEST_F(OutOfMemoryReports, EachIsLoggedOnceWithWhereAndTheGameGoesOn) {
    // Twice the 4 MiB headroom, so pushing this string fails while the arguments are being passed,
    // before the function is called.
    const std::string bigArgument(8u << 20, 'x');
    const struct {
        const char* what;
        const char* setup;
        const char* called;
        bool pushesBigArgument;
        const char* where;
    } cases[] = {
        {"the game has an error handler", "function __G__TRACKBACK__(m) return m end", "runaway", false,
         "while calling the function at game.lua:1"},
        {"the game has none", "__G__TRACKBACK__ = nil", "runaway", false,
         "while calling the function at game.lua:1"},
        {"the game's error handler runs out", "function __G__TRACKBACK__(m) runaway() end", "fail", false,
         "while calling the function at game.lua:2"},
        {"the engine pushes the arguments", "__G__TRACKBACK__ = nil", "answer", true, "while passing a test event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(luaL_dostring(L(), c.setup), 0);
        // A marker that must still be there, alone and unchanged, after the failed call. It shows
        // that cleaning up removes what the call added and nothing below it.
        lua_pushinteger(L(), 7);  // what the caller had on the stack
        const int handler = handlerOf(c.called);
        // The callback returns how many arguments it pushed. Its lua_pushlstring can raise a
        // memory error, which outside a protected call would make Lua panic and end the process,
        // so callHandler has to run the callback protected.
        const int result = stack->callHandler(handler, [&](lua_State* state) {
            if (c.pushesBigArgument) lua_pushlstring(state, bigArgument.data(), bigArgument.size());
            return c.pushesBigArgument ? 1 : 0;
        }, "while passing a test event");
        EXPECT_EQ(result, 0);
        ASSERT_EQ(lua_gettop(L()), 1);
        EXPECT_EQ(lua_tointeger(L(), 1), 7);
        lua_settop(L(), 0);

        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u) << joined(lines);
        const std::string expected = std::string("[LUA ERROR] not enough memory ") + c.where;
        // Cuts trailing newlines and compares the whole line, so a traceback after the message
        // would fail the test. For "abc\n\n" the last other character is at 2, and 3 characters
        // are kept.
        EXPECT_EQ(lines[0].substr(0, lines[0].find_last_not_of('\n') + 1), expected);

        EXPECT_EQ(stack->executeGlobalFunction("answer"), 3) << "the game goes on";
        EXPECT_TRUE(log.take().empty());
    }
}

}  // namespace
}  // namespace brim
