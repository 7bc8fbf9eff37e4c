// The real executable under a display: started in a game folder it opens
// its window, runs the entry script, restarts the scripts on request, refuses
// a second instance, reports how it ended in its exit status, and tells the
// developer what runs and what went wrong.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The entry script appends one line per start to the marker file: whether a
// global left by an earlier start is still there, and the helper's sign.
const char kMarkingScript[] = R"(
local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
require "helper"
f:write("start ", tostring(_G.leftover), " ", helper.xxtea_sign(), "\n")
f:close()
_G.leftover = "old"
)";

class GameFolder {
public:
    GameFolder() {
        char pattern[] = "/tmp/host-exe-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "game/src");
        fs::create_directories(root_ / "run");
        fs::create_directories(root_ / "data");
    }
    ~GameFolder() { fs::remove_all(root_); }

    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / "game" / relative) << text;
    }
    fs::path marker() const { return root_ / "marker.txt"; }
    fs::path folder() const { return root_ / "game"; }
    // What a run wrote to its standard output and error.
    std::string output(const std::string& name = "output.txt") const { return readFile(root_ / name); }
    std::vector<std::string> markerLines() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(marker()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Starts the game in its folder with a private lock and writable folder;
    // its standard output and error go to the named file.
    pid_t start(const char* display = nullptr, const std::string& outputName = "output.txt") const {
        const std::string outputPath = (root_ / outputName).string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(89);
            if (chdir((root_ / "game").c_str()) != 0) _exit(90);
            setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("HOST_TEST_MARKER", marker().c_str(), 1);
            if (display) setenv("DISPLAY", display, 1);
            execl(TUNEBRIM_EXECUTABLE, TUNEBRIM_EXECUTABLE, static_cast<char*>(nullptr));
            _exit(91);
        }
        return pid;
    }

private:
    fs::path root_;
};

// The exit status, or -1 when the process did not end in time (it is then
// killed).
int waitForExit(pid_t pid) {
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Finds and closes the game's window the way a window manager does.
class Desktop {
public:
    Desktop() : display_(XOpenDisplay(nullptr)) {}
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }

    // The top-level window whose _NET_WM_PID is the process, or 0.
    Window windowOf(pid_t pid) {
        Window found = 0;
        waitUntil([&] { return (found = search(DefaultRootWindow(display_), pid)) != 0; });
        return found;
    }

    std::string title(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display_, window, &name) && name) {
            text = name;
            XFree(name);
        }
        return text;
    }

    std::pair<int, int> size(Window window) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window, &attributes);
        return {attributes.width, attributes.height};
    }

    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // A key press as the keyboard would deliver it to the focused window.
    void press(Window window, KeySym key) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.display = display_;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.keycode = XKeysymToKeycode(display_, key);
        event.xkey.same_screen = True;
        event.xkey.time = CurrentTime;
        XSendEvent(display_, window, True, KeyPressMask, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(display_, window, True, KeyReleaseMask, &event);
        XFlush(display_);
    }

private:
    Window search(Window window, pid_t pid) {
        if (pidOf(window) == pid) return window;
        Window root, parent;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) found = search(children[i], pid);
            if (children) XFree(children);
        }
        return found;
    }

    long pidOf(Window window) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success && data) {
            if (items == 1) pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    Display* display_;
};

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
TEST(ExecutableWindow, OpensTheConfiguredWindowRunsTheEntryAndEndsWithZero) {
    struct Case {
        const char* config;  // nullptr: no "config.json"
        const char* entry;
        const char* title;
        std::pair<int, int> size;
    };
    const Case cases[] = {
        {nullptr, "src/main.lua", "TuneBrim", {1136, 640}},
        {R"({"init_cfg":{"width":640,"height":960,"isLandscape":false,"name":"Cards","entry":"src/boot.lua"}})",
         "src/boot.lua", "Cards", {640, 960}},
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
        EXPECT_EQ(desktop.size(window), c.size);
        desktop.close(window);
        EXPECT_EQ(waitForExit(pid), 0);

        const std::string output = game.output();
        const std::string startup = "TuneBrim on brim2d 3.2\ngame folder: " + game.folder().string() +
                                    "/\nentry script: " + c.entry + "\nwindow: " +
                                    std::to_string(c.size.first) + " x " + std::to_string(c.size.second) + "\n";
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
