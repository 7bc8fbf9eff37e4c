// The argument forms (one reader per engine parameter type) and the result
// forms of the generated bindings, each with the values that pass and fail.

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "scripting/lua/generated/BindingSupport.h"

#include "BindingTestSupport.h"

namespace {

using brim::bind::readArg;

// Ten significant digits tell a float's 0.1, shown as 0.1000000015, from a double's plain 0.1.
// They also show the largest 32-bit unsigned number, 4294967295, in full and not with an exponent.
std::string text(double value) {
    std::ostringstream out;
    out << std::setprecision(10) << value;
    return out.str();
}

// The fold appends from left to right, with a separator once the text holds something: 3 and 0
// give "3,0". The cast to double makes a colour byte print as a number and not as a character.
template <class... T>
std::string join(T... values) {
    std::string out;
    ((out += (out.empty() ? "" : ",") + text(double(values))), ...);
    return out;
}

/** Reads the value at the index into the form's type and shows the result. */
using Reader = std::function<std::string(lua_State*, int, bool*)>;

template <class T>
Reader reader(std::function<std::string(const T&)> show) {
    return [show](lua_State* L, int index, bool* ok) {
        T value{};
        *ok = readArg(L, index, &value);
        // A failed read shows an empty text whatever the form left in value. A string that was
        // read may be empty too, so the tests check ok as well.
        return *ok ? show(value) : std::string();
    };
}

std::string showString(const std::string& value) { return value; }

// One row of the argument table: a key of readerFor, the Lua expression to read, whether the read
// succeeds, and the text it then shows.
struct ArgumentCase {
    const char* form;
    const char* lua;
    bool passes;
    std::string read;
};

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. An unknown form makes at throw std::out_of_range and doesn't hand back an empty
// reader.
const Reader& readerFor(const std::string& form) {
    static const std::map<std::string, Reader> readers = {
        {"float", reader<float>([](const float& v) { return text(v); })},
        {"double", reader<double>([](const double& v) { return text(v); })},
        {"int", reader<int>([](const int& v) { return text(v); })},
        {"uint", reader<unsigned int>([](const unsigned int& v) { return text(v); })},
        {"byte", reader<uint8_t>([](const uint8_t& v) { return text(v); })},
        {"bool", reader<bool>([](const bool& v) { return std::string(v ? "true" : "false"); })},
        {"str", reader<std::string>(showString)},
        {"vec2", reader<brim::Vec2>([](const brim::Vec2& v) { return join(v.x, v.y); })},
        {"vec3", reader<brim::Vec3>([](const brim::Vec3& v) { return join(v.x, v.y, v.z); })},
        {"size", reader<brim::Size>([](const brim::Size& v) { return join(v.width, v.height); })},
        {"rect", reader<brim::Rect>([](const brim::Rect& v) {
             return join(v.origin.x, v.origin.y, v.size.width, v.size.height);
         })},
        {"c3b", reader<brim::Color3B>([](const brim::Color3B& v) { return join(v.r, v.g, v.b); })},
        {"c4b", reader<brim::Color4B>([](const brim::Color4B& v) { return join(v.r, v.g, v.b, v.a); })},
        {"c4f", reader<brim::Color4F>([](const brim::Color4F& v) { return join(v.r, v.g, v.b, v.a); })},
        {"mat4", reader<brim::Mat4>([](const brim::Mat4& v) { return join(v.m[0], v.m[5], v.m[15]); })},
        {"affine", reader<brim::AffineTransform>([](const brim::AffineTransform& v) {
             return join(v.a, v.b, v.c, v.d, v.tx, v.ty);
         })},
        {"blend", reader<brim::BlendFunc>([](const brim::BlendFunc& v) { return join(v.src, v.dst); })},
        {"strvec", reader<std::vector<std::string>>([](const std::vector<std::string>& v) {
             std::string out;
             for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
             return out;
         })},
        {"vmap", reader<brim::ValueMap>([](const brim::ValueMap& v) {
             // Only the entry "n" is shown. A dash stands for a map that was read but lacks it, to
             // keep that apart from the empty text of a failed read.
             auto it = v.find("n");
             return it == v.end() ? std::string("-") : it->second.asString();
         })},
        {"vvec", reader<brim::ValueVector>([](const brim::ValueVector& v) {
             std::string out;
             for (const auto& value : v) out += (out.empty() ? "" : ",") + value.asString();
             return out;
         })},
    };
    return readers.at(form);
}

class Forms : public ::testing::Test {
protected:
    /** Evaluates the expression and leaves its value on the stack. */
    void pushValue(const std::string& expression) {
        // The prefix turns a bare expression into a chunk, and the one result asked of lua_pcall
        // leaves exactly one value on the stack, even if that is nil. The caller pops it. Nothing
        // is returned because gtest's ASSERT macros need a void function.
        const std::string chunk = "return " + expression;
        ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << expression;
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << expression;
    }

    // Must stay above L: members are initialised in the order of their declaration, and L takes
    // its state from core.
    bindtest::ScopedCoreState core;
    lua_State* L = core.state();
};

// Numbers are cut toward zero before the range is judged: as uint, -0.5 reads as 0 and
// 4294967295.5 as 4294967295, while -1, 2^32 and not-a-number fail. A byte wraps: 300 - 256 = 44,
// and -1 gives 255. Nil passes as false for bool and as an empty text for str, but bool refuses 0
// and 'yes'. In the vector and size rows a missing or non-numeric field reads as 0, so {x = '4', y
// = 'a'} gives "4,0", and the read fails when the value is no table.
TEST_F(Forms, ArgumentsConvertOrFail) {
    const std::vector<ArgumentCase> cases = {
        {"float", "0.1", true, "0.1000000015"},
        {"float", "'2.5'", true, "2.5"},
        {"float", "nil", false, ""},
        {"float", "'x'", false, ""},
        {"double", "0.1", true, "0.1"},
        {"double", "{}", false, ""},
        // lua_tonumber answers 0 for a non-number too: zeros take the general reader.
        {"double", "0", true, "0"},
        {"double", "-0.0", true, "-0"},
        {"double", "'0'", true, "0"},
        {"double", "'0x10'", true, "16"},
        {"double", "false", false, ""},
        {"int", "2.9", true, "2"},
        {"int", "-2.9", true, "-2"},
        {"int", "'7'", true, "7"},
        {"int", "true", false, ""},
        {"uint", "-1", false, ""},
        {"uint", "-0.5", true, "0"},
        {"uint", "4294967295.5", true, "4294967295"},
        {"uint", "2^32", false, ""},
        {"uint", "0/0", false, ""},
        {"uint", "{}", false, ""},
        {"byte", "300", true, "44"},
        {"byte", "-1", true, "255"},
        {"byte", "'x'", false, ""},
        {"bool", "nil", true, "false"},
        {"bool", "true", true, "true"},
        {"bool", "0", false, ""},
        {"bool", "'yes'", false, ""},
        {"str", "nil", true, ""},
        {"str", "12", true, "12"},
        {"str", "'ab'", true, "ab"},
        {"str", "{}", false, ""},
        {"str", "true", false, ""},
        {"vec2", "{x = 3}", true, "3,0"},
        {"vec2", "{x = '4', y = 'a'}", true, "4,0"},
        {"vec2", "5", false, ""},
        {"vec3", "{x = 1, z = 2}", true, "1,0,2"},
        {"vec3", "nil", false, ""},
        {"size", "{width = 4}", true, "4,0"},
        {"size", "'4'", false, ""},
        {"rect", "{x = 1, y = 2, width = 3, height = 4}", true, "1,2,3,4"},
        {"rect", "false", false, ""},
        {"c3b", "{r = 256, g = -1, b = 7.9}", true, "0,255,7"},
        {"c3b", "1", false, ""},
        {"c4b", "{r = 1, g = 2, b = 3, a = 300}", true, "1,2,3,44"},
        {"c4f", "{r = 0.5, a = 1}", true, "0.5,0,0,1"},
        {"c4f", "nil", false, ""},
        // Elements past the array keep the identity the reader was given.
        {"mat4", "{5}", true, "5,1,1"},
        {"mat4", "{1, 0, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0, 0, 0, 7}", true, "1,6,7"},
        {"mat4", "7", false, ""},
        {"affine", "{a = 1, d = 1, tx = 5}", true, "1,0,0,1,5,0"},
        {"affine", "nil", false, ""},
        {"blend", "{src = 1, dst = 771}", true, "1,771"},
        {"strvec", "{'a', 3, {}, true, 'b'}", true, "a,3,b"},
        {"strvec", "'a'", false, ""},
        {"vmap", "{n = 5}", true, "5"},
        {"vmap", "5", false, ""},
        {"vvec", "{1, 'x'}", true, "1,x"},
        {"vvec", "nil", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.lua);
        pushValue(c.lua);
        bool ok = false;
        // The index is absolute, so it still names the value if a reader pushes something of its
        // own while it works.
        const std::string read = readerFor(c.form)(L, lua_gettop(L), &ok);
        EXPECT_EQ(ok, c.passes);
        EXPECT_EQ(read, c.read);
        lua_pop(L, 1);
    }
}

// The slot above the top holds no value at all, which Lua tells apart from nil. That matters for
// bool and str: both accept an explicit nil in the table above, yet an argument left out has to
// fail.
TEST_F(Forms, AnArgumentBeyondTheStackFails) {
    for (const char* form : {"float", "int", "bool", "str", "vec2"}) {
        bool ok = true;
        readerFor(form)(L, lua_gettop(L) + 1, &ok);
        EXPECT_FALSE(ok) << form;
    }
}

// A Scene passes where a Node is asked for, and nil passes as a null pointer. The Director is an
// engine object too but no Node, so it fails just as a table or a number does.
TEST_F(Forms, ObjectArgumentsAcceptNilAndTheClassOrItsDescendants) {
    brim::Node* node = brim::Node::create();
    brim::Scene* scene = brim::Scene::create();
    struct Case {
        const char* value;
        bool passes;
        brim::Node* read;
    };
    brim::pushObjectToLua(L, "cc.Node", node);
    lua_setglobal(L, "node");
    brim::pushObjectToLua(L, "cc.Scene", scene);
    lua_setglobal(L, "scene");
    ASSERT_EQ(core.run("director = cc.Director:getInstance()"), "");
    const std::vector<Case> cases = {
        {"nil", true, nullptr}, {"node", true, node}, {"scene", true, scene},
        {"director", false, nullptr}, {"{}", false, nullptr}, {"1", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        pushValue(c.value);
        brim::Node* read = nullptr;
        EXPECT_EQ(brim::bind::readObject(L, -1, brim::bind::coreClassKey("cc.Node"), &read), c.passes);
        EXPECT_EQ(read, c.read);
        lua_pop(L, 1);
    }
}

// Elements of another kind are dropped without failing the read, and the rest close up in their
// order: of node, 5, director, 'x' and scene the vector keeps node at 0 and scene at 1. A value
// that is no array fails as a whole.
TEST_F(Forms, ObjectArraysKeepOnlyElementsOfTheClass) {
    brim::Node* node = brim::Node::create();
    brim::Scene* scene = brim::Scene::create();
    brim::pushObjectToLua(L, "cc.Node", node);
    lua_setglobal(L, "node");
    brim::pushObjectToLua(L, "cc.Scene", scene);
    lua_setglobal(L, "scene");
    ASSERT_EQ(core.run("director = cc.Director:getInstance()"), "");

    pushValue("{node, 5, director, 'x', scene}");
    brim::Vector<brim::Node*> nodes;
    ASSERT_TRUE(brim::bind::readObjects(L, -1, brim::bind::coreClassKey("cc.Node"), &nodes));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes.at(0), node);
    EXPECT_EQ(nodes.at(1), scene);
    // One reference from create and one from the vector make 2, so pushing the node to Lua added
    // none.
    EXPECT_EQ(node->getReferenceCount(), 2u) << "the vector retains what it holds";
    lua_pop(L, 1);

    pushValue("node");
    EXPECT_FALSE(brim::bind::readObjects(L, -1, brim::bind::coreClassKey("cc.Node"), &nodes));
    lua_pop(L, 1);
}

struct ResultCase {
    const char* name;
    std::function<void(lua_State*)> push;
    const char* check;  // a Lua expression over the pushed value v
};

// Each value is pushed from C++, stored in the global v and judged by a Lua expression. The string
// is built with length 3 so that its zero byte counts, and Lua has to see all three bytes.
TEST_F(Forms, ResultsArriveAsTheirLuaValues) {
    // A scoped enum has no implicit conversion to a number, so this case works only if pushNumber
    // converts it itself.
    enum class Code { Seven = 7 };
    const std::vector<ResultCase> cases = {
        {"bool", [](lua_State* L) { brim::bind::push(L, true); }, "v == true"},
        {"number", [](lua_State* L) { brim::bind::pushNumber(L, 2.5f); }, "v == 2.5"},
        {"unsigned", [](lua_State* L) { brim::bind::pushNumber(L, 4294967295u); }, "v == 4294967295"},
        {"enum", [](lua_State* L) { brim::bind::pushNumber(L, Code::Seven); }, "v == 7"},
        {"string", [](lua_State* L) { brim::bind::push(L, std::string("a\0b", 3)); }, "v == 'a\\0b'"},
        {"null C string", [](lua_State* L) { brim::bind::push(L, static_cast<const char*>(nullptr)); },
         "v == nil"},
        {"point", [](lua_State* L) { brim::bind::push(L, brim::Vec2(1, 2)); }, "v.x == 1 and v.y == 2"},
        {"3D vector", [](lua_State* L) { brim::bind::push(L, brim::Vec3(1, 2, 3)); }, "v.z == 3"},
        {"size", [](lua_State* L) { brim::bind::push(L, brim::Size(3, 4)); },
         "v.width == 3 and v.height == 4"},
        {"rectangle", [](lua_State* L) { brim::bind::push(L, brim::Rect(1, 2, 3, 4)); },
         "v.x == 1 and v.y == 2 and v.width == 3 and v.height == 4"},
        {"colour", [](lua_State* L) { brim::bind::push(L, brim::Color3B(1, 2, 255)); },
         "v.r == 1 and v.g == 2 and v.b == 255"},
        {"matrix", [](lua_State* L) {
             brim::Mat4 m;
             // Lua arrays start at 1, so element 12 here is v[13] in the check. The other elements
             // stay those of a default Mat4, whose first is 1.
             m.m[12] = 9;
             brim::bind::push(L, m);
         },
         "#v == 16 and v[1] == 1 and v[13] == 9"},
        {"strings", [](lua_State* L) { brim::bind::push(L, std::vector<std::string>{"a", "b"}); },
         "#v == 2 and v[2] == 'b'"},
        {"value map", [](lua_State* L) { brim::bind::push(L, brim::ValueMap{{"n", brim::Value(5)}}); },
         "v.n == 5"},
        // Values scripts have no form of still give the one result the binding reports.
        {"empty value", [](lua_State* L) { brim::bind::push(L, brim::Value()); }, "v == nil"},
        {"byte value", [](lua_State* L) { brim::bind::push(L, brim::Value(static_cast<unsigned char>(3))); },
         "v == nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int top = lua_gettop(L);
        c.push(L);
        // lua_setglobal below takes one value off the stack. With none pushed it would take
        // whatever lies beneath, and with two the extra one would pile up from case to case.
        ASSERT_EQ(lua_gettop(L), top + 1) << "exactly one value";
        lua_setglobal(L, "v");
        EXPECT_EQ(core.run(std::string("assert(") + c.check + ")"), "");
    }
}

// The argument, on top of the stack when nothing was pushed, must not come back as the property.
TEST_F(Forms, AMissingPropertyIsNil) {
    EXPECT_EQ(core.run("assert(cc.TMXObjectGroup:new():getProperty('missing') == nil)"), "");
}

// The pointer's type and the pushed name both say Node, but tolua.type reports cc.Scene, the class
// the object was made as. Pushing it twice has to give the same userdata; lua_rawequal compares
// identity without calling an __eq metamethod.
TEST_F(Forms, ObjectResultsTakeTheClassOfTheirDynamicType) {
    brim::Node* node = brim::Scene::create();
    brim::pushObjectToLua(L, "cc.Node", node);
    brim::pushObjectToLua(L, "cc.Node", node);
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "one userdata per object";
    lua_setglobal(L, "v");
    lua_pop(L, 1);
    EXPECT_EQ(core.run("assert(tolua.type(v) == 'cc.Scene')"), "");
    brim::pushObjectToLua(L, "cc.Node", static_cast<brim::Node*>(nullptr));
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    // The application is no engine object: a plain userdata of its class.
    ASSERT_EQ(core.run("app = cc.Application:getInstance()"), "");
    // Nil passes as well, for a run in which no application object exists.
    EXPECT_EQ(core.run("assert(app == nil or tolua.type(app) == 'cc.Application')"), "");
}

}  // namespace
