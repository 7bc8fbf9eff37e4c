// The action timeline of the module "ccs" driven from Lua under the
// LuaEngine on a stepping Director: a timeline file the test writes, read by
// the node reader and the cache and played with a frame-event handler; the
// play forms; the key frame kinds and their classes; nil where an object is
// needed; handler ids let go; and readers owned by their userdata.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "../platform/TempFolder.h"
#include "EngineScriptFixture.h"
#include "HandlerCount.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/NodeReader.h"

// Every address operator delete takes back while a test watches. A reader
// owns nothing else a test could see go, so this is how the tests tell that
// Lua's collection deleted it (and that a singleton was never deleted).
namespace {

constexpr int kMostWatched = 1 << 16;
std::atomic<bool> watchingFrees{false};
std::atomic<int> freedCount{0};
void* freedAddresses[kMostWatched];

void noteFreed(void* pointer) {
    if (!pointer || !watchingFrees.load(std::memory_order_relaxed)) return;
    const int slot = freedCount.fetch_add(1);
    if (slot < kMostWatched) freedAddresses[slot] = pointer;
}

bool wasFreed(const void* pointer) {
    const int count = std::min(freedCount.load(), kMostWatched);
    return std::find(freedAddresses, freedAddresses + count, pointer) != freedAddresses + count;
}

}  // namespace

// new and delete as malloc and free, with the note: a replacement of one
// needs the others, so that every block goes back the way it came.
void* operator new(std::size_t size) {
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* pointer) noexcept {
    noteFreed(pointer);
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    noteFreed(pointer);
    std::free(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    noteFreed(pointer);
    std::free(pointer);
}

namespace {

using namespace brim;
using brimstudio::timeline::ActionTimelineCache;
using brimstudio::timeline::NodeReader;

// A timeline file: a root node with a child (tag 5) of action tag 7, and an
// animation of 20 frames moving and scaling the child, with an event at
// frame 0 ("hit") and one at frame 4 ("step").
const char* const kTimelineFile = R"({
  "nodeTree": {"classname": "Node", "options": {"visible": true}, "children": [
    {"classname": "Node", "options": {"tag": 5, "actionTag": 7, "visible": true}, "children": []}]},
  "action": {"duration": 20, "speed": 1, "timelines": [
    {"frameType": "PositionFrame", "actionTag": 7, "frames": [
      {"frameIndex": 0, "tween": true, "x": 0, "y": 0}, {"frameIndex": 10, "x": 50, "y": 20}]},
    {"frameType": "ScaleFrame", "actionTag": 7, "frames": [{"frameIndex": 0, "x": 2, "y": 3}]},
    {"frameType": "EventFrame", "actionTag": 7, "frames": [
      {"frameIndex": 0, "value": "hit"}, {"frameIndex": 4, "value": "step"}]}]}
})";

class TimelineScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        lua_register(state(), "frame", &TimelineScripts::luaFrame);
        lua_register(state(), "handlerCount", &bindtest::luaHandlerCount);
        const std::string file = folder.write("walk.json", kTimelineFile);
        ASSERT_EQ(run("file = '" + file + "'\nscene = cc.Director:getInstance():getRunningScene()"), "");
    }

    void TearDown() override {
        // After the state is gone: no userdata is left holding the singletons.
        EngineScripts::TearDown();
        NodeReader::destroyInstance();
        ActionTimelineCache::destroyInstance();
    }

    /** The pointer a global userdata holds; null for anything else. */
    void* userdataOf(const char* name) {
        lua_State* L = state();
        lua_getglobal(L, name);
        void* pointer = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        return pointer;
    }

    /** frame(): one fixed step and the frame after it, which empties the autorelease pool. */
    static int luaFrame(lua_State*) {
        frame();
        return 0;
    }


    TempFolder folder;
};

TEST_F(TimelineScripts, AFilePlaysOnItsTreeAndHandsEventFramesToTheHandler) {
    EXPECT_EQ(run("root = ccs.NodeReader:getInstance():createNode(file)\n"
                  "assert(tolua.type(root) == 'cc.Node')\n"
                  "scene:addChild(root)\n"
                  "walker = root:getChildByTag(5)\n"
                  "action = ccs.ActionTimelineCache:getInstance():createAction(file)\n"
                  "assert(tolua.type(action) == 'ccs.ActionTimeline')\n"
                  "local timelines = action:getTimelines()\n"
                  "assert(#timelines == 3)\n"
                  "for _, timeline in ipairs(timelines) do assert(tolua.type(timeline) == 'ccs.Timeline') end\n"
                  "events = {}\n"
                  "action:setFrameEventCallFunc(function(frame, extra)\n"
                  "  assert(extra == nil)\n"
                  "  events[#events + 1] = {kind = tolua.type(frame), name = frame:getEvent(), frame = frame}\n"
                  "end)\n"
                  "root:runAction(action)\n"
                  // The seek to frame 0 fires "hit" inside the call itself.
                  "action:gotoFrameAndPlay(0, false)\n"
                  "assert(#events == 1 and events[1].kind == 'ccs.EventFrame' and events[1].name == 'hit')\n"
                  "assert(walker:getScaleX() == 2 and walker:getScaleY() == 3)\n"
                  "for _ = 1, 12 do frame() end\n"
                  // A play head at or past the last key frame re-enters it on every step.
                  "assert(#events > 2, #events)\n"
                  "for i = 2, #events do\n"
                  "  assert(events[i].name == 'step' and events[i].frame:getFrameIndex() == 4)\n"
                  "end\n"
                  "local x, y = walker:getPosition()\n"
                  "assert(x == 50 and y == 20, x .. ',' .. y)\n"),
              "");
}

TEST_F(TimelineScripts, GotoFrameAndPlayTakesOneToFourArguments) {
    struct Case {
        const char* call;
        int start, end, current;
    };
    const Case cases[] = {
        {"action:gotoFrameAndPlay(3)", 3, 20, 3},
        {"action:gotoFrameAndPlay(3, false)", 3, 20, 3},
        {"action:gotoFrameAndPlay(2, 10, false)", 2, 10, 2},
        {"action:gotoFrameAndPlay(0, 10, 5, false)", 0, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(run(std::string("action = ccs.ActionTimeline:create()\n"
                                  "action:setDuration(20)\n"
                                  "action:gotoFrameAndPause(1)\n") +
                      "assert(select('#', " + c.call + ") == 0)\n"
                      "assert(action:isPlaying())\n"
                      "assert(action:getStartFrame() == " + std::to_string(c.start) + ")\n"
                      "assert(action:getEndFrame() == " + std::to_string(c.end) + ")\n"
                      "assert(action:getCurrentFrame() == " + std::to_string(c.current) + ")\n"),
                  "");
    }
    // Five arguments match no form: the paused action stays as it was.
    EXPECT_EQ(run("action = ccs.ActionTimeline:create()\n"
                  "action:setDuration(20)\n"
                  "action:gotoFrameAndPause(1)\n"
                  "assert(select('#', action:gotoFrameAndPlay(0, 10, 5, false, 1)) == 0)\n"
                  "assert(not action:isPlaying())\n"
                  "assert(action:getStartFrame() == 1 and action:getCurrentFrame() == 1)\n"),
              "");
}

TEST_F(TimelineScripts, FrameKindsKeepTheirValuesAndComeBackUnderTheirOwnClasses) {
    EXPECT_EQ(run("local color = ccs.ColorFrame:create()\n"
                  "color:setAlpha(300)\n"
                  "assert(color:getAlpha() == 44)\n"
                  "color:setColor({r = 1, g = 2, b = 3})\n"
                  "assert(color:getColor().g == 2)\n"
                  "local scale = ccs.ScaleFrame:create()\n"
                  "scale:setScale(2)\n"
                  "assert(scale:getScaleX() == 2 and scale:getScaleY() == 2)\n"
                  "local position = ccs.PositionFrame:new()\n"
                  "position:setPosition({x = 4, y = 5})\n"
                  "local timeline = ccs.Timeline:create()\n"
                  "timeline:addFrame(position)\n"
                  "timeline:addFrame(scale)\n"
                  "local frames = timeline:getFrames()\n"
                  "assert(#frames == 2)\n"
                  "assert(tolua.type(frames[1]) == 'ccs.PositionFrame' and frames[1]:getPosition().y == 5)\n"
                  "assert(tolua.type(frames[2]) == 'ccs.ScaleFrame' and frames[2]:getScaleX() == 2)\n"
                  "assert(frames[1]:getTimeline() == timeline)\n"
                  "local event = ccs.EventFrame:create()\n"
                  "event:setEvent('boom')\n"
                  "event:setFrameIndex(6)\n"
                  "local copy = event:clone()\n"
                  "assert(tolua.type(copy) == 'ccs.EventFrame' and copy ~= event)\n"
                  "assert(copy:getEvent() == 'boom' and copy:getFrameIndex() == 6)\n"
                  "local skew = ccs.RotationSkewFrame:create()\n"
                  "assert(tolua.type(skew) == 'ccs.RotationSkewFrame')\n"
                  "skew:setSkewX(12)\n"
                  "assert(skew:getSkewX() == 12)\n"
                  "assert(ccs.Frame.new == nil and ccs.Frame.create == nil)\n"
                  "assert(ccs.SkewFrame.new ~= nil)\n"),
              "");
}

TEST_F(TimelineScripts, NilWhereAnObjectIsNeededGivesNoResults) {
    EXPECT_EQ(run("local action = ccs.ActionTimeline:create()\n"
                  "local timeline = ccs.Timeline:create()\n"
                  "assert(select('#', action:addTimeline(nil)) == 0)\n"
                  "assert(select('#', action:removeTimeline(nil)) == 0)\n"
                  "assert(select('#', timeline:addFrame(nil)) == 0)\n"
                  "assert(select('#', timeline:insertFrame(nil, 0)) == 0)\n"
                  "assert(#action:getTimelines() == 0 and #timeline:getFrames() == 0)\n"
                  // Where the engine takes null, nil passes.
                  "timeline:setNode(nil)\n"
                  "timeline:removeFrame(nil)\n"
                  "assert(timeline:getNode() == nil)\n"),
              "");
}

TEST_F(TimelineScripts, FrameEventHandlersAreLetGoWhenReplacedClearedOrTheirActionDies) {
    EXPECT_EQ(run("before = handlerCount()\n"
                  "action = ccs.ActionTimeline:create()\n"
                  "action:retain()\n"
                  "action:setFrameEventCallFunc(function() end)\n"
                  "assert(handlerCount() == before + 1)\n"
                  "calls = 0\n"
                  "action:setFrameEventCallFunc(function() calls = calls + 1 end)\n"
                  "assert(handlerCount() == before + 1)\n"
                  "local timeline = ccs.Timeline:create()\n"
                  "timeline:addFrame(ccs.EventFrame:create())\n"
                  "action:addTimeline(timeline)\n"
                  "action:gotoFrameAndPause(0)\n"
                  "assert(calls == 1)\n"
                  "action:clearFrameEventCallFunc()\n"
                  "assert(handlerCount() == before)\n"
                  // A value that is no function installs a callback that calls nothing.
                  "action:setFrameEventCallFunc(7)\n"
                  "action:gotoFrameAndPause(0)\n"
                  "action:setFrameEventCallFunc(function() end)\n"
                  "assert(handlerCount() == before + 1)\n"
                  "action:release()\n"
                  "action = nil\n"
                  "frame()\n"
                  "assert(handlerCount() == before)\n"),
              "");
}

TEST_F(TimelineScripts, ACollectedReaderIsFreedAndTheSingletonNeverIs) {
    ASSERT_EQ(run("owned = ccs.NodeReader:new()\n"
                  "assert(tolua.type(owned) == 'ccs.NodeReader')\n"
                  "owned:init()\n"
                  "assert(tolua.type(owned:createNode(file)) == 'cc.Node')\n"
                  "shared = ccs.NodeReader:getInstance()\n"
                  "assert(shared ~= owned and ccs.NodeReader:getInstance() == shared)\n"
                  "cache = ccs.ActionTimelineCache:getInstance()\n"
                  "assert(tolua.type(cache) == 'ccs.ActionTimelineCache')\n"),
              "");
    void* owned = userdataOf("owned");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(userdataOf("shared"), NodeReader::getInstance());
    EXPECT_EQ(userdataOf("cache"), ActionTimelineCache::getInstance());

    freedCount = 0;
    watchingFrees = true;
    const std::string dropped = run("owned, shared, cache = nil, nil, nil\n"
                                    "collectgarbage('collect')\n"
                                    "collectgarbage('collect')\n");
    watchingFrees = false;
    EXPECT_EQ(dropped, "");
    EXPECT_TRUE(wasFreed(owned));
    EXPECT_FALSE(wasFreed(NodeReader::getInstance()));
    EXPECT_FALSE(wasFreed(ActionTimelineCache::getInstance()));
    EXPECT_EQ(run("assert(ccs.NodeReader:getInstance():isRecordJsonPath() == true)"), "");
}

TEST_F(TimelineScripts, DestroyingTheSingletonLeavesOwnedReadersWorking) {
    EXPECT_EQ(run("owned = ccs.NodeReader:new()\n"
                  "shared = ccs.NodeReader:getInstance()\n"
                  "ccs.NodeReader:destroyInstance()\n"
                  "assert(select('#', shared:isRecordJsonPath()) == 0)\n"
                  "assert(owned:isRecordJsonPath() == true)\n"
                  "assert(ccs.NodeReader:getInstance():isRecordJsonPath() == true)\n"),
              "");
}

}  // namespace
