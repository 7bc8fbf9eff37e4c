// Runs the Lua test scripts of tests/scripting/lua in a real state: each
// script asserts what it checks and sets TEST_DONE when it got to its end.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LuaTempFiles.h"
#include "LuaTestSupport.h"
#include "SignedChunks.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace {

using brimtest::kTestScriptKey;
using brimtest::kTestSign;
using brimtest::Packing;
using brimtest::signedChunk;

const std::string kScripts = BRIM_LUA_TEST_SCRIPTS;

// Binary mode keeps each byte as it is on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compiles the source without running it. lua_dump hands over the bytecode in pieces, and the
// writer returns 0 to ask for the next one. The function stays on the stack throughout, hence the
// pop. The source must compile, since the load's status is not looked at.
std::string compiled(lua_State* L, const std::string& source) {
    luaL_loadstring(L, source.c_str());
    std::string bytecode;
    lua_dump(L, [](lua_State*, const void* p, size_t n, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
        return 0;
    }, &bytecode);
    lua_pop(L, 1);
    return bytecode;
}

Ref* objectArgument(lua_State* L) {
    Ref* object = nullptr;
    readObjectFromLua<Ref>(L, 1, "cc.Ref", &object);
    return object;
}

int newNode(lua_State* L) {
    pushObjectToLua<brimtest::TestNode>(L, "cc.Node", new brimtest::TestNode);
    return 1;
}

// The sprite is passed as a TestNode pointer under the name "cc.Node", so only its dynamic type
// tells that it is a sprite.
int newSprite(lua_State* L) {
    brimtest::TestNode* sprite = new brimtest::TestSprite;
    pushObjectToLua<brimtest::TestNode>(L, "cc.Node", sprite);
    return 1;
}

// Pushes an object that Lua already knows a second time, with its own _ID and _luaID but under the
// type name in argument 2, so that scripts can compare the two values.
int pushAs(lua_State* L) {
    Ref* object = objectArgument(L);
    toluafixPushObject(L, int(object->_ID), &object->_luaID, object, luaL_checkstring(L, 2));
    return 1;
}

int release(lua_State* L) {
    objectArgument(L)->release();
    return 0;
}

int referenceCount(lua_State* L) {
    lua_pushinteger(L, lua_Integer(objectArgument(L)->getReferenceCount()));
    return 1;
}

// Does not go through objectArgument, so a script can also ask about a value whose native object
// is gone.
int isNull(lua_State* L) {
    lua_pushboolean(L, tolua_tousertype(L, 1, nullptr) == nullptr);
    return 1;
}

const luaL_Reg kTestingFunctions[] = {
    {"newNode", newNode},       {"newSprite", newSprite},           {"pushAs", pushAs},
    {"release", release},       {"referenceCount", referenceCount}, {"isNull", isNull},
    {nullptr, nullptr},
};

class LuaScripts : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The scripts' own folder and the folder of generated chunks must both be searched, as the
        // scripts load modules from either.
        FileUtils::getInstance()->setSearchPaths({encrypted.root(), kScripts});
        lua_State* L = stack.state();
        const std::string secret = readFile(kScripts + "/secret.src");
        encrypted.write("secret.luac", signedChunk(secret));
        encrypted.write("secret_zlib.luac", signedChunk(secret, kTestScriptKey, Packing::Zlib));
        encrypted.write("secret_gzip.luac", signedChunk(secret, kTestScriptKey, Packing::Gzip));
        encrypted.write("wrong_key.luac", signedChunk(secret, "a-key-these-scripts-do-not-have"));
        encrypted.write("shadowed.luac", compiled(L, "return { from = 'luac' }"));

        stack->setXXTEAKeyAndSign(kTestScriptKey.data(), int(kTestScriptKey.size()), kTestSign.data(),
                                  int(kTestSign.size()));
        // luaL_register leaves the new table on the stack. It has to be popped, because the test
        // expects a height of 0 at the end.
        luaL_register(L, "testing", kTestingFunctions);
        lua_pop(L, 1);
        lua_getglobal(L, "package");
        lua_pushstring(L, "?.lua");
        lua_setfield(L, -2, "path");
        lua_pop(L, 1);
        // The handler keeps the failure in TEST_ERROR, which stays nil as long as nothing fails.
        // tostring is needed because debug.traceback returns a message that is not a string
        // without adding a traceback, and level 2 leaves the handler itself out.
        stack->executeString(
            "__G__TRACKBACK__ = function(message) TEST_ERROR = debug.traceback(tostring(message), 2) end");
    }

    std::string global(const char* name) {
        lua_State* L = stack.state();
        lua_getglobal(L, name);
        // Numbers count as strings here, and a value of another type, such as a table, reads as
        // "nil". The text is copied before the pop, since Lua's pointer is good only while the
        // value is on the stack.
        std::string value = lua_isstring(L, -1)    ? lua_tostring(L, -1)
                            : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                   : "nil";
        lua_pop(L, 1);
        return value;
    }

    brimtest::TempScriptFolder encrypted;
    brimtest::ScopedLuaStack stack;
};

TEST_P(LuaScripts, RunsToTheEnd) {
    stack->executeScriptFile(GetParam());
    EXPECT_EQ(global("TEST_ERROR"), "nil");
    // Needed beside the check for errors: a script that was not found, or that returned early, may
    // leave TEST_ERROR nil.
    EXPECT_EQ(global("TEST_DONE"), "true") << "the script did not get to its end";
    EXPECT_EQ(lua_gettop(stack.state()), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, LuaScripts,
                         ::testing::Values("loading", "encrypted_loading", "object_identity"));

}  // namespace
}  // namespace brim
