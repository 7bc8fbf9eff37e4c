// The rest of the older script interface from Lua, as an old game uses it:
// the geometry constructors, the kmGL matrix globals on the Director's
// stack, the wrapper labels and the cast that knows the "CC" names. Labels
// draw with a GL context, so the tests run under one.

#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/Sprite.h"
#include "2d/labels/LabelTTF.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/manual/DeprecatedBindings.h"

#include "../sprites/sprite_test_context.h"
#include "BindingTestSupport.h"
#include "ScriptResults.h"

namespace {

// Drives the older Lua globals with short chunks and compares what comes back as text, or reads
// the Director's model-view matrix directly in C++. Each test gets its own scripting core; run()
// gives a chunk's error text, with "" for success, and eval() gives the text of an expression's
// value. Both use the same core, so globals set by one chunk are there for the next. The matrix
// stack belongs to the Director and not to the Lua state, so it is set to the identity once the
// core is up.
class DeprecatedInterface : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        core = std::make_unique<bindtest::ScopedCoreState>();
        L = core->state();
        // The matrix tests count on this start: a translation after a push must equal the plain
        // translation, and the pop must bring back exactly the identity.
        brim::Director::getInstance()->loadIdentityMatrix(brim::MatrixStackType::MATRIX_STACK_MODELVIEW);
    }

    void TearDown() override {
        // The core goes before the base fixture is torn down, so the Lua state is released while
        // the test context still stands. L points into the core and is not usable after this.
        core.reset();
        SpriteTestContext::TearDown();
    }

    // The refusal tests match this text from its first character, so nothing may be put in front
    // of the message.
    std::string run(const std::string& code) { return bindtest::errorMessage(core->run(code)); }
    std::string eval(const std::string& expression) { return bindtest::evaluate(*core, expression); }

    // Returns a copy, so a matrix saved before a script runs keeps its old values for the
    // comparison afterwards.
    static brim::Mat4 modelView() {
        return brim::Director::getInstance()->getMatrix(brim::MatrixStackType::MATRIX_STACK_MODELVIEW);
    }

    // Held by pointer because the core has to be made after the base fixture's SetUp and dropped
    // before its TearDown.
    std::unique_ptr<bindtest::ScopedCoreState> core;
    lua_State* L = nullptr;
};

// The keys are tried in a fixed order and absent ones are skipped, so a point prints as "x=3 y=4"
// and a size as "width=5 height=6". Zero counts as true in Lua, so a field holding 0 is still
// printed.
const char* const kShowGeometry =
    "function show(t) local out = {} for _, k in ipairs({'x', 'y', 'width', 'height'}) do"
    " if t[k] then out[#out + 1] = k .. '=' .. t[k] end end return table.concat(out, ' ') end";

TEST_F(DeprecatedInterface, GeometryConstructorsGiveTablesOrTheirError) {
    ASSERT_EQ(run(kShowGeometry), "");
    // Covers the three spellings, a plain call, new and new_local, with full arguments and with
    // none. Without arguments the fields that belong to the type are all 0, not missing.
    const std::pair<const char*, const char*> made[] = {
        {"CCPoint(3, 4)", "x=3 y=4"},
        {"CCPoint:new(3, 4)", "x=3 y=4"},
        {"CCPoint:new_local(0.25, -1)", "x=0.25 y=-1"},
        {"CCPoint()", "x=0 y=0"},
        {"CCRect(1, 2, 3, 4)", "x=1 y=2 width=3 height=4"},
        {"CCRect:new()", "x=0 y=0 width=0 height=0"},
        {"CCSize(5, 6)", "width=5 height=6"},
        {"CCSize()", "width=0 height=0"},
    };
    for (const auto& [call, expected] : made) EXPECT_EQ(eval("show(" + std::string(call) + ")"), expected) << call;
    // The refused calls have a wrong type or a wrong count. CCSize.new(5, 6) is written with a
    // dot, so 5 lands where the class itself is expected.
    for (const char* refused : {"CCPoint('a')", "CCPoint(1)", "CCPoint(1, 2, 3)", "CCRect(1, 2, 3)",
                                "CCSize.new(5, 6)", "CCSize(5, {})"}) {
        // rfind with start position 0 can match at the front or not at all, so this is a prefix
        // test. The error names 'new' even when the script called the class directly.
        EXPECT_EQ(run(std::string("return ") + refused).rfind("error in function 'new'.\n", 0), 0u) << refused;
    }
    // The tables are what the new interface reads as a size and a point.
    ASSERT_EQ(run("node = cc.Node:create(); node:setContentSize(CCSize(5, 6)); node:setPosition(CCPoint(7, 8))"), "");
    // 5 + 6 + 7 = 18, so the sum is right when both fields of the size and the x of the point have
    // arrived.
    EXPECT_EQ(eval("node:getContentSize().width + node:getContentSize().height + node:getPositionX()"), "18");
}

TEST_F(DeprecatedInterface, LoadMatrixFillsColumnsOverTheIdentity) {
    // The table has one number more than a matrix holds; the extra one must be dropped without an
    // error.
    ASSERT_EQ(run("m = {} for i = 1, 17 do m[i] = i end kmGLLoadMatrix(m)"), "");
    brim::Mat4 expected;
    // Element i holds i + 1, so the first column is 1, 2, 3, 4 and the last is 13, 14, 15, 16.
    for (int i = 0; i < 16; ++i) expected.m[i] = float(i + 1);
    EXPECT_EQ(modelView(), expected) << "column-major, the 17th number left out";
    // Four numbers cover just the first column. The other elements must come from the identity and
    // not from the matrix loaded above, so m[5], m[10] and m[15] are 1 and the earlier 5 to 16 are
    // gone.
    ASSERT_EQ(run("kmGLLoadMatrix({2, 3, 4, 5})"), "");
    expected = brim::Mat4::IDENTITY;
    expected.m[0] = 2;
    expected.m[1] = 3;
    expected.m[2] = 4;
    expected.m[3] = 5;
    EXPECT_EQ(modelView(), expected);
}

TEST_F(DeprecatedInterface, MatrixGlobalsRefuseWrongArgumentsByName) {
    // Each call is paired with the function its error must name. The cases cover a bad element
    // inside the table, a missing table, a surplus argument, a number in place of a table and a
    // nil coordinate.
    const std::pair<const char*, const char*> refused[] = {
        {"kmGLLoadMatrix({1, 2, 'x'})", "kmGLLoadMatrix"}, {"kmGLLoadMatrix()", "kmGLLoadMatrix"},
        {"kmGLLoadMatrix({}, 1)", "kmGLLoadMatrix"},       {"kmGLLoadMatrix(5)", "kmGLLoadMatrix"},
        {"kmGLPushMatrix(1)", "kmGLPushMatrix"},           {"kmGLPopMatrix({})", "kmGLPopMatrix"},
        {"kmGLTranslatef(1, 2, nil)", "kmGLTranslatef"},
    };
    const brim::Mat4 before = modelView();
    for (const auto& [call, function] : refused) {
        EXPECT_EQ(run(call).rfind("error in function '" + std::string(function) + "'.\n", 0), 0u) << call;
    }
    // The arguments have to be checked before the stack is touched, so the current matrix is the
    // same after all the refusals.
    EXPECT_EQ(modelView(), before);
}

TEST_F(DeprecatedInterface, PushTranslateAndPopActOnTheCurrentStack) {
    // The push copies the identity to a new top, and the translation then changes that copy alone.
    ASSERT_EQ(run("kmGLPushMatrix(); kmGLTranslatef(1, 2, 3)"), "");
    brim::Mat4 moved;
    brim::Mat4::createTranslation(1, 2, 3, &moved);
    EXPECT_EQ(modelView(), moved);
    // The pop drops the translated copy, and the matrix saved underneath is current again.
    ASSERT_EQ(run("kmGLPopMatrix()"), "");
    EXPECT_EQ(modelView(), brim::Mat4::IDENTITY);
}

TEST_F(DeprecatedInterface, LabelTTFCreatesCentredTextAlignedToTheTop) {
    ASSERT_EQ(run("label = cc.LabelTTF:create('t', 'Arial', 20)"), "");
    EXPECT_EQ(eval("tolua.type(label)"), "cc.LabelTTF");
    // 1 stands for the centre and 0 for the top, which are the defaults of create.
    EXPECT_EQ(eval("label:getHorizontalAlignment() .. ' ' .. label:getVerticalAlignment()"), "1 0");
    EXPECT_EQ(eval("label:getString() .. ' ' .. label:getFontSize()"), "t 20");
    // The same object is initialised a second time, which also replaces the alignment that create
    // had given it.
    EXPECT_EQ(eval("label:initWithString('u', 'Arial', 12)"), "true");
    EXPECT_EQ(eval("label:getHorizontalAlignment() .. ' ' .. label:getVerticalAlignment()"), "0 0")
        << "initWithString defaults to the left";
    // The classes are nodes: the base's methods are theirs.
    ASSERT_EQ(run("label:setPosition(3, 4)"), "");
    EXPECT_EQ(eval("label:getPositionX()"), "3");
    // A label the engine hands out comes to Lua as its own class.
    brim::pushObjectToLua(L, "cc.Node", brim::LabelTTF::create("n", "Arial", 10));
    // Takes the pushed object off the stack and gives it a name the next expression can use. It
    // was pushed as "cc.Node", yet its real class decides the Lua type.
    lua_setglobal(L, "native");
    EXPECT_EQ(eval("tolua.type(native)"), "cc.LabelTTF");
}

TEST_F(DeprecatedInterface, LabelsAnswerAMismatchWithNothing) {
    // select('#') counts results, so "0" means that the call returned nothing at all; a returned
    // nil would count as 1.
    EXPECT_EQ(eval("select('#', cc.LabelBMFont:create('t'))"), "0") << "one argument is no accepted count";
    EXPECT_EQ(eval("tolua.type(cc.LabelBMFont:create())"), "cc.LabelBMFont");
    EXPECT_EQ(eval("tolua.type(cc.LabelBMFont:new())"), "cc.LabelBMFont");
    EXPECT_EQ(eval("select('#', cc.LabelTTF:create('t', 'Arial'))"), "0");
    // The function is taken from the class and given a plain node as its object, which is refused
    // in the same quiet way as a wrong count.
    EXPECT_EQ(eval("select('#', cc.LabelTTF.getString(cc.Node:create()))"), "0");
}

TEST_F(DeprecatedInterface, BlendFunctionsGoBothWaysAsOneTable) {
    for (const char* label : {"cc.LabelTTF:create('t', 'Arial', 20)", "cc.LabelBMFont:create()"}) {
        SCOPED_TRACE(label);
        ASSERT_EQ(run(std::string("label = ") + label), "");
        // 0x0303 is 771 in decimal, which is how it reads back below.
        ASSERT_EQ(run("label:setBlendFunc({src = 1, dst = 0x0303})"), "");
        EXPECT_EQ(eval("label:getBlendFunc().src .. ' ' .. label:getBlendFunc().dst"), "1 771");
        // Anything else is no blend function and changes nothing.
        ASSERT_EQ(run("label:setBlendFunc(0x0302); label:setBlendFunc(0x0302, 1); label:setBlendFunc()"), "");
        // A lone number, two numbers and no argument all pass without an error, and the values set
        // before are still there.
        EXPECT_EQ(eval("label:getBlendFunc().src .. ' ' .. label:getBlendFunc().dst"), "1 771");
    }
}

// The runtime's cast is replaced by one wrapped around it: a spy in its
// place shows what reaches it.
TEST_F(DeprecatedInterface, CastHandsTheRuntimeTheFullName) {
    // The spy has to be in place before the registration below, because the new cast wraps
    // whatever tolua.cast is at that moment.
    ASSERT_EQ(run("seen = nil; tolua.cast = function(object, name) seen = name; return 'spy' end"), "");
    brim::register_deprecated_extensions(L);
    // Each object is of the class it is cast to: the cast refuses others before the runtime sees them.
    const std::tuple<const char*, const char*, const char*> reaching[] = {
        {"cc.Sprite:create()", "cc.Sprite", "cc.Sprite"},
        {"cc.Sprite:create()", "Sprite", "cc.Sprite"},
        {"CCArray:create()", "CCArray", "CCArray"},
        {"CCString:create('a')", "CCString", "CCString"},
        {"cc.Sprite:create()", "cc.Node", "cc.Node"},
    };
    for (const auto& [object, name, reached] : reaching) {
        // seen is cleared first, so a name left by the row before cannot make this one pass.
        ASSERT_EQ(run("seen = nil; cast = tolua.cast(" + std::string(object) + ", '" + name + "')"), "");
        EXPECT_EQ(eval("seen"), reached) << name;
        // The wrapper hands back the runtime's result as it is.
        EXPECT_EQ(eval("cast"), "spy") << name;
    }
    // eval takes one expression, so the steps are packed into a function that is called at once.
    // seen stays nil because 'CCSprite' is resolved without the spy.
    EXPECT_EQ(eval("(function() seen = nil; local s = tolua.cast(cc.Sprite:create(), 'CCSprite') return seen end)()"),
              "nil")
        << "the prefix path does not reach the runtime's cast";
}

TEST_F(DeprecatedInterface, CastTakesTheOldNames) {
    // texts is a global so that the next chunk can copy it and the casts can reach it.
    ASSERT_EQ(run("sprite = cc.Sprite:create(); texts = CCArray:createWithObject(CCString:create('abc'))"), "");
    // The copy's strings have not been seen by Lua: they come out as "cc.Ref".
    ASSERT_EQ(run("texts = CCArray:createWithArray(texts)"), "");
    // A cast to a base such as 'CCNode' leaves the sprite's own type in place. An unknown name,
    // the bare prefix 'CC' and a nil object each give nil and no error.
    const std::pair<const char*, const char*> casts[] = {
        {"tolua.type(tolua.cast(sprite, 'cc.Sprite'))", "cc.Sprite"},
        {"tolua.type(tolua.cast(sprite, 'Sprite'))", "cc.Sprite"},
        {"tolua.type(tolua.cast(sprite, 'CCSprite'))", "cc.Sprite"},
        {"tolua.type(tolua.cast(sprite, 'CCNode'))", "cc.Sprite"},
        {"tolua.cast(sprite, 'CCNoSuchClass')", "nil"},
        {"tolua.cast(sprite, 'CC')", "nil"},
        {"tolua.cast(nil, 'CCSprite')", "nil"},
        {"tolua.type(texts:objectAtIndex(0))", "cc.Ref"},
        {"tolua.cast(texts:objectAtIndex(0), 'CCString'):getCString()", "abc"},
        {"tolua.type(tolua.cast(texts, 'CCArray'))", "CCArray"},
    };
    for (const auto& [expression, expected] : casts) EXPECT_EQ(eval(expression), expected) << expression;
}

}  // namespace
