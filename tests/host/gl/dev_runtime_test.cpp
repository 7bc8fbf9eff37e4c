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

// Starts the game as a separate process in its own folder and watches it from outside. Its output
// file gives the upload server's port, and a marker file written by the Lua scripts tells which of
// them ran and in what order. With the port a test can upload a file; with a console connection it
// can question the game and start or stop it. Each test finishes by waiting for the process to end
// with exit code 0.
const char kMarkingScript[] = R"(
local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
f:write("started\n")
f:close()
)";

// Must match the game's log text to the last space, because the port is read from right behind it.
// It is an array and not a pointer so that sizeof gives its length.
constexpr char kListening[] = "Console: listening on  127.0.0.1 : ";

class DevRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no game is started
        // without a display.
        ASSERT_TRUE(desktop_.ready()) << "no display";
        game_.write("src/main.lua", kMarkingScript);
        // The folder has to exist before the game starts: with a root that is missing the server
        // stays off.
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
                // sizeof also counts the closing zero, hence the - 1. atoi then reads the digits
                // and stops at the end of the line.
                port = std::atoi(output.c_str() + at + sizeof(kListening) - 1);
                return port > 0;
            }
            return !game_.markerLines().empty();
        });
        return port;
    }

    // Asks the window to close and returns the game's exit code. A game without a window cannot be
    // asked, so it is killed and reaped, and -1 fails the callers' comparison with 0.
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
    // Port 0 lets the system pick a free port, which is why the real one has to be read from the
    // log. The label is also the content uploaded, so the second run cannot pass on the file left
    // by the first.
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
        // An if and not an ASSERT: the game must still be closed below when no port was found.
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
        EXPECT_EQ(closeAndWait(pid), 0) << c.label << ": " << game_.output(outputName);
        // A marker left from this run would end the next run's waitForPort before its server has
        // logged a port.
        fs::remove(game_.marker());
    }
}

TEST_F(DevRuntime, NothingListensWithoutTheSwitch)
{
    // Not even when the shipped configuration asks.
    game_.write("config.json", R"({"init_cfg": {"consolePort": 6010}, "dev_runtime": true, "runtime": true})");
    const pid_t pid = game_.start(nullptr, "output.txt", {}, {uploadRoot().string()});
    EXPECT_EQ(waitForPort(), 0);
    // A port of 0 alone would not show that the game got as far as its script; the marker does.
    EXPECT_FALSE(game_.markerLines().empty()) << "the entry script never ran";
    // Shorter than kListening, so a server listening on another address would be noticed too.
    EXPECT_EQ(game_.output().find("listening on"), std::string::npos) << game_.output();
    EXPECT_EQ(closeAndWait(pid), 0);
}

TEST_F(DevRuntime, ARootThatIsNotAFolderKeepsItOffAndTheGameRuns)
{
    // The switch is given but the root does not exist. The game has to say so in its log, run its
    // script and still end normally.
    const pid_t pid = game_.start(nullptr, "output.txt", {}, {(game_.root() / "missing").string(), "--dev-runtime"});
    EXPECT_EQ(waitForPort(), 0);
    EXPECT_FALSE(game_.markerLines().empty()) << "the entry script never ran";
    EXPECT_NE(game_.output().find("cannot be used"), std::string::npos) << game_.output();
    EXPECT_EQ(closeAndWait(pid), 0);
}

}  // namespace

namespace {

using namespace gameprocess;

// A console client of the game's debug console.
class ConsoleClient {
public:
    explicit ConsoleClient(int port)
    {
        // The console may not be up yet, so the connection is tried again, with a new socket for
        // each attempt. After a failure _fd is -1, which is what connected() looks at.
        waitUntil([&] {
            _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
                return true;
            }
            ::close(_fd);
            _fd = -1;
            return false;
        });
    }
    ~ConsoleClient()
    {
        if (_fd >= 0) ::close(_fd);
    }
    bool connected() const { return _fd >= 0; }

    // Sends the request and reads until an answer holding the text arrives.
    std::string request(const std::string& json, const std::string& awaited)
    {
        const std::string line = "sendrequest " + json + "\n";
        // MSG_NOSIGNAL turns a connection closed by the game into an error here; otherwise SIGPIPE
        // could end the test process.
        if (::send(_fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return {};
        waitUntil([&] {
            char buffer[1024];
            // Does not block: with nothing to read it returns -1 and the wait polls again. An
            // answer may come in pieces, so the search covers the whole collected text.
            const ssize_t got = ::recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) _received.append(buffer, static_cast<size_t>(got));
            return _received.find(awaited) != std::string::npos;
        });
        return _received;
    }

private:
    int _fd = -1;
    std::string _received;
};

// The console port has to be in the configuration before the game starts. Binding to port 0 makes
// the system choose one, getsockname reads it back, and the socket is closed so that the game can
// bind the port itself.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST_F(DevRuntime, TheToolDrivesTheWaitingGameThroughTheConsole)
{
    const int consolePort = freeLoopbackPort();
    game_.write("config.json", R"({"init_cfg": {"consolePort": )" + std::to_string(consolePort) + "}}");
    // Takes the place of a debugger and records the host and the root it is called with.
    game_.write("debugger.lua", R"(
return function(cfg, root)
    local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
    f:write("debugger " .. cfg.host .. " " .. root .. "\n")
    f:close()
end
)");
    const pid_t pid = game_.start(nullptr, "output.txt", {}, {uploadRoot().string(), "--dev-runtime", "--dev-runtime-port=0"});
    const int uploadPort = waitForPort();
    ASSERT_GT(uploadPort, 0) << game_.output();

    ConsoleClient console(consolePort);
    ASSERT_TRUE(console.connected()) << game_.output();
    const std::string version = R"({"cmd":"getversion","seq":7,"body":{"version":"1.3"},"code":0})";
    // An answer is framed as byte 1, the length of the JSON, a colon and the JSON, which is 62
    // characters long here. The literal is split because \x01 would otherwise take the digits 62
    // into its escape.
    EXPECT_NE(console.request(R"({"cmd":"getversion","seq":7})", version).find("\x01" "62:" + std::string(version)),
              std::string::npos);
    // The waiting screen runs instead of the entry script.
    EXPECT_TRUE(game_.markerLines().empty());

    {
        uploadtest::Client client(uploadPort);
        ASSERT_TRUE(client.send(uploadtest::frameOf(uploadtest::Part{"src/up.lua", 1, "x"})));
        int protocol = 0;
        runtime::FileSendComplete reply;
        // Waiting for the reply makes sure the upload is finished before the console is asked
        // about it.
        ASSERT_TRUE(client.receiveReply(&protocol, &reply));
    }
    EXPECT_NE(console.request(R"({"cmd":"getfileinfo"})", R"("src/up.lua":")").find(R"("src/up.lua":")"),
              std::string::npos);

    // Lets the waiting game go on. The debugcfg text is a Lua table, and its host reaches
    // debugger.lua as cfg.host.
    console.request(R"({"cmd":"start-logic","debugcfg":"{host='127.0.0.1'}"})", R"({"cmd":"start-logic","code":0})");
    // Two lines are due, and their order matters: the debugger is called before the entry script
    // runs.
    EXPECT_TRUE(waitUntil([&] { return game_.markerLines().size() == 2; })) << game_.output();
    const std::vector<std::string> lines = game_.markerLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "debugger 127.0.0.1 " + uploadRoot().string());
    EXPECT_EQ(lines[1], "started");

    console.request(R"({"cmd":"shutdownapp"})", R"({"cmd":"shutdownapp"})");
    // No window is closed here; the console command alone has to end the game with exit code 0.
    EXPECT_EQ(waitForExit(pid), 0) << game_.output();
    // The records are saved as the game ends.
    EXPECT_NE(readFile(uploadRoot() / "fileinfo_debug.json").find(R"("src/up.lua":")"), std::string::npos);
}

}  // namespace
