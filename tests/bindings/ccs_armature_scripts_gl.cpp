// Armatures from Lua: a script loads an export the test writes, builds the
// armature, plays its movements and gets its events in its own functions.
// The rows where the bindings do more than convert: defaults, array and map
// tables, the display trial, the callbacks and the asynchronous load.

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "EngineScriptFixture.h"
#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/Bone.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "editors/brimstudio/DisplayManager.h"
#include "foundation/Value.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/manual/LuaArmatureWrapper.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace {

using brim::brimstudio::Armature;
using brim::brimstudio::ArmatureDataManager;
using brim::brimstudio::Bone;

// One update of this length moves a movement by one of its frames at normal speed, so step counts
// in the tests can be read as frames of the export: "m" takes 4 to lead in and 10 to play, 14 in
// all.
constexpr float kStep = 1.0f / 60.0f;
// The handler manager keys a Lua function by an object's address and this kind together. The
// wrapper test near the end binds and looks up under it.
constexpr auto kArmatureKind = brim::ScriptHandlerMgr::HandlerType::ARMATURE_EVENT;

// "hero": bone "body" (showing a.png, whose texture has a contour) with the
// child "arm" (showing b.png). Movement "m" leads in over 4 frames, lasts 10
// and loops; its body track raises "hit" at frame 5. "n" is a second movement.
constexpr const char* kExport = R"({
  "content_scale": 1,
  "armature_data": [{"name": "hero", "version": 1.1, "bone_data": [
    {"name": "body", "parent": "", "display_data": [
      {"name": "a.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0}]}]},
    {"name": "arm", "parent": "body", "x": 3, "y": 2, "display_data": [
      {"name": "b.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0}]}]}]}],
  "animation_data": [{"name": "hero", "mov_data": [
    {"name": "m", "dr": 11, "to": 4, "drTW": 10, "lp": true, "mov_bone_data": [
      {"name": "body", "dl": 0, "frame_data": [
        {"fi": 0, "dI": 0, "x": 8, "y": 0}, {"fi": 5, "dI": 0, "x": 13, "y": 0, "evt": "hit"},
        {"fi": 10, "dI": 0, "x": 18, "y": 0}]}]},
    {"name": "n", "dr": 3, "to": 0, "lp": false, "mov_bone_data": [
      {"name": "body", "dl": 0, "frame_data": [{"fi": 0, "dI": 0, "x": 1}, {"fi": 2, "dI": 0, "x": 2}]}]}]}],
  "texture_data": [
    {"name": "a", "width": 16, "height": 16, "pX": 0.5, "pY": 0.5, "contour_data": [{"vertex": [
      {"x": -4, "y": -4}, {"x": 4, "y": -4}, {"x": 4, "y": 4}, {"x": -4, "y": 4}]}]},
    {"name": "b", "width": 16, "height": 16, "pX": 0.5, "pY": 0.5}],
  "config_file_path": ["sheet.plist"]
})";

// SetUp leaves the Lua globals manager, arm, body and animation, all from the "hero" export, for
// the scripts. The native side reaches the same armature through armature(), so a test can act in
// Lua, step natively and check on either side.
class ArmatureScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        // A 32 x 16 sheet holds two frames of 16 x 16 side by side, all bytes 255.
        std::vector<uint8_t> pixels(32 * 16 * 4, 255);
        brim::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 32, 16, 8, false));
        ASSERT_TRUE(image.saveToFile(folder.path() + "sheet.png", false));
        brim::ValueMap frames;
        const char* names[] = {"a.png", "b.png"};
        // The frames start at x 0 and x 16. Their names carry the .png ending because the export's
        // display data and the scripts ask for them that way.
        for (int index = 0; index < 2; ++index) {
            frames[names[index]] = brim::Value(brim::ValueMap{
                {"x", brim::Value(index * 16)}, {"y", brim::Value(0)}, {"width", brim::Value(16)},
                {"height", brim::Value(16)}, {"originalWidth", brim::Value(16)}, {"originalHeight", brim::Value(16)}});
        }
        ASSERT_TRUE(brim::FileUtils::getInstance()->writeToFile(
            brim::ValueMap{{"frames", brim::Value(frames)}}, folder.path() + "sheet.plist"));
        // The same export goes out under two names: hero.json is loaded right below, while
        // later.json stays unread so that the asynchronous test has a file that is not loaded yet.
        folder.write("hero.json", kExport);
        folder.write("later.json", kExport);
        searchPaths = brim::FileUtils::getInstance()->getSearchPaths();
        brim::FileUtils::getInstance()->setSearchPaths({folder.path()});
        // The files must be written, the paths set and the old lookups purged before the script
        // below asks for "hero.json" by its bare name.
        brim::FileUtils::getInstance()->purgeCachedEntries();
        // create() gives an armature nobody owns yet. retain() keeps it alive outside a scene for
        // the whole test, and TearDown makes the matching release. A test that adds arm to a scene
        // must not release it itself.
        ASSERT_EQ("", run(R"(
            function count(...) return select('#', ...) end
            manager = ccs.ArmatureDataManager:getInstance()
            manager:addArmatureFileInfo("hero.json")
            arm = ccs.Armature:create("hero")
            arm:retain()
            body = arm:getBone("body")
            animation = arm:getAnimation()
        )"));
        ASSERT_NE(nullptr, armature());
    }

    // The script's reference goes first, and the collection clears the userdata, so that the
    // armature is let go before the records, frames and textures it was made from. The saved
    // search paths are restored last, before the base fixture's own teardown.
    void TearDown() override {
        ASSERT_EQ("", run("arm:release() arm, body, animation = nil, nil, nil collectgarbage()"));
        ArmatureDataManager::destroyInstance();
        brim::SpriteFrameCache::getInstance()->removeSpriteFrames();
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        brim::FileUtils::getInstance()->setSearchPaths(searchPaths);
        brim::FileUtils::getInstance()->purgeCachedEntries();
        EngineScripts::TearDown();
    }

    // Looks the global up afresh on each call. The cast gives null when "arm" holds something that
    // is not an armature, which SetUp checks once for all tests.
    Armature* armature() { return dynamic_cast<Armature*>(global("arm")); }

    // Updates the armature directly, without a scene or the scheduler, so nothing else moves and
    // the number of updates is exact.
    void step(Armature* target, int frames) {
        for (int i = 0; i < frames; ++i) target->update(kStep);
    }

    // Reads the x of the tweened pose, the value the movement's keyframes drive: 8, 13 and 18 over
    // movement "m". It is not the node's own position.
    static float bodyX(Armature* target) { return target->getBone("body")->getTweenData()->_x; }

    TempFolder folder;
    std::vector<std::string> searchPaths;
};

// The loop gathers every Node and Ref method the armature lacks before it asserts, so one failure
// lists them all. Names starting with "." or "__" are entries of the class tables, not methods,
// and are skipped. Tweens and animations are the opposite case: they must offer no retain, release
// or reference count to scripts, whether taken from a bone or made with new().
TEST_F(ArmatureScripts, ArmatureAnswersToEveryNodeMethodWhileThePlayersAnswerOnlyToTheirOwn) {
    EXPECT_EQ("", run(R"(
        assert(tolua.type(arm) == "ccs.Armature" and tolua.type(body) == "ccs.Bone")
        local missing = {}
        for _, base in ipairs({cc.Node, cc.Ref}) do
            for name, value in pairs(base) do
                if type(value) == "function" and type(name) == "string" and name:sub(1, 1) ~= "." and
                        name:sub(1, 2) ~= "__" and type(arm[name]) ~= "function" then
                    missing[#missing + 1] = name
                end
            end
        end
        assert(#missing == 0, "armature lacks " .. table.concat(missing, " "))

        local tween = body:getTween()
        assert(tolua.type(tween) == "ccs.Tween" and tolua.type(animation) == "ccs.ArmatureAnimation")
        for _, player in ipairs({tween, animation, ccs.Tween:new()}) do
            assert(player.retain == nil and player.release == nil and player.getReferenceCount == nil)
        end
        assert(type(tween.gotoAndPlay) == "function" and type(animation.play) == "function")
    )"));
}

TEST_F(ArmatureScripts, PlayWithOneArgumentTakesTheMovementsLeadInAndLoopAndFourArgumentsDoNothing) {
    // The same movement started natively with the engine's defaults, and
    // without a lead-in, which a binding passing 0 would give.
    Armature* reference = Armature::create("hero");
    // Neither native armature is retained. The test steps them directly and runs no whole frame,
    // so the pool is not emptied between their creation and the last comparison.
    Armature* direct = Armature::create("hero");
    ASSERT_TRUE(reference && direct);
    reference->getAnimation()->play("m");
    direct->getAnimation()->play("m", 0);
    ASSERT_EQ("", run(R"(assert(count(animation:play("m")) == 0))"));
    Armature* scripted = armature();
    EXPECT_EQ(reference->getAnimation()->getLoopType(), scripted->getAnimation()->getLoopType());
    // Through the lead-in (4 frames from rest towards 8) and past the loop's wrap.
    std::vector<float> seen, expected, withoutLeadIn;
    // The lead-in and one pass take 14 frames, so 30 go through the wrap and into the second pass.
    // All three armatures take the same steps, which lets the poses be compared frame by frame.
    for (int frame = 0; frame < 30; ++frame) {
        for (Armature* target : {reference, scripted, direct}) step(target, 1);
        expected.push_back(bodyX(reference));
        seen.push_back(bodyX(scripted));
        withoutLeadIn.push_back(bodyX(direct));
    }
    // Exact equality of floats is right here: both armatures go through the same arithmetic with
    // the same steps. The next check keeps this one meaningful, as it shows that a missing lead-in
    // would change the values.
    EXPECT_EQ(expected, seen);
    EXPECT_NE(expected, withoutLeadIn) << "the lead-in shows in the pose";
    EXPECT_TRUE(scripted->getAnimation()->isPlaying()) << "the movement's loop flag was taken";

    // Four arguments, none, or a table in place of the name must leave "m" as the current
    // movement. The three-argument call then switches to "n", which shows that the animation was
    // still able to change.
    EXPECT_EQ("", run(R"(
        assert(count(animation:play("n", 0, 0, 0)) == 0)
        assert(animation:getCurrentMovementID() == "m", animation:getCurrentMovementID())
        assert(count(animation:play()) == 0 and count(animation:play({})) == 0)
        assert(animation:getCurrentMovementID() == "m")
        animation:play("n", 0, 0)
        assert(animation:getCurrentMovementID() == "n" and animation:getMovementCount() == 2)
    )"));
}

// Entries of the wrong type are passed over, and the rest of the list still plays. The string '1'
// is not taken as an index, although Lua could convert it, so that list is left empty. With no
// further arguments the list loops; a false as the third argument lets it end after one pass.
TEST_F(ArmatureScripts, PlayWithIndexesLoopsTheListAndSkipsWhatIsNoNumber) {
    struct Case {
        const char* call;
        const char* movement;
        bool playingAfterTwoCycles;
    };
    const Case cases[] = {
        {"animation:playWithIndexes({0})", "m", true},
        {"animation:playWithIndexes({{}, 0, 7.9})", "m", true},
        {"animation:playWithIndexes({'1'})", "", false},
        {"animation:playWithIndexes({0}, -1, false)", "m", false},
        {"animation:playWithNames({'m'})", "m", true},
        {"animation:playWithNames({true, 'm'}, 0, false)", "m", false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.call);
        // stop() makes every row start from a halted animation instead of the movement the row
        // before it left running.
        ASSERT_EQ("", run("animation:stop() " + std::string(entry.call)));
        EXPECT_EQ(entry.movement, armature()->getAnimation()->getCurrentMovementID());
        // 40 steps are more than two passes of "m", lead-in included, so a list that does not loop
        // has certainly ended and one that loops is still going.
        step(armature(), 40);
        EXPECT_EQ(entry.playingAfterTwoCycles, armature()->getAnimation()->isPlaying());
    }
    // A value that is not a table starts nothing.
    ASSERT_EQ("", run("animation:stop() animation:play('n', 0, 0)"));
    // "n" has 3 frames and does not loop, so after 10 steps nothing plays. If either call below
    // took its bare number or string as a list, the animation would be playing again.
    step(armature(), 10);
    EXPECT_EQ("", run(R"(
        assert(count(animation:playWithIndexes(0)) == 0 and count(animation:playWithNames("m")) == 0)
    )"));
    EXPECT_FALSE(armature()->getAnimation()->isPlaying());
}

TEST_F(ArmatureScripts, BoneMapAndDataMapsAreKeyedByTheirNames) {
    // The data records' class is registered by the data group's table: as it does.
    brim::registerLuaTypeName<brim::brimstudio::ArmatureData>("ArmatureData", "ccs.ArmatureData");
    // pairs() has no fixed order, so the names are sorted before they are compared. next(datas,
    // "hero") being nil, in a table that has "hero", shows there is no key after it; cycles of
    // other exports are not loaded here. Equality with body and datas.hero means that one native
    // object keeps one identity in Lua, whichever call returns it.
    EXPECT_EQ("", run(R"(
        local bones, names = arm:getBoneDic(), {}
        for name, bone in pairs(bones) do
            assert(tolua.type(bone) == "ccs.Bone" and bone:getName() == name)
            names[#names + 1] = name
        end
        table.sort(names)
        assert(table.concat(names, ",") == "arm,body", table.concat(names, ","))
        assert(bones.body == body and bones.arm:getParentBone() == body)

        local datas = manager:getArmatureDatas()
        assert(tolua.type(datas.hero) == "ccs.ArmatureData" and next(datas, "hero") == nil)
        assert(manager:getArmatureData("hero") == datas.hero)
        assert(manager:getArmatureData("nobody") == nil and count(manager:getArmatureData()) == 0)
        assert(tolua.type(manager:getAnimationData("hero")) == "ccs.AnimationData")
    )"));
}

TEST_F(ArmatureScripts, DataAdditionsWithoutAConfigPathTakeTheEmptyOne) {
    // The record is made natively and handed over under its Lua class name, so the script can pass
    // a real object to addArmatureData without loading a file.
    auto* data = new brim::brimstudio::ArmatureData();
    data->autorelease();
    brim::pushObjectToLua(state(), "ccs.ArmatureData", data);
    lua_setglobal(state(), "extra");
    EXPECT_EQ("", run(R"(
        assert(count(manager:addArmatureData("plain", extra)) == 0)
        manager:addArmatureData("filed", extra, 7)
        assert(manager:getArmatureData("plain") == extra and manager:getArmatureData("filed") == extra)
    )"));
    // The manager files each added name under a config path. Left out, the path becomes the empty
    // string; the number 7 becomes "7", as Lua numbers convert to strings. The two records must
    // not mix: "plain" stands in the first alone, "filed" in the second alone.
    const brim::brimstudio::ConfigFileRecord* plain = ArmatureDataManager::getInstance()->getConfigFileRecord("");
    const brim::brimstudio::ConfigFileRecord* filed = ArmatureDataManager::getInstance()->getConfigFileRecord("7");
    ASSERT_TRUE(plain && filed);
    EXPECT_EQ(std::vector<std::string>{"plain"}, plain->_armatureNames);
    EXPECT_EQ(std::vector<std::string>{"filed"}, filed->_armatureNames);
}

TEST_F(ArmatureScripts, AddDisplayTakesASkinAsNodeAndDisplayDataAsData) {
    // The display name "b.png" differs from the skin's "a.png", so the check at the end can tell
    // which addition it is looking at.
    auto* data = new brim::brimstudio::SpriteDisplayData();
    data->autorelease();
    data->_displayName = "b.png";
    lua_State* L = state();
    brim::pushObjectToLua(L, "ccs.SpriteDisplayData", data);
    lua_setglobal(L, "spriteData");
    brim::brimstudio::DisplayManager* displays = dynamic_cast<Bone*>(global("body"))->getDisplayManager();
    // The export gives "body" one display, so index 1 is the first free place for the additions
    // below.
    ASSERT_EQ(1u, displays->getDecorativeDisplayList().size());

    // A skin and a display data object are added; the string and the nil are not. After the change
    // to index 1 the bone must show the very skin passed in, and the skin must know its bone. The
    // list of decorative displays reaches Lua as an empty table although its native side is
    // filled, because its elements have no registered class.
    EXPECT_EQ("", run(R"(
        local skin = ccs.Skin:createWithSpriteFrameName("a.png")
        assert(tolua.type(skin) == "ccs.Skin")
        body:addDisplay(skin, 1)
        body:addDisplay(spriteData, 2)
        body:addDisplay("a.png", 3)
        body:addDisplay(nil, 4)
        body:changeDisplayWithIndex(1, true)
        assert(body:getDisplayRenderNode() == skin and skin:getBone() == body)
        local manager = body:getDisplayManager()
        assert(manager:getCurrentDisplayIndex() == 1 and manager:getDisplayRenderNode() == skin)
        local list = manager:getDecorativeDisplayList()
        assert(type(list) == "table" and next(list) == nil, "decorative displays have no Lua class")
    )"));
    // One display from the export plus the two accepted additions make 3. Index 2 must hold
    // display data with the name set above, which shows that the object was taken as data and not
    // as a node.
    ASSERT_EQ(3u, displays->getDecorativeDisplayList().size());
    auto* added = dynamic_cast<brim::brimstudio::SpriteDisplayData*>(
        displays->getDecorativeDisplayList().at(2)->getDisplayData());
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("b.png", added->_displayName);
}

TEST_F(ArmatureScripts, TransformsComeAsSixteenNumbersAndTheColliderDetectorAsNil) {
    // Both bones select their first display by force, so that the skin and the detector asked for
    // below are there. The step that follows works the transforms out.
    ASSERT_EQ("", run("body:changeDisplayWithIndex(0, true) arm:getBone('arm'):changeDisplayWithIndex(0, true)"));
    Bone* arm = armature()->getBone("arm");
    step(armature(), 1);
    const brim::Mat4 transform = arm->getNodeToArmatureTransform();
    // The native matrix is written out as a Lua table, "expected = {...,}"; Lua accepts the
    // trailing comma. std::to_string keeps six decimals, which is why the script compares with a
    // tolerance of 1e-4 and not for equality.
    std::string expected = "expected = {";
    for (float value : transform.m) expected += std::to_string(value) + ",";
    ASSERT_EQ("", run(expected + "}"));
    // The selected display has a contour: the bone has a detector, whose class no module registers.
    ASSERT_NE(nullptr, armature()->getBone("body")->getColliderDetector());
    // Lua counts from 1, so m[13] is the matrix's element 12, the x offset in a column-major
    // matrix. It must not be 0, as "arm" is set off from its parent. The detector comes as one
    // nil, not as an empty result list, although the native bone has one.
    EXPECT_EQ("", run(R"(
        local m = arm:getBone("arm"):getNodeToArmatureTransform()
        assert(#m == 16, #m)
        for i = 1, 16 do assert(math.abs(m[i] - expected[i]) < 1e-4, i) end
        assert(m[13] ~= 0, "the bone's offset is in the fourth column")
        local skin = arm:getBone("arm"):getDisplayRenderNode()
        assert(tolua.type(skin) == "ccs.Skin" and #skin:getNodeToWorldTransformAR() == 16)

        assert(count(body:getColliderDetector()) == 1 and body:getColliderDetector() == nil)
    )"));
}

// Each call is wrapped in a function that returns its results, so that count sees exactly what the
// binding gave back. Zero results mean the call was refused before it reached the engine. The
// checks afterwards make sure that no "ghost" record was filed on the way and that the armature
// still has its two bones.
TEST_F(ArmatureScripts, NilWhereTheEngineNeedsAnObjectGivesNoResultsAndChangesNothing) {
    EXPECT_EQ("", run(R"(
        local tween = body:getTween()
        local calls = {
            function() return arm:addBone(nil, "body") end,
            function() return arm:changeBoneParent(nil, "body") end,
            function() return arm:removeBone(nil, true) end,
            function() return body:addChildBone(nil) end,
            function() return body:removeChildBone(nil, true) end,
            function() return tween:play(nil, 1, 1, 1, 0) end,
            function() return manager:addArmatureData("ghost", nil) end,
            function() return manager:addAnimationData("ghost", nil, "x.json") end,
            function() return manager:addTextureData("ghost", nil) end,
        }
        for i, call in ipairs(calls) do
            assert(count(call()) == 0, i)
        end
        assert(manager:getArmatureData("ghost") == nil and manager:getAnimationData("ghost") == nil)
        assert(manager:getTextureData("ghost") == nil)
        local names = {}
        for name in pairs(arm:getBoneDic()) do names[#names + 1] = name end
        assert(#names == 2)
    )"));
}

// "arm" is the child of "body": every way a script re-parents a bone refuses
// one that would put a bone under itself, which would recurse in every
// update and hold the armature's bones in a cycle of references.
TEST_F(ArmatureScripts, NoPathMakesABoneItsOwnAncestor) {
    // limb is already below body, so each of the five calls would close a circle, either of one
    // bone or of the two. The reference counts are taken first: a refusal that came after a retain
    // would show as a count one too high.
    ASSERT_EQ("", run(R"(
        limb = arm:getBone("arm")
        counts = {body:getReferenceCount(), limb:getReferenceCount()}
        loops = {
            function() body:addChildBone(body) end,
            function() limb:addChildBone(body) end,
            function() arm:changeBoneParent(body, "arm") end,
            function() arm:changeBoneParent(body, "body") end,
            function() arm:addBone(body, "arm") end,
        }
    )"));
    // The index runs from 1 because it picks from a Lua array. Each call has its own capture,
    // which ties its one log line to it.
    for (int index = 1; index <= 5; ++index) {
        brim::testing::LogCapture log;
        ASSERT_EQ("", run("loops[" + std::to_string(index) + "]()")) << index;
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(1u, lines.size()) << index;
        EXPECT_NE(std::string::npos, lines[0].find("\"body\"")) << lines[0];
        // Checked after every call, not once at the end, so a failure names the call that changed
        // something. The update walks the bones by recursion and would not return if a circle had
        // been let in.
        EXPECT_EQ("", run(R"(
            assert(body:getParentBone() == nil and limb:getParentBone() == body)
            assert(body:getReferenceCount() == counts[1] and limb:getReferenceCount() == counts[2])
            arm:update(0.1)
        )")) << index;
    }
}

// An armature shown in one of its own bones, or in a bone of an armature
// shown in it, would update itself without end and hold itself alive.
TEST_F(ArmatureScripts, NoArmatureIsShownInsideItself) {
    // other shows arm before the counts are taken, so they already include the reference that
    // display holds. The first two calls would put arm straight into its own bone; the third would
    // do it by way of other.
    ASSERT_EQ("", run(R"(
        other = ccs.Armature:create("hero")
        other:retain()
        other:getBone("body"):addDisplay(arm, 1)
        counts = {arm:getReferenceCount(), other:getReferenceCount()}
        loops = {
            function() body:addDisplay(arm, 1) end,
            function() body:setChildArmature(arm) end,
            function() body:addDisplay(other, 1) end,
        }
    )"));
    for (int index = 1; index <= 3; ++index) {
        brim::testing::LogCapture log;
        ASSERT_EQ("", run("loops[" + std::to_string(index) + "]()")) << index;
        EXPECT_EQ(1u, log.take().size()) << index;
        // After each refusal the bone has no child armature and can still go back to display 0,
        // its skin. The armature must also update to the end.
        EXPECT_EQ("", run(R"(
            assert(body:getChildArmature() == nil)
            assert(arm:getReferenceCount() == counts[1] and other:getReferenceCount() == counts[2])
            body:changeDisplayWithIndex(0, true)
            assert(tolua.type(body:getDisplayRenderNode()) == "ccs.Skin")
            arm:update(0.1)
        )")) << index;
    }
    // The script retained other, so it has to release it. That also lets go of arm, which other
    // holds as a display, before TearDown releases it.
    EXPECT_EQ("", run("other:release() other = nil"));
}

TEST_F(ArmatureScripts, PartsMadeByNewWithoutInitGoAwayQuietly) {
    // "new" runs no init: such a bone has no display manager or tween, and
    // such a display manager no bone. Neither may take the frame's end down.
    EXPECT_EQ("", run(R"(
        local bone, displays = ccs.Bone:new(), ccs.DisplayManager:new()
        assert(tolua.type(bone) == "ccs.Bone" and bone:getColliderDetector() == nil)
        displays:addDisplay(ccs.Skin:create(), 0)
        displays:changeDisplayWithIndex(0, true)
        assert(displays:getDisplayRenderNode() == nil)
        bone:addDisplay(ccs.Skin:create(), 0)
        bone:changeDisplayWithIndex(0, true)
        bone:updateZOrder()
        bone:updateColor()
        bone:setArmature(arm)
        assert(bone:getDisplayRenderNode() == nil and bone:getDisplayRenderNodeType() == 3)
        arm:addBone(bone, "")
        body:addChildBone(bone)
        assert(arm:getBoneDic()[""] == nil and bone:getParentBone() == nil)
        body:removeChildBone(bone, true)
        arm:removeBone(bone, true)
        arm:update(0.1)
    )"));
    // Empties the pool inside the test, so that the half-made parts are destroyed here and not at
    // some later frame. The line after it makes sure that the fixture's own armature came through.
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ("", run("assert(tolua.type(arm:getBone('body')) == 'ccs.Bone')"));
}

// The first function must never be called after the second replaces it. The second one gets the
// armature itself, a number for the kind of event, and the movement's name.
TEST_F(ArmatureScripts, MovementEventsReachTheLastFunctionGivenWithArmatureTypeAndId) {
    ASSERT_EQ("", run(R"(
        first, events = 0, {}
        animation:setMovementEventCallFunc(function() first = first + 1 end)
        animation:setMovementEventCallFunc(function(who, kind, id)
            assert(who == arm, tolua.type(who))
            events[#events + 1] = kind .. " " .. id
        end)
        animation:play("m", -1, 0)
    )"));
    // The movement plays once: 14 frames, so 20 steps bring its start, kind 0, and its end, kind
    // 1.
    step(armature(), 20);
    ASSERT_EQ("", run(R"(animation:play("m"))"));
    // Played again with its own loop flag, it reports kind 0 for the start and kind 2 when it
    // wraps. The pattern is tied to the beginning of the text alone, since further wraps may add
    // more entries.
    step(armature(), 30);
    EXPECT_EQ("", run(R"(
        assert(first == 0, "the replaced function is not called")
        local text = table.concat(events, ",")
        assert(text:find("^0 m,1 m,0 m,2 m"), text)
    )"));
}

// The data manager's records go while an armature made from them still
// draws and plays: the armature keeps what it uses.
TEST_F(ArmatureScripts, ArmatureOutlivesTheRecordsItWasMadeFrom) {
    // player is held by the scene and not by the script, and both armatures are playing when the
    // records go. The collection clears what Lua alone still held.
    ASSERT_EQ("", run(R"(
        local scene = cc.Director:getInstance():getRunningScene()
        local player = ccs.Armature:create("hero")
        scene:addChild(player)
        scene:addChild(arm)
        player:getAnimation():play("m")
        animation:play("m")
        manager:removeArmatureData("hero")
        collectgarbage()
    )"));
    for (int i = 0; i < 4; ++i) frame();
    // A second stage: first one record was removed, now the whole manager goes. Some frames run
    // after each, so that updating and drawing both meet the missing records. At the end the
    // armature must still find its bone data through its own reference.
    ASSERT_EQ("", run("ccs.ArmatureDataManager:destroyInstance() collectgarbage()"));
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ("", run("assert(arm:getBone('body') and arm:getArmatureData():getBoneData('body'))"));
}

// "Remove the enemy when its movement completes", from the movement and the frame events.
TEST_F(ArmatureScripts, EventFunctionsMayRemoveTheirArmature) {
    // The setter's name is spliced between two raw strings, giving
    // "player:getAnimation():setMovementEventCallFunc(function() ...". The function drops the
    // player from the scene and collects at once, while the animation that called it is still on
    // the stack; the engine has to keep the armature until that call has returned.
    for (const char* setter : {"setMovementEventCallFunc", "setFrameEventCallFunc"}) {
        SCOPED_TRACE(setter);
        ASSERT_EQ("", run(std::string(R"(
            local player = ccs.Armature:create("hero")
            local scene = cc.Director:getInstance():getRunningScene()
            scene:addChild(player)
            player:getAnimation():)") + setter + R"((function() player:removeFromParent() collectgarbage() end)
            player:getAnimation():play("m", -1, 0)
        )"));
        for (int i = 0; i < 40; ++i) frame();
        // Collects what the closure still held, then runs one more frame so that anything released
        // late is also gone before the next setter's turn.
        ASSERT_EQ("", run("collectgarbage()"));
        frame();
    }
}

// The running function replaces itself, so its own binding goes while its code is still executing.
// It must finish undisturbed, and the next event must reach the new function.
TEST_F(ArmatureScripts, AMovementFunctionMayReplaceItselfWhileItRuns) {
    ASSERT_EQ("", run(R"(
        seen = {}
        animation:setMovementEventCallFunc(function(_, kind)
            seen[#seen + 1] = "first " .. kind
            animation:setMovementEventCallFunc(function(_, later) seen[#seen + 1] = "second " .. later end)
        end)
        animation:play("m", -1, 0)
    )"));
    // 20 steps cover the whole movement of 14 frames. The start goes to the first function and the
    // end to the second, hence exactly "first 0,second 1".
    step(armature(), 20);
    EXPECT_EQ("", run(R"(
        local text = table.concat(seen, ",")
        assert(text == "first 0,second 1", text)
    )"));
}

// The function gets the bone whose track raised the event, the event's name, the frame it is set
// at and the frame the animation had reached. The last may lie beyond the origin when an update
// jumps over it, so it is checked as at least 5.
TEST_F(ArmatureScripts, FrameEventsGiveBoneEventAndBothFrameIndexes) {
    ASSERT_EQ("", run(R"(
        hits = {}
        animation:setFrameEventCallFunc(function(bone, event, origin, current)
            hits[#hits + 1] = {bone, event, origin, current}
        end)
        animation:play("m")
    )"));
    // The event comes 4 lead-in frames plus 5 frames in, at about step 9. 12 steps pass it but
    // stay short of the wrap at 14, so a second hit would mean it was raised twice in one pass.
    step(armature(), 12);
    EXPECT_EQ("", run(R"(
        assert(#hits == 1, #hits)
        local bone, event, origin, current = unpack(hits[1])
        assert(bone == body and event == "hit")
        assert(origin == 5 and type(current) == "number" and current >= 5, origin .. " " .. current)
    )"));
}

// The two files differ only in whether they were read before. hero.json was, so its function runs
// inside the call with progress 1. later.json must not report until the scheduler runs. The last
// two calls have arguments that fit no form and must give no results.
TEST_F(ArmatureScripts, AsyncLoadCallsBackOnALaterFrameOrAtOnceForALoadedFile) {
    ASSERT_EQ("", run(R"(
        later, loaded = {}, {}
        manager:addArmatureFileInfoAsync("hero.json", function(p) loaded[#loaded + 1] = p end)
        assert(#loaded == 1 and loaded[1] == 1, "a loaded file reports at once: " .. #loaded)
        manager:addArmatureFileInfoAsync("later.json", function(p) later[#later + 1] = p end)
        assert(#later == 0, "not before a frame")
        assert(count(manager:addArmatureFileInfoAsync("sheet.png", "sheet.plist", function() end)) == 0)
        assert(count(manager:addArmatureFileInfoAsync({}, function() end)) == 0)
    )"));
    brim::brimstudio::DataReaderHelper* loader = brim::brimstudio::DataReaderHelper::getInstance();
    // The loader works beside this thread and its results come in through the scheduler, so each
    // round updates and then waits 5 milliseconds. The bound of 600 rounds, about 3 seconds, makes
    // a load that never ends fail the check below instead of hanging the test.
    for (int frame = 0; frame < 600 && loader->getPendingCount() > 0; ++frame) {
        brim::Director::getInstance()->getScheduler()->update(kStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more update after the count has reached zero, for a callback that may still be waiting
    // for its turn.
    brim::Director::getInstance()->getScheduler()->update(kStep);
    EXPECT_EQ("", run(R"(
        assert(#loaded == 1 and #later == 1 and later[1] == 1, #later)
    )"));
}

// Lua counts only nil and false as untrue, so 0 and the empty string switch the flag on, unlike in
// C++. A nil passed on purpose switches it off, but a call without an argument changes nothing and
// returns nothing. The getter in turn refuses an argument it does not take.
TEST_F(ArmatureScripts, IgnoreMovementFlagTakesLuaTruth) {
    EXPECT_EQ("", run(R"(
        body:setIgnoreMovementBoneData(0)
        assert(body:getIgnoreMovementBoneData() == true and body:isIgnoreMovementBoneData() == true)
        body:setIgnoreMovementBoneData(nil)
        assert(body:getIgnoreMovementBoneData() == false)
        body:setIgnoreMovementBoneData("")
        assert(body:getIgnoreMovementBoneData() == true)
        assert(count(body:setIgnoreMovementBoneData()) == 0 and body:getIgnoreMovementBoneData() == true)
        assert(count(body:getIgnoreMovementBoneData(1)) == 0)
    )"));
}

TEST_F(ArmatureScripts, ADestroyedWrapperLeavesNoArmatureHandlerBehind) {
    brim::ScriptHandlerMgr* handlers = brim::ScriptHandlerMgr::getInstance();
    auto* wrapper = brim::LuaArmatureWrapper::create();
    // create() leaves the wrapper to the pool, and this reference keeps it for as long as the test
    // wants. It takes both the release and the clearing of the pool below to destroy it.
    wrapper->retain();
    lua_State* L = state();
    // The chunk returns its function, which stays on top of the stack, where index -1 finds it for
    // the binding.
    ASSERT_EQ(0, luaL_dostring(L, "return function() end"));
    brim::manual::bindHandler(L, -1, wrapper, kArmatureKind);
    // With the stack emptied, the handler binding is what still keeps the function.
    lua_settop(L, 0);
    // Kept as a bare address, to be used as a lookup key and never followed: the object behind it
    // is gone by the second lookup.
    const void* address = wrapper;
    ASSERT_NE(0, handlers->getObjectHandler(wrapper, kArmatureKind));
    wrapper->release();
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    // The address may be taken by the next object: it must start without a handler.
    EXPECT_EQ(0, handlers->getObjectHandler(const_cast<void*>(address), kArmatureKind));

    // A replaced animation callback takes its wrapper's binding with it.
    ASSERT_EQ("", run(R"(
        calls = 0
        animation:setMovementEventCallFunc(function() calls = calls + 1 end)
        animation:setMovementEventCallFunc(function() calls = calls + 10 end)
        animation:play("n", 0, 0)
    )"));
    // "n" lasts 3 frames, so 5 steps bring at least one event. The first function adds 1 and the
    // second 10, so a total such as 20 shows that the second alone was called, while 11 would show
    // the first one running too.
    step(armature(), 5);
    EXPECT_EQ("", run("assert(calls >= 10 and calls % 10 == 0, calls)"));
}

}  // namespace

// Bones and displays that refer back to themselves end with a line each, and
// the armature still builds: a bone its own parent, two bones each the
// other's parent, an armature shown in its own bone, two shown in each other.
TEST_F(ArmatureScripts, CyclesOfBonesAndNestedArmaturesAreRefusedWithOneLine) {
    // The export holds a circle of each sort: a bone its own parent, two bones each other's
    // parent, an armature that shows itself, and two that show each other. It is read before any
    // capture begins, so the lines counted below come from building the armatures.
    folder.write("cycles.json", R"({"armature_data":[
      {"name":"selfparent","version":1.1,"bone_data":[{"name":"a","parent":"a"}]},
      {"name":"pair","version":1.1,"bone_data":[{"name":"a","parent":"b"},{"name":"b","parent":"a"}]},
      {"name":"selfshow","version":1.1,"bone_data":[{"name":"a","parent":"",
        "display_data":[{"name":"selfshow","displayType":1}]}]},
      {"name":"ping","version":1.1,"bone_data":[{"name":"a","parent":"",
        "display_data":[{"name":"pong","displayType":1}]}]},
      {"name":"pong","version":1.1,"bone_data":[{"name":"a","parent":"",
        "display_data":[{"name":"ping","displayType":1}]}]}]})");
    ASSERT_EQ("", run(R"(manager:addArmatureFileInfo("cycles.json"))"));
    // For "pair" the expected text leaves the bone's name out, since either of the two could be
    // the one reported. For "ping" the line names ping itself, which comes up again inside pong.
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"selfparent", "bone \"a\" is its own ancestor"},
        {"pair", "is its own ancestor"},
        {"selfshow", "\"selfshow\" shows itself in bone \"a\""},
        {"ping", "\"ping\" shows itself in bone \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brim::testing::LogCapture log;
        // Refusing the circle must not cost the armature: it is still made, and its bone "a" is
        // there.
        ASSERT_EQ("", run(std::string("local made = ccs.Armature:create('") + c.name +
                          "') assert(made and made:getBone('a'))"));
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
}

// Bones update their children by recursion: a script's chain stops at the
// depth the armature walks, with one line, and the armature goes on.
TEST_F(ArmatureScripts, AScriptsBoneChainStopsAtTheDepthTheArmatureWalks) {
    // Begun before the chain is built and read after a frame has run, so that the one line allowed
    // covers building, updating and drawing together.
    brim::testing::LogCapture log;
    // addBone raises no error when it refuses, so the script asks for the bone it has just added
    // and stops at the first one missing. With a bound of 3, b1 to b4 would be taken and b5
    // refused, the bound plus 2. The 100000 merely ends the loop should nothing be refused.
    ASSERT_EQ("", run(R"(
        chain = ccs.Armature:create()
        local parent = ""
        for level = 1, 100000 do
          local bone = ccs.Bone:create("b" .. level)
          chain:addBone(bone, parent)
          if not chain:getBone("b" .. level) then refusedAt = level; break end
          parent = "b" .. level
        end
        cc.Director:getInstance():getRunningScene():addChild(chain)
        chain:update(0.1)
    )"));
    frame();
    // The top bone and as many as the bound below it.
    EXPECT_EQ("", run("assert(refusedAt == " + std::to_string(Bone::kMaxChainDepth + 2) + ", tostring(refusedAt))"));
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::to_string(Bone::kMaxChainDepth)), std::string::npos) << lines[0];
    // The chain is in the running scene and in a global. Both have to let go, and the frame after
    // it lets the release of the long chain happen inside this test.
    ASSERT_EQ("", run("chain:removeFromParent(); chain = nil; collectgarbage()"));
    frame();
}

// A bone without a name has no key to be built under: with a movement to
// pose from, the armature still builds, without it, and says so once.
TEST_F(ArmatureScripts, ABoneWithoutANameIsLeftOutWithOneLine) {
    // The movement "run" has no bone tracks of its own; it is there so that the build also goes
    // through posing a bone from a movement, the step that would look up the missing name.
    folder.write("nameless.json", R"({"armature_data": [{"name": "nameless", "bone_data": [{"name": ""}]}],
      "animation_data": [{"name": "nameless", "mov_data": [{"name": "run"}]}]})");
    ASSERT_EQ("", run(R"(manager:addArmatureFileInfo("nameless.json"))"));
    brim::testing::LogCapture log;
    // The armature exists but its bone table is empty, and an update with no bones must pass. The
    // single line expected below covers the update as well as the build.
    ASSERT_EQ("", run(R"(
        local made = ccs.Armature:create("nameless")
        assert(made and made:getBone("") == nil and next(made:getBoneDic()) == nil)
        made:update(0.1)
    )"));
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"nameless\": a bone without a name is left out"), std::string::npos) << lines[0];
}

// A chain of nested armatures, each showing the next, stops at the limit.
TEST_F(ArmatureScripts, NestedArmaturesStopAtTheNestingLimit) {
    // Each of the 40 armatures shows the next: index 0 writes "n0" with a display named "n1", and
    // so on. The comma goes before every entry but the first, which keeps the JSON list valid.
    std::string text = R"({"armature_data":[)";
    for (int index = 0; index < 40; ++index) {
        text += std::string(index ? "," : "") + R"({"name":"n)" + std::to_string(index) +
                R"(","version":1.1,"bone_data":[{"name":"a","parent":"","display_data":[{"name":"n)" +
                std::to_string(index + 1) + R"(","displayType":1}]}]})";
    }
    folder.write("chain.json", text + "]}");
    ASSERT_EQ("", run(R"(manager:addArmatureFileInfo("chain.json"))"));
    brim::testing::LogCapture log;
    // Building n0 builds the ones below it in turn. With 40 links the limit of 32 is reached
    // before the last one, whose "n40" is not defined, so the one line logged is about the depth.
    // The outer armature must still be returned.
    ASSERT_EQ("", run("assert(ccs.Armature:create('n0'))"));
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nests armatures deeper than 32"), std::string::npos) << lines[0];
}
