/*
 * Checks a script state from its opening to the copying of handlers: the loaders it starts with,
 * how module names turn into files, how plain, signed and precompiled chunks load, and what calls
 * hand back. Most tests get a fresh state and a temporary script folder from LuaStackTest. The
 * helpers evalString, runLoader and load turn success and failure alike into strings, so that
 * tables of cases can compare them. Tests that load modules from the folder first set
 * package.path, and signed chunks need the key and sign set before they are loaded.
 */
#include "scripting/lua/LuaStack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "LuaTempFiles.h"
#include "LuaTestSupport.h"
#include "SignedChunks.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using brimtest::kTestScriptKey;
using brimtest::kTestSign;
using brimtest::Packing;
using brimtest::ScopedLuaStack;
using brimtest::signedChunk;
using brimtest::TempScriptFolder;

// A failure comes back as text starting with "error: ", so a comparison with the expected value
// fails and shows the reason. The stack is cleared only on success; after an error the message
// stays on it.
std::string evalString(lua_State* L, const char* code) {
    if (luaL_dostring(L, code) != 0) return std::string("error: ") + lua_tostring(L, -1);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
    lua_settop(L, 0);
    return value;
}

void setPackagePath(lua_State* L, const std::string& path) {
    lua_getglobal(L, "package");
    lua_pushstring(L, path.c_str());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
}

std::string packagePath(lua_State* L) {
    return evalString(L, "return package.path");
}

class LuaStackTest : public ::testing::Test {
protected:
    lua_State* L() const { return stack.state(); }

    TempScriptFolder files;
    ScopedLuaStack stack;
};

TEST_F(LuaStackTest, StateOpensWithLibrariesSocketsAndTheFileLoader) {
    // Seven libraries give "table" seven times in a row. A missing one would put "nil" in its
    // place.
    EXPECT_EQ(evalString(L(), "return type(string) .. type(table) .. type(math) .. type(io) .. "
                              "type(os) .. type(debug) .. type(package)"),
              "tabletabletabletabletabletabletable");
    for (const char* table : {kToluafixPtrMapping, kToluafixTypeMapping, kToluafixFunctionMapping}) {
        lua_getfield(L(), LUA_REGISTRYINDEX, table);
        EXPECT_TRUE(lua_istable(L(), -1)) << table;
        lua_pop(L(), 1);
    }
    EXPECT_EQ(evalString(L(), "local socket = require('socket.core'); local mime = require('mime.core');"
                              "return type(socket.gettime) .. type(mime.b64)"),
              "functionfunction");

    lua_getglobal(L(), "package");
    lua_getfield(L(), -1, "loaders");
    // Slot 1 holds the searcher for package.preload, so slot 2 is the first place where files are
    // looked for.
    lua_rawgeti(L(), -1, 2);
    EXPECT_EQ(lua_tocfunction(L(), -1), &fileUtilsLuaLoader) << "the engine's loader follows preload";
    lua_settop(L(), 0);
}

TEST_F(LuaStackTest, PrintAcceptsAnythingAndPrintsNothing) {
    testing::internal::CaptureStdout();
    // select('#', ...) counts the values that print returns. "0" means none at all; a single nil
    // would already give "1".
    EXPECT_EQ(evalString(L(), "return tostring(select('#', print(1, nil, {}, 'text', print)))"), "0");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LuaStackTest, EachStateStartsWithAnEmptyTypeNameMap) {
    // Shows that the entry exists before the second state is created. Without this, the check for
    // null below would prove nothing.
    ASSERT_NE(findLuaTypeName(typeid(brimtest::TestSprite)), nullptr);
    LuaStack* restarted = LuaStack::create();
    EXPECT_EQ(findLuaTypeName(typeid(brimtest::TestSprite)), nullptr)
        << "classes of the previous state are gone";
    EXPECT_EQ(luaTypeNameByShortName["Sprite"], "cc.Sprite") << "the short-name map is kept";
    // Retained before the pool is cleared, so that the release after it is what ends the second
    // state, at a known point.
    restarted->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    restarted->release();
}

TEST_F(LuaStackTest, AddSearchPathAppendsATemplate) {
    setPackagePath(L(), "a/?.lua");
    const int top = lua_gettop(L());
    stack->addSearchPath("res");
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(packagePath(L()), "a/?.lua;res/?.lua");
}

int dummyLoader(lua_State*) {
    return 0;
}

// Works on a bare state instead of the fixture's, which already has the engine's loader in slot 2.
// Here the list starts with Lua's own four searchers, so each shift can be followed.
TEST(LuaStackLoaders, AddLuaLoaderGoesRightAfterPreload) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    LuaStack* stack = LuaStack::attach(L);
    stack->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();

    auto loaderAt = [L](int index) {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaders");
        lua_rawgeti(L, -1, index);
        lua_CFunction f = lua_tocfunction(L, -1);
        // Takes off the entry, the loaders table and package, so the helper leaves the stack as it
        // found it. The function pointer stays valid without them.
        lua_pop(L, 3);
        return f;
    };
    const lua_CFunction preload = loaderAt(1);
    const lua_CFunction luaSearcher = loaderAt(2);
    const lua_CFunction allInOne = loaderAt(4);

    stack->addLuaLoader(nullptr);
    EXPECT_EQ(loaderAt(2), luaSearcher) << "a null loader is ignored";
    stack->addLuaLoader(dummyLoader);
    EXPECT_EQ(loaderAt(1), preload);
    EXPECT_EQ(loaderAt(2), &dummyLoader);
    EXPECT_EQ(loaderAt(3), luaSearcher);
    // The last searcher moved from slot 4 to slot 5, so the new loader was inserted and replaced
    // nothing.
    EXPECT_EQ(loaderAt(5), allInOne);
    EXPECT_EQ(lua_gettop(L), 0);
    stack->release();  // closes the attached state
}

/** Runs the engine's loader on a module name: the loaded chunk's result,
 *  "<none>" when the loader found nothing, or "message: ..." for an error. */
std::string runLoader(lua_State* L, const char* moduleName) {
    lua_settop(L, 0);
    lua_pushcfunction(L, fileUtilsLuaLoader);
    lua_pushstring(L, moduleName);
    // All results are kept because their number matters: a loader that finds nothing returns no
    // value, which the height of 0 below detects. An error raised by the loader itself comes back
    // as "raised: ...".
    if (lua_pcall(L, 1, LUA_MULTRET, 0) != 0) return std::string("raised: ") + lua_tostring(L, -1);
    if (lua_gettop(L) == 0) return "<none>";
    if (lua_isstring(L, -1)) return std::string("message: ") + lua_tostring(L, -1);
    if (lua_pcall(L, 0, 1, 0) != 0) return std::string("run error: ") + lua_tostring(L, -1);
    return lua_isstring(L, -1) ? lua_tostring(L, -1) : "<no result>";
}

TEST_F(LuaStackTest, LoaderFindsCompiledBeforeSourcePerPrefix) {
    const std::string T = files.root();
    // Each file returns its own name, so the result tells which file the loader chose. The .luac
    // files hold plain source too: the choice goes by the file name, not by the content.
    auto script = [](const std::string& name) { return "return '" + name + "'"; };
    files.write("src/main.luac", script("src/main.luac"));
    files.write("src/main.lua", script("src/main.lua"));
    files.write("only/source.lua", script("only/source.lua"));
    // Module m exists as source under a and as a compiled name under b. With a first in the path,
    // a/m.lua must win: .luac goes before .lua only within one prefix.
    files.write("a/m.lua", script("a/m.lua"));
    files.write("b/m.luac", script("b/m.luac"));
    files.write("rel.lua", script("rel.lua"));
    files.write("scripts/whole.lua", script("scripts/whole.lua"));
    files.write("lib/deep/mod.lua", script("lib/deep/mod.lua"));
    // An empty file is a valid chunk that returns nothing, so it must count as found.
    files.write("empty.lua", "");

    struct Case {
        std::string path;
        const char* module;
        std::string expected;
    } cases[] = {
        {T + "/?.lua", "src/main.lua", "src/main.luac"},
        {T + "/?.lua", "src.main", "src/main.luac"},
        {T + "/?.lua", "src/main.luac", "src/main.luac"},
        {T + "/?.lua", "only.source", "only/source.lua"},
        {T + "/?.lua", "lib.deep.mod", "lib/deep/mod.lua"},
        {T + "/a/?.lua;" + T + "/b/?.lua", "m", "a/m.lua"},
        {T + "/nothing/?.lua;" + T + "/b/?.lua", "m", "b/m.luac"},
        // Relative candidates resolve through the search paths.
        {"./?.lua", "rel", "rel.lua"},
        {"?.lua", "src.main", "src/main.luac"},
        // An entry without "?.lua" is the prefix itself.
        {T + "/scripts/", "whole", "scripts/whole.lua"},
        {T + "/?.lua", "empty", "<no result>"},
        {T + "/?.lua", "absent", "<none>"},
        {"", "absent", "<none>"},
    };
    for (const Case& c : cases) {
        setPackagePath(L(), c.path);
        EXPECT_EQ(runLoader(L(), c.module), c.expected) << c.path << " : " << c.module;
    }
}

TEST_F(LuaStackTest, LoaderHandsBackTheCompileErrorNamingTheFile) {
    files.write("broken.lua", "local = 1");
    setPackagePath(L(), files.root() + "/?.lua");
    const std::string result = runLoader(L(), "broken");
    EXPECT_EQ(result.rfind("message: ", 0), 0u) << result;
    EXPECT_NE(result.find(files.path("broken.lua") + "\"]:1:"), std::string::npos) << result;

    lua_pushcfunction(L(), fileUtilsLuaLoader);
    // The number is removed again two lines below, which leaves nil as the only argument. A number
    // would not do for this check, since Lua converts numbers to strings where a string is asked
    // for.
    lua_pushnumber(L(), 1);
    lua_pushnil(L());
    lua_remove(L(), -2);
    EXPECT_NE(lua_pcall(L(), 1, 0, 0), 0) << "a non-string name is an argument error";
    lua_settop(L(), 0);
}

TEST_F(LuaStackTest, ScriptFilesRunOnceUntilReloaded) {
    files.write("counted.lua", "runs = (runs or 0) + 1");
    setPackagePath(L(), files.root() + "/?.lua");
    // Both calls return 0, so the counter in the script is what shows that the second one did not
    // run the file again.
    EXPECT_EQ(stack->executeScriptFile("counted.lua"), 0);
    EXPECT_EQ(stack->executeScriptFile("counted.lua"), 0);
    EXPECT_EQ(evalString(L(), "return tostring(runs)"), "1");
    EXPECT_EQ(stack->reload("counted.lua"), 0);
    EXPECT_EQ(evalString(L(), "return tostring(runs)"), "2");

    // A missing or empty name is refused with 1, where a reload that worked gave 0, and leaves
    // nothing on the stack.
    EXPECT_EQ(stack->reload(nullptr), 1);
    EXPECT_EQ(stack->reload(""), 1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaStackTest, ModuleNamesAreNeverRunAsCode) {
    setPackagePath(L(), files.root() + "/?.lua");
    // Pasted between the quotes of require('...'), this name would close the string and the call,
    // set injected, and comment out the rest. The name below does the same for require '...'. As
    // injected stays nil, names are passed as values.
    EXPECT_EQ(stack->executeScriptFile("x') injected = true --"), 0);
    EXPECT_EQ(stack->reload("x' injected = true --"), 0);
    EXPECT_EQ(evalString(L(), "return tostring(injected)"), "nil");
}

/** Loads a chunk through the stack: its string result, or "error <status>: <message>". */
std::string load(LuaStack* stack, const std::string& chunk, const char* name = "chunk.luac") {
    lua_State* L = stack->getLuaState();
    lua_settop(L, 0);
    const int status = stack->luaLoadBuffer(L, chunk.data(), int(chunk.size()), name);
    if (status != 0) {
        // Copied before the stack is cleared, because Lua may free the string once it is no longer
        // on the stack.
        std::string message = lua_tostring(L, -1);
        lua_settop(L, 0);
        return "error " + std::to_string(status) + ": " + message;
    }
    // An unprotected call, so the chunks given to this helper may fail to load but must not raise
    // an error when they run.
    lua_call(L, 0, 1);
    std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<no result>";
    lua_settop(L, 0);
    return result;
}

TEST_F(LuaStackTest, SignedChunksAreDecryptedAndInflated) {
    const std::string script = "return 'secret ' .. 6 * 7";
    stack->setXXTEAKeyAndSign(kTestScriptKey.data(), int(kTestScriptKey.size()), kTestSign.data(),
                              int(kTestSign.size()));
    struct Case {
        const char* what;
        std::string chunk;
    } cases[] = {
        {"plain payload", signedChunk(script)},
        {"zlib payload", signedChunk(script, kTestScriptKey, Packing::Zlib)},
        {"gzip payload", signedChunk(script, kTestScriptKey, Packing::Gzip)},
        {"unsigned chunk", script},
        {"precompiled payload", ""},
    };
    // A precompiled chunk, as luac would ship it, encrypted.
    luaL_loadstring(L(), script.c_str());
    std::string bytecode;
    lua_dump(L(), [](lua_State*, const void* p, size_t n, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
        return 0;
    }, &bytecode);
    lua_settop(L(), 0);
    // The index must match the place of "precompiled payload" in the table. Its chunk is filled in
    // late because the bytecode has to be built first.
    cases[4].chunk = signedChunk(bytecode);

    for (const Case& c : cases) EXPECT_EQ(load(stack.get(), c.chunk), "secret 42") << c.what;
}

TEST_F(LuaStackTest, ChunksOfTheVMsCompilerLoadPlainOrSignedAndOtherBytecodeIsALoadError) {
    std::ifstream in(BRIM_COMPILED_CHUNK, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string compiled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, and this check then names the path
    // instead of letting the loads below fail for no visible reason.
    ASSERT_GT(compiled.size(), 4u) << BRIM_COMPILED_CHUNK;
    EXPECT_EQ(load(stack.get(), compiled), "compiled 42");
    stack->setXXTEAKeyAndSign(kTestScriptKey.data(), int(kTestScriptKey.size()), kTestSign.data(),
                              int(kTestSign.size()));
    EXPECT_EQ(load(stack.get(), signedChunk(compiled)), "compiled 42");

    const std::string loadError = "error " + std::to_string(LUA_ERRSYNTAX) + ":";
    // The first two chunks are given with their lengths because bytecode may hold zero bytes.
    // Without the 12, the first string would end after 5 characters, before its first zero.
    struct Case {
        const char* what;
        std::string chunk;
    } cases[] = {
        // The heads of the two VMs' bytecode without a body, and a cut chunk.
        {"reference Lua bytecode", std::string("\x1bLua\x51\x00\x01\x04\x08\x04\x08\x00", 12)},
        {"LuaJIT bytecode", std::string("\x1bLJ\x02\x0a", 5)},
        {"truncated", compiled.substr(0, compiled.size() / 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(stack.get(), c.chunk).rfind(loadError, 0), 0u) << c.what;
    }
}

TEST_F(LuaStackTest, SignedChunkThatDoesNotDecryptIsALoadErrorNamingIt) {
    stack->setXXTEAKeyAndSign(kTestScriptKey.data(), int(kTestScriptKey.size()), kTestSign.data(),
                              int(kTestSign.size()));
    std::string truncated = signedChunk("return 1");
    truncated.resize(truncated.size() - 3);
    struct Case {
        const char* what;
        std::string chunk;
    } cases[] = {
        {"wrong key", signedChunk("return 1", "some-other-key-0123456789abcdef")},
        {"truncated", truncated},
        {"only the sign", kTestSign},
    };
    for (const Case& c : cases) {
        const std::string result = load(stack.get(), c.chunk, "scripts/app.luac");
        // The message must begin with the chunk name passed to load, so that a developer can tell
        // which file is meant.
        EXPECT_EQ(result.rfind("error " + std::to_string(LUA_ERRSYNTAX) + ": scripts/app.luac:", 0), 0u)
            << c.what << ": " << result;
        EXPECT_EQ(result.find(kTestScriptKey), std::string::npos) << "the key is never shown";
    }
}

TEST_F(LuaStackTest, ChunksThatAreNotSignedLoadUnchanged) {
    const std::string signedScript = signedChunk("return 'decrypted'");
    struct Case {
        const char* what;
        bool keySet;
        std::string chunk;
        std::string expected;
    } cases[] = {
        {"shorter than the sign", true, "X=1", "<no result>"},
        {"zero byte in the head", true, std::string("XX\0EA", 5), "error"},
        {"decryption off", false, signedScript, "error"},
    };
    for (const Case& c : cases) {
        // The key is set or cleared again for each case, because all cases share one stack and the
        // setting would otherwise carry over.
        if (c.keySet) {
            stack->setXXTEAKeyAndSign(kTestScriptKey.data(), int(kTestScriptKey.size()),
                                      kTestSign.data(), int(kTestSign.size()));
        } else {
            // The sign stays set while the key is null and of length 0. So the signed chunk goes
            // to the compiler as it is and fails there, without any message about decryption.
            stack->setXXTEAKeyAndSign(nullptr, 0, kTestSign.data(), int(kTestSign.size()));
        }
        const std::string result = load(stack.get(), c.chunk);
        // Only as many characters as expected holds are compared, so "error" accepts any load
        // error.
        EXPECT_EQ(result.substr(0, c.expected.size()), c.expected) << c.what << ": " << result;
        EXPECT_EQ(result.find("does not decrypt"), std::string::npos) << c.what;
    }
}

// Each result becomes an int: true gives 1, 42.7 loses its fraction, '12' is converted, and a
// table or no result gives 0. A failure gives 0 as well, so callers cannot tell it from false by
// the return value.
TEST_F(LuaStackTest, ExecuteStringReducesTheResultToAnInteger) {
    luaL_dostring(L(), "__G__TRACKBACK__ = function(message) lastError = message; return message end");
    lua_settop(L(), 0);
    struct Case {
        const char* code;
        int expected;
    } cases[] = {
        {"return true", 1},     {"return false", 0}, {"return 42.7", 42}, {"return '12'", 12},
        {"return {}", 0},       {"local x = 1", 0},  {"error('boom')", 0}, {"this is not lua", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stack->executeString(c.code), c.expected) << c.code;
        EXPECT_EQ(lua_gettop(L()), 0) << c.code;
    }
    // The case after error('boom') does not compile, yet lastError still holds "boom". So the
    // handler gets errors raised while running, and the failed compile did not overwrite the
    // message.
    EXPECT_NE(evalString(L(), "return lastError").find("boom"), std::string::npos)
        << "errors reach the script's message handler";
}

TEST_F(LuaStackTest, ReallocatedHandlerCallsTheSameFunction) {
    luaL_dostring(L(), "return function() return 'handled' end");
    const int handler = toluafixRefFunction(L(), -1);
    lua_settop(L(), 0);

    const int copy = stack->reallocateScriptHandler(handler);
    // The copy gets a new, higher id and does not share the original's, so the two can be removed
    // independently.
    EXPECT_GT(copy, handler);
    EXPECT_EQ(lua_gettop(L()), 0);
    // Removing the original first shows that the copy has a reference of its own to the function.
    stack->removeScriptHandler(handler);
    // An ASSERT, because lua_call below is unprotected and needs the function on the stack.
    ASSERT_TRUE(stack->pushFunctionByHandler(copy));
    lua_call(L(), 0, 1);
    EXPECT_STREQ(lua_tostring(L(), -1), "handled");
    lua_settop(L(), 0);

    EXPECT_FALSE(stack->pushFunctionByHandler(handler));
    // An id that was removed cannot be copied: the result is -1, and neither call leaves anything
    // on the stack.
    EXPECT_EQ(stack->reallocateScriptHandler(handler), -1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

}  // namespace
}  // namespace brim
