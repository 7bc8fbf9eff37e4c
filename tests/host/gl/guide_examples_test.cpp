// Every Lua example of README.md and of the guides under docs/ runs as written: each is the
// entry script of a game folder holding the sample game's assets and helper module, started
// by the real executable, and must finish without a script error.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../../support/GameProcess.h"

namespace {

using namespace gameprocess;

struct Example {
    std::string guide;
    std::string code;
};

// The ```lua blocks of each guide and of README.md, in file order.
std::vector<Example> guideExamples() {
    std::vector<Example> examples;
    const std::regex block("```lua\n([\\s\\S]*?)```");
    std::vector<fs::path> pages{fs::path(BRIM_DOCS).parent_path() / "README.md"};
    for (const auto& entry : fs::directory_iterator(BRIM_DOCS)) pages.push_back(entry.path());
    for (const fs::path& page : pages) {
        if (page.extension() != ".md") continue;
        const std::string text = readFile(page);
        for (std::sregex_iterator it(text.begin(), text.end(), block), end; it != end; ++it) {
            examples.push_back({page.filename().string(), (*it)[1].str()});
        }
    }
    return examples;
}

// The entry script runs the example in a protected call and writes to the
// marker whether it returned, so an error is told apart from a hang.
const char kEntryScript[] = R"(
local ok, message = xpcall(function() require "src.example" end, debug.traceback)
local marker = io.open(os.getenv("HOST_TEST_MARKER"), "a")
marker:write(ok and "example ran\n" or ("example failed: " .. tostring(message) .. "\n"))
marker:close()
)";

TEST(GuideExamples, EveryExampleRunsWithoutAScriptError) {
    const std::vector<Example> examples = guideExamples();
    ASSERT_FALSE(examples.empty());
    for (const Example& example : examples) {
        GameFolder game;
        fs::copy(fs::path(BRIM_SAMPLE_GAME) / "res", game.folder() / "res", fs::copy_options::recursive);
        // The examples name things as the sample game's helper module does.
        fs::copy_file(fs::path(BRIM_SAMPLE_GAME) / "src/kit.lua", game.folder() / "src/kit.lua");
        game.write("src/main.lua", kEntryScript);
        game.write("src/example.lua", example.code);
        const pid_t pid = game.start();
        const bool returned = waitUntil([&] { return !game.markerLines().empty(); });
        // A few frames, so the handlers the example set up run too.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const bool stillRunning = waitpid(pid, nullptr, WNOHANG) == 0;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string output = game.output();
        EXPECT_TRUE(returned && game.markerLines().front() == "example ran")
            << example.guide << ":\n" << example.code << "\n" << readFile(game.marker()) << output;
        EXPECT_TRUE(stillRunning) << example.guide << ": the game ended\n" << output;
        EXPECT_EQ(output.find("LUA ERROR"), std::string::npos) << example.guide << ":\n" << output;
    }
}

// physics.md's character recipe, measured: after two and a half seconds of
// walking at the wall the box rests against it within a pixel. The same
// example with the velocity overwritten each frame, the way the guide warns
// against, does not.
const char kWalkEntryScript[] = R"(
require "src.example"
local director = cc.Director:getInstance()
local scheduler = director:getScheduler()
local elapsed, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function(dt)
  elapsed = elapsed + dt
  if elapsed < 2.5 then return end
  scheduler:unscheduleScriptEntry(entry)
  local scene = director:getRunningScene()
  local player, wall = scene:getChildByName("player"), scene:getChildByName("wall")
  local marker = io.open(os.getenv("HOST_TEST_MARKER"), "a")
  -- The box's right edge against the wall's left one.
  marker:write(string.format("%.3f\n", (wall:getPositionX() - 16) - (player:getPositionX() + 16)))
  marker:close()
end, 0, false)
)";

TEST(GuideExamples, ThePhysicsCharacterStopsAtTheWallWithinAPixel) {
    std::string recipe;
    for (const Example& example : guideExamples()) {
        if (example.guide == "physics.md" && example.code.find("applyForce") != std::string::npos) recipe = example.code;
    }
    ASSERT_FALSE(recipe.empty()) << "physics.md has no character recipe";
    const std::string forceStep =
        "  body:resetForces()\n"
        "  body:applyForce({x = (direction * speed - v.x) * body:getMass() / dt, y = 0})\n";
    const std::size_t at = recipe.find(forceStep);
    ASSERT_NE(at, std::string::npos) << recipe;
    std::string overwrite = recipe;
    overwrite.replace(at, forceStep.size(), "  v.x = direction * speed\n  body:setVelocity(v)\n");

    struct Case {
        const char* name;
        const std::string& code;
        bool stopsAtTheWall;
    };
    for (const Case& c : {Case{"the recipe", recipe, true}, Case{"the velocity overwritten", overwrite, false}}) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        fs::copy(fs::path(BRIM_SAMPLE_GAME) / "res", game.folder() / "res", fs::copy_options::recursive);
        game.write("src/main.lua", kWalkEntryScript);
        game.write("src/example.lua", c.code);
        const pid_t pid = game.start();
        const bool measured = waitUntil([&] { return !game.markerLines().empty(); });
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ASSERT_TRUE(measured) << game.output();
        const double gap = std::stod(game.markerLines().front());
        if (c.stopsAtTheWall) {
            EXPECT_LE(std::abs(gap), 1.0) << "gap " << gap;
        } else {
            EXPECT_LT(gap, -1.0) << "the box should sink into or pass the wall; gap " << gap;
        }
    }
}

}  // namespace
