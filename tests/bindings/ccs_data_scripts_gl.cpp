// The armature data records of the module "ccs" from Lua: every record's
// create and new, the lookups, the add and copy operations (which native
// code runs without a null check, so nil must not reach them), and the
// conversions of the records between Lua and native code.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "EngineScriptFixture.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/SceneReader.h"
#include "scripting/lua/LuaBasicConversions.h"

namespace {

using namespace brim::brimstudio;

// Runs Lua snippets against the armature data records and checks the outcome on both sides of the
// binding. Most checks are Lua asserts inside the snippet, and the tests expect an empty string
// back from it. Where a result shows only in native fields, the snippet leaves the record in a Lua
// global, which the test fetches by name and inspects in C++. SetUp defines the Lua helper count
// before each test, and several snippets rely on it to tell a call that returns nothing from one
// that returns nil.
class DataScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        // select('#', ...) counts nil results too: count(nil) is 1 and count() is 0. Comparing a
        // call's result with nil would accept both cases.
        ASSERT_EQ("", run("function count(...) return select('#', ...) end"));
    }
};

TEST_F(DataScripts, EveryRecordIsMadeByCreateAndNewUnderItsOwnClass) {
    // The second field marks the records whose init is also called; where it is absent, hasInit is
    // nil and that step is skipped. tolua.type must give the exact name, so a record pushed under
    // a base class would fail. Calling class.create() with a dot passes no class table, and the
    // call must then return nothing.
    EXPECT_EQ("", run(R"(
        local records = {
            {"BaseData"}, {"BoneData", true}, {"FrameData"}, {"ArmatureData", true},
            {"MovementBoneData", true}, {"MovementData"}, {"AnimationData"}, {"DisplayData"},
            {"SpriteDisplayData"}, {"ArmatureDisplayData"}, {"ParticleDisplayData"},
            {"ContourData", true}, {"TextureData", true},
        }
        for _, record in ipairs(records) do
            local name, hasInit = "ccs." .. record[1], record[2]
            local class = ccs[record[1]]
            assert(tolua.type(class:create()) == name, name .. " create")
            assert(tolua.type(class:new()) == name, name .. " new")
            assert(count(class.create()) == 0, name .. ": create without the class table")
            if hasInit then assert(class:new():init() == true, name .. " init") end
        end
    )"));
}

TEST_F(DataScripts, DerivedRecordsAnswerToTheirBasesMethods) {
    // The four channels are set to different values so that swapped channels would show.
    // changeDisplayToTexture is called on the class table, without a record, and drops the
    // extension but keeps the directory: "hero/arm.png" gives "hero/arm".
    EXPECT_EQ("", run(R"(
        local bone = ccs.BoneData:create()
        local c = bone:getColor()
        assert(c.r == 255 and c.g == 255 and c.b == 255 and c.a == 255, "a fresh colour is opaque white")
        bone:setColor({r = 1, g = 2, b = 3, a = 4})
        c = bone:getColor()
        assert(c.r == 1 and c.g == 2 and c.b == 3 and c.a == 4)
        assert(ccs.FrameData:create().getColor ~= nil)
        for _, kind in ipairs({"SpriteDisplayData", "ArmatureDisplayData", "ParticleDisplayData"}) do
            local display = ccs[kind]:create()
            assert(display.copy ~= nil and display.changeDisplayToTexture ~= nil, kind)
        end
        assert(ccs.DisplayData:changeDisplayToTexture("hero/arm.png") == "hero/arm")
    )"));
}

TEST_F(DataScripts, LookupsFindWhatWasAddedAndNothingElse) {
    // None of the records is given a name, so those looked up by name are found under "". Frames,
    // contours and displays are looked up by index from 0; with one frame added, both 1 and -1 are
    // out of range and must give nil.
    EXPECT_EQ("", run(R"(
        local armature = ccs.ArmatureData:create()
        assert(armature:getBoneData("any") == nil)
        local bone = ccs.BoneData:create()
        armature:addBoneData(bone)
        assert(armature:getBoneData("") == bone, "a bone is kept under its (empty) name")

        local animation = ccs.AnimationData:create()
        assert(animation:getMovementCount() == 0)
        local movement = ccs.MovementData:create()
        animation:addMovement(movement)
        assert(animation:getMovementCount() == 1 and animation:getMovement("") == movement)

        local track = ccs.MovementBoneData:create()
        movement:addMovementBoneData(track)
        assert(movement:getMovementBoneData("") == track and movement:getMovementBoneData("x") == nil)
        local frame = ccs.FrameData:create()
        track:addFrameData(frame)
        assert(track:getFrameData(0) == frame and track:getFrameData(1) == nil and track:getFrameData(-1) == nil)

        local texture = ccs.TextureData:create()
        local contour = ccs.ContourData:create()
        texture:addContourData(contour)
        assert(texture:getContourData(0) == contour and texture:getContourData(1) == nil)

        bone:addDisplayData(ccs.SpriteDisplayData:create())
        assert(tolua.type(bone:getDisplayData(0)) == "ccs.SpriteDisplayData", "the display's own kind")
        assert(bone:getDisplayData(1) == nil)
    )"));
}

// The add and copy operations dereference their argument: nil, a wrong
// class or a missing argument gives no results and leaves the record as it was.
TEST_F(DataScripts, AddAndCopyWithoutAnObjectDoNothing) {
    // The methods are called as object[method](object, ...) so that the receiver is passed by hand
    // and the argument can be left out altogether. The node is a real engine object of an
    // unrelated class, which tests the class check and not just the nil check. The asserts after
    // the loop confirm that the containers are still empty.
    EXPECT_EQ("", run(R"(
        local bone = ccs.BoneData:create()
        local armature = ccs.ArmatureData:create()
        local animation = ccs.AnimationData:create()
        local movement = ccs.MovementData:create()
        local track = ccs.MovementBoneData:create()
        local texture = ccs.TextureData:create()
        local frame = ccs.FrameData:create()
        local display = ccs.DisplayData:create()
        local sprite = ccs.SpriteDisplayData:create()
        local calls = {
            {bone, "addDisplayData"}, {armature, "addBoneData"}, {animation, "addMovement"},
            {movement, "addMovementBoneData"}, {track, "addFrameData"}, {texture, "addContourData"},
            {frame, "copy"}, {display, "copy"}, {sprite, "copy"},
        }
        for _, call in ipairs(calls) do
            local object, method = call[1], call[2]
            assert(count(object[method](object, nil)) == 0, method .. " with nil")
            assert(count(object[method](object, cc.Node:create())) == 0, method .. " with a node")
            assert(count(object[method](object)) == 0, method .. " without an argument")
        end
        assert(bone:getDisplayData(0) == nil and armature:getBoneData("") == nil)
        assert(animation:getMovementCount() == 0 and movement:getMovementBoneData("") == nil)
        assert(track:getFrameData(0) == nil and texture:getContourData(0) == nil)
        assert(frame:getColor().r == 255)
    )"));
}

TEST_F(DataScripts, CopyTakesTheSourcesValuesThroughTheReceiversOwnCopy) {
    // bone, frame, source and sprite are globals on purpose: a local would be gone once the chunk
    // ends, and the native check below needs sprite.
    ASSERT_EQ("", run(R"(
        bone = ccs.BoneData:create()
        bone:setColor({r = 10, g = 20, b = 30, a = 40})
        frame = ccs.FrameData:create()
        frame:copy(bone)
        local c = frame:getColor()
        assert(c.r == 10 and c.g == 20 and c.b == 30 and c.a == 40, "the shared base values")

        source = ccs.ArmatureDisplayData:create()
        sprite = ccs.SpriteDisplayData:create()
        sprite:copy(source)
    )"));
    // static_cast verifies nothing, so the type named here must match the class the script created
    // under that name.
    auto* sprite = static_cast<SpriteDisplayData*>(global("sprite"));
    ASSERT_NE(sprite, nullptr);
    // Only the kind field changes; the object itself remains a SpriteDisplayData.
    EXPECT_EQ(sprite->_displayType, kDisplayArmature) << "the source's kind was copied";
}

TEST_F(DataScripts, ContourVertexIsATableWithMissingFieldsAsZero) {
    // Three calls are made but only two may store a vertex: {x = 3} becomes (3, 0), the number 5
    // is ignored and returns nothing, and {x = 1, y = 2} follows directly at index 1.
    ASSERT_EQ("", run(R"(
        contour = ccs.ContourData:create()
        contour:addVertex({x = 3})
        assert(count(contour:addVertex(5)) == 0)
        contour:addVertex({x = 1, y = 2})
    )"));
    auto* contour = static_cast<ContourData*>(global("contour"));
    ASSERT_NE(contour, nullptr);
    // This has to be a fatal check, because the next lines index elements 0 and 1.
    ASSERT_EQ(contour->_vertices.size(), 2u) << "a number is no vertex";
    EXPECT_EQ(contour->_vertices[0], brim::Vec2(3, 0));
    EXPECT_EQ(contour->_vertices[1], brim::Vec2(1, 2));
}

// Native code hands records to Lua under their own class whatever it
// declares, reads a base record as const, and pushes the scene reader, which
// is no engine object, as a plain userdata without a Lua id.
TEST_F(DataScripts, ConversionsKeepTheRecordsOwnClassAndThePlainReader) {
    lua_State* L = state();
    auto* bone = BoneData::create();
    // The template argument and the name both say BaseData while the object is a BoneData. The
    // script below expects "ccs.BoneData", so the name must come from the object's runtime type.
    brim::pushObjectToLua<BaseData>(L, "ccs.BaseData", bone);
    lua_setglobal(L, "pushed");
    const BaseData* read = nullptr;
    lua_getglobal(L, "pushed");
    EXPECT_TRUE(brim::readObjectFromLua(L, -1, "ccs.BaseData", &read));
    EXPECT_EQ(read, bone);
    DisplayData* wrong = nullptr;
    // The same stack slot is read again as an unrelated record class, which must be refused.
    EXPECT_FALSE(brim::readObjectFromLua(L, -1, "ccs.DisplayData", &wrong));
    // Clears the value left by lua_getglobal; the record stays reachable from Lua through the
    // global "pushed".
    lua_settop(L, 0);
    EXPECT_NE(bone->_luaID, 0) << "a record goes through the object push";

    brim::pushObjectToLua(L, "ccs.SceneReader", SceneReader::getInstance());
    lua_setglobal(L, "reader");
    // rawequal bypasses any __eq metamethod, so it passes only if the native push and getInstance
    // yield the very same userdata, not two that merely compare equal.
    EXPECT_EQ("", run(R"(
        assert(tolua.type(pushed) == "ccs.BoneData", tolua.type(pushed))
        assert(tolua.type(reader) == "ccs.SceneReader")
        assert(rawequal(reader, ccs.SceneReader:getInstance()), "one userdata for the singleton")
    )"));
}

}  // namespace
