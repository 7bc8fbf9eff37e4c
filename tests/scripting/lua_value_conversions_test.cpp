// Conversions of numbers, strings, the small value types, Value and its
// containers: what readers take, what pushers give, and that readers never
// raise and leave the stack as they found it.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include <lua.hpp>

#include "foundation/Types.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "foundation/FontDefinition.h"
#include "renderer/GLProgram.h"
#include "renderer/TTFConfig.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaValueConversions.h"
#include "../support/LogCapture.h"

namespace brim {
namespace {

/** Every field, so that a comparison names the one that differs. */
std::string describe(const FontDefinition& font) {
    std::ostringstream text;
    // Each channel goes through std::to_string because streaming a byte-sized channel directly
    // would print a character instead of its number: 44,255,12 stays readable.
    const auto colour = [](const Color3B& c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    };
    // The alignments are cast to int so they print as numbers, and the enabled flags print as 1 or
    // 0. Several fields are joined with slashes, so a shadow reads as enabled/offset/blur/opacity,
    // for example 1/5x5/1/1.
    text << "name=" << font.fontName << " size=" << font.fontSize << " h=" << int(font.hAlignment)
         << " v=" << int(font.vAlignment) << " dimensions=" << font.dimensions.width << "x"
         << font.dimensions.height << " fill=" << colour(font.fontFillColor) << " shadow=" << font.shadow.enabled
         << "/" << font.shadow.offset.width << "x" << font.shadow.offset.height << "/" << font.shadow.blur << "/"
         << font.shadow.opacity << " stroke=" << font.stroke.enabled << "/" << colour(font.stroke.color) << "/"
         << font.stroke.size;
    return text.str();
}

// Gives a TTFConfig as one line of text for comparison. A null customGlyphs prints as <null>, both
// because a null character pointer must not be streamed and because it has to differ from an empty
// glyph string, which prints as nothing after "custom=".
std::string describe(const TTFConfig& config) {
    std::ostringstream text;
    text << "path=" << config.fontFilePath << " size=" << config.fontSize << " glyphs=" << int(config.glyphs)
         << " custom=" << (config.customGlyphs ? config.customGlyphs : "<null>")
         << " distanceField=" << config.distanceFieldEnabled << " outline=" << config.outlineSize;
    return text.str();
}

// Gives each test its own Lua state and a fixed stack layout. After read(), slot 1 holds the
// sentinel and slot 2 the value, and both stay there, so a test can call a reader again by index
// or let a pusher add its result on top. That result is then turned into text and removed by
// pushed(). The next push() clears whatever remains.
class ConversionTest : public ::testing::Test {
protected:
    // The standard libraries are needed by the expressions themselves, which call setmetatable,
    // string.rep and print.
    ConversionTest() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~ConversionTest() override { lua_close(L); }

    /** Pushes the value of the Lua expression below a sentinel, so that the
     *  value sits at -1 and the stack height is known. */
    void push(const char* expression) {
        // Clearing first means leftovers of an earlier step cannot shift the height that read()
        // checks. It also drops everything the test had on the stack, so a value needed later must
        // be used before the next push() or read().
        lua_settop(L, 0);
        lua_pushstring(L, "sentinel");
        // A chunk has to return the expression for its value to land on the stack. With one value
        // the height is then 2: sentinel at 1, value at 2.
        const std::string code = std::string("return ") + expression;
        // ASSERT_EQ returns from the function it stands in and so needs a void function, which is
        // why this step is apart from read(), which returns bool. A failure here ends push() but
        // not read(), whose reader then runs on the error message.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << expression;
    }

    /** Runs a reader on the pushed value, at the relative position -1. */
    bool read(const char* expression, const std::function<bool(int)>& reader) {
        push(expression);
        // The relative index is the harder case for a reader: as soon as it pushes a field, -1
        // means that field and no longer the table, so it has to cope with the shift.
        const bool result = reader(-1);
        // Height 2 is the sentinel plus the value. A reader that forgets to pop a field gives 3 or
        // more, and one that pops too much gives less than 2.
        EXPECT_EQ(lua_gettop(L), 2) << "the reader left the stack as it was: " << expression;
        EXPECT_EQ(lua_type(L, 2), lua_type(L, -1));
        return result;
    }

    /** The Lua text of the value a pusher left on top (keys sorted). */
    std::string pushed() {
        EXPECT_GE(lua_gettop(L), 1);
        // The chunk returns a function that renders nested tables by recursion. The keys are
        // sorted because pairs() has no fixed order; they sort by their text, so 10 would come
        // before 2. String keys are quoted and number keys are not, which lets a test tell {1=...}
        // from {"1"=...}.
        luaL_dostring(L, R"(
            return function(v)
              local function show(v)
                if type(v) ~= 'table' then
                  return type(v) == 'string' and ('"' .. v .. '"') or tostring(v)
                end
                local keys = {}
                for k in pairs(v) do keys[#keys + 1] = k end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local parts = {}
                for _, k in ipairs(keys) do
                  local key = type(k) == 'string' and ('"' .. k .. '"') or tostring(k)
                  parts[#parts + 1] = key .. '=' .. show(v[k])
                end
                return '{' .. table.concat(parts, ',') .. '}'
              end
              return show(v)
            end)");
        // The function was pushed above the value, but a call expects it below its argument, so it
        // is moved under. The call then consumes both and leaves one string.
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        // The text is copied before the pop, since Lua may free the characters once the string is
        // off the stack. After the pop the pusher's value is gone too, so the height is one less
        // than before pushed() was called.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    // Owned by the fixture: made in the constructor and closed in the destructor, so no value or
    // string pointer taken from it may be used after the test.
    lua_State* L;
};

TEST_F(ConversionTest, TableFieldsDefaultToZeroAndNonTablesFail) {
    // Starting at 9, 9 shows that the absent y is written as 0 and does not keep its old value.
    Vec2 point(9, 9);
    EXPECT_TRUE(read("{x = 3}", [&](int lo) { return readVec2FromLua(L, lo, &point); }));
    EXPECT_EQ(point, Vec2(3, 0));
    // A numeric string counts as its number, so '4' gives 4, while text that is no number gives 0
    // without failing the read.
    EXPECT_TRUE(read("{x = '4', y = 'a'}", [&](int lo) { return readVec2FromLua(L, lo, &point); }));
    EXPECT_EQ(point, Vec2(4, 0));
    EXPECT_FALSE(read("5", [&](int lo) { return readVec2FromLua(L, lo, &point); }));
    EXPECT_EQ(point, Vec2(4, 0)) << "a failed read writes nothing";
    EXPECT_FALSE(readVec2FromLua(L, 1, nullptr));
    // The stack holds two slots at this point, so index 7 names no value at all and the reader has
    // to refuse it like any other non-table.
    EXPECT_FALSE(readVec2FromLua(L, 7, &point)) << "a position outside the stack";

    Rect rect;
    // The table itself is empty; its __index answers with the length of the key's name. So x and y
    // give 1, width gives 5 and height gives 6, which raw access would miss.
    EXPECT_TRUE(read("setmetatable({}, {__index = function(t, k) return #k end})",
                     [&](int lo) { return readRectFromLua(L, lo, &rect); }));
    EXPECT_EQ(rect, Rect(1, 1, 5, 6)) << "fields are fetched through metatables";

    Vec4 vector;
    EXPECT_TRUE(read("{x = 1, y = 2, z = 3, w = 4}", [&](int lo) { return readVec4FromLua(L, lo, &vector); }));
    // The result lands above the two slots that read() left behind, and pushed() takes off just
    // that one.
    pushVec4ToLua(L, vector);
    EXPECT_EQ(pushed(), "{\"w\"=4,\"x\"=1,\"y\"=2,\"z\"=3}");

    AffineTransform transform;
    EXPECT_TRUE(read("{a = 1, b = 2, c = 3, d = 4, tx = 5, ty = 6}",
                     [&](int lo) { return readAffineTransformFromLua(L, lo, &transform); }));
    pushAffineTransformToLua(L, transform);
    EXPECT_EQ(pushed(), "{\"a\"=1,\"b\"=2,\"c\"=3,\"d\"=4,\"tx\"=5,\"ty\"=6}");
}

TEST_F(ConversionTest, ColourChannelsKeepTheirLowByte) {
    Color3B colour;
    // The fraction is cut first and the low eight bits are kept: 300 - 256 = 44, -1 becomes 255
    // and 12.9 becomes 12. Values are not clamped, so 300 does not turn into 255.
    EXPECT_TRUE(read("{r = 300, g = -1, b = 12.9}", [&](int lo) { return readColor3BFromLua(L, lo, &colour); }));
    EXPECT_EQ(colour, Color3B(44, 255, 12));
    Color4B withAlpha;
    // 256 wraps to 0. Converting 1e300 straight to an integer type is undefined in C++, so the
    // reader has to handle that range on its own, and the channel comes out as 0.
    EXPECT_TRUE(read("{r = 256, g = 1, b = 2, a = 1e300}", [&](int lo) { return readColor4BFromLua(L, lo, &withAlpha); }));
    EXPECT_EQ(withAlpha, Color4B(0, 1, 2, 0)) << "out of every integer's range: no undefined conversion";
    pushColor4BToLua(L, Color4B(1, 2, 3, 255));
    EXPECT_EQ(pushed(), "{\"a\"=255,\"b\"=3,\"g\"=2,\"r\"=1}");
    Color4F floats;
    EXPECT_TRUE(read("{r = 0.5, a = 1}", [&](int lo) { return readColor4FFromLua(L, lo, &floats); }));
    EXPECT_EQ(floats, Color4F(0.5f, 0, 0, 1));
}

TEST_F(ConversionTest, MatricesAndBlendFunctions) {
    Mat4 matrix;
    // Builds {1,2,...,20,}; Lua accepts the trailing comma. The four surplus elements check that
    // the reader stops at the end of the 16 floats and does not write past them.
    std::string twenty = "{";
    for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + ",";
    twenty += "}";
    EXPECT_TRUE(read(twenty.c_str(), [&](int lo) { return readMat4FromLua(L, lo, &matrix); }));
    EXPECT_EQ(matrix.m[15], 16.0f) << "no more than 16 elements";
    // The same matrix is read again and still holds 1 to 16. The table has three elements, so m[0]
    // to m[2] are written, with 'x' giving 0, and m[3] keeps its 4 from the first read.
    EXPECT_TRUE(read("{1, 'x', 3}", [&](int lo) { return readMat4FromLua(L, lo, &matrix); }));
    EXPECT_EQ(matrix.m[0], 1.0f);
    EXPECT_EQ(matrix.m[1], 0.0f);
    EXPECT_EQ(matrix.m[2], 3.0f);
    EXPECT_EQ(matrix.m[3], 4.0f) << "elements past the table keep what they held";
    pushMat4ToLua(L, Mat4::IDENTITY);
    // Lua counts from 1, so m[0] goes to element 1 and m[15] to element 16, which is the last 1 on
    // the identity's diagonal.
    EXPECT_EQ(lua_objlen(L, -1), 16u);
    lua_rawgeti(L, -1, 16);
    EXPECT_EQ(lua_tonumber(L, -1), 1.0);

    BlendFunc blend;
    // The same two numbers are checked in both directions: read, they equal the named constant,
    // and pushed, they come back unchanged.
    EXPECT_TRUE(read("{src = 770, dst = 771}", [&](int lo) { return readBlendFuncFromLua(L, lo, &blend); }));
    EXPECT_EQ(blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    pushBlendFuncToLua(L, blend);
    EXPECT_EQ(pushed(), "{\"dst\"=771,\"src\"=770}");
}

TEST_F(ConversionTest, ShaderUniformsAndAttributes) {
    // Both readers share these rows, so a table carries location for Uniform and index for
    // VertexAttrib with the same number. The rows cover a full table with a numeric string as
    // size, a table with most fields absent, and one whose fields have the wrong type. The last
    // two still succeed, with 0 and an empty name in place of what could not be read.
    const struct {
        const char* lua;
        int number;
        int size;
        unsigned int type;
        const char* name;
    } cases[] = {
        {"{location = 3, index = 3, size = '2', type = 5126, name = 'u_color'}", 3, 2, 5126, "u_color"},
        {"{name = 12}", 0, 0, 0, "12"},
        {"{location = 'x', index = 'x', size = {}, name = {}}", 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The destination starts with 7s and "old", values that no row expects, so a field the
        // reader skipped would show.
        Uniform uniform{7, 7, 7, "old"};
        EXPECT_TRUE(read(c.lua, [&](int lo) { return readUniformFromLua(L, lo, &uniform); })) << c.lua;
        EXPECT_EQ(uniform.location, c.number) << c.lua;
        EXPECT_EQ(uniform.size, c.size) << c.lua;
        EXPECT_EQ(uniform.type, c.type) << c.lua;
        EXPECT_EQ(uniform.name, c.name) << c.lua;
        VertexAttrib attribute{7, 7, 7, "old"};
        EXPECT_TRUE(read(c.lua, [&](int lo) { return readVertexAttribFromLua(L, lo, &attribute); })) << c.lua;
        EXPECT_EQ(attribute.index, unsigned(c.number)) << c.lua;
        EXPECT_EQ(attribute.size, c.size) << c.lua;
        EXPECT_EQ(attribute.type, c.type) << c.lua;
        EXPECT_EQ(attribute.name, c.name) << c.lua;
    }
    Uniform uniform;
    EXPECT_FALSE(read("'u_color'", [&](int lo) { return readUniformFromLua(L, lo, &uniform); }));
    EXPECT_FALSE(readVertexAttribFromLua(L, 1, nullptr));

    // The type is given in hexadecimal and comes back as a decimal Lua number: 0x8B5C is 35676 and
    // 0x1406 below is 5126. The location of -1 keeps its sign.
    pushUniformToLua(L, Uniform{-1, 1, 0x8B5C, "CC_MVMatrix"});
    EXPECT_EQ(pushed(), "{\"location\"=-1,\"name\"=\"CC_MVMatrix\",\"size\"=1,\"type\"=35676}");
    pushVertexAttribToLua(L, VertexAttrib{2, 2, 0x1406, "a_texCoord"});
    EXPECT_EQ(pushed(), "{\"index\"=2,\"name\"=\"a_texCoord\",\"size\"=2,\"type\"=5126}");
}

TEST_F(ConversionTest, TrueTypeConfigurations) {
    // The first row shows what absent fields become: glyphs gets 1, and customGlyphs gets an empty
    // string, not null. The last row shows that an unusable glyphs value also falls back to 1,
    // that numbers are taken as text for the path and the glyph string, and that the number 1 does
    // not count as true for distanceFieldEnabled.
    const struct {
        const char* lua;
        const char* expected;
    } cases[] = {
        {"{}", "path= size=0 glyphs=1 custom= distanceField=0 outline=0"},
        {"{fontFilePath = 'fonts/a.ttf', fontSize = '24', glyphs = 3, customGlyphs = 'abc',"
         " distanceFieldEnabled = true, outlineSize = 2}",
         "path=fonts/a.ttf size=24 glyphs=3 custom=abc distanceField=1 outline=2"},
        {"{fontFilePath = 5, glyphs = 'x', customGlyphs = 10, distanceFieldEnabled = 1}",
         "path=5 size=0 glyphs=1 custom=10 distanceField=0 outline=0"},
    };
    for (const auto& c : cases) {
        // These starting values differ from what {} gives in path, size, glyphs, custom glyphs and
        // distance field, so a field the reader left alone would be noticed.
        TTFConfig config("old.ttf", 9, GlyphCollection::ASCII, "old", true, 0);
        EXPECT_TRUE(read(c.lua, [&](int lo) { return readTTFConfigFromLua(L, lo, &config); })) << c.lua;
        EXPECT_EQ(describe(config), c.expected) << c.lua;
    }
    TTFConfig config;
    EXPECT_FALSE(read("'fonts/a.ttf'", [&](int lo) { return readTTFConfigFromLua(L, lo, &config); }));
    EXPECT_EQ(config.customGlyphs, nullptr) << "a failed read writes nothing";

    // Built at run time so the text is a Lua string of its own that the collector frees.
    push("string.rep('xyz', 2)");
    // The copy of the string is consumed by lua_setfield, leaving the table on top for the reader
    // at -1, with the original string still below it.
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "customGlyphs");
    ASSERT_TRUE(readTTFConfigFromLua(L, -1, &config));
    // Emptying the stack drops the last references to the table and the string, and the full
    // collection may then free them. A config that had stored Lua's own pointer would now point at
    // freed memory.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    ASSERT_NE(config.customGlyphs, nullptr);
    EXPECT_STREQ(config.customGlyphs, "xyzxyz") << "the characters outlive the Lua string";

    // The null glyph string is pushed as "", so null and empty cannot be told apart on the Lua
    // side.
    pushTTFConfigToLua(L, TTFConfig("fonts/b.ttf", 20, GlyphCollection::ASCII, nullptr, true, 2));
    EXPECT_EQ(pushed(),
              "{\"customGlyphs\"=\"\",\"distanceFieldEnabled\"=false,\"fontFilePath\"=\"fonts/b.ttf\","
              "\"fontSize\"=20,\"glyphs\"=2,\"outlineSize\"=2}")
        << "an outlined font has no distance field";
    // For the way there and back the outline is 0, because with an outline the distance field flag
    // would be off from the start and its transfer would go untested.
    const TTFConfig original("fonts/c.ttf", 30, GlyphCollection::CUSTOM, "abc", true, 0);
    pushTTFConfigToLua(L, original);
    TTFConfig back;
    EXPECT_TRUE(readTTFConfigFromLua(L, -1, &back));
    EXPECT_EQ(describe(back), describe(original));
}

TEST_F(ConversionTest, FontDefinitionDefaultsAndEffects) {
    // Every field set apart from the defaults, to see which ones a read keeps.
    FontDefinition before;
    before.fontName = "old";
    before.fontSize = 1;
    before.hAlignment = TextHAlignment::RIGHT;
    before.vAlignment = TextVAlignment::BOTTOM;
    before.dimensions = Size(7, 8);
    before.fontFillColor = Color3B(1, 1, 1);
    before.shadow = FontShadow{true, Size(2, 2), 9, 0.25f};
    before.stroke = FontStroke{true, Color3B(9, 9, 9), 9};

    // What {} gives: the fields the reader always sets, the rest kept.
    FontDefinition empty = before;
    empty.fontName = "Arial";
    empty.fontSize = 32;
    empty.hAlignment = TextHAlignment::LEFT;
    empty.vAlignment = TextVAlignment::TOP;
    empty.fontFillColor = Color3B(255, 255, 255);
    empty.shadow.enabled = false;
    empty.stroke.enabled = false;

    // Each row lists its difference from the {} result. Shadow and stroke follow different rules.
    // If shadowEnabled is present, even as false or 1, the other shadow fields are read, though
    // just a real true switches the shadow on; if it is absent they are ignored. Stroke fields are
    // read when strokeEnabled is true and ignored when it is false. Switched on without details, a
    // shadow gets offset 5x5, blur 1 and opacity 1, and a stroke gets blue and size 1, replacing
    // the old values.
    const struct {
        const char* lua;
        void (*change)(FontDefinition&);
    } cases[] = {
        {"{}", [](FontDefinition&) {}},
        {"{fontName = 12, fontSize = 20.9, fontAlignmentH = 2, fontAlignmentV = '1',"
         " fontDimensions = {width = 100}}",
         [](FontDefinition& f) {
             // The number 12 is taken as text, 20.9 is cut to 20 and '1' counts as a number. A
             // dimensions table replaces the size as a whole, so the absent height becomes 0 and
             // does not stay 8.
             f.fontName = "12";
             f.fontSize = 20;
             f.hAlignment = TextHAlignment::RIGHT;
             f.vAlignment = TextVAlignment::CENTER;
             f.dimensions = Size(100, 0);
         }},
        {"{fontName = {}, fontSize = 'big', fontDimensions = 3}",
         [](FontDefinition& f) {
             // A name or size of the wrong type does not fall back to Arial and 32; those stand in
             // for absent fields. Dimensions that are no table are ignored, so 7x8 stays.
             f.fontName = "";
             f.fontSize = 0;
         }},
        {"{fontFillColor = {r = 1, g = 2, b = 3}}", [](FontDefinition& f) { f.fontFillColor = Color3B(1, 2, 3); }},
        {"{fontFillColor = 'red'}", [](FontDefinition&) {}},
        {"{shadowEnabled = true}",
         [](FontDefinition& f) { f.shadow = FontShadow{true, Size(5, 5), 1, 1}; }},
        {"{shadowEnabled = true, shadowOffset = {width = -2, height = 3}, shadowBlur = 4, shadowOpacity = 0.5}",
         [](FontDefinition& f) { f.shadow = FontShadow{true, Size(-2, 3), 4, 0.5f}; }},
        {"{shadowEnabled = false, shadowBlur = 3}", [](FontDefinition& f) { f.shadow.blur = 3; }},
        {"{shadowEnabled = 1, shadowOpacity = 0.5}", [](FontDefinition& f) { f.shadow.opacity = 0.5f; }},
        {"{shadowBlur = 3, shadowOpacity = 0.5}", [](FontDefinition&) {}},
        {"{strokeEnabled = false, strokeSize = 3, strokeColor = {r = 1}}", [](FontDefinition&) {}},
        {"{strokeEnabled = true}",
         [](FontDefinition& f) { f.stroke = FontStroke{true, Color3B(0, 0, 255), 1}; }},
        {"{strokeEnabled = true, strokeColor = {r = 1}, strokeSize = 2}",
         [](FontDefinition& f) { f.stroke = FontStroke{true, Color3B(1, 0, 0), 2}; }},
    };
    for (const auto& c : cases) {
        // A new copy for every row keeps one row's result from leaking into the next, which
        // matters because the reader keeps some fields.
        FontDefinition font = before;
        EXPECT_TRUE(read(c.lua, [&](int lo) { return readFontDefinitionFromLua(L, lo, &font); })) << c.lua;
        FontDefinition expected = empty;
        c.change(expected);
        EXPECT_EQ(describe(font), describe(expected)) << c.lua;
    }
    FontDefinition font = before;
    EXPECT_FALSE(read("'Arial'", [&](int lo) { return readFontDefinitionFromLua(L, lo, &font); }));
    EXPECT_EQ(describe(font), describe(before)) << "a failed read writes nothing";
    EXPECT_FALSE(readFontDefinitionFromLua(L, 2, nullptr));
}

TEST_F(ConversionTest, FontDefinitionsToLua) {
    // The alignments are not set here, so the 1 and 0 expected below are the struct's own
    // defaults. The stroke is off, yet its colour and size are pushed all the same.
    FontDefinition font;
    font.fontName = "Marker Felt";
    font.fontSize = 18;
    font.dimensions = Size(64, 32);
    font.fontFillColor = Color3B(10, 20, 30);
    font.shadow = FontShadow{true, Size(1, -1), 2, 0.5f};
    font.stroke = FontStroke{false, Color3B(4, 5, 6), 3};
    pushFontDefinitionToLua(L, font);
    EXPECT_EQ(pushed(),
              "{\"fontAlignmentH\"=1,\"fontAlignmentV\"=0,\"fontDimensions\"={\"height\"=32,\"width\"=64},"
              "\"fontFillColor\"={\"b\"=30,\"g\"=20,\"r\"=10},\"fontName\"=\"Marker Felt\",\"fontSize\"=18,"
              "\"shadowBlur\"=2,\"shadowEnabled\"=true,\"shadowOffset\"={\"height\"=-1,\"width\"=1},"
              "\"shadowOpacity\"=0.5,\"strokeColor\"={\"b\"=6,\"g\"=5,\"r\"=4},\"strokeEnabled\"=false,"
              "\"strokeSize\"=3}");

    // The stroke must be on for the way back: with strokeEnabled false the reader skips colour and
    // size, and back would keep its own. RIGHT and BOTTOM differ from the LEFT and TOP given for
    // absent fields, so a lost alignment would show.
    font.stroke.enabled = true;
    font.hAlignment = TextHAlignment::RIGHT;
    font.vAlignment = TextVAlignment::BOTTOM;
    pushFontDefinitionToLua(L, font);
    FontDefinition back;
    EXPECT_TRUE(readFontDefinitionFromLua(L, -1, &back));
    EXPECT_EQ(describe(back), describe(font));
    lua_settop(L, 0);

    // With a null state these pushers must return without touching Lua.
    pushFontDefinitionToLua(nullptr, font);
    pushTTFConfigToLua(nullptr, TTFConfig());
    pushUniformToLua(nullptr, Uniform());
    pushVertexAttribToLua(nullptr, VertexAttrib());
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ConversionTest, IntegerReadersTruncateAndWrap) {
    // Fractions are cut toward zero, then the result wraps to the width of the type. 65537 is
    // 65536 + 1 and gives 1 in 16 bits; -2.9 becomes -2, which is 65534 in 16 bits and 4294967294
    // in 32. The rows with read set to false expect the 0 each destination starts with.
    const struct {
        const char* value;
        bool read;
        int asInt;
        uint16_t asUInt16;
        uint32_t asUInt32;
    } cases[] = {
        {"300", true, 300, 300, 300},
        {"65537", true, 65537, 1, 65537},
        {"-1", true, -1, 65535, 4294967295u},
        {"-2.9", true, -2, 65534, 4294967294u},
        {"'12'", true, 12, 12, 12},
        {"'twelve'", false, 0, 0, 0},
        {"nil", false, 0, 0, 0},
        {"{}", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int asInt = 0;
        uint16_t asUInt16 = 0;
        uint32_t asUInt32 = 0;
        EXPECT_EQ(read(c.value, [&](int lo) { return readIntFromLua(L, lo, &asInt); }), c.read) << c.value;
        read(c.value, [&](int lo) { return readUInt16FromLua(L, lo, &asUInt16); });
        read(c.value, [&](int lo) { return readUInt32FromLua(L, lo, &asUInt32); });
        EXPECT_EQ(asInt, c.asInt) << c.value;
        EXPECT_EQ(asUInt16, c.asUInt16) << c.value;
        EXPECT_EQ(asUInt32, c.asUInt32) << c.value;
    }
    double number = 0;
    // 0.125 is a power of two and exact in a double, so plain equality holds.
    EXPECT_TRUE(read("0.125", [&](int lo) { return readNumberFromLua(L, lo, &number); }));
    EXPECT_EQ(number, 0.125);
}

TEST_F(ConversionTest, BooleansAndStringsAcceptNil) {
    bool flag = true;
    // Nil is a successful read that writes false, hence the start at true. The number 1 is refused
    // and not treated as true.
    EXPECT_TRUE(read("nil", [&](int lo) { return readBoolFromLua(L, lo, &flag); }));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(read("1", [&](int lo) { return readBoolFromLua(L, lo, &flag); }));

    std::string text = "old";
    EXPECT_TRUE(read("nil", [&](int lo) { return readStringFromLua(L, lo, &text); }));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(read("12", [&](int lo) { return readStringFromLua(L, lo, &text); }));
    EXPECT_EQ(text, "12");
    // lua_tolstring changes a number into a string in its own stack slot. A reader that let this
    // happen would alter the caller's value, and would confuse lua_next if the slot held a key.
    EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER) << "the number on the stack stays a number";
    // The doubled backslash leaves \0 for Lua to interpret, so the Lua string has three bytes. The
    // reader stops at the first zero byte and gives "a".
    EXPECT_TRUE(read("'a\\0b'", [&](int lo) { return readStringFromLua(L, lo, &text); }));
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(read("{}", [&](int lo) { return readStringFromLua(L, lo, &text); }));
}

TEST_F(ConversionTest, ValuesFromLua) {
    // Lua numbers arrive as strings, so 5 becomes Value("5"), and nil becomes an empty string. An
    // empty table gives a map, one filled from index 1 a vector. In the last row the number key 3
    // becomes "3", while the entry with a boolean key and the one holding a function are left out.
    const struct {
        const char* lua;
        Value expected;
    } cases[] = {
        {"5", Value("5")},
        {"true", Value(true)},
        {"nil", Value("")},
        {"{}", Value(ValueMap{})},
        {"{7}", Value(ValueVector{Value("7")})},
        {"{1, {x = 1}, {2, 3}}",
         Value(ValueVector{Value("1"), Value(ValueMap{{"x", Value("1")}}), Value(ValueVector{Value("2"), Value("3")})})},
        {"{a = 1, b = {c = true}, [3] = 'x', [true] = 1, f = print}",
         Value(ValueMap{{"a", Value("1")}, {"b", Value(ValueMap{{"c", Value(true)}})}, {"3", Value("x")}})},
    };
    for (const auto& c : cases) {
        Value value;
        EXPECT_TRUE(read(c.lua, [&](int lo) { return readValueFromLua(L, lo, &value); })) << c.lua;
        EXPECT_EQ(value, c.expected) << c.lua;
    }
    // True here does not mean that something was written, so a caller needs a sensible value in
    // the destination beforehand.
    Value kept(3);
    EXPECT_TRUE(read("print", [&](int lo) { return readValueFromLua(L, lo, &kept); }));
    EXPECT_EQ(kept, Value(3)) << "a function leaves the destination";

    // A string key is converted by its leading digits, so '12ab' ends up under 12.
    ValueMapIntKey byNumber;
    EXPECT_TRUE(read("{[1] = 'a', [2] = 'b', ['12ab'] = 'c'}",
                     [&](int lo) { return readValueMapIntKeyFromLua(L, lo, &byNumber); }));
    EXPECT_EQ(byNumber, (ValueMapIntKey{{1, Value("a")}, {2, Value("b")}, {12, Value("c")}}));

    ValueMap map{{"kept", Value(1)}};
    EXPECT_TRUE(read("{added = 2}", [&](int lo) { return readValueMapFromLua(L, lo, &map); }));
    EXPECT_EQ(map.size(), 2u) << "entries are added to what the map holds";
    EXPECT_FALSE(read("'text'", [&](int lo) { return readValueMapFromLua(L, lo, &map); }));
}

TEST_F(ConversionTest, TablesThatHoldThemselvesOrNestDeeplyStopAtTheDepthLimit) {
    // Without a limit each level takes Lua stack slots nobody asked for, and a
    // table that holds itself never ends.
    const char* tables[] = {
        "(function() local t = {} t.self = t return t end)()",
        "(function() local t = {} t[1] = t return t end)()",
        "(function() local t = {} for i = 1, 500 do t = {t} end return t end)()",
        "(function() local t = {} for i = 1, 500 do t = {inner = t} end return t end)()",
    };
    for (const char* table : tables) {
        brim::testing::LogCapture log;
        Value value;
        EXPECT_TRUE(read(table, [&](int lo) { return readValueFromLua(L, lo, &value); })) << table;
        // Checked before the map and vector reads below, so the message has to come from
        // readValueFromLua.
        EXPECT_FALSE(log.take().empty()) << "the cut is reported: " << table;
        ValueMap map;
        // The result is not checked, as not every table here suits both readers. What counts is
        // that the call ends and that read() finds the stack height unchanged.
        read(table, [&](int lo) { return readValueMapFromLua(L, lo, &map); });
        ValueVector vector;
        read(table, [&](int lo) { return readValueVectorFromLua(L, lo, &vector); });
    }
    // Three arrays around a map, four levels in all, must come through whole: the limit may not
    // cut ordinary nesting.
    Value shallow;
    EXPECT_TRUE(read("{{{{x = 1}}}}", [&](int lo) { return readValueFromLua(L, lo, &shallow); }));
    EXPECT_EQ(shallow, Value(ValueVector{Value(ValueVector{Value(ValueVector{Value(ValueMap{{"x", Value("1")}})})})}));
}

TEST_F(ConversionTest, ArraysFromLua) {
    std::vector<int> ints;
    // An element that is no number is skipped and leaves no gap, so positions can shift: -2.5 is
    // third in Lua but second in the vector, cut to -2.
    EXPECT_TRUE(read("{1.9, 'x', -2.5}", [&](int lo) { return readIntVectorFromLua(L, lo, &ints); }));
    EXPECT_EQ(ints, (std::vector<int>{1, -2}));
    std::vector<unsigned short> shorts;
    EXPECT_TRUE(read("{65537, -1}", [&](int lo) { return readUShortVectorFromLua(L, lo, &shorts); }));
    EXPECT_EQ(shorts, (std::vector<unsigned short>{1, 65535}));
    // The 9 stays in front, as elements are appended to what the vector holds. A caller that wants
    // just the table's content has to pass an empty vector.
    std::vector<float> floats{9};
    EXPECT_TRUE(read("{0.5, {}, '2'}", [&](int lo) { return readFloatVectorFromLua(L, lo, &floats); }));
    EXPECT_EQ(floats, (std::vector<float>{9, 0.5f, 2}));
    std::vector<std::string> strings;
    EXPECT_TRUE(read("{'a', 3, true}", [&](int lo) { return readStringVectorFromLua(L, lo, &strings); }));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "3"}));

    Vec2* points = nullptr;
    int count = -1;
    // An empty table succeeds but leaves both outputs alone, so a caller must set them beforehand
    // and cannot rely on count becoming 0.
    EXPECT_TRUE(read("{}", [&](int lo) { return readVec2ArrayFromLua(L, lo, &points, &count); }));
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, -1);
    // Unlike the vector readers above, one unusable element fails the whole array, and no pointer
    // is handed out.
    EXPECT_FALSE(read("{{x = 1, y = 2}, 5}", [&](int lo) { return readVec2ArrayFromLua(L, lo, &points, &count); }));
    EXPECT_EQ(points, nullptr);
    EXPECT_TRUE(read("{{x = 1, y = 2}, {y = 3}}", [&](int lo) { return readVec2ArrayFromLua(L, lo, &points, &count); }));
    // ASSERT ends the test here, because with a wrong count the accesses below could go through a
    // null pointer or past the end.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[0], Vec2(1, 2));
    EXPECT_EQ(points[1], Vec2(0, 3));
    // The caller owns the array and releases it with delete[].
    delete[] points;
}

TEST_F(ConversionTest, VariadicArgumentsAfterTheObject) {
    lua_settop(L, 0);
    lua_pushstring(L, "self");
    lua_pushnumber(L, 3);
    lua_pushstring(L, "x");
    // Any C function would do here; it is never called and stands for an argument that has no
    // Value form.
    lua_pushcfunction(L, luaopen_base);
    lua_newtable(L);
    ValueVector values;
    // The 4 counts the arguments after the object in slot 1, so slots 2 to 5 are read. The
    // function is left out, which gives three values for four arguments.
    EXPECT_TRUE(readVariadicArgsToValueVector(L, 4, &values));
    EXPECT_EQ(values, (ValueVector{Value("3"), Value("x"), Value(ValueMap{})}));
    EXPECT_FALSE(readVariadicArgsToValueVector(L, 0, &values));
    EXPECT_EQ(lua_gettop(L), 5);
}

TEST_F(ConversionTest, ValuesToLua) {
    lua_settop(L, 0);
    // Code that calls pushValueToLua cannot count on a new slot: after these two kinds, a
    // lua_setfield or lua_rawseti would take whatever was on top before.
    pushValueToLua(L, Value());
    pushValueToLua(L, Value((unsigned char)7));
    EXPECT_EQ(lua_gettop(L), 0) << "no kind and bytes push nothing";

    // The empty Value takes no index, so "a" moves up to 2 and the Lua array has no hole.
    pushValueVectorToLua(L, ValueVector{Value(1), Value(), Value("a"), Value(2.5), Value(false)});
    EXPECT_EQ(pushed(), "{1=1,2=\"a\",3=2.5,4=false}");
    // Integer keys are pushed as strings, so Lua code has to look up "5" and not 5. The entry
    // without a value is dropped.
    pushValueMapIntKeyToLua(L, ValueMapIntKey{{5, Value(true)}, {6, Value()}});
    EXPECT_EQ(pushed(), "{\"5\"=true}");
    pushValueMapToLua(L, ValueMap{{"list", Value(ValueVector{Value(1.5f)})}, {"map", Value(ValueMap{{"k", Value("v")}})}});
    EXPECT_EQ(pushed(), "{\"list\"={1=1.5},\"map\"={\"k\"=\"v\"}}");

    pushStringVectorToLua(L, {"a", "b"});
    EXPECT_EQ(pushed(), "{1=\"a\",2=\"b\"}");
    pushUShortVectorToLua(L, {65535});
    EXPECT_EQ(pushed(), "{1=65535}");
    const Vec2 points[] = {Vec2(1, 2)};
    pushVec2ArrayToLua(L, points, 1);
    EXPECT_EQ(pushed(), "{1={\"x\"=1,\"y\"=2}}");
    // A count of 0 still pushes a table, so the caller gets its one result.
    pushVec2ArrayToLua(L, points, 0);
    EXPECT_EQ(pushed(), "{}");
    // Each pushed() removed the value it described, so a height of 0 shows that no pusher since
    // the first check left anything extra behind.
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace brim
