// Every Lua example of README.md and of the guides under docs/ runs as written: each is the
// entry script of a game folder holding the sample game's assets and helper module, started
// by the real executable, and must finish without a script error.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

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

}  // namespace
