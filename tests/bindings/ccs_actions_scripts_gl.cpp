// The UI actions, the GUI and scene readers and the scene components of the
// module "ccs" driven from Lua, on layout, scene, attribute and sound files
// the tests write: the forms of the frames' getAction, what a nil action
// node does, layouts whose actions play by name, the scene reader's attach
// types and its target callback, and the components' defaults.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "../editors/SceneFileFixture.h"
#include "../platform/TempFolder.h"
#include "EngineScriptFixture.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/ActionFrame.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/SceneReader.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace {

using namespace brim;
using namespace brim::brimstudio;

// A mono 16-bit WAV of silence, enough for the audio engine to play.
std::string silentWav(int samples) {
    // Writes the lowest byte first, as WAV fields require on any host. le(22050, 4) takes 0x5622
    // apart into the bytes 22 56 00 00.
    auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xff);
        return out;
    };
    // Two bytes per mono sample: 2205 samples make 4410 bytes, a tenth of a second at 22050
    // samples per second.
    const uint32_t data = uint32_t(samples) * 2;
    // The 36 counts the header bytes after the RIFF size field: 4 for WAVE, 8 + 16 for the format
    // chunk and 8 for the data chunk's head. The 44100 is the byte rate, 22050 times 2, and must
    // agree with the sample rate and the width. The string is built with an explicit length
    // because its content is zero bytes.
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

// The button with action tag 1 slides from x 0 to 100 over frames 0 to 4,
// one second at the action's unit time.
const char* const kLayout = R"({"version": "1.2.0.0",
  "widgetTree": {"classname": "Panel", "options": {}, "children": [
    {"classname": "Button", "options": {"actiontag": 1}, "children": []}]},
  "animation": {"actionlist": [{"name": "slide", "unittime": 0.25, "actionnodelist": [
    {"ActionTag": 1, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0},
                                         {"frameid": 4, "positionx": 100, "positiony": 0}]}]}]}})";

// The files are written anew for each test into a folder of its own, and the search paths point
// there alone, so scripts can name them without a path. Readers and managers are singletons, so
// TearDown has to destroy them to keep one test's state from the next.
class StudioActionScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that whatever it starts already finds the value. The last
        // argument lets it replace one present in the environment.
        setenv("BRIM_PCM_SINK", "clock", 1);
        EngineScripts::SetUp();
        // Kept so that TearDown can put the process-wide search paths back.
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({folder.path()});
        // Every test uses the same file names in a different folder. Without the purge, a name
        // looked up earlier could still lead to the earlier path.
        FileUtils::getInstance()->purgeCachedEntries();
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 4, 8, false));
        ASSERT_TRUE(image.saveToFile(folder.path() + "a.png", false));
        folder.write("animated.json", kLayout);
        folder.write("stats.json", R"({"speed": 2.5, "name": "hero"})");
        folder.write("hit.wav", silentWav(2205));
        using namespace brim::testing;
        // The scene's one object has tag 5 and x 10, given as text, and carries one sprite
        // component. The scene reader tests find it by that tag and check that x.
        Properties placed = tagged(5);
        placed.x = "10";
        folder.write("scene.json", sceneRoot({gameObject(placed, {spriteEntry("a.png")})}));
        // count and folder are globals because every test runs its own chunks and locals would end
        // with this one.
        ASSERT_EQ("", run("function count(...) return select('#', ...) end\n"
                          "folder = '" + folder.path() + "'"));
    }

    // The singletons go first: the action manager knows its actions by file name, and every test
    // would reuse "animated.json"; the scene reader may hold a native callback that refers to a
    // local of a finished test. The search paths are restored and the cached lookups purged before
    // the base fixture finishes.
    void TearDown() override {
        SceneReader::destroyInstance();
        GUIReader::destroyInstance();
        ActionManagerEx::destroyInstance();
        destroyWidgetReaders();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        EngineScripts::TearDown();
    }

    // Moves engine time by hand, without waiting: step(0.25f, 6) passes 1.5 seconds in six
    // updates, so the outcome does not depend on the machine's speed.
    static void step(float seconds, int times) {
        for (int i = 0; i < times; ++i) Director::getInstance()->getScheduler()->update(seconds);
    }

    TempFolder folder;

private:
    std::vector<std::string> _searchPaths;
};

// The result count tells two kinds of "no action" apart: 1 is a returned nil, 0 a call that gave
// nothing. A source frame changes the outcome by its class: a rotation frame given another
// rotation frame yields a RotateBy, while one given a plain ActionFrame falls back to RotateTo.
// Move and tint frames with a source give nothing. The class is the last field of a row, so its
// nil does not disturb unpack.
TEST_F(StudioActionScripts, FrameKindsGiveTheirActionForEachForm) {
    EXPECT_EQ("", run(R"(
        local rotation = ccs.ActionRotationFrame:new()
        rotation:setRotation(90)
        local source = ccs.ActionRotationFrame:new()
        source:setRotation(30)
        local other = ccs.ActionFrame:new()
        -- {frame, arguments, results, class of the action}
        local cases = {
            {"plain", ccs.ActionFrame:new(), {1.0}, 1, nil},
            {"plain from a source", ccs.ActionFrame:new(), {1.0, other}, 1, nil},
            {"move", ccs.ActionMoveFrame:new(), {1.0}, 1, "cc.MoveTo"},
            {"move from a source", ccs.ActionMoveFrame:new(), {1.0, other}, 0, nil},
            {"scale", ccs.ActionScaleFrame:new(), {1.0}, 1, "cc.ScaleTo"},
            {"tint from a source", ccs.ActionTintFrame:new(), {1.0, other}, 0, nil},
            {"fade", ccs.ActionFadeFrame:new(), {0.5}, 1, "cc.FadeTo"},
            {"rotation", rotation, {1.0}, 1, "cc.RotateTo"},
            {"rotation from a rotation", rotation, {1.0, source}, 1, "cc.RotateBy"},
            {"rotation from another kind", rotation, {1.0, other}, 1, "cc.RotateTo"},
            {"a table for the duration", rotation, {{}}, 0, nil},
        }
        for _, case in ipairs(cases) do
            local name, frame, args, results, class = unpack(case)
            local packed = {frame:getAction(unpack(args))}
            assert(count(frame:getAction(unpack(args))) == results, name .. ": results")
            if class then
                assert(tolua.type(packed[1]) == class, name .. ": " .. tostring(tolua.type(packed[1])))
            else
                assert(packed[1] == nil, name .. ": no action")
            end
        end
    )"));
}

// The array mixes a string and a table among its numbers; the binding must keep the numbers in
// order and close the gaps. The second call passes a bare 5, which must leave the list from the
// first call alone. An easing type of -1 must come back unchanged as well.
TEST_F(StudioActionScripts, EasingParametersAreTheNumbersOfAnArray) {
    ASSERT_EQ("", run(R"(
        frame = ccs.ActionMoveFrame:new()
        frame:setEasingParameter({0.1, "x", 0.2, {}, 0.3, 0.4})
        assert(count(frame:setEasingParameter(5)) == 0)
        frame:setEasingType(-1)
        frame:setPosition({x = 3, y = 4})
        local p = frame:getPosition()
        assert(p.x == 3 and p.y == 4 and frame:getEasingType() == -1)
    )"));
    // The script leaves frame global so that the native object behind it can be fetched here and
    // its list read directly.
    auto* frame = static_cast<ActionFrame*>(global("frame"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getEasingParameter(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}))
        << "non-numbers skipped; a number instead of the array changed nothing";
}

// Both methods return nothing whether they get nil or a node, and the total time of 0 shows that
// no node came in. Even so, play and stop still switch the playing state, so an action without
// nodes counts as playing until it is stopped.
TEST_F(StudioActionScripts, ActionObjectTakesOnlyNilAsActionNodeAndIgnoresIt) {
    EXPECT_EQ("", run(R"(
        local action = ccs.ActionObject:new()
        action:setName("idle")
        action:setUnitTime(0.5)
        for _, method in ipairs({"addActionNode", "removeActionNode"}) do
            assert(count(action[method](action, nil)) == 0, method)
            assert(count(action[method](action, cc.Node:create())) == 0, method .. " with a node")
        end
        assert(action:getName() == "idle" and action:getUnitTime() == 0.5 and action:getTotalTime() == 0)
        assert(not action:isPlaying())
        action:play()
        assert(action:isPlaying())
        action:stop()
        assert(not action:isPlaying())
    )"));
}

// Loading the layout also registers its actions under the file's name, which is why the manager is
// asked with "animated.json" and "slide" together. An unknown action name gives nil instead of an
// error. The globals root and ended carry over to the second script, which runs after time has
// passed.
TEST_F(StudioActionScripts, LayoutRootComesBackAsLayoutAndItsActionPlaysByName) {
    ASSERT_EQ("", run(R"(
        local reader = ccs.GUIReader:getInstance()
        root = reader:widgetFromJsonFile("animated.json")
        assert(tolua.type(root) == "ccui.Layout", tostring(tolua.type(root)))
        assert(tolua.type(root:getChildren()[1]) == "ccui.Button")
        assert(reader:widgetFromJsonFile("missing.json") == nil)
        assert(reader:getVersionInteger("1.2.0.0") == 1200)
        cc.Director:getInstance():getRunningScene():addChild(root)

        local manager = ccs.ActionManagerEx:getInstance()
        assert(tolua.type(manager:getActionByName("animated.json", "slide")) == "ccs.ActionObject")
        assert(manager:playActionByName("animated.json", "none") == nil)
        ended = 0
        action = manager:playActionByName("animated.json", "slide", cc.CallFunc:create(function() ended = ended + 1 end))
        assert(tolua.type(action) == "ccs.ActionObject" and action:isPlaying())
    )"));
    // The slide lasts 4 frames of 0.25 seconds, one second in all. Six steps make 1.5 seconds,
    // enough for the button to reach its end and for the callback to follow it.
    step(0.25f, 6);
    // x must stand at exactly the last frame's 100 and the callback must have run once, not once
    // per step after the end. The root leaves the scene here so that it does not stay behind in
    // it.
    EXPECT_EQ("", run(R"(
        assert(root:getChildren()[1]:getPositionX() == 100, root:getChildren()[1]:getPositionX())
        assert(ended == 1, "the callback ran at the end: " .. ended)
        root:removeFromParent()
    )"));
}

// shape() puts an object's class, x, child count and first child's class into one string. With
// attach type 0 the object is a node holding the sprite, "cc.Node 10 1 cc.Sprite"; with 1 the
// sprite is the object itself, "cc.Sprite 10 0". The reader still reports 0 after reading with 1,
// so the argument holds for that call alone. getNodeByTag answers from the scene read last, the
// one with type 1.
TEST_F(StudioActionScripts, SceneFileWithOneArgumentIsReadWithAttachTypeZero) {
    EXPECT_EQ("", run(R"(
        local reader = ccs.SceneReader:getInstance()
        assert(tolua.type(reader) == "ccs.SceneReader" and rawequal(reader, ccs.SceneReader:getInstance()))
        assert(ccs.SceneReader:sceneReaderVersion() == "1.0.0.0")
        local function shape(root)
            local object = root:getChildByTag(5)
            local children = object:getChildren()
            return tolua.type(object) .. " " .. object:getPositionX() .. " " .. #children ..
                   (children[1] and " " .. tolua.type(children[1]) or "")
        end
        local default = shape(reader:createNodeWithSceneFile("scene.json"))
        assert(default == shape(reader:createNodeWithSceneFile("scene.json", 0)), default)
        assert(default == "cc.Node 10 1 cc.Sprite", default)
        assert(shape(reader:createNodeWithSceneFile("scene.json", 1)) == "cc.Sprite 10 0")
        assert(reader:getAttachComponentType() == 0)
        assert(tolua.type(reader:getNodeByTag(5)) == "cc.Sprite", "the last scene's object")
        assert(reader:createNodeWithSceneFile("missing.json") == nil)
    )"));
}

// A script cannot give the native target callback: whatever it passes, the
// callback native code set stays.
TEST_F(StudioActionScripts, SetTargetLeavesTheNativeCallbackInPlace) {
    // The callback counts into this local by reference, so it must not be called once the test has
    // returned; TearDown destroys the reader that received it.
    int calls = 0;
    SceneReader::getInstance()->setTarget([&calls](Ref*, void*) { ++calls; });
    // The argument lists cover a function, nothing, a lone nil and two numbers. A table holding
    // just nil has length 0, so that form also arrives as a call without arguments. Reading the
    // scene afterwards shows whether the native callback is still set.
    EXPECT_EQ("", run(R"(
        local reader = ccs.SceneReader:getInstance()
        for _, args in ipairs({{function() end}, {}, {nil}, {1, 2}}) do
            assert(count(reader:setTarget(unpack(args))) == 0)
        end
        assert(reader:createNodeWithSceneFile("scene.json") ~= nil)
    )"));
    EXPECT_EQ(calls, 1) << "the scene's one component entry reached the native callback";
}

// The old userdata outlives the native reader. A call through it must give no results instead of
// reaching the destroyed object, and getInstance must then make a reader that works.
TEST_F(StudioActionScripts, DestroyedSceneReaderAnswersNothingThroughItsOldUserdata) {
    EXPECT_EQ("", run(R"(
        local old = ccs.SceneReader:getInstance()
        ccs.SceneReader:destroyInstance()
        assert(count(old:getAttachComponentType()) == 0)
        assert(ccs.SceneReader:getInstance():getAttachComponentType() == 0)
    )"));
}

// Without a default a missing key gives the type's zero value: 0, false or an empty string. The
// defaults passed differ from these, so a getter that dropped its default would be noticed. A
// stored value goes before the default: hp stays 3 although 7 is offered. parse reports a missing
// file with false, not with an error.
TEST_F(StudioActionScripts, AttributeGettersFallBackToTheirDefaults) {
    EXPECT_EQ("", run(R"(
        local attributes = ccs.ComAttribute:create()
        assert(tolua.type(ccs.ComAttribute:createInstance()) == "ccs.ComAttribute")
        -- {getter, default given, what a missing key gives without it}
        local cases = {{"getInt", 7, 0}, {"getFloat", 1.5, 0}, {"getBool", true, false}, {"getString", "x", ""}}
        for _, case in ipairs(cases) do
            local getter, default, missing = unpack(case)
            assert(attributes[getter](attributes, "missing") == missing, getter)
            assert(attributes[getter](attributes, "missing", default) == default, getter .. " with a default")
        end
        attributes:setInt("hp", 3)
        assert(attributes:getInt("hp", 7) == 3, "a value set wins over the default")
        assert(attributes:parse("stats.json") == true)
        assert(attributes:getFloat("speed") == 2.5 and attributes:getString("name", "x") == "hero")
        assert(attributes:parse("missing.json") == false)
    )"));
}

// "end" is a reserved word in Lua, so audio.end would not even parse; the method has to be reached
// by its string key. Without arguments playEffect takes the file given to setFile, and its numeric
// id is what stopEffect needs. The file is named by its full path, so the search paths play no
// part.
TEST_F(StudioActionScripts, AudioComponentPlaysItsOwnFileAndEndsByStringIndex) {
    EXPECT_EQ("", run(R"(
        local audio = ccs.ComAudio:createInstance()
        assert(tolua.type(audio) == "ccs.ComAudio" and type(audio.playEffect) == "function")
        audio:setFile(folder .. "hit.wav")
        audio:setLoop(false)
        assert(audio:getFile() == folder .. "hit.wav" and audio:isLoop() == false)
        local id = audio:playEffect()
        assert(type(id) == "number", "the sound id of the component's own file")
        assert(type(audio:playEffect(folder .. "hit.wav", false)) == "number")
        audio:stopEffect(id)
        assert(count(audio["end"](audio)) == 0)
    )"));
}

// create() works with no arguments as well, leaving the component without a node, and setNode(nil)
// must clear a node that was there instead of being refused.
TEST_F(StudioActionScripts, ControllerAndRenderComponentsAreMadeUnderTheirClasses) {
    EXPECT_EQ("", run(R"(
        assert(tolua.type(ccs.ComController:new()) == "ccs.ComController")
        assert(tolua.type(ccs.ComController:createInstance()) == "ccs.ComController")
        local node = cc.Sprite:create("a.png")
        local render = ccs.ComRender:create(node, "look")
        assert(tolua.type(render) == "ccs.ComRender" and render:getNode() == node and render:getName() == "look")
        assert(ccs.ComRender:create():getNode() == nil)
        render:setNode(nil)
        assert(render:getNode() == nil)
    )"));
}

}  // namespace
