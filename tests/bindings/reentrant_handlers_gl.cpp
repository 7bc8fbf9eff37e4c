// Script handlers that remove their own node, a sibling that has not run
// yet, or the whole scene, or that drop themselves, while the engine is
// still inside the call that ran them. Each case is followed by garbage
// collection and a few frames; the game goes on, and under the sanitizer
// build nothing reads freed memory.

#include <ostream>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "EngineScriptFixture.h"
#include "ReentrantWalk.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/GLViewProtocol.h"
#include "platform/Image.h"
#include "scripting/lua/generated/BindingSupport.h"

namespace {

using namespace brim;

// Runs Lua chunks in a live engine whose handlers destroy or change what the engine is still
// working on, then checks that the handler ran and that frames go on. A chunk goes through run(),
// which gives back an empty string when nothing went wrong, and results are read with value(). The
// chunks talk to each other through Lua globals: scene is the running scene, done is set by the
// handler under test, texture is the loaded image and subject is the node being tested. These have
// to be set before a chunk that uses them, which is why scene is read again whenever the running
// scene has been replaced.
class ReentrantHandlers : public bindtest::ReentrantScripts {
protected:
    // The base fixture is set up first, because run() needs the Lua state it provides.
    void SetUp() override {
        ReentrantScripts::SetUp();
        // With done cleared, a handler that does not run shows up as "nil" instead of "true".
        ASSERT_EQ(run("scene = cc.Director:getInstance():getRunningScene(); done = nil"), "");
    }

    /** A white 16 x 16 "digits.png" in the folder, loaded as the global texture. */
    void loadTexture(const TempFolder& folder) {
        // Four bytes a pixel, 16 * 16 * 4 = 1024 bytes, all 255: opaque white.
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        Image image;
        // A failed ASSERT leaves just this method, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 16, 8, false));
        // The file name is appended directly, so folder.path() has to end with a separator.
        ASSERT_TRUE(image.saveToFile(folder.path() + "digits.png", false));
        // The path is pasted into a single-quoted Lua string; a quote or a backslash in it would
        // change the chunk. The result is stored in a global because later chunks, which cannot
        // see each other's locals, build their nodes from it.
        ASSERT_EQ(run("texture = cc.Director:getInstance():getTextureCache():addImage('" + folder.path() +
                      "digits.png')"),
                  "");
    }

    /** The chunk's one value as a string. */
    std::string value(const std::string& expression) {
        // The expression is wrapped in tostring, so nil, booleans and numbers can all be compared
        // as text: a cleared done gives "nil", a position of 0 gives "0". An expression that
        // yields no value at all makes tostring raise, and so ends in the error branch.
        lua_State* L = state();
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0) {
            // Both syntax and runtime errors leave their value on top of the stack. It need not be
            // a string, in which case lua_tostring gives null and the text stays empty. The
            // "error: " prefix keeps a failure from matching an expected value.
            std::string error = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
            lua_settop(L, 0);
            return error;
        }
        // Copied into a std::string before the stack is cleared, since Lua may collect the text
        // once nothing on the stack refers to it.
        std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        // Empties the whole stack, not just this result, so value() must not be called while a
        // caller still needs something on it.
        lua_settop(L, 0);
        return result;
    }
};

// One row of the walk below. The script builds its nodes, registers the handler and calls
// releasePool() before anything can fire it. Where a plain frame would not run the handler, the
// last statement sets it off, for instance with tap(), removeFromParent() or dispatchEvent(). The
// script is one chunk, so the handlers keep its locals as upvalues after it has returned.
struct Case {
    const char* name;
    const char* script;  // sets done once the handler under test has run
};

// A handler of each kind that the engine calls while it walks its own state.
const Case kCases[] = {
    {"update removes its own node",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "n:scheduleUpdateWithPriorityLua(function() n:removeFromParent() done = true end, 0)\n"
     "releasePool()"},
    {"update removes a sibling that has not run yet",
     "local a, b = cc.Node:create(), cc.Node:create() scene:addChild(a) scene:addChild(b)\n"
     "a:scheduleUpdateWithPriorityLua(function() if b then b:removeFromParent() b = nil done = true end end, 0)\n"
     "b:scheduleUpdateWithPriorityLua(function() end, 1)\n"
     "releasePool()"},
    {"update replaces the running scene",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "n:scheduleUpdateWithPriorityLua(function()\n"
     "  n:unscheduleUpdate() cc.Director:getInstance():replaceScene(cc.Scene:create()) done = true end, 0)\n"
     "releasePool()"},
    {"exit removes its own node",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "n:registerScriptHandler(function(e) if e == 'exit' then n:removeFromParent() done = true end end)\n"
     "releasePool()\n"
     "n:removeFromParent()"},
    {"a child's exit removes the parent being removed",
     "local p, c = cc.Node:create(), cc.Node:create() p:addChild(c) scene:addChild(p)\n"
     "c:registerScriptHandler(function(e) if e == 'exit' then p:removeFromParent() done = true end end)\n"
     "releasePool()\n"
     "p:removeFromParent()"},
    {"a child's exit removes its parent",
     "local p, c = cc.Node:create(), cc.Node:create() p:addChild(c) scene:addChild(p)\n"
     "c:registerScriptHandler(function(e) if e == 'exit' then p:removeFromParent() done = true end end)\n"
     "releasePool()\n"
     "c:removeFromParent()"},
    {"a child's cleanup removes its parent",
     "local p, c = cc.Node:create(), cc.Node:create() p:addChild(c) scene:addChild(p)\n"
     "c:registerScriptHandler(function(e) if e == 'cleanup' then p:removeFromParent() done = true end end)\n"
     "releasePool()\n"
     "c:removeFromParent()"},
    {"a child's exit frees its siblings",
     "local p = cc.Node:create() scene:addChild(p)\n"
     "for i = 1, 3 do p:addChild(cc.Node:create()) end\n"
     "p:getChildren()[1]:registerScriptHandler(function(e)\n"
     "  if e == 'exit' then p:removeAllChildren() done = true end end)\n"
     "releasePool()\n"
     "p:removeFromParent()"},
    {"exit replaces the running scene",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "n:registerScriptHandler(function(e)\n"
     "  if e == 'exit' then cc.Director:getInstance():replaceScene(cc.Scene:create()) done = true end end)\n"
     "releasePool()\n"
     "n:removeFromParent()"},
    {"a scheduler entry unregisters itself",
     "local s = cc.Director:getInstance():getScheduler() local id\n"
     "id = s:scheduleScriptFunc(function() s:unscheduleScriptEntry(id) done = true end, 0, false)\n"
     "releasePool()"},
    {"a call-function action removes its node",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "n:runAction(cc.CallFunc:create(function() n:removeFromParent() done = true end))\n"
     "releasePool()"},
    {"a check box's event removes its sender",
     "local box = ccui.CheckBox:create() box:ignoreContentAdaptWithSize(false)\n"
     "box:setContentSize({width = 100, height = 100}) box:setPosition(240, 160) box:setTouchEnabled(true)\n"
     "scene:addChild(box)\n"
     "box:addEventListener(function(sender) sender:removeFromParent() done = true end)\n"
     "releasePool()\n"
     "tap(240, 160)"},
    {"a button's touch listener removes its sender and sets another listener",
     "local button = ccui.Button:create() button:ignoreContentAdaptWithSize(false)\n"
     "button:setContentSize({width = 100, height = 100}) button:setPosition(240, 160) scene:addChild(button)\n"
     "button:addTouchEventListener(function(sender, event)\n"
     "  sender:addTouchEventListener(function() end) sender:removeFromParent() done = true end)\n"
     "releasePool()\n"
     "tap(240, 160)"},
    {"a menu item's tap handler removes its menu",
     "local item = cc.MenuItemFont:create('drop the menu')\n"
     "item:setPosition(240, 160) local menu = cc.Menu:create(item) menu:setPosition(0, 0) scene:addChild(menu)\n"
     "ScriptHandlerMgr:getInstance():registerScriptHandler(item, function()\n"
     "  menu:removeFromParent() done = true end, 1)\n"
     "releasePool()\n"
     "tap(240, 160)"},
    {"a touch listener removes itself and its node",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "local dispatcher = n:getEventDispatcher() local listener = cc.EventListenerTouchOneByOne:create()\n"
     "listener:registerScriptHandler(function() return true end, 40)\n"
     "listener:registerScriptHandler(function()\n"
     "  dispatcher:removeEventListener(listener) n:removeFromParent() done = true end, 42)\n"
     "dispatcher:addEventListenerWithSceneGraphPriority(listener, n)\n"
     "releasePool()\n"
     "tap(10, 10)"},
    {"a custom event listener removes itself and its node",
     "local n = cc.Node:create() scene:addChild(n)\n"
     "local dispatcher = n:getEventDispatcher() local listener\n"
     "listener = cc.EventListenerCustom:create('boom', function()\n"
     "  dispatcher:removeEventListener(listener) n:removeFromParent() done = true end)\n"
     "dispatcher:addEventListenerWithSceneGraphPriority(listener, n)\n"
     "releasePool()\n"
     "dispatcher:dispatchEvent(cc.EventCustom:new('boom'))"},
    {"a control button's event handler removes its button",
     "local button = cc.ControlButton:create('go', 'Arial', 12) button:setPosition(240, 160)\n"
     "scene:addChild(button)\n"
     "button:registerControlEventHandler(function() button:removeFromParent() done = true end, 32)\n"
     "releasePool()\n"
     "tap(240, 160)"},
    {"a GL node's draw handler removes a GL node drawn after it",
     "local a, b = cc.GLNode:create(), cc.GLNode:create() scene:addChild(a) scene:addChild(b)\n"
     "a:registerScriptDrawHandler(function() if b then b:removeFromParent() b = nil done = true end end)\n"
     "b:registerScriptDrawHandler(function() end)\n"
     "releasePool()"},
    {"a list view's scroll listener removes its list while it scrolls",
     "local list = ccui.ListView:create() list:setContentSize({width = 100, height = 100}) scene:addChild(list)\n"
     "for _ = 1, 6 do local item = ccui.Layout:create() item:setContentSize({width = 100, height = 40})\n"
     "  list:pushBackCustomItem(item) end\n"
     "list:addScrollViewEventListener(function() list:removeFromParent() done = true end)\n"
     "releasePool()\n"
     "list:scrollToBottom(0.25, false)"},
    {"a table view's cell count removes its view",
     "local view = cc.TableView:create({width = 100, height = 100}) scene:addChild(view)\n"
     "view:registerScriptHandler(function() return 40, 100 end, 6)\n"
     "view:registerScriptHandler(function(t) return t:dequeueCell() or cc.TableViewCell:new() end, 7)\n"
     "view:registerScriptHandler(function() if armed then view:removeFromParent() done = true end return 3 end, 8)\n"
     "releasePool()\n"
     "armed = true view:reloadData()"},
    {"a scroll view's delegate removes its view",
     "local view = cc.ScrollView:create({width = 100, height = 100}) view:setDelegate() scene:addChild(view)\n"
     "view:registerScriptHandler(function() view:removeFromParent() done = true end, 1)\n"
     "releasePool()\n"
     "view:setZoomScale(2)"},
    {"a GL node's draw handler removes its own node",
     "local a = cc.GLNode:create() scene:addChild(a)\n"
     "a:registerScriptDrawHandler(function() a:removeFromParent() done = true end)\n"
     "releasePool()"},};

// All rows run one after another in the same Lua state and the same Director, so a row must leave
// nothing that the next one trips over. That is why each turn ends by replacing the scene,
// whatever the handler did to the old one.
TEST_F(ReentrantHandlers, EachKindOfHandlerMayRemoveWhatItRunsFor) {
    for (const Case& entry : kCases) {
        // Every row shares this one test, so a failure can be told apart just by the name in the
        // trace.
        SCOPED_TRACE(entry.name);
        // The previous turn replaced the scene, so the global would still point to the old one;
        // done would still be "true" from the previous row and hide a handler that did not run.
        ASSERT_EQ(run("scene = cc.Director:getInstance():getRunningScene(); done = nil"), "");
        // A script that raises ends the test here, while a handler that did not run, checked below
        // with EXPECT, lets the remaining rows go on.
        ASSERT_EQ(run(entry.script), "");
        // For update, scheduler, action and draw handlers this is where the handler runs: their
        // scripts return with done still nil. Handlers set off by the script's last statement,
        // such as the exit ones, may have run already, and here the frames after them are tested.
        settle();
        EXPECT_EQ(value("done"), "true");
        // The game goes on: a fresh scene runs and draws.
        Director::getInstance()->replaceScene(Scene::create());
        // The fresh scene has to be the running one before the next turn reads it into the global
        // scene.
        settle();
    }
}

// The cast checks what it hands on: a value that is not an engine object
// of the class asked for comes back nil with one log line.
TEST_F(ReentrantHandlers, CastRefusesWhatIsNotOfTheTargetClass) {
    // Each call is paired with the class name its log line must contain, spelled as the script
    // asked for it, "CCSprite" or "cc.Sprite". The values cover an engine object of another class,
    // a userdata that is not the engine's (io.stdout), a plain table, a base class object asked
    // for as its subclass, and a class name that does not exist.
    const std::pair<const char*, const char*> refused[] = {
        {"tolua.cast(CCString:create('abc'), 'CCSprite')", "CCSprite"},
        {"tolua.cast(io.stdout, 'CCSprite')", "CCSprite"},
        {"tolua.cast(io.stdout, 'cc.Sprite')", "cc.Sprite"},
        {"tolua.cast(cc.Node:create(), 'cc.Sprite')", "cc.Sprite"},
        {"tolua.cast({}, 'cc.Node')", "cc.Node"},
        {"tolua.cast(cc.Node:create(), 'NoSuchClass')", "NoSuchClass"},
    };
    // Each refusal a while after the last: repeats of one call are otherwise
    // folded into a count.
    static double now = 0;
    // Each reading moves the clock on by 2.0: 2.0, 4.0, 6.0 and so on. The counter is static, so
    // the lambda needs no capture and the variable outlives this scope.
    brim::bind::setRefusalClock([] { return now += 2.0; });
    for (const auto& [call, target] : refused) {
        SCOPED_TRACE(call);
        // Made anew for each call and before it, so that the lines taken below belong to this call
        // alone.
        brim::testing::LogCapture log;
        EXPECT_EQ(value(call), "nil");
        const std::vector<std::string> lines = log.take();
        // An ASSERT, because the checks below index lines[0], which must exist.
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match just at the start, so this tests for the prefix.
        EXPECT_EQ(lines[0].rfind("tolua:cast: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(target), std::string::npos) << lines[0];
    }
    // Takes the test's clock out again, so it does not decide how later refusals are folded.
    brim::bind::setRefusalClock(nullptr);
    // Casting up to cc.Node and back down works, although the value in between was handed on as a
    // node: the cast must go by what the object really is, not by the type it was last seen as.
    EXPECT_EQ(value("tolua.type(tolua.cast(tolua.cast(cc.Sprite:create(), 'cc.Node'), 'cc.Sprite'))"), "cc.Sprite");
    // The same round trip with the other spelling of the class, followed by a method call, which
    // shows that the result can be used and is not merely non-nil. A new sprite stands at x = 0.
    EXPECT_EQ(value("tolua.cast(tolua.cast(cc.Sprite:create(), 'cc.Node'), 'CCSprite'):getPositionX()"), "0");
}

// The refused calls must not raise an error: run() returns an empty string and the refusal shows
// as one log line. The first three give setpeer a wrong object or a wrong peer, the last three
// give inherit a wrong table or a wrong object.
TEST_F(ReentrantHandlers, PeerAndInheritTakeOnlyTheirKindsOfValue) {
    const char* const refused[] = {
        "tolua.setpeer(io.stdout, {})", "tolua.setpeer(1, {})", "tolua.setpeer(cc.Node:create(), 5)",
        "tolua.inherit(1, cc.Node:create())", "tolua.inherit({}, io.stdout)", "tolua.inherit({}, 'node')",
    };
    static double now = 0;
    // Three calls in a row go to the same function, so without the moving clock their lines could
    // be folded and the count of one a call would not hold.
    brim::bind::setRefusalClock([] { return now += 2.0; });
    for (const char* call : refused) {
        SCOPED_TRACE(call);
        brim::testing::LogCapture log;
        EXPECT_EQ(run(call), "");
        EXPECT_EQ(log.take().size(), 1u);
    }
    brim::bind::setRefusalClock(nullptr);
    // io.stdout was passed to both functions above; writing and flushing shows that it still works
    // as a file.
    EXPECT_EQ(run("io.stdout:write('') io.stdout:flush()"), "") << "the file keeps its environment";
    // The accepted case: with a table as its peer, the node answers for a field that it does not
    // have itself.
    EXPECT_EQ(run("local n = cc.Node:create() tolua.setpeer(n, {greeting = 'hi'}) assert(n.greeting == 'hi')"), "");
}

// A nil texture or atlas is refused where it is set, so the next call or
// frame still has one to use.
TEST_F(ReentrantHandlers, AtlasNodesRefuseANilTextureOrAtlas) {
    // Declared ahead of the nodes' chunks so that the image file stays on disk for the whole test.
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(loadTexture(folder));
    // A bare layer has no texture to keep; it draws nothing.
    const std::pair<const char*, const char*> nodes[] = {
        {"local n = cc.LabelAtlas:_create() n:initWithString('12', texture, 4, 8, 48) return n", "true"},
        {"return cc.SpriteBatchNode:createWithTexture(texture)", "true"},
        {"return cc.TMXLayer:new()", "false"},
    };
    // The second value is the expected answer to "does the node still have the global texture"
    // after both refusals.
    for (const auto& [make, textured] : nodes) {
        SCOPED_TRACE(make);
        // The row's code becomes the body of a function called at once, so it may use locals and
        // return its node. The node is stored in the global subject because the chunks below need
        // it too.
        ASSERT_EQ(run(std::string("subject = (function() ") + make + " end)() scene:addChild(subject)"), "");
        // Starts after the node is made, so that anything logged while making it is not counted.
        brim::testing::LogCapture log;
        ASSERT_EQ(run("subject:setTexture(nil) subject:setTextureAtlas(nil)"), "");
        // One line for each setter; a silent refusal or a doubled message would both fail here.
        EXPECT_EQ(log.take().size(), 2u);
        EXPECT_EQ(value("subject:getTexture() == texture"), textured);
        // Draws the node with whatever it kept; had nil been stored, this is where it would be
        // used.
        frame();
        // Lets go of both the scene's and the script's reference before the next row makes its own
        // subject.
        ASSERT_EQ(run("subject:removeFromParent() subject = nil collectgarbage()"), "");
    }
}

// A draw handler runs inside the render, after every visit has queued its
// commands: what it changes in a node drawn after it must not leave that
// node's queued command reading quads, an atlas or a program state that the
// change freed. Each case's handler acts once, in a frame after the first,
// on a node added after the GL node.
struct QueuedCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* id;
    // Pasted in as a function body, so it may use locals but must end by returning the node. The
    // globals texture and folder are set by then.
    const char* make;    // returns the node drawn after the handler's
    // Pasted into an if block inside the draw handler, so it must be made of whole statements.
    const char* change;  // what the handler does to it, as "subject"
};

// Some rows make storage grow beyond what the queued command was built with: 20 particles become
// 2000, a text of 2 characters becomes 300, and a layer with one filled cell out of 8 * 8 (one
// tile with gid 1, then 63 with gid 0) has all 64 cells filled. The others replace or drop an
// object the command may refer to, such as an atlas, a program state, a stencil, a target, a
// display or a sprite.
const QueuedCase kQueuedCases[] = {
    {"ParticlePoolGrows",
     "local p = cc.ParticleSystemQuad:createWithTotalParticles(20) p:setTexture(texture)\n"
     "p:setDuration(-1) p:setLife(5) p:setEmissionRate(200) p:setStartSize(4) p:setEndSize(4)\n"
     "p:setPosition(120, 80) return p",
     "subject:setTotalParticles(2000)"},
    {"CharMapTextOutgrowsItsAtlas",
     "local n = cc.LabelAtlas:_create() n:initWithString('12', texture, 4, 8, 48) return n",
     "subject:setString(string.rep('1', 300))"},
    {"AtlasNodeAtlasReplaced",
     "local n = cc.LabelAtlas:_create() n:initWithString('1212', texture, 4, 8, 48) return n",
     "local other = cc.LabelAtlas:_create() other:initWithString('1', texture, 4, 8, 48)\n"
     "subject:setTextureAtlas(other:getTextureAtlas())"},
    {"SpriteBatchAtlasReplaced",
     "local b = cc.SpriteBatchNode:createWithTexture(texture)\n"
     "for i = 1, 3 do local s = cc.Sprite:createWithTexture(texture) s:setPosition(20 * i, 20) b:addChild(s) end\n"
     "return b",
     "subject:setTextureAtlas(cc.SpriteBatchNode:createWithTexture(texture):getTextureAtlas())"},
    {"SpriteProgramStateReplaced",
     "local s = cc.Sprite:createWithTexture(texture) s:setPosition(60, 60)\n"
     "s:setGLProgramState(cc.GLProgramState:create(\n"
     "  cc.GLProgramCache:getInstance():getGLProgram('ShaderPositionTextureColor_noMVP')))\n"
     "return s",
     "subject:setGLProgramState(cc.GLProgramState:create(\n"
     "  cc.GLProgramCache:getInstance():getGLProgram('ShaderPositionTextureColor_noMVP')))"},
    {"ClippingNodeStencilReplaced",
     "local c = cc.ClippingNode:create(cc.Sprite:createWithTexture(texture))\n"
     "c:addChild(cc.Sprite:createWithTexture(texture)) c:setPosition(40, 40) return c",
     "subject:setStencil(cc.Node:create())"},
    {"NodeGridTargetDropped",
     "local g = cc.NodeGrid:create() g:setTarget(cc.Sprite:createWithTexture(texture)) return g",
     "subject:setTarget(nil)"},
    {"ArmatureBoneDisplayRemoved",
     "local a = ccs.Armature:create() local b = ccs.Bone:create('b') a:addBone(b, '')\n"
     "b:addDisplay(ccs.Skin:create(folder .. '/digits.png'), 0) b:changeDisplayWithIndex(0, true)\n"
     "a:setPosition(60, 60) return a",
     "subject:getBone('b'):removeDisplay(0)"},
    {"LayoutStencilClippingTurnedOff",
     "local l = ccui.Layout:create() l:setContentSize({width = 40, height = 40})\n"
     "l:setClippingType(0) l:setClippingEnabled(true)\n"
     "l:addChild(cc.Sprite:createWithTexture(texture)) return l",
     "subject:setClippingEnabled(false)"},
    {"RenderTextureSpriteReplaced",
     "local rt = cc.RenderTexture:create(32, 32) rt:setSprite(cc.Sprite:createWithTexture(texture))\n"
     "rt:setPosition(50, 50) return rt",
     "subject:setSprite(cc.Sprite:createWithTexture(texture))"},
    {"TileLayerFilledPastItsAtlas",
     "local tmx = [[<?xml version='1.0'?>\n"
     "<map version='1.0' orientation='orthogonal' width='8' height='8' tilewidth='8' tileheight='8'>\n"
     " <tileset firstgid='1' name='cells' tilewidth='8' tileheight='8'>\n"
     "  <image source='digits.png' width='16' height='16'/>\n"
     " </tileset>\n"
     " <layer name='ground' width='8' height='8'><data>]] ..\n"
     "  '<tile gid=\"1\"/>' .. string.rep('<tile gid=\"0\"/>', 63) .. '</data></layer></map>'\n"
     "return cc.TMXTiledMap:createWithXML(tmx, folder)",
     "local layer = subject:getLayer('ground')\n"
     "for x = 0, 7 do for y = 0, 7 do layer:setTileGID(2, {x = x, y = y}) end end"},
};

// GoogleTest finds this through the type's namespace. Without it a failing parameter would be
// printed as the raw bytes of its three pointers, which say nothing to a reader.
void PrintTo(const QueuedCase& entry, std::ostream* out) { *out << entry.id; }

// Adds the parameter to the existing fixture, so unlike the rows of kCases each row here is a test
// of its own, with its own SetUp.
class QueuedHandlers : public ReentrantHandlers, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedHandlers, ADrawHandlerMayChangeANodeQueuedAfterIt) {
    const QueuedCase& entry = GetParam();
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(loadTexture(folder));
    // Drops the trailing separator, since the scripts add their own, as in folder ..
    // '/digits.png'.
    const std::string folderPath = folder.path().substr(0, folder.path().size() - 1);
    ASSERT_EQ(run("folder = '" + folderPath + "'"), "");
    // The handler's node is added before the subject, so it is drawn first, while the subject's
    // command is already queued. The counter is an upvalue of the handler, and the change runs
    // just when it reaches 3, so later frames draw the changed node without touching it again. As
    // done is set after the change, a change that raises leaves it nil.
    ASSERT_EQ(run("local handler = cc.GLNode:create() scene:addChild(handler)\n"
                  "subject = (function() " +
                  std::string(entry.make) +
                  " end)() scene:addChild(subject)\n"
                  "local frames = 0\n"
                  "handler:registerScriptDrawHandler(function()\n"
                  "  frames = frames + 1\n"
                  "  if frames == 3 then " +
                  entry.change +
                  " done = true end\n"
                  "end)\n"
                  "releasePool()"),
              "");
    // The first two frames draw the subject unchanged; in the third the handler makes its change
    // before the subject's turn to draw comes.
    for (int i = 0; i < 3; ++i) frame();
    settle();
    EXPECT_EQ(value("done"), "true");
    // Drops the script's reference, so that replacing the scene can really free the changed node.
    ASSERT_EQ(run("subject = nil"), "");
    Director::getInstance()->replaceScene(Scene::create());
    settle();
}

// Names each test after its row, for example
// Changes/QueuedHandlers.ADrawHandlerMayChangeANodeQueuedAfterIt/ParticlePoolGrows, so a single
// row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Changes, QueuedHandlers, ::testing::ValuesIn(kQueuedCases),
                         [](const ::testing::TestParamInfo<QueuedCase>& info) { return std::string(info.param.id); });

}  // namespace
