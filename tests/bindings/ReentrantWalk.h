#pragma once

// The walk of handlers that pull the ground from under the engine: for each
// kind of script handler, two subjects each get one, and the first handler
// to run does one of seven things while the engine is still inside the call
// that ran it: removes its own subject, removes it and puts it back where it
// was (a node subject; others are only removed), removes the other subject
// (which has not run yet), replaces the running scene at once or through a
// transition, unregisters itself, or raises an error. Garbage collection
// and a few frames follow; the game must go on, and under the sanitizer
// build nothing may read freed memory.
//
// A kind is a Lua table, written as a game would write it:
//   make(i)     makes subject i with its handler, which calls walk.hit(i);
//   fire()      makes the handlers run (optional: frames may be enough);
//   remove(s)   takes a subject out of the game (default: removeFromParent);
//   drop(s)     unregisters the subject's handler;
//   prepare(), finish()  optional, around the case.

#include <chrono>
#include <string>
#include <thread>

#include "../support/LogCapture.h"
#include "EngineScriptFixture.h"
#include "2d/actions/TransitionScene.h"
#include "director/Director.h"
#include "director/EventAcceleration.h"
#include "director/EventDispatcher.h"
#include "foundation/AutoreleasePool.h"
#include "platform/GLViewProtocol.h"

namespace bindtest {

struct WalkKind {
    const char* name;
    const char* table;  // a Lua expression for the kind's table
    int waitMs = 0;     // how long the handlers may take to run, for work done on other threads
};

inline const char* const kWalkVariants[] = {"own", "back", "sibling", "scene", "transition", "unregister",
                                               "error"};

inline const char* const kWalkHarness = R"(
walk = {}
function walk.begin(kind, variant)
  walk.kind, walk.variant, walk.acted, walk.calls = kind, variant, false, 0
  walk.remove = kind.remove or function(node) node:removeFromParent() end
  scene = cc.Director:getInstance():getRunningScene()
  if kind.prepare then kind.prepare() end
  walk.subjects = {kind.make(1), kind.make(2)}
end
function walk.hit(i)
  walk.calls = walk.calls + 1
  -- A handler that runs while its subjects are still being made does nothing.
  if walk.acted or not walk.subjects then return end
  walk.acted = true
  local kind, variant = walk.kind, walk.variant
  if variant == "own" then walk.remove(walk.subjects[i], i)
  elseif variant == "back" then walk.putBack(walk.subjects[i], i)
  elseif variant == "sibling" then walk.remove(walk.subjects[3 - i], 3 - i)
  elseif variant == "scene" then cc.Director:getInstance():replaceScene(cc.Scene:create())
  elseif variant == "transition" then
    cc.Director:getInstance():replaceScene(cc.TransitionFade:create(0.1, cc.Scene:create()))
  elseif variant == "error" then error("walk error")
  else kind.drop(walk.subjects[i], i) end
end
-- Removed, then added again to the parent it had, while the removal's own
-- handlers (exit, physics separation) may still be running.
function walk.putBack(subject, i)
  local isNode = type(subject) == "userdata" and subject.getParent and subject.addChild
  local parent = isNode and subject:getParent()
  if parent then subject:retain() end
  walk.remove(subject, i)
  if parent then
    if subject:getParent() == nil then parent:addChild(subject) end
    subject:release()
  end
end
function walk.fire()
  if walk.kind.fire then walk.kind.fire() end
end
function walk.finish()
  if walk.kind.finish then walk.kind.finish() end
  walk.kind, walk.subjects, walk.remove = nil, nil, nil
end
)";

/** Scripts whose handlers free what they run for: taps, the pool's release and settling frames. */
class ReentrantScripts : public EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        lua_register(state(), "tap", &ReentrantScripts::tap);
        lua_register(state(), "releasePool", &ReentrantScripts::releasePool);
    }

    /** Frames with a full collection between them. */
    void settle() {
        for (int i = 0; i < 3; ++i) {
            frame();
            ASSERT_EQ(run("collectgarbage()"), "");
        }
    }

    /** tap(x, y): a touch that begins and ends at the point (GL coordinates). */
    static int tap(lua_State* L) {
        const intptr_t id = 0;
        const float x = float(luaL_checknumber(L, 1));
        const float y = float(kHeight - luaL_checknumber(L, 2));
        brim::GLViewProtocol* view = brim::Director::getInstance()->getOpenGLView();
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
        return 0;
    }

    /** releasePool(): what the script made loses the pool's reference, as it
     *  does at the end of the frame that made it. */
    static int releasePool(lua_State*) {
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        return 0;
    }
};

class ReentrantWalk : public ReentrantScripts {
protected:
    // Eight seconds of game time at the fixture's step.
    static constexpr int kMostFrames = 128;

    void SetUp() override {
        ReentrantScripts::SetUp();
        lua_register(state(), "frame", &ReentrantWalk::luaFrame);
        lua_register(state(), "accelerate", &ReentrantWalk::accelerate);
        ASSERT_EQ(run(kWalkHarness), "");
    }

    /** Every kind in every variant; each case ends on a fresh scene. */
    void walkEvery(const WalkKind* begin, const WalkKind* end) {
        for (const WalkKind* kind = begin; kind != end; ++kind) {
            for (const char* variant : kWalkVariants) {
                SCOPED_TRACE(std::string(kind->name) + ", " + variant);
                walkOne(*kind, variant);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }

    template <size_t N>
    void walkEvery(const WalkKind (&kinds)[N]) {
        walkEvery(kinds, kinds + N);
    }

    void walkOne(const WalkKind& kind, const char* variant) {
        brim::testing::LogCapture log;
        ASSERT_EQ(run(std::string("walk.begin(") + kind.table + ", '" + variant + "')"), "");
        // From here only the subjects' holders keep them alive, as after the frame that made them.
        releasePool(nullptr);
        ASSERT_EQ(run("walk.fire()"), "");
        // Game time for what the frames drive, and the clock as well for work on other threads.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kind.waitMs);
        for (int frames = 0;
             !acted() && (frames < kMostFrames || std::chrono::steady_clock::now() < deadline); ++frames) {
            frame();
            if (kind.waitMs) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        settle();
        EXPECT_TRUE(acted()) << "the handler never ran";
        if (std::string(variant) == "error") {
            // The error is the handler's own: one line names it, and the engine goes on.
            int errorLines = 0;
            for (const std::string& line : log.take()) errorLines += line.find("walk error") != std::string::npos;
            EXPECT_EQ(errorLines, 1);
        }
        ASSERT_EQ(run("walk.finish() collectgarbage()"), "");
        // The game goes on: a transition the handler began ends, and a fresh scene runs and draws.
        brim::Director* director = brim::Director::getInstance();
        for (int i = 0; i < 64 && dynamic_cast<brim::TransitionScene*>(director->getRunningScene()); ++i) frame();
        EXPECT_EQ(dynamic_cast<brim::TransitionScene*>(director->getRunningScene()), nullptr);
        director->replaceScene(brim::Scene::create());
        settle();
    }

    bool acted() {
        lua_State* L = state();
        lua_getglobal(L, "walk");
        lua_getfield(L, -1, "acted");
        const bool result = lua_toboolean(L, -1);
        lua_settop(L, 0);
        return result;
    }

    static int luaFrame(lua_State*) {
        frame();
        return 0;
    }

    /** accelerate(): one accelerometer sample, as a device would send it. */
    static int accelerate(lua_State*) {
        brim::Acceleration sample;
        sample.x = 0.5;
        brim::EventAcceleration event(sample);
        brim::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
        return 0;
    }
};

}  // namespace bindtest
