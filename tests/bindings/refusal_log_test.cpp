// A generated binding that refuses a call still answers nothing and raises
// no error, and logs one line naming the class, the method and what was
// wrong; repeats fold into a count at most once a second.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "foundation/AutoreleasePool.h"
#include "scripting/lua/generated/BindingSupport.h"

#include "../support/LogCapture.h"
#include "BindingTestSupport.h"

namespace {

double g_now = 1000;
double fakeNow() { return g_now; }

class RefusalLog : public ::testing::Test {
protected:
    void SetUp() override { brim::bind::setRefusalClock(&fakeNow); }
    void TearDown() override { brim::bind::setRefusalClock(nullptr); }

    // Each case's call runs on a fresh clock second far from the others, so
    // folding of an earlier case cannot hide its line.
    std::vector<std::string> linesOf(const std::string& code) {
        g_now += 100;
        _log.take();
        EXPECT_EQ(_state.run(code), "") << code;
        return _log.take();
    }

    bindtest::ScopedCoreState _state;
    brim::testing::LogCapture _log;
};

TEST_F(RefusalLog, AWrongCallLogsOneLineNamingWhatWasWrong) {
    struct Case {
        const char* code;
        const char* line;
    };
    // Each chunk asserts that the call answered no results.
    const std::vector<Case> cases = {
        {"assert(select('#', cc.MoveTo:create({x = 1, y = 2}, 1)) == 0)",
         "cc.MoveTo:create: argument 1 must be a number, got a table; the call did nothing\n"},
        {"local n = cc.Node:create() assert(select('#', n:setPosition(7)) == 0)",
         "cc.Node:setPosition: argument 1 must be a table {x, y}, got the number 7; the call did nothing\n"},
        {"local n = cc.Node:create() n:setPosition(1, 2, 3)",
         "cc.Node:setPosition: takes 1 or 2 arguments, got 3; the call did nothing\n"},
        {"local n = cc.Node:create() n:addChild(cc.Node)",
         "cc.Node:addChild: argument 1 must be a cc.Node, got a table; the call did nothing\n"},
        {"cc.Node.setPosition(5, 1, 2)",
         "cc.Node:setPosition: called on the number 5, not a cc.Node (call methods with ':'); the call did nothing\n"},
        {"local n = cc.Node:create() cc.Node.setPosition(cc.Director:getInstance(), 1, 2)",
         "cc.Node:setPosition: called on a cc.Director, not a cc.Node (call methods with ':'); the call did nothing\n"},
        // Another library's userdata is smaller than an engine object's block.
        {"cc.Node.setPosition(io.stdout, 1, 2)",
         "cc.Node:setPosition: called on a [undefined], not a cc.Node (call methods with ':'); the call did nothing\n"},
        {"local l = cc.Layer:create() cc.Layer.setTouchEnabled(tolua.cast(l, 'cc.Node'), 1)",
         "cc.Layer:setTouchEnabled: argument 1 must be a boolean, got the number 1; the call did nothing\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.code), std::vector<std::string>{c.line}) << c.code;
    }
}

// A userdata too small to hold an address (newproxy's) is another value to
// each check that reads a userdata's first word: the self check, the object
// and object-array readers and the refusal line that describes it.
TEST_F(RefusalLog, AUserdataTooSmallForAnAddressIsNoObject) {
    struct Case {
        const char* code;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"assert(select('#', cc.Node.setPosition(newproxy(true), 1, 2)) == 0)",
         "cc.Node:setPosition: called on a [undefined], not a cc.Node (call methods with ':'); the call did nothing\n"},
        {"assert(select('#', cc.Node.getTag(newproxy(false))) == 0)",
         "cc.Node:getTag: called on a userdata, not a cc.Node (call methods with ':'); the call did nothing\n"},
        {"cc.Node:create():addChild(newproxy(true))",
         "cc.Node:addChild: argument 1 must be a cc.Node, got a [undefined]; the call did nothing\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.code), std::vector<std::string>{c.line}) << c.code;
    }
    // An array element that is no object is skipped, as any other value is.
    EXPECT_EQ(linesOf("cc.Director:getInstance():getActionManager():resumeTargets({newproxy(true)})"),
              std::vector<std::string>{});
}

// An object keeps its class through a peer and a cast to a base, and a
// derived object passes where its base is taken: such calls log nothing.
TEST_F(RefusalLog, RightCallsThroughPeersAndCastsLogNothing) {
    const std::vector<std::string> codes = {
        "local l = cc.Layer:create() l.score = 1 l:setPosition(1, 2) l:setTouchEnabled(true) "
        "assert(l:getPositionX() == 1 and l.score == 1 and l:isTouchEnabled())",
        "local l = cc.Layer:create() tolua.setpeer(l, {}) l:setTouchEnabled(true) assert(l:isTouchEnabled())",
        "local n = tolua.cast(cc.Layer:create(), 'cc.Node') n:setTouchEnabled(true) assert(n:isTouchEnabled()) "
        "assert(tolua.type(n) == 'cc.Layer')",
        "local l = cc.Menu:create() local n = cc.Node:create() n:addChild(l) "
        "l:setPosition(3, 4) assert(l:getParent() == n and l:getPositionY() == 4)",
    };
    for (const std::string& code : codes) {
        EXPECT_EQ(linesOf(code), std::vector<std::string>{}) << code;
    }
}

// The hand-written methods that answer nothing say why in the same words.
TEST_F(RefusalLog, HandWrittenMethodsNameTheirRefusalsToo) {
    struct Case {
        const char* code;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"local n = cc.Node:create() n:registerScriptHandler()",
         "cc.Node:registerScriptHandler: takes 1 argument, got 0; the call did nothing\n"},
        {"cc.Node.getPosition({})",
         "cc.Node:getPosition: called on a table, not a cc.Node (call methods with ':'); the call did nothing\n"},
        {"cc.Director:getInstance():getScheduler():scheduleScriptFunc(function() end, 'soon', false)",
         "cc.Scheduler:scheduleScriptFunc: argument 2 must be a number, got a string; the call did nothing\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.code), std::vector<std::string>{c.line}) << c.code;
    }
    ASSERT_EQ(_state.run("kept = cc.Layer:create()"), "");
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(linesOf("assert(select('#', kept:getPosition()) == 0)"),
              std::vector<std::string>{"cc.Node:getPosition: called on a released cc.Layer (the engine freed it); "
                                       "the call did nothing\n"});
    EXPECT_EQ(linesOf("assert(select('#', kept:setTouchEnabled(true)) == 0)"),
              std::vector<std::string>{"cc.Layer:setTouchEnabled: called on a released cc.Layer (the engine freed "
                                       "it); the call did nothing\n"});
}

// Each kind of hand-written function: the layer's input, the extension
// views and listeners, rendering, physics, the request, creators and the
// utilities (none that needs a GL context).
TEST_F(RefusalLog, EveryKindOfHandWrittenFunctionNamesItsRefusal) {
    struct Case {
        const char* code;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"assert(select('#', cc.Layer:create():setTouchEnabled('yes')) == 0)",
         "cc.Layer:setTouchEnabled: argument 1 must be a boolean, got a string; the call did nothing\n"},
        {"assert(select('#', cc.Layer.isTouchEnabled(7)) == 0)",
         "cc.Layer:isTouchEnabled: called on the number 7, not a cc.Layer (call methods with ':'); the call did "
         "nothing\n"},
        {"cc.Layer:create():registerScriptTouchHandler(function() end, true, 'high')",
         "cc.Layer:registerScriptTouchHandler: argument 3 must be a number, got a string; the call did nothing\n"},
        {"cc.ScrollView:create():registerScriptHandler(function() end)",
         "cc.ScrollView:registerScriptHandler: takes 2 arguments, got 1; the call did nothing\n"},
        {"cc.TableView.registerScriptHandler({}, function() end, 0)",
         "cc.TableView:registerScriptHandler: called on a table, not a cc.TableView (call methods with ':'); the "
         "call did nothing\n"},
        {"cc.EventListenerTouchOneByOne:create():registerScriptHandler(function() end, 999)",
         "cc.EventListenerTouchOneByOne:registerScriptHandler: argument 2 must be a handler kind of this listener, "
         "got the number 999; the call did nothing\n"},
        {"cc.Sprite.setBlendFunc({}, 1, 2)",
         "cc.Sprite:setBlendFunc: called on a table, not a cc.Sprite (call methods with ':'); the call did "
         "nothing\n"},
        {"cc.Texture2D:new():setTexParameters(1, 2, 3, 'clamp')",
         "cc.Texture2D:setTexParameters: argument 4 must be a number, got a string; the call did nothing\n"},
        {"assert(cc.PhysicsShapePolygon:calculateMoment('heavy', {{x = 0, y = 0}, {x = 1, y = 0}}) == nil)",
         "cc.PhysicsShapePolygon:calculateMoment: argument 1 must be a number, got a string; the call did "
         "nothing\n"},
        {"cc.PhysicsWorld.queryPoint(cc.Node:create(), function() end, {x = 0, y = 0})",
         "cc.PhysicsWorld:queryPoint: called on a cc.Node, not a cc.PhysicsWorld (call methods with ':'); the call "
         "did nothing\n"},
        {"cc.XMLHttpRequest:new():setRequestHeader('Accept')",
         "cc.XMLHttpRequest:setRequestHeader: takes 2 arguments, got 1; the call did nothing\n"},
        {"assert(cc.Sequence:create() == nil)",
         "cc.Sequence:create: takes 1 or more arguments, got 0; the call did nothing\n"},
        {"assert(cc.Sequence.create() == nil)",
         "cc.Sequence:create: called on nothing, not a cc.Sequence (call methods with ':'); the call did nothing\n"},
        {"assert(cc.Label:createWithTTF('hi', 'font.ttf', 'big') == nil)",
         "cc.Label:createWithTTF: argument 3 must be a number, got a string; the call did nothing\n"},
        {"cc.CCBProxy:create():setCallback(cc.Node:create(), function() end)",
         "cc.CCBProxy:setCallback: argument 1 must be a cc.MenuItem or cc.Control, got a cc.Node; the call did "
         "nothing\n"},
        {"assert(next(cc.utils:findChildren(5, 'enemy')) == nil)",
         "cc.utils:findChildren: argument 1 must be a cc.Node, got the number 5; the call did nothing\n"},
        // A handler that is not a function would be scheduled or kept and
        // never called.
        {"assert(cc.Director:getInstance():getScheduler():scheduleScriptFunc(false, 0, false) == nil)",
         "cc.Scheduler:scheduleScriptFunc: argument 1 must be a function, got a boolean; the call did nothing\n"},
        {"cc.Node:create():scheduleUpdateWithPriorityLua(42, 0)",
         "cc.Node:scheduleUpdateWithPriorityLua: argument 1 must be a function, got the number 42; the call did "
         "nothing\n"},
        {"cc.Node:create():enumerateChildren('x', 'each')",
         "cc.Node:enumerateChildren: argument 2 must be a function, got a string; the call did nothing\n"},
        {"cc.Director:getInstance():getTextureCache():addImageAsync('a.png', {})",
         "cc.TextureCache:addImageAsync: argument 2 must be a function, got a table; the call did nothing\n"},
        // Where nil means "no handler", anything else but a function is refused.
        {"cc.Node:create():registerScriptHandler('onEnter')",
         "cc.Node:registerScriptHandler: argument 1 must be a function or nil, got a string; the call did "
         "nothing\n"},
        {"cc.Layer:create():registerScriptTouchHandler(true)",
         "cc.Layer:registerScriptTouchHandler: argument 1 must be a function or nil, got a boolean; the call did "
         "nothing\n"},
        {"cc.XMLHttpRequest:new():registerScriptHandler({})",
         "cc.XMLHttpRequest:registerScriptHandler: argument 1 must be a function or nil, got a table; the call "
         "did nothing\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesOf(c.code), std::vector<std::string>{c.line}) << c.code;
    }
}

TEST_F(RefusalLog, AMethodOfAReleasedObjectNamesTheClassAndMethod) {
    ASSERT_EQ(_state.run("kept = cc.Layer:create()"), "");
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(linesOf("assert(select('#', kept:getTag()) == 0)"),
              std::vector<std::string>{"cc.Node:getTag: called on a released cc.Layer (the engine freed it); "
                                       "the call did nothing\n"});
}

// A wrong call made in every frame for five seconds: its first line, then a
// count about once a second, not one line per frame.
TEST_F(RefusalLog, RepeatsFoldIntoACountAtMostOnceASecond) {
    ASSERT_EQ(_state.run("node = cc.Node:create() node:retain() "
                         "function frame() node:setPosition('left') end"),
              "");
    g_now += 100;
    _log.take();
    for (int frame = 0; frame < 5 * 60; ++frame) {
        g_now += 1.0 / 60;
        ASSERT_EQ(_state.run("frame()"), "");
    }
    const std::vector<std::string> lines = _log.take();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_LE(lines.size(), 6u);
    EXPECT_EQ(lines[0].find("cc.Node:setPosition: argument 1 must be a table {x, y}, got a string"), 0u) << lines[0];
    EXPECT_NE(lines[1].find(" times in the last 1 s)"), std::string::npos) << lines[1];
    // Another argument of the same method is its own fault with its own line.
    EXPECT_EQ(linesOf("node:setPosition(1, 'up')").size(), 1u);
    ASSERT_EQ(_state.run("node:release()"), "");
}

}  // namespace
