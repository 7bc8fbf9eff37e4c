// The real executable under a display: started in a game folder it opens
// its window, runs the entry script, restarts the scripts on request, refuses
// a second instance, reports how it ended in its exit status, and tells the
// developer what runs and what went wrong.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "../../support/GameProcess.h"
#include "../../support/X11Desktop.h"

namespace {

using namespace gameprocess;

// The entry script appends one line per start to the marker file: whether a
// global left by an earlier start is still there, and the helper's sign.
const char kMarkingScript[] = R"(
local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
require "helper"
f:write("start ", tostring(_G.leftover), " ", helper.xxtea_sign(), "\n")
f:close()
_G.leftover = "old"
)";

class Executable : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop_.ready()) << "no display"; }

    // Closes the window of a running game and returns its exit status.
    int closeAndWait(pid_t pid) {
        const Window window = desktop_.windowOf(pid);
        if (!window) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            ADD_FAILURE() << "no window";
            return -1;
        }
        desktop_.close(window);
        return waitForExit(pid);
    }

    bool markerHas(size_t lines) {
        return waitUntil([&] { return game_.markerLines().size() >= lines; });
    }

    GameFolder game_;
    Desktop desktop_;
};

// Each case is one run: the window's title and size come from the
// configuration or its defaults, the configured entry is the script that
// runs, the log says so before the GL lines, and closing the window ends the
// process with 0.
constexpr std::pair<int, int> kScreenSize{-1, -1};

TEST(ExecutableWindow, OpensTheConfiguredWindowRunsTheEntryAndEndsWithZero) {
    struct Case {
        const char* config;  // nullptr: no "config.json"
        const char* entry;
        const char* title;
        std::pair<int, int> size;
        std::pair<int, int> logged;  // the configured size the start-up log names
    };
    const Case cases[] = {
        {nullptr, "src/main.lua", "TuneBrim", {1136, 640}, {1136, 640}},
        {R"({"init_cfg":{"width":640,"height":960,"isLandscape":false,"name":"Cards","entry":"src/boot.lua"}})",
         "src/boot.lua", "Cards", {640, 960}, {640, 960}},
        // More than any display holds: the window takes the whole screen.
        {R"({"init_cfg":{"width":100000,"height":100000}})", "src/main.lua", "TuneBrim", kScreenSize,
         {100000, 100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no config.json");
        GameFolder game;
        Desktop desktop;
        ASSERT_TRUE(desktop.ready()) << "no display";
        if (c.config) game.write("config.json", c.config);
        game.write("src/main.lua", "error('only the configured entry runs')");
        game.write(c.entry, kMarkingScript);
        const pid_t pid = game.start();
        ASSERT_TRUE(waitUntil([&] { return !game.markerLines().empty(); }));
        EXPECT_EQ(game.markerLines()[0], "start nil XXTEA");
        const Window window = desktop.windowOf(pid);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(desktop.title(window), c.title);
        EXPECT_EQ(desktop.size(window), c.size == kScreenSize ? desktop.screenSize() : c.size);
        desktop.close(window);
        EXPECT_EQ(waitForExit(pid), 0);

        const std::string output = game.output();
        const std::string startup = "TuneBrim on brim2d 3.2\ngame folder: " + game.folder().string() +
                                    "/\nentry script: " + c.entry + "\nwindow: " +
                                    std::to_string(c.logged.first) + " x " + std::to_string(c.logged.second) + "\n";
        const size_t at = output.find(startup);
        EXPECT_NE(at, std::string::npos) << output;
        EXPECT_LT(at, output.find("Ready for")) << "before the GL lines: " << output;
    }
}

TEST_F(Executable, ResetGameRunsTheEntryAgainInAFreshState) {
    game_.write("src/main.lua", std::string(kMarkingScript) + R"(
local f = io.open(os.getenv("HOST_TEST_MARKER"))
local starts = 0
for _ in f:lines() do starts = starts + 1 end
f:close()
if starts == 1 then
  helper.resetGame()
  -- The restart waits for the next frame: this state is still alive here.
  local g = io.open(os.getenv("HOST_TEST_MARKER"), "a")
  g:write("after reset ", tostring(_G.leftover), "\n")
  g:close()
end
)");
    const pid_t pid = game_.start();
    ASSERT_TRUE(markerHas(3));
    const std::vector<std::string> lines = game_.markerLines();
    EXPECT_EQ(lines[0], "start nil XXTEA");
    EXPECT_EQ(lines[1], "after reset old");
    EXPECT_EQ(lines[2], "start nil XXTEA");
    EXPECT_EQ(closeAndWait(pid), 0);
    EXPECT_EQ(game_.markerLines().size(), 3u);
}

TEST_F(Executable, F5StartsTheProgramAgainWithTheLockReleased) {
    game_.write("src/main.lua", kMarkingScript);
    const pid_t pid = game_.start();
    ASSERT_TRUE(markerHas(1));
    const Window first = desktop_.windowOf(pid);
    ASSERT_NE(first, 0u);
    desktop_.press(first, XK_F5);
    // The same process runs the program again: a new window, a new start
    // that the lock did not refuse.
    ASSERT_TRUE(markerHas(2));
    EXPECT_EQ(game_.markerLines()[1], "start nil XXTEA");
    EXPECT_EQ(closeAndWait(pid), 0);
}

TEST_F(Executable, SecondStartSaysSoAndExitsAtOnceWithZero) {
    game_.write("src/main.lua", kMarkingScript);
    const pid_t first = game_.start();
    ASSERT_TRUE(markerHas(1));
    const pid_t second = game_.start(nullptr, "second.txt");
    EXPECT_EQ(waitForExit(second), 0);
    EXPECT_EQ(game_.output("second.txt"), "TuneBrim is already running\n");
    EXPECT_EQ(game_.markerLines().size(), 1u);  // the second never ran a script
    EXPECT_EQ(closeAndWait(first), 0);
}

TEST_F(Executable, FailedLaunchEndsWithNonZero) {
    game_.write("src/main.lua", kMarkingScript);
    const pid_t pid = game_.start(":4242");  // no such display: no window
    const int status = waitForExit(pid);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
    EXPECT_FALSE(fs::exists(game_.marker()));
}

// A script that fails, wherever the engine runs it, leaves its error with
// file and line in the output; the game runs on and ends as it always does.
TEST_F(Executable, ScriptErrorsReachTheOutputWithFileAndLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"syntax error", {{"src/main.lua", "local x = 1\nlocal = 2\n"}},
         {"cannot load \"src/main.lua\": [string \"src/main.lua\"]:2: '<name>' expected near '='"}},
        {"run-time error at top level", {{"src/main.lua", "local t\nlocal y = t.x\n"}},
         {"[LUA ERROR] [string \"src/main.lua\"]:2: attempt to index local 't' (a nil value)", "stack traceback:"}},
        {"error in a required module",
         {{"src/main.lua", "require 'src.cards'\n"}, {"src/cards.lua", "local deck = {}\n\nerror('no cards')\n"}},
         {"[LUA ERROR] [string \"src/cards.lua\"]:3: no cards", "[string \"src/main.lua\"]:1: in main chunk"}},
        {"error in a node-event handler",
         {{"src/main.lua", R"(local scene = cc.Scene:create()
ScriptHandlerMgr:getInstance():registerScriptHandler(scene, function(event)
  if event == "enter" then error("handler failed on " .. event) end
end, 0)
cc.Director:getInstance():runWithScene(scene)
)"}},
         {"[LUA ERROR] [string \"src/main.lua\"]:3: handler failed on enter", "stack traceback:"}},
        {"missing entry script", {},
         {"[LUA ERROR] cannot find entry script src/main.lua (package.path \"", "search paths \""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        for (const auto& file : c.files) game.write(file.first, file.second);
        const pid_t pid = game.start();
        const bool reported = waitUntil([&] {
            const std::string output = game.output();
            for (const std::string& part : c.expected) {
                if (output.find(part) == std::string::npos) return false;
            }
            return true;
        });
        EXPECT_TRUE(reported) << game.output();
        EXPECT_EQ(closeAndWait(pid), 0);
    }
}

// Once the scripts define "__G__TRACKBACK__", it alone reports the errors of
// the calls the engine makes after that.
TEST_F(Executable, AScriptTracebackHandlerAloneReports) {
    game_.write("src/main.lua", R"(
function __G__TRACKBACK__(message)
  local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
  f:write("handled ", tostring(message), "\n")
  f:close()
end
local scene = cc.Scene:create()
ScriptHandlerMgr:getInstance():registerScriptHandler(scene, function(event)
  if event == "enter" then error("in the handler") end
end, 0)
cc.Director:getInstance():runWithScene(scene)
)");
    const pid_t pid = game_.start();
    ASSERT_TRUE(markerHas(1));
    EXPECT_EQ(closeAndWait(pid), 0);
    EXPECT_EQ(game_.markerLines()[0], "handled [string \"src/main.lua\"]:9: in the handler");
    EXPECT_EQ(game_.output().find("[LUA ERROR]"), std::string::npos) << game_.output();
}

// A "config.json" that does not parse or holds values of the wrong type is
// named in the output, and the game opens with the defaults.
TEST_F(Executable, ABrokenConfigurationIsNamedAndTheDefaultsUsed) {
    const struct {
        const char* config;
        const char* expected;
    } cases[] = {
        {R"({"init_cfg": {"width": 640,}})", "/config.json is not valid JSON (Missing a name for object member. at offset 27)"},
        {R"({"init_cfg": {"width": "640", "height": 960, "isLandscape": "false"}})",
         "/config.json: in \"init_cfg\", \"width\" is the string \"640\", not a non-negative integer; "
         "\"isLandscape\" is the string \"false\", not a boolean; using the defaults for these"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        GameFolder game;
        game.write("config.json", c.config);
        game.write("src/main.lua", kMarkingScript);
        const pid_t pid = game.start();
        ASSERT_TRUE(waitUntil([&] { return !game.markerLines().empty(); }));
        const Window window = desktop_.windowOf(pid);
        ASSERT_NE(window, 0u);
        EXPECT_EQ(desktop_.size(window), std::make_pair(1136, 640));
        desktop_.close(window);
        EXPECT_EQ(waitForExit(pid), 0);
        EXPECT_NE(game.output().find(game.folder().string() + c.expected), std::string::npos) << game.output();
    }
}

}  // namespace
