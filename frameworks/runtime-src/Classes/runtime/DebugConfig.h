#pragma once
// The "debugcfg" of a "start-logic" request, read as data and never as
// code: a JSON value, or text holding a Lua table constructor of literals
// (strings, numbers, booleans and nested tables), read here rather than
// by the Lua compiler, so a peer cannot make the game run anything.

#include <string>
#include <vector>

struct lua_State;

namespace runtime {

struct DebugValue {
    enum class Kind { None, String, Number, Boolean, Table };
    Kind kind = Kind::None;
    std::string text;
    double number = 0;
    bool flag = false;
    // A table's fields in order; a key of kind None is the next position.
    std::vector<DebugValue> keys;
    std::vector<DebugValue> values;
};

// Reads a Lua table constructor of literals, the whole text. False for
// anything else (calls, names as values, operators, nil, nesting deeper
// than the reader allows).
bool readLuaTableLiteral(const std::string& text, DebugValue* value);

// Pushes the value (one Lua value) onto the stack.
void pushDebugValue(lua_State* L, const DebugValue& value);

}  // namespace runtime
