// The development tool's requests in-process, with the real Lua engine and
// a root folder of their own: the answers, the removals confined to the
// root, the reloads, the debugger start from data, the search-path hooks,
// and "sendrequest" through a real debug console.

#include <gtest/gtest.h>

#include <lua.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../support/LoopbackListener.h"
#include "ConsoleCustomCommand.h"
#include "DebugCommands.h"
#include "FileInfoRecords.h"
#include "RootConfinedWriter.h"
#include "RuntimeRoot.h"
#include "director/Console.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "platform/FileUtils.h"
#include "scripting/lua/LuaEngine.h"
#include "../support/FileText.h"

namespace {

namespace fs = std::filesystem;

// Builds the exact text an answer must have: a byte 0x01, the length of the JSON in bytes as a
// decimal number, a colon, then the JSON. For the 25 bytes of {"cmd":"remove","code":0} that is
// 0x01 followed by "25:" and the object, so a wrong length fails a comparison just as a wrong body
// does.
std::string framed(const std::string& json)
{
    return "\x01" + std::to_string(json.size()) + ":" + json;
}

// Each test gets a new folder and its own writer, records and host, but the Lua state, the search
// paths and runtimeRootPath are shared by the whole process. TearDown resets the two paths and
// leaves the Lua state as it is, so a test that counts runs has to clear its globals and
// package.loaded entries first.
class DebugCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/debug-commands-XXXXXX";
        _base = mkdtemp(pattern);
        // The root is one level below _base, which leaves room beside it for files that a request
        // must not reach.
        fs::create_directories(root());
        ASSERT_TRUE(_writer.openRoot(root().string()));
        _host.root = root().string();
        _host.writer = &_writer;
        _host.records = &_records;
        _host.entryFile = [] { return std::string("dbg_entry.lua"); };
        _host.localAddress = [] { return std::string("192.0.2.7"); };
        // Only counts the call, so the test process goes on and can check how often the window
        // would have closed. The lambda holds this, so the host must not be used after the fixture
        // is gone.
        _host.closeWindow = [this] { ++_closes; };
        runtimeRootPath = root().string();
        brim::FileUtils::getInstance()->addSearchPath(root().string(), true);
    }
    void TearDown() override
    {
        // Both settings name the folder that is deleted below, and later tests in the process
        // would still see them.
        brim::FileUtils::getInstance()->setSearchPaths({});
        runtimeRootPath.clear();
        fs::remove_all(_base);
    }

    fs::path root() const { return _base / "root"; }
    // Creates missing parent folders and replaces a file that exists. The stream is a temporary
    // that closes at the end of its statement, so the text is in the file before the next request
    // looks for it.
    void write(const fs::path& relative, const std::string& text) const
    {
        fs::create_directories((root() / relative).parent_path());
        std::ofstream(root() / relative) << text;
    }
    static lua_State* state() { return brim::LuaEngine::getInstance()->getLuaStack()->getLuaState(); }
    // Turns the value into text inside Lua, so nil comes back as "nil" and true as "true". If the
    // expression fails, the error message is on top of the stack and is returned instead, where it
    // shows up in the failed comparison. The text is copied before the stack is cleared, because
    // Lua's pointer is good only while the value is on it. Clearing drops every entry of the
    // shared stack, including a caller's.
    static std::string evaluate(const std::string& expression)
    {
        lua_State* L = state();
        luaL_dostring(L, ("return tostring(" + expression + ")").c_str());
        const std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, 0);
        return text;
    }
    // Passes the fixture's host anew on each call, so a test can swap _host.writer or
    // _host.records between two requests.
    std::string run(const std::string& request) { return runtime::runDebugCommand(request, _host); }

    fs::path _base;
    runtime::RootConfinedWriter _writer;
    runtime::FileInfoRecords _records;
    runtime::DebugHost _host;
    int _closes = 0;
};

TEST_F(DebugCommandsTest, AnswersCarryCommandSequenceBodyAndCode)
{
    // The largest 64-bit unsigned value. It has to come back digit for digit, as a JSON string,
    // which a detour through a signed integer or a double would not manage.
    _records.set("src/a.lua", 18446744073709551615ull);
    // The answer puts "cmd" first and "seq" second whatever the order in the request, repeats
    // "seq" as any JSON value and leaves it out if there was none. Command names are
    // case-sensitive: GETVERSION is echoed without body or code. A request that is broken, is no
    // object or has no string as "cmd" gets no answer.
    const struct {
        const char* request;
        const char* answer;  // "" for none
    } cases[] = {
        {R"({"cmd":"getversion","seq":7})", R"({"cmd":"getversion","seq":7,"body":{"version":"1.3"},"code":0})"},
        {R"({"seq":{"any":[1]},"cmd":"getEntryfile"})",
         R"({"cmd":"getEntryfile","seq":{"any":[1]},"body":{"entryfile":"dbg_entry.lua"},"code":0})"},
        {R"({"cmd":"getIP"})", R"({"cmd":"getIP","body":{"IP":"192.0.2.7"},"code":0})"},
        {R"({"cmd":"getfileinfo","seq":1})",
         R"({"cmd":"getfileinfo","seq":1,"body":{"src/a.lua":"18446744073709551615"},"code":0})"},
        {R"({"cmd":"GETVERSION","seq":"x"})", R"({"cmd":"GETVERSION","seq":"x"})"},
        {R"({"cmd":"shutdownapp","seq":2})", R"({"cmd":"shutdownapp","seq":2})"},
        {R"({"seq":7})", ""},
        {R"({"cmd":5})", ""},
        {R"(["cmd","getversion"])", ""},
        {R"({"cmd":"getversion")", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // No answer means an empty string, not a frame around nothing, which would read 0x01 and
        // "0:".
        const std::string expected = *c.answer ? framed(c.answer) : std::string();
        EXPECT_EQ(run(c.request), expected) << c.request;
    }
    // Checked after the whole table, so it also shows that no request but shutdownapp closed the
    // window.
    EXPECT_EQ(_closes, 1);

    // Without records the file information is an empty body.
    _host.records = nullptr;
    EXPECT_EQ(run(R"({"cmd":"getfileinfo"})"), framed(R"({"cmd":"getfileinfo","body":{},"code":0})"));
}

TEST_F(DebugCommandsTest, RemoveDeletesOnlyRegularFilesBelowTheRoot)
{
    write("src/gone.lua", "x");
    write("keep/inner.txt", "x");
    // The file that the escaping paths below all lead to. It must still hold its text at the end.
    std::ofstream(_base / "outside.txt") << "precious";
    fs::create_symlink(_base / "outside.txt", root() / "link.txt");
    // "up" is a link to the folder above the root, so "up/outside.txt" looks like a path below the
    // root and yet leads out of it. Checking the text for ".." would not catch it.
    fs::create_directory_symlink(_base, root() / "up");
    _records.set("src/gone.lua", 1);
    _records.set("other.lua", 2);

    // The list has seven paths and one number. The removed file is not listed in the body and the
    // number is passed over. The missing file, the ".." path and the absolute path get 1; the
    // folder, the link and the path through a linked folder get 2. The answer's own code stays 0
    // although six paths failed.
    const std::string answer = run(
        R"({"cmd":"remove","seq":3,"files":["src/gone.lua","missing.lua","keep","link.txt","up/outside.txt",)"
        R"("../outside.txt",")" + (_base / "outside.txt").string() + R"(",4]})");
    EXPECT_EQ(answer, framed(R"({"cmd":"remove","seq":3,"body":{"missing.lua":1,"keep":2,"link.txt":2,)"
                             R"("up/outside.txt":2,"../outside.txt":1,")" + (_base / "outside.txt").string() +
                             R"(":1},"code":0})"));
    EXPECT_FALSE(fs::exists(root() / "src/gone.lua"));
    EXPECT_TRUE(fs::exists(root() / "keep/inner.txt"));
    EXPECT_TRUE(fs::is_symlink(root() / "link.txt"));
    EXPECT_EQ(readFile(_base / "outside.txt"), "precious");
    // Removing the file also dropped its record. The record of other.lua stays, although there is
    // no such file, because the request did not name it.
    EXPECT_EQ(_records.toJson(), R"({"other.lua":"2"})");

    // "files" of another type is no list: no body at all.
    EXPECT_EQ(run(R"({"cmd":"remove","files":"src"})"), framed(R"({"cmd":"remove","code":0})"));
}

TEST_F(DebugCommandsTest, WithoutAnOpenRootNothingIsRemoved)
{
    write("a.txt", "x");
    // A writer on which openRoot was never called. _host.root still names the folder with a.txt in
    // it, so the code 1 shows that removal depends on the writer and not on that path.
    runtime::RootConfinedWriter closed;
    _host.writer = &closed;
    EXPECT_EQ(run(R"({"cmd":"remove","files":["a.txt"]})"), framed(R"({"cmd":"remove","body":{"a.txt":1},"code":0})"));
    EXPECT_TRUE(fs::exists(root() / "a.txt"));
}

TEST_F(DebugCommandsTest, ReloadRequiresAgainAndListsOnlyModulesThatFailed)
{
    write("dbg_entry.lua", "entryRuns = (entryRuns or 0) + 1\n");
    // A module that returns nothing still counts as reloaded.
    write("src/mod.lua", "modRuns = (modRuns or 0) + 1\n");
    write("src/broken.lua", "error('broken on purpose')\n");
    // Loads both modules once, so each counter is 1 and both names are in package.loaded. A plain
    // require would now return the loaded value without running the file; a counter reaches 2 only
    // if the reload forgets the module first.
    luaL_dostring(state(), "entryRuns = nil; modRuns = nil; require('dbg_entry'); require('src.mod')");

    // An empty list still reloads the entry file, which takes entryRuns from 1 to 2.
    EXPECT_EQ(run(R"({"cmd":"reload","seq":1,"modulefiles":[]})"),
              framed(R"({"cmd":"reload","seq":1,"body":{},"code":0})"));
    EXPECT_EQ(evaluate("entryRuns"), "2");

    // mod.lua runs again and is left out of the body, broken.lua raises an error and is listed
    // with 1, and the number 7 is skipped. A failed module does not change the answer's code.
    EXPECT_EQ(run(R"({"cmd":"reload","modulefiles":["src/mod.lua","src/broken.lua",7]})"),
              framed(R"({"cmd":"reload","body":{"src/broken.lua":1},"code":0})"));
    EXPECT_EQ(evaluate("modRuns"), "2");

    // An object is not taken as a list, so the body is missing altogether, unlike the empty body
    // for an empty list.
    EXPECT_EQ(run(R"({"cmd":"reload","modulefiles":{"a":1}})"), framed(R"({"cmd":"reload","code":0})"));
}

TEST_F(DebugCommandsTest, UnloadForgetsModulesWhoseFileEndsTheName)
{
    // A key matches if, read as a path, it is the end of the file name and starts at a whole path
    // part. "app.main" fits "src/app/main.lua" because "app" follows a "/", while "pmain" is the
    // tail of the text but starts inside "app". Backslashes in a key count as separators, and a
    // key that equals the file name with its extension matches too.
    const struct {
        const char* key;
        const char* name;
        bool forgotten;
    } cases[] = {
        {"src.app.main", "src/app/main.lua", true},
        {"app.main", "src/app/main.lua", true},
        {"src\\win\\mod", "src/win/mod.lua", true},
        {"main", "src/app/main.lua", true},
        {"pmain", "src/app/main.lua", false},   // not at a "/"
        {"other", "src/app/main.lua", false},
        {"util.lua", "util.lua", true},
    };
    lua_State* L = state();
    for (const auto& c : cases) {
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        lua_pushboolean(L, 1);
        lua_setfield(L, -2, c.key);
        lua_settop(L, 0);
        // True is expected in the rows where nothing is forgotten as well, so the result does not
        // say whether a module matched.
        EXPECT_TRUE(runtime::unloadMatchingModules(L, c.name));
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        lua_getfield(L, -1, c.key);
        EXPECT_EQ(lua_isnil(L, -1) != 0, c.forgotten) << c.key << " / " << c.name;
        // With nil pushed, index -3 is package.loaded. This takes out the keys that were rightly
        // kept, such as "pmain", which would otherwise stay in the shared state for later tests.
        lua_pushnil(L);
        lua_setfield(L, -3, c.key);
        lua_settop(L, 0);
    }
    EXPECT_FALSE(runtime::unloadMatchingModules(L, ""));
}

TEST_F(DebugCommandsTest, StartLogicCallsTheDebuggerWithDataNeverCode)
{
    write("dbg_entry.lua", "entryRuns = (entryRuns or 0) + 1\n");
    // Lua's require looks in package.preload before it searches for files, so this function serves
    // as the "debugger" module. Its value is a function that stores its two arguments in globals,
    // where the checks find them. The entry's loaded mark is cleared so that its file runs again
    // in this test.
    luaL_dostring(state(), R"(
        package.preload.debugger = function()
            return function(cfg, root) debuggerCfg = cfg; debuggerRoot = root end
        end
        entryRuns = nil
        package.loaded.dbg_entry = nil)");
    // Three forms are accepted: a string with a Lua table of literals, a JSON object, and a string
    // with JSON text. The os.exit rows would end the test process if the text were ever run,
    // including the one that tries to close a surrounding call with "{})". Those rows use the raw
    // string delimiter x because their text contains a closing parenthesis followed by a quote,
    // which would end a plain raw string.
    const struct {
        const char* debugcfg;  // the member's JSON text, or nullptr for none
        int code;
        const char* check;     // a Lua expression true once the debugger ran
    } cases[] = {
        {R"("{host='127.0.0.1', port=8172, flags={true,false}, [3]=\"x\"}")", 0,
         "debuggerCfg.host == '127.0.0.1' and debuggerCfg.port == 8172 and debuggerCfg.flags[2] == false "
         "and debuggerCfg[3] == 'x'"},
        {R"({"host":"localhost","list":[1,2]})", 0, "debuggerCfg.host == 'localhost' and debuggerCfg.list[2] == 2"},
        {R"("{\"host\":\"json-text\"}")", 0, "debuggerCfg.host == 'json-text'"},
        {R"x("os.exit(3)")x", 1, nullptr},
        {R"x("{x=os.exit(3)}")x", 1, nullptr},
        {R"x("{}) os.exit(3) --")x", 1, nullptr},
        {R"({"a":null})", 1, nullptr},
        {nullptr, 1, nullptr},
    };
    for (const auto& c : cases) {
        // Without this, the arguments stored by an accepted row would still be there when a
        // refused row is checked for nil.
        luaL_dostring(state(), "debuggerCfg = nil; debuggerRoot = nil");
        const std::string member = c.debugcfg ? std::string(R"(,"debugcfg":)") + c.debugcfg : "";
        EXPECT_EQ(run(R"({"cmd":"start-logic")" + member + "}"),
                  framed(R"({"cmd":"start-logic","code":)" + std::to_string(c.code) + "}"))
            << (c.debugcfg ? c.debugcfg : "(none)");
        if (c.check) {
            EXPECT_EQ(evaluate(c.check), "true") << c.debugcfg;
            EXPECT_EQ(evaluate("debuggerRoot"), root().string());
        } else {
            EXPECT_EQ(evaluate("debuggerCfg"), "nil") << (c.debugcfg ? c.debugcfg : "(none)");
        }
    }
    // The entry ran with each accepted start (required once, then loaded).
    EXPECT_EQ(evaluate("entryRuns"), "1");
}

TEST_F(DebugCommandsTest, SearchPathHooksPutRelativePathsBelowTheRoot)
{
    lua_State* L = state();
    runtime::installSearchPathHooks(L);
    // Taken after the hooks are installed and compared at the end, so a hook that leaves values on
    // the stack is noticed. evaluate() must not be called in between, since it empties the stack.
    const int top = lua_gettop(L);
    brim::FileUtils* files = brim::FileUtils::getInstance();
    // With or without a slash at the end of the root, the joined path must have exactly one: both
    // "/r" and "/r/" with "res/" give "/r/res/".
    for (const std::string& rootText : {root().string(), root().string() + "/"}) {
        runtimeRootPath = rootText;
        files->setSearchPaths({});
        // The last call has arguments of the wrong type. It must raise no Lua error, and
        // "/abs/res/" must still be the last path after it.
        ASSERT_EQ(luaL_dostring(L, "local f = cc.FileUtils:getInstance(); f:addSearchPath('res/'); "
                                   "f:addSearchPath('/abs/res/'); f:addSearchPath(5, 6)"),
                  0)
            << lua_tostring(L, -1);
        // The list always holds the resource root too; added paths follow it.
        std::vector<std::string> paths = files->getSearchPaths();
        ASSERT_GE(paths.size(), 2u) << rootText;
        EXPECT_EQ(paths[paths.size() - 2], root().string() + "/res/");
        EXPECT_EQ(paths.back(), "/abs/res/");

        ASSERT_EQ(luaL_dostring(L, "cc.FileUtils:getInstance():setSearchPaths({'a/', '/b/'})"), 0);
        paths = files->getSearchPaths();
        ASSERT_GE(paths.size(), 2u);
        // The given paths come first and in the given order. The relative one is put below the
        // root and the absolute one is left as it is.
        EXPECT_EQ(paths[0], root().string() + "/a/");
        EXPECT_EQ(paths[1], "/b/");
    }
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(DebugCommandsTest, SendRequestAnswersThroughTheConsoleFromTheMainThread)
{
    // Declared before the console, which is given its record, and destroyed only after the console
    // has been stopped and released.
    runtime::ConsoleCustomCommand command(_host);
    auto* console = new brim::Console(_base.string());
    console->addCommand(command.record());
    uint16_t port = 0;
    ASSERT_TRUE(console->listenOnFileDescriptor(brim::testing::listenOnLoopback(4, &port)));

    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The newline ends the console command. The text after the command's name is the request, with
    // its quotes and braces.
    const std::string line = "sendrequest {\"cmd\":\"getversion\",\"seq\":7}\n";
    ASSERT_EQ(::send(client, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));

    const std::string expected = framed(R"({"cmd":"getversion","seq":7,"body":{"version":"1.3"},"code":0})");
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // This thread plays the main thread. Each round runs the scheduler and then looks at the
    // socket without waiting; a blocking read would hang, because the answer is produced only
    // while update() is called. The 20 seconds are an upper bound for a failing run, and a good
    // one leaves as soon as the answer is there.
    while (received.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        brim::Director::getInstance()->getScheduler()->update(0.016f);
        char buffer[512];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            // The answer may arrive in pieces or among other console output, so the bytes are
            // collected and searched rather than compared as a whole.
            received.append(buffer, static_cast<std::size_t>(got));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_NE(received.find(expected), std::string::npos) << received;
    ::close(client);
    console->stop();
    console->release();
}

}  // namespace
