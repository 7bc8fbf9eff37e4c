// The module "sp" from Lua under the installed LuaEngine: the classes and
// their functions as the build lists them, skeleton animations made by
// scripts, their event tables, handlers and setters, on skeleton, atlas and
// page files the test writes.

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "../sprites/sprite_test_context.h"
#include "../support/LogCapture.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/ScriptHandlerMgr.h"

namespace {

using brim::testing::rgba;
using brim::testing::Rgba;

// The names each class of "sp" offers scripts, generated and hand-written.
const std::map<std::string, std::pair<std::string, std::set<std::string>>> kSpineClasses = {
    {"sp.Skeleton",
     {"cc.Node",
      {"setToSetupPose", "setBlendFunc", "onDraw", "setSlotsToSetupPose", "getBlendFunc", "setSkin",
       "setBonesToSetupPose"}}},
    {"sp.SkeletonAnimation",
     {"sp.Skeleton",
      {"setMix", "clearTracks", "clearTrack", "create", "registerSpineEventHandler", "unregisterSpineEventHandler",
       "setBlendFunc", "setTimeScale", "setDebugSlots", "setDebugBones", "setPremultipliedAlpha", "addAnimation",
       "setAnimation"}}},
};

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, not an error.
std::string fileText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SpineModuleListing, ClassesBasesAndFunctionsAreThoseScriptsExpect) {
    std::map<std::string, std::pair<std::string, std::set<std::string>>> listed;
    std::istringstream lines(fileText(BRIM_BINDINGS_METHODS));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string lua, base, method;
        // Each line holds a class, its base and one function, separated by white space.
        fields >> lua >> base >> method;
        // With start position 0, rfind matches only at the beginning, so this keeps the names that
        // start with "sp." without searching the rest of the line.
        if (lua.rfind("sp.", 0) != 0) continue;
        // The base is repeated on each line of a class, and the last one read counts. The set
        // below folds repeated functions into one.
        listed[lua].first = base;
        listed[lua].second.insert(method);
    }
    // Whole maps are compared, so an extra function fails the test just as a missing one does.
    EXPECT_EQ(listed, kSpineClasses);
    EXPECT_EQ(fileText(BRIM_BINDINGS_MANIFEST).find("sp."), std::string::npos);
}

// A 32 x 16 page of a red and a green region, and a skeleton of two slots
// with a "turn" animation that fires a "step" event half way and a "rest"
// animation, written where FileUtils finds them.
class SpineScripts : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        // FileUtils is shared by the whole process, so TearDown has to put these paths back.
        _searchPaths = brim::FileUtils::getInstance()->getSearchPaths();
        brim::FileUtils::getInstance()->setSearchPaths({folder.path()});
        // Drops cached lookups, so that file names are resolved against the new search path.
        brim::FileUtils::getInstance()->purgeCachedEntries();
        Rgba pixels = solid(32, 16, rgba({255, 0, 0, 255}));
        paint(pixels, 32, 16, 0, 16, 16, rgba({0, 255, 0, 255}));
        savePng(folder.path() + "page.png", 32, 16, pixels);
        // The regions must match the picture: red covers x 0 to 15 and green x 16 to 31.
        folder.write("hero.atlas", "\npage.png\nsize: 32,16\nred\n  xy: 0, 0\n  size: 16, 16\n"
                                   "green\n  xy: 16, 0\n  size: 16, 16\n");
        // With width 16, body spans x -8 to 8. hand is centred at x 16 and spans 8 to 24, as its
        // bone starts at the root. Together they are 32 wide, the value the scale test expects.
        folder.write("hero.json", R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 40}],
            "slots": [{"name": "body", "bone": "root", "attachment": "red"},
                      {"name": "hand", "bone": "arm", "attachment": "green"}],
            "skins": {"default": {"body": {"red": {"width": 16, "height": 16}},
                                  "hand": {"green": {"x": 16, "width": 16, "height": 16}}}},
            "events": {"step": {"int": 7, "float": 0.5}, "say": {"string": "hello"}},
            "animations": {
                "turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
                         "events": [{"time": 0.5, "name": "step"}, {"time": 0.75, "name": "say"}]},
                "rest": {}}})");
        engine = brim::LuaEngine::getInstance();
        brim::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    }

    void TearDown() override {
        // Has to run before the engine is removed, because run uses that engine's Lua state. The
        // guard covers tests that make no anim or have already released it.
        run("if anim then anim:release() end; anim = nil; events = nil; collectgarbage()");
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
        brim::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        brim::FileUtils::getInstance()->purgeCachedEntries();
        SpriteTestContext::TearDown();
    }

    lua_State* state() const { return engine->getLuaStack()->getLuaState(); }

    /** Runs the chunk; the error text, "" on success. */
    std::string run(const std::string& code) {
        lua_State* L = state();
        // lua_pcall runs only if the chunk compiled. Either failure leaves its error value on top
        // of the stack.
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") || lua_pcall(L, 0, 0, 0)) {
            // lua_tostring gives null for an error value that is neither a string nor a number,
            // and a std::string must not be built from null.
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
            lua_settop(L, 0);
            return error;
        }
        return "";
    }

    /** The chunk's one result as a string ("return ..."). */
    std::string value(const std::string& expression) {
        lua_State* L = state();
        // tostring raises an error when it is given no value at all. Calls that return nothing are
        // therefore wrapped in select('#', ...), which counts the results and gives "0".
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") || lua_pcall(L, 0, 1, 0)) {
            std::string error = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
            lua_settop(L, 0);
            return error;
        }
        // Copied before the stack is emptied, since Lua may free the characters once the value is
        // gone.
        std::string result = lua_tostring(L, -1);
        lua_settop(L, 0);
        return result;
    }

    /** Makes anim, with a handler that records each event table as a line in events. */
    void createRecordedAnimation() {
        // retain keeps anim alive when the pool is cleared; TearDown releases it. The handler
        // looks up the global events on each call, so a test can assign a new table to start
        // recording afresh.
        ASSERT_EQ(run(R"(
            anim = sp.SkeletonAnimation:create("hero.json", "hero.atlas")
            anim:retain()
            events = {}
            anim:registerSpineEventHandler(function(event)
                local line = event.type .. " " .. event.trackIndex .. " " .. event.animation .. " " .. event.loopCount
                if event.eventData then
                    local data = event.eventData
                    line = line .. " " .. data.name .. " " .. data.intValue .. " " .. data.floatValue .. " [" ..
                           data.stringValue .. "]"
                end
                events[#events + 1] = line
            end))"),
                  "");
    }

    // Set in SetUp; state(), and through it run and value, cannot be used earlier.
    brim::LuaEngine* engine = nullptr;
    std::vector<std::string> _searchPaths;
};

TEST_F(SpineScripts, CreateReadsAtScaleOneOrTheGivenScaleAndRefusesOtherArguments) {
    // The two regions span x -8 to 24 in the setup pose, so the width is 32, and scale 2 doubles
    // it to 64.
    EXPECT_EQ(value("sp.SkeletonAnimation:create('hero.json', 'hero.atlas'):getBoundingBox().width"), "32");
    EXPECT_EQ(value("sp.SkeletonAnimation:create('hero.json', 'hero.atlas', 2):getBoundingBox().width"), "64");
    EXPECT_EQ(value("tolua.type(sp.SkeletonAnimation:create('hero.json', 'hero.atlas'))"), "sp.SkeletonAnimation");
    // Each wrong call gives no result at all; a file that does not load gives nil.
    EXPECT_EQ(value("select('#', sp.SkeletonAnimation:create('hero.json'))"), "0");
    EXPECT_EQ(value("select('#', sp.SkeletonAnimation:create({}, 'hero.atlas'))"), "0");
    EXPECT_EQ(value("select('#', sp.SkeletonAnimation:create('hero.json', 'hero.atlas', 'big'))"), "0");
    brim::testing::LogCapture log;
    EXPECT_EQ(value("sp.SkeletonAnimation:create('missing.json', 'hero.atlas')"), "nil");
    EXPECT_FALSE(log.take().empty());
}

TEST_F(SpineScripts, HandlerGetsOneTableForEachAnimationEvent) {
    createRecordedAnimation();
    // turn lasts 1 second. The first update reaches 0.6 and passes step at 0.5; the second reaches
    // 1.2 and passes say at 0.75 and then the end.
    ASSERT_EQ(run("anim:setAnimation(0, 'turn', false); anim:update(0.6); anim:update(0.6)"), "");
    ASSERT_EQ(run("anim:clearTrack()"), "");
    // Fields that an event leaves out read as 0 or an empty string. The end line has two spaces
    // because its animation name is empty.
    EXPECT_EQ(value("table.concat(events, '\\n')"), "start 0 turn 0\n"
                                                    "event 0 turn 0 step 7 0.5 []\n"
                                                    "event 0 turn 0 say 0 0 [hello]\n"
                                                    "complete 0 turn 1\n"
                                                    "end 0  0");
}

TEST_F(SpineScripts, UnknownAnimationIsLoggedAndKeepsTheCurrentOne) {
    createRecordedAnimation();
    // Emptying events drops the start line, so the first entry below can only come from the later
    // update.
    ASSERT_EQ(run("anim:setAnimation(0, 'turn', true); events = {}"), "");
    brim::testing::LogCapture log;
    EXPECT_EQ(value("select('#', anim:setAnimation(0, 'fly', true))"), "0");
    const std::vector<std::string> lines = log.take();
    // Stops the test here unless there is exactly one line, as lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Spine: Animation not found: fly"), std::string::npos);
    // Passing 0.5 still fires step, which shows that turn went on playing after the failed call.
    ASSERT_EQ(run("anim:update(0.6)"), "");
    EXPECT_EQ(value("events[1]"), "event 0 turn 0 step 7 0.5 []");
    EXPECT_EQ(value("select('#', anim:addAnimation(0, 'rest', true))"), "0");
    EXPECT_EQ(value("select('#', anim:addAnimation(0, 'rest', true, 0.5))"), "0");
}

TEST_F(SpineScripts, HandlerRegistrationChecksItsArgumentsAndKeepsTheLastHandler) {
    createRecordedAnimation();
    const std::string error = run("anim:registerSpineEventHandler(5)");
    // Only the end of the message is compared, since Lua code may put its position in front. The
    // object itself is argument #1, so the 5 counts as #2.
    const std::string expected =
        "error in function 'registerSpineEventHandler'.\n     argument #2 is 'number'; '[not function]' expected.\n";
    // The sizes are unsigned: for a shorter error the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(error.size(), expected.size());
    EXPECT_EQ(error.substr(error.size() - expected.size()), expected);
    EXPECT_NE(run("anim:setTimeScale('fast')").find("error in function 'setTimeScale'."), std::string::npos);
    EXPECT_NE(run("anim:setDebugBones(1)").find("error in function 'setDebugBones'."), std::string::npos);
    // The new handler replaces the recording one. Starting rest then raises second to 1 while
    // events stays empty.
    ASSERT_EQ(run("second = 0; anim:registerSpineEventHandler(function() second = second + 1 end)"), "");
    ASSERT_EQ(run("anim:setAnimation(0, 'rest', false)"), "");
    EXPECT_EQ(value("#events"), "0");
    EXPECT_EQ(value("second"), "1");
    // With no handler registered, starting turn leaves second at 1.
    ASSERT_EQ(run("anim:unregisterSpineEventHandler(); anim:setAnimation(0, 'turn', false)"), "");
    EXPECT_EQ(value("second"), "1");
}

TEST_F(SpineScripts, BlendFunctionTakesExactlyTwoNumbers) {
    createRecordedAnimation();
    ASSERT_EQ(run("anim:setBlendFunc(1, 771)"), "");
    const std::string blend = "anim:getBlendFunc().src .. ',' .. anim:getBlendFunc().dst";
    EXPECT_EQ(value(blend), "1,771");
    // None of these calls raises an error; they just have no effect. Most try 770 as the source,
    // which differs from the 1 set above, so even a half-applied call would show.
    for (const char* call : {"anim:setBlendFunc(770)", "anim:setBlendFunc(770, 1, 0)", "anim:setBlendFunc('a', 'b')",
                             "anim:setBlendFunc({src = 770, dst = 1})"}) {
        SCOPED_TRACE(call);
        ASSERT_EQ(run(call), "");
        EXPECT_EQ(value(blend), "1,771");
    }
}

// "Remove the enemy when its animation completes": the handler frees the
// node while the node still delivers its notices.
TEST_F(SpineScripts, HandlerMayFreeItsOwnAnimation) {
    // Removal by tag and removal of all children are both tried from inside the handler.
    const char* const frees[] = {"holder:removeChildByTag(77)", "holder:removeAllChildren()"};
    for (const char* removal : frees) {
        SCOPED_TRACE(removal);
        ASSERT_EQ(run(std::string(R"(
            holder = cc.Node:create()
            holder:retain()
            local a = sp.SkeletonAnimation:create("hero.json", "hero.atlas")
            a:setTag(77)
            holder:addChild(a)
            seen = {}
            a:registerSpineEventHandler(function(event)
                seen[#seen + 1] = event.type
                if event.type == "complete" then )") + removal + R"( end
            end)
            a:setAnimation(0, "turn", false)
            a = nil
            collectgarbage())"),
                  "");
        // The script has dropped its local, and this drops the pool's reference, so holder keeps
        // the only one. Removing the child in the handler then really frees it in the middle of
        // update.
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        // A single step of 1.2 passes both events and the end of turn, so complete arrives while
        // update is still running.
        ASSERT_EQ(run("holder:getChildByTag(77):update(1.2)"), "");
        EXPECT_EQ(value("holder:getChildByTag(77)"), "nil");
        // The start comes from setAnimation, and nothing is delivered after complete, the notice
        // in which the node was removed.
        EXPECT_EQ(value("table.concat(seen, ' ')"), "start event event complete");
        ASSERT_EQ(run("collectgarbage(); holder:release(); holder = nil"), "");
    }
}

TEST_F(SpineScripts, DestroyedAnimationLeavesNoHandlerBehind) {
    createRecordedAnimation();
    // The comma expression pushes the global first and then yields -1, the index of the value just
    // pushed.
    auto* node = static_cast<brim::Ref*>(tolua_tousertype(state(), (lua_getglobal(state(), "anim"), -1), nullptr));
    lua_settop(state(), 0);
    constexpr auto kSpine = brim::ScriptHandlerMgr::HandlerType::EVENT_SPINE;
    // A handler must exist at this point, or finding 0 at the end would prove nothing.
    ASSERT_NE(brim::ScriptHandlerMgr::getInstance()->getObjectHandler(node, kSpine), 0);
    ASSERT_EQ(run("anim:release(); anim = nil"), "");
    // release gave back the script's reference; clearing the pool gives back the one from create,
    // and the node dies.
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    // The node is gone, so its address serves only as a lookup key and must not be dereferenced.
    EXPECT_EQ(brim::ScriptHandlerMgr::getInstance()->getObjectHandler(node, kSpine), 0);
}

}  // namespace
