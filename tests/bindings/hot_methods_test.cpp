// The hot methods (a node's position, scale, rotation, visibility, opacity,
// colour and z order) answer every call as their bindings do. On LuaJIT the class
// table holds a Lua function that calls the engine through the FFI and hands
// anything but a plain call to the binding; on the reference Lua 5.1 the
// binding is the method. Each case runs once through the method a game calls
// and once through the binding itself, on fresh objects, and the two must
// give the same results, the same object state and the same log lines.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "foundation/AutoreleasePool.h"
#include "scripting/lua/generated/BindingSupport.h"

#include "../support/LogCapture.h"
#include "BindingTestSupport.h"

namespace {

double g_hotClock = 5000;
double hotClockNow() { return g_hotClock; }

// binding(f): the binding a hot function falls back to (f itself when f is
// the binding). answer(...): the call's results and the object's state after
// it, read through the bindings.
const char* const kHelpers = R"(
function binding(f)
  for i = 1, 32 do
    local name, value = debug.getupvalue(f, i)
    if name == nil then break end
    if name == "fallback" then return value end
  end
  return f
end
local function text(...)
  local parts = {tostring(select("#", ...))}
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  return table.concat(parts, " ")
end
function answer(self, ...)
  local results = text(...)
  if type(self) ~= "userdata" or tolua.type(self):sub(1, 3) ~= "cc." or self == released then return results end
  local function get(name) return text(binding(cc.Node[name])(self)) end
  return results .. " | " .. table.concat({get("getPositionX"), get("getPositionY"), get("getRotation"),
    get("getScaleX"), get("getScaleY"), get("isVisible"), get("getOpacity"), get("getLocalZOrder"),
    (function() local c = binding(cc.Node.getColor)(self) return c and (c.r .. " " .. c.g .. " " .. c.b) or "" end)()},
    ", ")
end
function placedLayer()
  local l = cc.Layer:create()
  binding(cc.Node.setPosition)(l, 3.25, -4.5)
  return l
end
function peeredLayer()
  local s = cc.Layer:create()
  tolua.setpeer(s, {score = 1})
  return s
end
)";

class HotMethods : public ::testing::Test {
protected:
    void SetUp() override {
        brim::bind::setRefusalClock(&hotClockNow);
        ASSERT_EQ(_state.run(kHelpers), "");
    }
    void TearDown() override { brim::bind::setRefusalClock(nullptr); }

    struct Outcome {
        std::string answer;
        std::vector<std::string> lines;
    };

    // The call on a fresh self, its answer and its log lines; each run on a
    // clock second of its own, so folding hides no line.
    // A self "released" is a node the engine has freed.
    Outcome call(const std::string& function, std::string self, const std::string& args) {
        if (self == "released") {
            EXPECT_EQ(_state.run("released = cc.Node:create()"), "");
            brim::PoolManager::getInstance()->getCurrentPool()->clear();
        }
        g_hotClock += 100;
        _log.take();
        const std::string code = "local f = " + function + " local s = " + self + " result = answer(s, f(s" +
                                 (args.empty() ? "" : ", " + args) + "))";
        EXPECT_EQ(_state.run(code), "") << code;
        lua_State* L = _state.state();
        lua_getglobal(L, "result");
        Outcome outcome{lua_tostring(L, -1) ? lua_tostring(L, -1) : "", _log.take()};
        lua_pop(L, 1);
        return outcome;
    }

    bindtest::ScopedCoreState _state;
    brim::testing::LogCapture _log;
};

TEST_F(HotMethods, AnswerAndLogAsTheirBindingsDo) {
    struct Case {
        const char* method;
        const char* self;
        const char* args;
    };
    const std::vector<Case> cases = {
        // The plain calls the FFI takes, on the class and on a derived one.
        {"setPosition", "cc.Node:create()", "3.5, -4"},
        {"setPosition", "cc.Layer:create()", "1e300, -1e300"},
        {"setPositionX", "cc.Layer:create()", "7"},
        {"setPositionY", "cc.Layer:create()", "-0.25"},
        {"setRotation", "cc.Layer:create()", "90"},
        {"setScale", "cc.Layer:create()", "2"},
        {"setScale", "cc.Layer:create()", "2, 3"},
        {"setScaleX", "cc.Node:create()", "-1"},
        {"setScaleY", "cc.Node:create()", "0"},
        {"setVisible", "cc.Layer:create()", "false"},
        {"setOpacity", "cc.Layer:create()", "128"},
        {"setLocalZOrder", "cc.Node:create()", "-3"},
        {"getPositionX", "cc.Node:create()", ""},
        {"getPositionY", "cc.Layer:create()", ""},
        {"setColor", "cc.Layer:create()", "{r = 10, g = 20, b = 30}"},
        {"getPosition", "placedLayer()", ""},
        {"getPositionX", "placedLayer()", ""},
        {"getPositionY", "placedLayer()", ""},
        {"getPosition", "cc.Node:create()", "'ignored', {}"},
        // Numbers at the edges: each conversion the binding makes.
        {"setPosition", "cc.Layer:create()", "0/0, 1"},
        {"setRotation", "cc.Node:create()", "math.huge"},
        {"setOpacity", "cc.Layer:create()", "300"},
        {"setOpacity", "cc.Layer:create()", "-1"},
        {"setOpacity", "cc.Layer:create()", "0/0"},
        {"setLocalZOrder", "cc.Node:create()", "2^40 + 5"},
        {"setLocalZOrder", "cc.Node:create()", "-1.75"},
        {"setLocalZOrder", "cc.Node:create()", "1e300"},
        {"setColor", "cc.Layer:create()", "{r = 300, g = -1, b = 0/0}"},
        // What only the binding takes or refuses: counts, types, numeric strings.
        {"setPosition", "cc.Node:create()", "1"},
        {"setPosition", "cc.Node:create()", "1, 2, nil"},
        {"setPosition", "cc.Node:create()", "1, 2, 3"},
        {"setPosition", "cc.Node:create()", "'3', 4"},
        {"setPosition", "cc.Node:create()", "{x = 5, y = 6}"},
        {"setPosition", "cc.Node:create()", "1, 'two'"},
        {"setScale", "cc.Node:create()", ""},
        {"setScale", "cc.Node:create()", "true"},
        {"setVisible", "cc.Node:create()", "nil"},
        {"setVisible", "cc.Node:create()", "0"},
        {"setVisible", "cc.Node:create()", ""},
        {"getPositionX", "cc.Node:create()", "1"},
        {"getPositionX", "cc.Node:create()", "nil"},
        {"getPosition", "cc.Node:create()", "1, 2, 3"},
        {"setColor", "cc.Layer:create()", "{r = '40', g = 1, b = 2}"},
        {"setColor", "cc.Layer:create()", "{r = 1}"},
        {"setColor", "cc.Layer:create()", "setmetatable({}, {__index = function() return 77 end})"},
        {"setColor", "cc.Layer:create()", "'red'"},
        {"setColor", "cc.Layer:create()", ""},
        {"setColor", "cc.Layer:create()", "{r = 1, g = 2, b = 3}, 4"},
        // Selves that are no live node of the class.
        {"setPosition", "released", "1, 2"},
        {"getPositionX", "released", ""},
        {"getPosition", "released", ""},
        {"getPosition", "cc.Director:getInstance()", ""},
        {"setVisible", "released", "true"},
        {"setPosition", "cc.Director:getInstance()", "1, 2"},
        {"setPosition", "cc.Node", "1, 2"},
        {"setPosition", "setmetatable({}, cc.Node)", "1, 2"},
        {"setPosition", "io.stdout", "1, 2"},
        {"setPosition", "newproxy(true)", "1, 2"},
        {"getPositionX", "5", ""},
        {"setPosition", "nil", "1, 2"},
        // An object with its own Lua table has another metatable.
        {"setPosition", "peeredLayer()", "8, 9"},
        {"getPositionY", "peeredLayer()", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " on " + c.self + " with (" + c.args + ")");
        const std::string method = std::string("cc.Node.") + c.method;
        const Outcome hot = call(method, c.self, c.args);
        const Outcome bound = call("binding(" + method + ")", c.self, c.args);
        EXPECT_EQ(hot.answer, bound.answer);
        EXPECT_EQ(hot.lines, bound.lines);
    }
}

// The FFI form exists only on LuaJIT, and a derived class shows the method as
// its base's, as it showed the binding it copied.
TEST_F(HotMethods, AreLuaFunctionsOnLuaJitAndBindingsOnTheReferenceVm) {
    EXPECT_EQ(_state.run(R"(
      local luajit = type(jit) == "table"
      for _, name in ipairs({"setPosition", "getPositionX", "getPositionY", "setPositionX", "setPositionY",
                             "setRotation", "setScale", "setScaleX", "setScaleY", "setVisible", "setOpacity",
                             "setLocalZOrder", "setColor", "getPosition"}) do
        local f = cc.Node[name]
        local what = debug.getinfo(f, "S").what
        assert(what == (luajit and "Lua" or "C"), name .. " is a " .. what .. " function")
        assert(cc.Sprite[name] == f and cc.Scene[name] == f, name .. " differs in a derived class")
        assert((binding(f) ~= f) == luajit, name)
      end
    )"),
              "");
}

// A hot method knows its object's class by the userdata's metatable, so a
// script may not hand a class's metatable to a userdata the engine did not
// make (a proxy's block holds no bytes), nor another one to an engine
// object; every other use of debug.setmetatable is the VM's own.
TEST_F(HotMethods, DebugSetmetatableKeepsClassMetatablesToEngineObjects) {
    struct Case {
        const char* code;
        size_t lines;      // refusal lines, each naming debug.setmetatable
        bool scriptError;  // the code then fails as the script's own error
    };
    const Case cases[] = {
        // The proxy keeps no metatable, so it has no methods to call.
        {"local p = newproxy() assert(debug.setmetatable(p, cc.Node) == nil) assert(getmetatable(p) == nil) "
         "p:setPosition(1, 2)",
         1, true},
        {"local l = cc.Layer:create() assert(debug.setmetatable(l, cc.Scene) == nil) "
         "assert(tolua.type(l) == 'cc.Layer') l:setPosition(1, 2) assert(l:getPositionX() == 1)",
         1, false},
        {"local l = cc.Layer:create() assert(debug.setmetatable(l, nil) == nil) assert(getmetatable(l) == cc.Layer)",
         1, false},
        {"local p = newproxy() local mt = {} debug.setmetatable(p, mt) assert(getmetatable(p) == mt)", 0, false},
        {"debug.setmetatable(5, {__index = {twice = function(n) return 2 * n end}}) "
         "local ok = (5):twice() == 10 debug.setmetatable(5, nil) assert(ok)",
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        g_hotClock += 100;
        _log.take();
        EXPECT_EQ(_state.run(c.code).empty(), !c.scriptError);
        const std::vector<std::string> lines = _log.take();
        ASSERT_EQ(lines.size(), c.lines);
        for (const std::string& line : lines) EXPECT_NE(line.find("debug"), std::string::npos) << line;
    }
}

}  // namespace
