// What careless game scripts do to the engine's calls into Lua: make the
// engine call handlers from inside coroutines and collect garbage there, and
// leave finalizers that fail for the engine's own time to run.

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "HandlerBridgeScene.h"
#include "director/Scheduler.h"

namespace brim {
namespace {

class HostileScriptHabitsTest : public testing::HandlerBridgeScene {
protected:
    int number(const char* expression) { return std::stoi(eval(expression)); }

    std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines) text += line;
        return text;
    }
};

// Each route by which a script makes the engine call a handler at once: the
// handler runs on the main state while a coroutine runs, and what lies on the
// main state's stack (coroutine.resume's arguments, the coroutine itself) must
// still be there when it returns.
TEST_F(HostileScriptHabitsTest, HandlersCalledFromInsideCoroutinesLeaveTheCoroutinesAlive)
{
    const struct {
        const char* route;
        const char* setup;    // defines trigger(), which makes the engine call `heard`
    } routes[] = {
        {"custom event listener",
         "local d = cc.Director:getInstance():getEventDispatcher()\n"
         "d:addEventListenerWithFixedPriority(cc.EventListenerCustom:create('e', heard), 1)\n"
         "function trigger() d:dispatchEvent(cc.EventCustom:new('e')) end"},
        {"node events of addChild and removeFromParent",
         "local scene = cc.Director:getInstance():getRunningScene()\n"
         "function trigger()\n"
         "  local node = cc.Node:create()\n"
         "  node:registerScriptHandler(heard)\n"
         "  scene:addChild(node)\n"
         "  node:removeFromParent()\n"
         "end"},
        {"function called for each child",
         "parent = cc.Node:create()\n"
         "local child = cc.Node:create() child:setName('a') parent:addChild(child)\n"
         "function trigger() parent:enumerateChildren('a', function() heard() return false end) end"},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        run("heardCount = 0 finished = 0\n"
            "function heard() collectgarbage() heardCount = heardCount + 1 end");
        run(r.setup);
        run("for i = 1, 20 do\n"
            "  local ok, message = coroutine.resume(coroutine.create(function()\n"
            "    trigger() collectgarbage() trigger()\n"
            "    finished = finished + 1\n"
            "  end))\n"
            "  assert(ok, message)\n"
            "end");
        EXPECT_EQ(number("finished"), 20);
        EXPECT_GE(number("heardCount"), 40);
        EXPECT_EQ(calls(), "") << "no handler failed";
    }
}

// The finalizer is left for the collection step that the engine's next push
// runs, as it calls the next tick: outside any call of a Lua function.
const char kFinalizerLeftForTheEngine[] = R"(
ticks = 0
local function plant()
  local proxy = newproxy(true)
  getmetatable(proxy).__gc = function() error('finalizer failed') end
end
entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  ticks = ticks + 1
  if ticks == 1 then
    collectgarbage('collect')
    plant()
    -- The next check for garbage runs a whole cycle, and the next is the engine's.
    collectgarbage('setstepmul', 0)
    collectgarbage('restart')
  end
end, 0, false)
)";

TEST_F(HostileScriptHabitsTest, AFinalizerThatFailsOnTheEnginesTimeIsAScriptErrorAndTheGameGoesOn)
{
    const struct {
        const char* what;
        const char* handler;   // the game's error handler, or none
        const char* reported;  // what the game's handler recorded
        const char* logged;    // what the engine logged
    } cases[] = {
        {"handed to the game's handler",
         "function __G__TRACKBACK__(message)\n"
         "  calls[#calls + 1] = tostring(message):match('finalizer failed') or tostring(message)\n"
         "end",
         "finalizer failed", ""},
        {"logged without one", "__G__TRACKBACK__ = nil", "", "finalizer failed"},
    };
    Scheduler* scheduler = director->getScheduler();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::LogCapture log;
        run(c.handler);
        run(kFinalizerLeftForTheEngine);
        for (int frame = 0; frame < 3; ++frame) scheduler->update(0.25f);
        const int ticks = number("ticks");
        EXPECT_GE(ticks, 1);
        scheduler->update(0.25f);
        EXPECT_EQ(number("ticks"), ticks + 1) << "the schedule goes on";

        EXPECT_EQ(calls(), c.reported);
        const std::vector<std::string> lines = log.take();
        if (*c.logged) {
            ASSERT_EQ(lines.size(), 1u) << joined(lines);
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << joined(lines);
        }
        run("cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)\n"
            "collectgarbage('setstepmul', 200)");
    }
}

}  // namespace
}  // namespace brim
