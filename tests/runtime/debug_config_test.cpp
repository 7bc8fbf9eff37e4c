// The "debugcfg" reader: Lua table constructors of literals are read as
// data; anything that would need the Lua compiler is refused.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "DebugConfig.h"

namespace {

using runtime::DebugValue;

TEST(DebugConfigTest, ReadsTablesOfLiteralsIntoLua)
{
    // Some rows rest on Lua's own rules: "\65" is the character with decimal code 65, "A"; an item
    // without a key takes index 1 even after an explicit [2]; a comma may follow the last item;
    // and "truex" is a name although it begins with "true".
    const struct {
        const char* text;
        const char* check;  // a Lua expression on the table "t"
    } cases[] = {
        {"{}", "next(t) == nil"},
        {" { host = 'h', port = 8172 } ", "t.host == 'h' and t.port == 8172"},
        {"{1, -2.5, 0x10, 1e3; true, false}",
         "t[1] == 1 and t[2] == -2.5 and t[3] == 16 and t[4] == 1000 and t[5] == true and t[6] == false"},
        {"{['a b'] = \"q\\\"\\n\\65\", [2] = 'two', 'one'}", "t['a b'] == 'q\"\\nA' and t[2] == 'two' and t[1] == 'one'"},
        {"{nested = {deeper = {'x'}}, }", "t.nested.deeper[1] == 'x'"},
        {"{truex = true}", "t.truex == true"},
    };
    for (const auto& c : cases) {
        DebugValue value;
        ASSERT_TRUE(runtime::readLuaTableLiteral(c.text, &value)) << c.text;
        // A new state for each row, so "t" cannot be left over from the row before.
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        runtime::pushDebugValue(L, value);
        lua_setglobal(L, "t");
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.check).c_str()), 0) << lua_tostring(L, -1);
        EXPECT_TRUE(lua_toboolean(L, -1)) << c.text;
        lua_close(L);
    }
}

TEST(DebugConfigTest, RefusesAnythingButLiterals)
{
    // The less obvious refusals: "inf" is a name and not a number, "\300" is above the 255 a byte
    // can hold, "0x" has no digits, and "{} {}" has text after a complete table. nil is refused as
    // a value although it is a literal.
    const char* refused[] = {
        "",
        "'just a string'",
        "{x = os.exit(1)}",
        "{x = y}",
        "{x = nil}",
        "{} {}",
        "{}; os.exit(1)",
        "{x = 1 + 2}",
        "{x = 'unterminated}",
        "{x = 'line\nbreak'}",
        "{[{}] = 1}",
        "{x = inf}",
        "{x = 1",
        "{x = '\\300'}",
        "{x = 0x}",
        "{function() end}",
    };
    for (const char* text : refused) {
        DebugValue value;
        EXPECT_FALSE(runtime::readLuaTableLiteral(text, &value)) << text;
    }
    // Nesting is bounded, so a hostile text cannot exhaust the stack.
    const std::string deep = std::string(10000, '{') + std::string(10000, '}');
    // The 10,000 opening and closing braces balance, so the depth alone can be the reason for the
    // refusal.
    DebugValue value;
    EXPECT_FALSE(runtime::readLuaTableLiteral(deep, &value));
}

}  // namespace
