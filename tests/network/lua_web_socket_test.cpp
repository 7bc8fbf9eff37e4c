// "cc.WebSocket" from Lua, as a game uses it: the script creates the
// connection, registers its handlers by event number (0 open, 1 message,
// 2 close, 3 error) and sends strings, against an in-process server; the
// handlers run when the test runs the main thread's frames.

#include "LuaScript.h"
#include "MainThreadPump.h"
#include "RawWsPeer.h"
#include "WsTestServer.h"
#include "../support/LoopbackListener.h"

#include "foundation/ScriptSupport.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/ScriptHandlerMgr.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <unistd.h>

#include <string>

namespace brim {
namespace {

using testing::pumpFor;
using testing::pumpUntil;
using testing::WsTestServer;

// The script's side lives in two Lua globals, "ws" for the connection and "events" for what its
// handlers heard. The tests pump the main thread and read those globals back as text until the
// expected event is there.
class LuaWebSocketTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Director::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    }

    // In the table of names only 'open' has a written key, 0; the others take 1, 2 and 3 by
    // position, which matches the event numbers. Each event is kept as name:value:state, so the
    // text "hi" on an open connection gives "message:hi:1" and the bytes 1, 2 and 255 give
    // "message:{1,2,255}:1". The state is '-' when the global is already nil.
    void SetUp() override
    {
        // The handlers read the global: one that captured its connection would
        // keep it from the collector through the handler registry.
        run("events = {}; closedWith = nil\n"
            "function watch(ws)\n"
            "  for kind, name in pairs({[0] = 'open', 'message', 'close', 'error'}) do\n"
            "    ws:registerScriptHandler(function(value)\n"
            "      local text = type(value) == 'table' and ('{' .. table.concat(value, ',') .. '}') or value\n"
            "      events[#events + 1] = name .. ':' .. tostring(text) .. ':' .. (_G.ws and _G.ws:getReadyState() or '-')\n"
            "    end, kind)\n"
            "  end\n"
            "end");
    }

    // The first collection runs the finalizers and the second frees what they let go. This happens
    // before the fixture's server is destroyed, so the client's end goes first.
    void TearDown() override { run("ws = nil; collectgarbage(); collectgarbage()"); }

    static lua_State* L() { return testing::luaState(); }
    static void run(const std::string& code) { testing::runLua(code); }
    static std::string eval(const std::string& expression) { return testing::evalLua(expression); }

    /** The error text of the code, "" when it ran. */
    static std::string errorOf(const std::string& code)
    {
        std::string text;
        // On failure the message is on top of the stack. It is copied before the stack is cleared,
        // after which Lua may collect it.
        if (luaL_dostring(L(), code.c_str()) != 0)
            text = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return text;
    }

    static int eventCount() { return std::stoi(eval("#events")); }
    // k counts from 1, as Lua does; the first event of a connection is normally event(1).
    static std::string event(int k) { return eval("events[" + std::to_string(k) + "]"); }

    /** Creates the global "ws" with every handler watched and waits for its first event. */
    void connect(const std::string& creation)
    {
        // Creation and registration are one chunk, so no frame of the main thread can run between
        // them and deliver an event unheard.
        run("ws = " + creation + "; watch(ws)");
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(pumpUntil([] { return eventCount() > 0; }));
    }

    /** The server's own callback for the open may run after the client heard the answer. */
    bool serverChose(const std::string& protocol) const
    {
        return WsTestServer::waitFor([&] { return server.protocol() == protocol; });
    }

    // Each test gets a server of its own, so counts and recorded frames start from nothing.
    WsTestServer server;
};

TEST_F(LuaWebSocketTest, TheStateIsConnectingAtCreationAndOpenWhenTheOpenHandlerHearsAnEmptyString)
{
    // No frame is pumped between this and the state check, so the connection cannot have reported
    // its opening yet. The handlers are registered afterwards and still hear it.
    run("ws = cc.WebSocket:create('" + server.url("/lua") + "')");
    EXPECT_EQ(eval("ws:getReadyState()"), "0");
    run("watch(ws)");
    ASSERT_TRUE(pumpUntil([] { return eventCount() > 0; }));
    // The value between the two colons is empty: the handler got "", and the state was already 1,
    // open.
    EXPECT_EQ(event(1), "open::1");
    EXPECT_TRUE(serverChose("default-protocol")) << server.protocol();
}

TEST_F(LuaWebSocketTest, ProtocolsComeFromOneNameOrFromTheStringsOfACCArray)
{
    struct Case {
        std::string creation;
        const char* chosen;
    } cases[] = {
        {"cc.WebSocket:createByAProtocol('" + server.url() + "', 'other')", "other"},
        {"cc.WebSocket:createByProtocolArray('" + server.url() + "', list)", "chat"},
    };
    // The server has no protocol "nope", so its choice of "chat" shows that the array's second
    // string was offered too.
    run("list = CCArray:create(); list:addObject(CCString:create('nope')); list:addObject(CCString:create('chat'))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creation);
        // connect() waits for a nonempty list, so the events of the case before have to go first.
        run("events = {}");
        connect(c.creation);
        EXPECT_EQ(event(1), "open::1");
        EXPECT_TRUE(serverChose(c.chosen)) << server.protocol();
    }
}

TEST_F(LuaWebSocketTest, SendStringSendsValidTextAsTextAndAnyOtherBytesWholeAsBinary)
{
    // Lua's escapes are decimal: \195\169 is C3 A9, one whole character. 'a\0b' is expected as
    // binary because of its zero byte, and \226\130 is E2 82, the start of a three-byte character
    // whose last byte is absent.
    struct Case {
        const char* lua;  // the string as Lua writes it
        std::string bytes;
        WsTestServer::FrameType type;
    } cases[] = {
        {"'plain'", "plain", WsTestServer::FrameType::TEXT},
        {"'caf\\195\\169'", "caf\xC3\xA9", WsTestServer::FrameType::TEXT},
        {"'a\\0b'", std::string("a\0b", 3), WsTestServer::FrameType::BINARY},
        // Not UTF-8: a peer must fail a text message of it with 1007.
        {"'\\254\\255\\1'", "\xFE\xFF\x01", WsTestServer::FrameType::BINARY},
        {"'ok \\226\\130'", "ok \xE2\x82", WsTestServer::FrameType::BINARY},
    };
    connect("cc.WebSocket:create('" + server.url() + "')");
    for (const Case& c : cases)
        run(std::string("ws:sendString(") + c.lua + ")");
    const size_t count = sizeof(cases) / sizeof(cases[0]);
    // The server records a frame before the message it completes, so with all messages in, all
    // frames are in as well.
    ASSERT_TRUE(WsTestServer::waitFor([&] { return server.messages().size() >= count; }));
    const auto frames = server.frames();
    // As many frames as strings: none was split, so the index is the same for both lists.
    ASSERT_EQ(frames.size(), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].lua);
        EXPECT_EQ(frames[i].type, cases[i].type);
        EXPECT_TRUE(frames[i].final);
        EXPECT_EQ(server.messages()[i], cases[i].bytes);
    }
    // Still open, so none of the strings made either end fail the connection.
    EXPECT_EQ(eval("ws:getReadyState()"), "1");
}

TEST_F(LuaWebSocketTest, TheMessageHandlerGetsTextAsAStringAndBinaryAsAByteArray)
{
    connect("cc.WebSocket:create('" + server.url() + "')");
    server.sendText("hi");
    server.sendBinary(std::string("\x01\x02\xff", 3));
    server.sendText(std::string("x\0y", 3));
    // The open event is the first, so the three messages are events 2 to 4.
    ASSERT_TRUE(pumpUntil([] { return eventCount() >= 4; }));
    EXPECT_EQ(event(2), "message:hi:1");
    EXPECT_EQ(event(3), "message:{1,2,255}:1");
    // The text holds a zero byte, so its length is compared inside Lua: 8 for "message:", 3 for
    // the text and 2 for ":1" make 13.
    EXPECT_EQ(eval("#events[4]"), std::to_string(std::string("message:x\0y:1", 13).size())) << "every byte of the text";
}

TEST_F(LuaWebSocketTest, AFailedConnectionCallsTheCloseHandlerOnceAndNoErrorHandler)
{
    uint16_t port = 0;
    ::close(testing::listenOnLoopback(1, &port));
    connect("cc.WebSocket:create('ws://127.0.0.1:" + std::to_string(port) + "/')");
    // Time for a second event to show itself, such as an error beside the close.
    pumpFor(150);
    EXPECT_EQ(eventCount(), 1);
    // 1006 is the status for a connection that ended without a close frame, and state 3 is closed.
    EXPECT_EQ(event(1), "close:1006:3") << "no close handshake";
}

TEST_F(LuaWebSocketTest, CloseTwiceCallsTheCloseHandlerOnce)
{
    connect("cc.WebSocket:create('" + server.url() + "')");
    run("ws:close(); ws:close()");
    pumpFor(100);
    // The open and a single close.
    EXPECT_EQ(eventCount(), 2);
    EXPECT_EQ(event(2), "close:1000:3");
    // The server notices the end on its own thread, after the client's handler may already have
    // run, so this is waited for.
    EXPECT_TRUE(WsTestServer::waitFor([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(server.peerCloseStatus(), 1000) << "the server got a normal close frame";
}

TEST_F(LuaWebSocketTest, TheCloseHandlerGetsThePeersCodeAndReason)
{
    connect("cc.WebSocket:create('" + server.url() + "')");
    // Takes the place of the handler that watch() registered for 2, so the close goes to
    // closedWith.
    run("ws:registerScriptHandler(function(code, reason) closedWith = code .. ' ' .. reason end, 2)");
    server.closeClient(4002, "server restarts");
    // eval() gives a value as text, so an unset global reads "nil".
    ASSERT_TRUE(pumpUntil([] { return eval("closedWith") != "nil"; }));
    EXPECT_EQ(eval("closedWith"), "4002 server restarts");
}

// A close body is empty or a 2-byte status a peer may send, then text.
TEST_F(LuaWebSocketTest, ACloseThatBreaksTheRulesIsAnsweredAndReportedWithItsStatus)
{
    // A body starts with its status, high byte first: 0x03E8 is 1000, 0x0FA0 is 4000, 0x1388 is
    // 5000, 0x03E7 is 999, 0x03ED is 1005 and 0x03F7 is 1015. The handler's text is the code, a
    // space and the reason; a rejected body passes on no reason, so it ends after the space, as in
    // "1002 ".
    struct Case {
        const char* name;
        std::string body;
        int answered;
        const char* heard;  // what the close handler gets
    } cases[] = {
        {"text", std::string("\x03\xE8", 2) + "bye \xC3\xA9", 1000, "1000 bye \xC3\xA9"},
        {"a code of the application's range", std::string("\x0F\xA0", 2), 4000, "4000 "},
        {"not text", std::string("\x03\xE8", 2) + "bye \xFF", 1007, "1007 "},
        {"one byte", "\x03", 1002, "1002 "},
        {"code 5000", std::string("\x13\x88", 2) + "bye", 1002, "1002 "},
        {"code 999", std::string("\x03\xE7", 2), 1002, "1002 "},
        {"code 1005, never sent", std::string("\x03\xED", 2), 1002, "1002 "},
        {"code 1015, never sent", std::string("\x03\xF7", 2), 1002, "1002 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0x8 is the opcode of a close frame.
        testing::RawWsPeer peer(testing::RawWsPeer::frame(0x8, c.body));
        run("closedWith = nil; ws = cc.WebSocket:create('" + peer.url() + "')\n"
            "ws:registerScriptHandler(function(code, reason) closedWith = code .. ' ' .. reason end, 2)");
        ASSERT_TRUE(pumpUntil([] { return eval("closedWith") != "nil"; }));
        EXPECT_EQ(eval("closedWith"), c.heard);
        // The client's answer reaches the peer on its own time; until then the status is 0.
        EXPECT_TRUE(WsTestServer::waitFor([&] { return peer.closeStatus() != 0; }));
        EXPECT_EQ(peer.closeStatus(), c.answered);
        // Drops the connection before this round's peer is destroyed.
        run("ws = nil; collectgarbage()");
    }
}

TEST_F(LuaWebSocketTest, TheHandshakeNamesTheHostAndOriginWithAPortThatIsNotTheDefault)
{
    testing::RawWsPeer peer("");
    connect("cc.WebSocket:create('" + peer.url() + "')");
    EXPECT_EQ(event(1), "open::1");
    const std::string authority = peer.url().substr(std::string("ws://").size(), peer.url().size() - 6);
    const std::string handshake = peer.handshake();
    // The line breaks on both sides make this match the whole header line, so a value with
    // anything added would not pass.
    EXPECT_NE(handshake.find("\r\nHost: " + authority + "\r\n"), std::string::npos) << handshake;
    EXPECT_NE(handshake.find("\r\nOrigin: http://" + authority + "\r\n"), std::string::npos) << handshake;
    run("ws:close()");
}

TEST_F(LuaWebSocketTest, CollectingAnOpenConnectionEndsItWithoutCallingAnyHandler)
{
    connect("cc.WebSocket:create('" + server.url() + "')");
    // Taken before the collection, so any handler called by it or after it would raise the count.
    const int before = eventCount();
    run("ws = nil; collectgarbage(); collectgarbage()");
    EXPECT_TRUE(WsTestServer::waitFor([&] { return server.openConnections() == 0; }));
    pumpFor(100);
    EXPECT_EQ(eventCount(), before);
}

TEST_F(LuaWebSocketTest, AHandlerMayDropAndCollectItsOwnConnection)
{
    connect("cc.WebSocket:create('" + server.url() + "')");
    // The handler removes the last global reference and collects while it is itself being called,
    // so the connection has to survive until the call returns.
    run("ws:registerScriptHandler(function() ws = nil; collectgarbage(); collectgarbage(); events[#events + 1] = 'dropped' end, 1)");
    server.sendText("bye");
    server.sendText("unheard");
    ASSERT_TRUE(pumpUntil([] { return eventCount() >= 2; }));
    pumpFor(100);
    // The open and 'dropped': the second message, already queued by the server, must find no
    // handler.
    EXPECT_EQ(eventCount(), 2);
    EXPECT_EQ(event(2), "dropped");
}

TEST_F(LuaWebSocketTest, UnregisteringAHandlerSilencesIt)
{
    connect("cc.WebSocket:create('" + server.url() + "')");
    run("ws:unregisterScriptHandler(1)");
    server.sendText("quiet");
    // The server sends a close only when its queue is empty, so "quiet" goes out first. With the
    // close as event 2, the message came and was not heard.
    server.closeClient(1000);
    ASSERT_TRUE(pumpUntil([] { return eventCount() >= 2; }));
    EXPECT_EQ(event(2), "close:1000:3");
}

TEST_F(LuaWebSocketTest, WrongArgumentsRaiseAnErrorNamingTheFunction)
{
    // Only gives the method calls below an object to work on; the test pumps no frames.
    run("ws = cc.WebSocket:create('ws://127.0.0.1:1/')");
    // Lua passes numbers as doubles, so the event number has to be checked as such: 0 / 0 is not a
    // number, 1.5 is between two kinds, and 4 is one past the last. ws.close(1), with a dot,
    // passes 1 where the connection belongs.
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"cc.WebSocket:create(5)", "#ferror in function 'create'."},
        {"cc.WebSocket:create('ws://h', 1)", "#ferror in function 'create'."},
        {"cc.WebSocket:createByAProtocol('ws://h')", "#ferror in function 'createByAProtocol'."},
        {"cc.WebSocket:createByProtocolArray('ws://h', {})", "#ferror in function 'createByProtocolArray'."},
        {"ws:getReadyState(1)", "#ferror in function 'getReadyState'."},
        {"ws:sendString({})", "#ferror in function 'sendString'."},
        {"ws:registerScriptHandler(1, 1)", "#ferror in function 'registerScriptHandler'."},
        {"ws:unregisterScriptHandler('x')", "#ferror in function 'unregisterScriptHandler'."},
        // Event kinds past the socket's four would name another class's handlers.
        {"ws:registerScriptHandler(function() end, 2 ^ 31 - 1)", "#ferror in function 'registerScriptHandler'."},
        {"ws:registerScriptHandler(function() end, -1)", "#ferror in function 'registerScriptHandler'."},
        {"ws:registerScriptHandler(function() end, 0 / 0)", "#ferror in function 'registerScriptHandler'."},
        {"ws:unregisterScriptHandler(4)", "#ferror in function 'unregisterScriptHandler'."},
        {"ws:unregisterScriptHandler(1.5)", "#ferror in function 'unregisterScriptHandler'."},
        {"ws.close(1)", "#ferror in function 'close'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The runtime's error drops the "#f" that asks for the argument's description.
        const std::string text = errorOf(c.code);
        // Adding 2 skips the "#f", so "#ferror in function 'create'." is looked for as "error in
        // function 'create'."
        EXPECT_NE(text.find(c.text + 2), std::string::npos) << text;
        EXPECT_NE(text.find("argument #"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace brim
