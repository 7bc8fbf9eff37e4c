// A script builds a node tree far deeper than any screen needs, under the
// running scene of a stepping Director: the engine refuses the levels it
// cannot walk with one line, and the game goes on entering, drawing and
// leaving what it holds.

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/Node.h"
#include "EngineScriptFixture.h"

namespace {

class DeepTreeScripts : public bindtest::EngineScripts {
protected:
    /** tostring of the expression, or "error: ...". */
    std::string eval(const std::string& expression) {
        lua_State* L = state();
        if (luaL_dostring(L, ("return tostring((" + expression + "))").c_str()) != 0) {
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
};

TEST_F(DeepTreeScripts, LevelsTheEngineCannotWalkAreRefusedAndTheRestRuns) {
    const std::string kMax = std::to_string(brim::Node::kMaxTreeDepth);
    brim::testing::LogCapture log;
    ASSERT_EQ(run("scene = cc.Director:getInstance():getRunningScene()\n"
                  "entered, left = 0, 0\n"
                  "local function watched()\n"
                  "  local node = cc.Node:create()\n"
                  "  node:registerScriptHandler(function(event)\n"
                  "    if event == 'enter' then entered = entered + 1 elseif event == 'exit' then left = left + 1 end\n"
                  "  end)\n"
                  "  return node\n"
                  "end\n"
                  // From the top: one level after another, as deep as the script likes.
                  "top = watched(); scene:addChild(top)\n"
                  "local at = top\n"
                  "for level = 2, 100000 do\n"
                  "  local node = watched(); at:addChild(node)\n"
                  "  if not node:getParent() then refusedAt = level; break end\n"
                  "  at = node\n"
                  "end\n"
                  // From below: a chain built upwards, then hung under the scene.
                  "chain = cc.Node:create()\n"
                  "for level = 1, 100000 do\n"
                  "  local above = cc.Node:create(); above:addChild(chain)\n"
                  "  if not chain:getParent() then chainHeight = level - 1; break end\n"
                  "  chain = above\n"
                  "end\n"
                  "scene:addChild(chain)"),
              "");
    EXPECT_EQ(eval("refusedAt"), std::to_string(brim::Node::kMaxTreeDepth + 1))
        << "the deepest level lies " << kMax << " below the scene";
    EXPECT_EQ(eval("entered"), kMax);
    EXPECT_EQ(eval("chainHeight"), kMax);
    EXPECT_EQ(eval("chain:getParent()"), "nil") << "one level too many below the scene";
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 3u) << "one line for each refused level";
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("below its root"), std::string::npos) << line;
        EXPECT_NE(line.find(kMax), std::string::npos) << line;
    }

    // The held tree draws, and leaves with every level's exit.
    frame();
    frame();
    ASSERT_EQ(run("top:removeFromParent(); top = nil; chain = nil; collectgarbage()"), "");
    frame();
    EXPECT_EQ(eval("left"), kMax);
    EXPECT_TRUE(log.take().empty()) << "a clean run is quiet";
}

}  // namespace
