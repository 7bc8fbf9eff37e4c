// The real executable and its development runtime: the file server listens
// only when the command line or the environment switches it on, serves
// uploads below the root argument, and ends with the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Before Xlib, whose "Status" macro would rename protobuf's class.
#include "UploadFrames.h"

#include "../../support/GameProcess.h"
#include "../../support/X11Desktop.h"

namespace {

using namespace gameprocess;

const char kMarkingScript[] = R"(
local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
f:write("started\n")
f:close()
)";

constexpr char kListening[] = "Console: listening on  127.0.0.1 : ";

class DevRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop_.ready()) << "no display";
        game_.write("src/main.lua", kMarkingScript);
        fs::create_directories(uploadRoot());
    }

    fs::path uploadRoot() const { return game_.root() / "uploads"; }

    // The port the game's file server logged, or 0 once the script ran
    // without the server having listened first.
    int waitForPort(const fs::path& outputName = "output.txt")
    {
        int port = 0;
        waitUntil([&] {
            const std::string output = game_.output(outputName);
            const size_t at = output.find(kListening);
            // The whole line: the log may be caught half written.
            if (at != std::string::npos && output.find('\n', at) != std::string::npos) {
                port = std::atoi(output.c_str() + at + sizeof(kListening) - 1);
                return port > 0;
            }
            return !game_.markerLines().empty();
        });
        return port;
    }

    int closeAndWait(pid_t pid)
    {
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

    GameFolder game_;
    Desktop desktop_;
};

TEST_F(DevRuntime, TheSwitchStartsTheServerOnLoopbackAndUploadsLandBelowTheRoot)
{
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> environment;
        std::vector<std::string> options;
    } cases[] = {
        {"option", {}, {"--dev-runtime", "--dev-runtime-port=0"}},
        {"environment", {{"TUNEBRIM_DEV_RUNTIME", "1"}, {"TUNEBRIM_DEV_RUNTIME_PORT", "0"}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{uploadRoot().string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // An output file per run: a new run's file is only emptied once it
        // has started.
        const std::string outputName = std::string(c.label) + ".txt";
        const pid_t pid = game_.start(nullptr, outputName, c.environment, arguments);
        const int port = waitForPort(outputName);
        EXPECT_GT(port, 0) << c.label << ": " << game_.output(outputName);
        if (port > 0) {
            uploadtest::Client client(port);
            EXPECT_TRUE(client.send(uploadtest::frameOf(uploadtest::Part{"src/up.lua", 1, c.label}))) << c.label;
            int protocol = 0;
            runtime::FileSendComplete reply;
            EXPECT_TRUE(client.receiveReply(&protocol, &reply)) << c.label;
            EXPECT_EQ(reply.result(), runtime::FileSendComplete::RESULT_SUCCESS) << c.label;
            EXPECT_EQ(readFile(uploadRoot() / "src/up.lua"), c.label);
            EXPECT_NE(game_.output(outputName).find("upload connection from 127.0.0.1:"), std::string::npos)
                << c.label;
        }
        // The server's threads end with the game.
        EXPECT_EQ(closeAndWait(pid), 0) << c.label;
        fs::remove(game_.marker());
    }
}

TEST_F(DevRuntime, NothingListensWithoutTheSwitch)
{
    // Not even when the shipped configuration asks.
    game_.write("config.json", R"({"init_cfg": {"consolePort": 6010}, "dev_runtime": true, "runtime": true})");
    const pid_t pid = game_.start(nullptr, "output.txt", {}, {uploadRoot().string()});
    EXPECT_EQ(waitForPort(), 0);
    EXPECT_FALSE(game_.markerLines().empty()) << "the entry script never ran";
    EXPECT_EQ(game_.output().find("listening on"), std::string::npos) << game_.output();
    EXPECT_EQ(closeAndWait(pid), 0);
}

TEST_F(DevRuntime, ARootThatIsNotAFolderKeepsItOffAndTheGameRuns)
{
    const pid_t pid = game_.start(nullptr, "output.txt", {}, {(game_.root() / "missing").string(), "--dev-runtime"});
    EXPECT_EQ(waitForPort(), 0);
    EXPECT_FALSE(game_.markerLines().empty()) << "the entry script never ran";
    EXPECT_NE(game_.output().find("cannot be used"), std::string::npos) << game_.output();
    EXPECT_EQ(closeAndWait(pid), 0);
}

}  // namespace
