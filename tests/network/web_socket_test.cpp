// The WebSocket client against an in-process libwebsockets server on
// 127.0.0.1: what goes out on the wire, what reaches the delegate and when,
// and how connections end. Delegate calls arrive only when the test runs the
// main thread's frame, as a game's frame would.

#include "MainThreadPump.h"
#include "../support/LoopbackListener.h"
#include "TestCertificates.h"
#include "WsTestServer.h"

#include "network/WebSocket.h"
#include "network/WebSocketUrl.h"
#include "network/WsMessageAssembler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace brim {
namespace network {
namespace {

using testing::pumpFor;
using testing::pumpUntil;
using testing::runMainThreadQueue;
using testing::WsTestServer;
using Frame = WsTestServer::ReceivedFrame;
using FrameType = WsTestServer::FrameType;

// A missing port comes from the scheme, 80 for ws and 443 for wss, and a missing path becomes "/".
// The colon in "/a:b" lies past the authority, so it sets no port. IPv6 brackets are stripped from
// the host, and a URL without a scheme is read as plain ws.
TEST(WebSocketUrlTest, HostAndPortComeFromTheAuthorityOnly)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        bool tls;
    } cases[] = {
        {"wss://example-host:8443/chat/room", "example-host", 8443, "/chat/room", true},
        {"ws://host", "host", 80, "/", false},
        {"wss://h", "h", 443, "/", true},
        {"ws://h/a:b", "h", 80, "/a:b", false},
        {"ws://[::1]:9001/x", "::1", 9001, "/x", false},
        {"wss://[fe80::1]/", "fe80::1", 443, "/", true},
        {"host:81/p", "host", 81, "/p", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebSocketUrl url;
        ASSERT_TRUE(parseWebSocketUrl(c.url, url));
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
        EXPECT_EQ(url.useTls, c.tls);
    }
}

// The port is left out only when it equals the default of the URL's own scheme: 80 goes under ws
// but stays under wss as "h:80". The brackets that parsing took off an IPv6 host are put back,
// since "::1:9001" could not be split again.
TEST(WebSocketUrlTest, TheHostHeaderCarriesAPortThatIsNotTheSchemesDefault)
{
    struct Case {
        const char* url;
        const char* host;
    } cases[] = {
        {"ws://127.0.0.1:9001/", "127.0.0.1:9001"}, {"ws://h:80/", "h"},    {"ws://h:443/", "h:443"},
        {"wss://h:443/", "h"},                      {"wss://h:80/", "h:80"}, {"ws://[::1]:9001", "[::1]:9001"},
        {"wss://[::1]/", "[::1]"},
    };
    for (const Case& c : cases) {
        WebSocketUrl url;
        ASSERT_TRUE(parseWebSocketUrl(c.url, url)) << c.url;
        EXPECT_EQ(url.hostHeader(), c.host) << c.url;
    }
}

TEST(WebSocketUrlTest, UnreadableAuthoritiesAreRefused)
{
    // Each entry breaks one rule: no host, a colon with no digits after it, a port outside 1 to
    // 65535, letters after the digits, a bracket left open, or text between the bracket and the
    // port.
    for (const char* url : {"ws://", "ws:///path", "ws://h:", "ws://h:0", "ws://h:65536", "ws://h:80x/", "ws://[::1",
                            "ws://[::1]x", "ws://:80"}) {
        SCOPED_TRACE(url);
        WebSocketUrl parsed;
        EXPECT_FALSE(parseWebSocketUrl(url, parsed));
    }
}

TEST(WsMessageAssemblerTest, FragmentsAndPiecesJoinIntoOneMessageOfTheFirstFramesType)
{
    WsMessageAssembler assembler;
    using Result = WsMessageAssembler::Result;
    // A binary first frame in two pieces, then a final continuation frame (whose type bit says text).
    EXPECT_EQ(assembler.append("ab", 2, true, false, false), Result::kIncomplete);
    // The fourth argument marks the last piece of a frame, the fifth the last frame of a message.
    // This piece ends its frame but not the message, so the result is still kIncomplete.
    EXPECT_EQ(assembler.append("cd", 2, true, true, false), Result::kIncomplete);
    EXPECT_EQ(assembler.append("e", 1, false, true, true), Result::kComplete);
    EXPECT_TRUE(assembler.isBinary());
    const WsMessageAssembler::Message message = assembler.takeMessage();
    // Reading size + 1 bytes checks the zero byte after the payload too: five letters and the
    // terminator make six. That terminator is not counted in size.
    EXPECT_EQ(std::string(message.bytes.get(), message.size + 1), std::string("abcde", 6));
    // The next message starts afresh, and an empty one is a message too.
    EXPECT_EQ(assembler.append(nullptr, 0, false, true, true), Result::kComplete);
    // The binary type of the message before must not stick: the type is taken again from the first
    // frame of each message.
    EXPECT_FALSE(assembler.isBinary());
    const WsMessageAssembler::Message empty = assembler.takeMessage();
    ASSERT_EQ(empty.size, 0u);
    // Even an empty message needs a real buffer of one byte, so that its terminator can be read.
    EXPECT_EQ(empty.bytes[0], '\0');
}

TEST(WsMessageAssemblerTest, AMessageOverTheCapIsDroppedWholeAndTheNextStartsClean)
{
    // The cap of 4 is inclusive. "abc" fits, "de" would make 5 and is refused, and "wxyz" with
    // exactly 4 passes.
    WsMessageAssembler assembler(4);
    using Result = WsMessageAssembler::Result;
    EXPECT_EQ(assembler.append("abc", 3, false, true, false), Result::kIncomplete);
    EXPECT_EQ(assembler.append("de", 2, false, true, true), Result::kTooLarge);
    // Had any of "abc" been kept, these four bytes would go over the cap as well. The type is
    // fresh too: binary after a dropped text message.
    EXPECT_EQ(assembler.append("wxyz", 4, true, true, true), Result::kComplete);
    const WsMessageAssembler::Message message = assembler.takeMessage();
    EXPECT_EQ(std::string(message.bytes.get(), message.size), "wxyz");
    EXPECT_TRUE(assembler.isBinary());
}

/** Records what the delegate hears and in which frame. */
struct RecordingDelegate : WebSocket::Delegate {
    // The frame number is the delegate's counter when the call came, so two events with the same
    // number arrived in the same frame.
    struct Event {
        std::string what;
        std::string bytes;
        int frame;
    };

    void onOpen(WebSocket* ws) override
    {
        record("open");
        // The state is read inside the callback, because the socket must already be OPEN when the
        // delegate hears of it, not only some time later.
        stateAtOpen = int(ws->getReadyState());
    }
    void onMessage(WebSocket*, const WebSocket::Data& data) override
    {
        record(data.isBinary ? "binary" : "text", std::string(data.bytes.get(), size_t(data.len)));
        // This looks one byte past the payload, at index len, so that text can be used as a C
        // string. Each text message overwrites the result of the one before.
        if (!data.isBinary)
            textEndsWithZero = data.bytes[data.len] == '\0';
    }
    void onClose(WebSocket*) override { record("close"); }
    // The code becomes part of the event's name, so a sequence such as "error1 close" checks which
    // error came as well as the order.
    void onError(WebSocket*, WebSocket::ErrorCode error) override { record("error" + std::to_string(int(error))); }

    void record(const std::string& what, const std::string& bytes = "") { events.push_back({what, bytes, frame}); }
    // Names are compared whole: count("error") does not find an "error1".
    int count(const std::string& what) const
    {
        int n = 0;
        for (const Event& event : events)
            n += event.what == what;
        return n;
    }
    // Joins the names alone, without bytes or frame numbers, so one string comparison checks
    // order, number and kind of calls together.
    std::string sequence() const
    {
        std::string text;
        for (const Event& event : events)
            text += (text.empty() ? "" : " ") + event.what;
        return text;
    }

    std::vector<Event> events;
    int frame = 0;
    // Stays -1 until onOpen has run, so a missing open cannot pass for a state.
    int stateAtOpen = -1;
    bool textEndsWithZero = false;
};

class WebSocketTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Director::getInstance(); }

    // The settings belong to the class, not to one socket. Without this reset a small cap or a CA
    // file set by one test would carry over into the next.
    void TearDown() override { WebSocket::setSettings(WebSocket::Settings()); }

    /** Runs frames, counted in the delegate, until done() holds. */
    bool frameUntil(const std::function<bool()>& done)
    {
        // The counter goes up each time pumpUntil asks whether it is done, which is what gives
        // events their frame numbers. Tests that call pumpUntil themselves leave it as it is.
        return pumpUntil([&] {
            ++delegate.frame;
            return done();
        });
    }

    void openTo(const std::string& url, const std::vector<std::string>* protocols = nullptr)
    {
        ws.init(&delegate, url, protocols);
        // A close ends the wait as well, so a refused connection fails at once on the sequence
        // below instead of running into the timeout.
        ASSERT_TRUE(frameUntil([&] { return delegate.count("open") + delegate.count("close") > 0; }));
        ASSERT_EQ(delegate.sequence(), "open");
    }

    /** Waits for the server to have received n whole messages. */
    static bool serverGot(const WsTestServer& server, size_t n)
    {
        // More than n messages also satisfy this, so tests that need an exact set compare
        // messages() afterwards.
        return WsTestServer::waitFor([&] { return server.messages().size() >= n; });
    }

    /** The server's own callback for the open may run after the client heard the answer. */
    bool serverChose(const std::string& protocol) const
    {
        return WsTestServer::waitFor([&] { return server.protocol() == protocol; });
    }

    // The order of these three matters. Members are destroyed in reverse, so the socket goes
    // first, while the delegate it may still call and the server it is connected to are alive.
    WsTestServer server;
    RecordingDelegate delegate;
    WebSocket ws;
};

TEST_F(WebSocketTest, OpensInTheStateOpenAfterStartingInConnecting)
{
    ASSERT_TRUE(server.started());
    // A socket that was never initialised also reports CONNECTING, so the state alone does not
    // tell whether init has been called.
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::CONNECTING);
    ws.init(&delegate, server.url("/room"));
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::CONNECTING);
    ASSERT_TRUE(frameUntil([&] { return delegate.count("open") > 0; }));
    EXPECT_EQ(delegate.stateAtOpen, int(WebSocket::State::OPEN));
    EXPECT_TRUE(serverChose("default-protocol")) << server.protocol();
}

TEST_F(WebSocketTest, TheProtocolListIsOfferedAndTheServerPicksFromIt)
{
    const std::vector<std::string> protocols = {"chat", "other"};
    openTo(server.url(), &protocols);
    EXPECT_TRUE(serverChose("chat")) << server.protocol();
}

TEST_F(WebSocketTest, LongMessagesGoOutIn2048ByteFragmentsAndShortOnesWhole)
{
    openTo(server.url());
    std::vector<unsigned char> binary(5000);
    // Only the low byte is kept, so the values wrap: index 37 gives 259, stored as 3.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<unsigned char>(i * 7);
    ws.send(binary.data(), unsigned(binary.size()));
    ws.send(std::string(2048, 't'));
    ASSERT_TRUE(serverGot(server, 2));

    const std::vector<Frame> frames = server.frames();
    // Asserted rather than expected, because the loop below indexes the four expected entries by
    // the number of frames received.
    ASSERT_EQ(frames.size(), 4u);
    // 5000 bytes split into 2048 + 2048 + 904. Only the first fragment names the type, and only
    // the last is final. A message of exactly 2048 still goes out whole.
    const Frame expected[] = {
        {FrameType::BINARY, 2048, false},
        {FrameType::CONTINUATION, 2048, false},
        {FrameType::CONTINUATION, 904, true},
        {FrameType::TEXT, 2048, true},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].type, expected[i].type);
        EXPECT_EQ(frames[i].size, expected[i].size);
        EXPECT_EQ(frames[i].final, expected[i].final);
    }
    EXPECT_EQ(server.messages()[0], std::string(binary.begin(), binary.end()));
}

TEST_F(WebSocketTest, ABurstOfLongMessagesGoesOutWholeAndInOrderAndComesBackOnePerFrame)
{
    openTo(server.url());
    // Many times what one writable pass puts out, each message its own bytes.
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        // The letters repeat after 26 messages, so length and first byte tell them apart: messages
        // 0 and 26 are both filled with 'a', but have 30000 and 30026 bytes and start with 0 and
        // 26.
        std::string message(30000 + i, char('a' + i % 26));
        message[0] = char(i);
        sent.push_back(message);
        // The overload with a length is needed here: message 0 starts with a zero byte, where a
        // text send would stop.
        ws.send(reinterpret_cast<const unsigned char*>(message.data()), unsigned(message.size()));
    }
    ASSERT_TRUE(serverGot(server, sent.size()));
    EXPECT_EQ(server.messages(), sent);
    ASSERT_TRUE(frameUntil([&] { return delegate.count("binary") == int(sent.size()); }));
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        // Event 0 is the open, so the echo of message i is event 1 + i, and events[i] below is the
        // echo before it.
        const RecordingDelegate::Event& echo = delegate.events[1 + i];
        EXPECT_EQ(echo.bytes, sent[i]);
        if (i > 0) {
            EXPECT_GT(echo.frame, delegate.events[i].frame);
        }
    }
}

TEST_F(WebSocketTest, TextIsSentUpToItsFirstZeroByte)
{
    openTo(server.url());
    // The length is given because the string constructor would otherwise stop at the zero itself,
    // and the test would prove nothing.
    ws.send(std::string("ab\0cd", 5));
    ASSERT_TRUE(serverGot(server, 1));
    EXPECT_EQ(server.messages()[0], "ab");
}

TEST_F(WebSocketTest, ASendBeforeTheOpenIsDropped)
{
    ws.init(&delegate, server.url());
    // No frame has run since init, so the delegate cannot have heard the open yet.
    ws.send("early");
    const unsigned char byte = 1;
    ws.send(&byte, 1);
    ASSERT_TRUE(frameUntil([&] { return delegate.count("open") > 0; }));
    ws.send("late");
    ASSERT_TRUE(serverGot(server, 1));
    // Early sends are discarded, not held back until the open: a held one would have arrived ahead
    // of "late".
    EXPECT_EQ(server.messages(), std::vector<std::string>{"late"});
}

TEST_F(WebSocketTest, ReceivedMessagesKeepTheirTypeAndEveryByte)
{
    openTo(server.url());
    // The byte 0xff never occurs in valid UTF-8, so this payload could only travel as binary.
    server.sendBinary(std::string("\x01\x02\xff", 3));
    server.sendText("hi");
    ASSERT_TRUE(frameUntil([&] { return delegate.events.size() >= 3; }));
    EXPECT_EQ(delegate.events[1].what, "binary");
    EXPECT_EQ(delegate.events[1].bytes, std::string("\x01\x02\xff", 3));
    EXPECT_EQ(delegate.events[2].what, "text");
    EXPECT_EQ(delegate.events[2].bytes, "hi");
    EXPECT_TRUE(delegate.textEndsWithZero);
}

TEST_F(WebSocketTest, AFragmentedMessageReachesTheDelegateAsOneMessage)
{
    openTo(server.url());
    // NO_FIN says that more fragments follow. The last one lacks the flag and so ends the message.
    server.send({{"one ", LWS_WRITE_TEXT | LWS_WRITE_NO_FIN},
                 {"two ", LWS_WRITE_CONTINUATION | LWS_WRITE_NO_FIN},
                 {"three", LWS_WRITE_CONTINUATION}});
    server.sendText("next");
    ASSERT_TRUE(frameUntil([&] { return delegate.events.size() >= 3; }));
    EXPECT_EQ(delegate.events[1].bytes, "one two three");
    EXPECT_EQ(delegate.events[2].bytes, "next");
}

TEST_F(WebSocketTest, MessagesThatArriveTogetherReachTheDelegateOnePerFrame)
{
    openTo(server.url());
    server.sendText("m1");
    server.sendText("m2");
    server.sendText("m3");
    // No frame runs meanwhile: all three wait for the main thread.
    ASSERT_TRUE(WsTestServer::waitFor([&] { return ws.getQueuedMessageCount() == 3; }));
    for (int k = 1; k <= 3; ++k) {
        // runMainThreadQueue is called directly here, so the counter is moved by hand. After frame
        // k the delegate holds the open and k messages.
        ++delegate.frame;
        runMainThreadQueue();
        ASSERT_EQ(delegate.events.size(), size_t(1 + k)) << "frame " << k;
        EXPECT_EQ(delegate.events.back().bytes, "m" + std::to_string(k));
    }
}

TEST_F(WebSocketTest, CloseTwiceEndsTheConnectionAndTellsTheDelegateOnce)
{
    openTo(server.url());
    server.sendText("queued");
    // Waits without running a frame, so the message has arrived but is still undelivered when
    // close is called.
    ASSERT_TRUE(WsTestServer::waitFor([&] { return ws.getQueuedMessageCount() == 1; }));
    ws.close();
    ws.close();
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::CLOSED);
    EXPECT_TRUE(WsTestServer::waitFor([&] { return server.openConnections() == 0; }));
    // Gives a late message or a second close the chance to show up before the sequence is checked.
    pumpFor(100);
    EXPECT_EQ(delegate.sequence(), "open close") << "the queued message is dropped";
    EXPECT_EQ(server.peerCloseStatus(), 1000) << "a normal close frame, not a dropped line";
    EXPECT_EQ(ws.getCloseCode(), 1000);
}

TEST_F(WebSocketTest, TheServerClosingEndsWithOneCloseAndTheStateClosed)
{
    openTo(server.url());
    server.closeClient(4001, "going away now");
    ASSERT_TRUE(frameUntil([&] { return delegate.count("close") > 0; }));
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::CLOSED);
    EXPECT_EQ(ws.getCloseCode(), 4001);
    EXPECT_EQ(ws.getCloseReason(), "going away now");
    // Closing a socket that the server has already closed must not tell the delegate again.
    ws.close();
    pumpFor(100);
    EXPECT_EQ(delegate.sequence(), "open close");
}

TEST_F(WebSocketTest, AFailedConnectionReportsOneErrorThenOneClose)
{
    uint16_t port = 0;
    const int listener = testing::listenOnLoopback(1, &port);
    ::close(listener);  // nothing listens there now
    // The first URL parses but its connection is refused; the second has no host and fails before
    // any connection. The delegate must hear the same from both.
    for (const std::string& url : {"ws://127.0.0.1:" + std::to_string(port) + "/", std::string("ws://:80/bad")}) {
        SCOPED_TRACE(url);
        RecordingDelegate failing;
        WebSocket socket;
        socket.init(&failing, url);
        ASSERT_TRUE(pumpUntil([&] { return failing.count("close") > 0; }));
        pumpFor(100);
        EXPECT_EQ(failing.sequence(), "error1 close");
        EXPECT_EQ(socket.getReadyState(), WebSocket::State::CLOSED);
        EXPECT_EQ(socket.getCloseCode(), 1006) << "no close handshake";
    }
}

TEST_F(WebSocketTest, AMessageOverTheCapClosesTheConnectionWithStatus1009)
{
    WebSocket::Settings settings;
    settings.maxMessageSize = 1000;
    WebSocket::setSettings(settings);
    openTo(server.url());
    server.sendText(std::string(1000, 'a'));
    // Neither fragment is over the cap alone, but together they make 1200, so the cap counts the
    // whole message. The text of exactly 1000 before it is let through.
    server.send({{std::string(600, 'b'), LWS_WRITE_TEXT | LWS_WRITE_NO_FIN}, {std::string(600, 'c'), LWS_WRITE_CONTINUATION}});
    ASSERT_TRUE(frameUntil([&] { return delegate.count("close") > 0; }));
    EXPECT_EQ(delegate.sequence(), "open text close");
    EXPECT_TRUE(WsTestServer::waitFor([&] { return server.peerCloseStatus() == 1009; }));
}

TEST_F(WebSocketTest, DeletingAnOpenConnectionEndsItAndJoinsTheWorker)
{
    auto* socket = new WebSocket();
    RecordingDelegate own;
    socket->init(&own, server.url());
    ASSERT_TRUE(pumpUntil([&] { return own.count("open") > 0; }));
    delete socket;
    // No frame runs after the delete, so the destructor itself delivers the close. The delegate
    // must therefore outlive its socket.
    EXPECT_EQ(own.sequence(), "open close");
    EXPECT_TRUE(WsTestServer::waitFor([&] { return server.openConnections() == 0; }));
}

TEST_F(WebSocketTest, ClosingWhileStillConnectingDoesNotWaitForTheConnect)
{
    // Nothing answers the handshake on a listener that never accepts.
    uint16_t port = 0;
    const int listener = testing::listenOnLoopback(1, &port);
    RecordingDelegate pending;
    {
        // The inner scope destroys the socket while the listener is still open and the delegate
        // still exists.
        WebSocket socket;
        socket.init(&pending, "ws://127.0.0.1:" + std::to_string(port) + "/");
        pumpFor(100);
        socket.close();
        // Checked straight after close, with no frame in between. Giving up a pending connection
        // is not an error, so only the close is heard.
        EXPECT_EQ(pending.sequence(), "close");
    }
    ::close(listener);
}

class WebSocketTlsTest : public WebSocketTest {
protected:
    // The process id keeps test processes that share a working directory from overwriting each
    // other's file.
    void SetUp() override { _caFile = "ws_test_ca_" + std::to_string(::getpid()) + ".pem"; }
    // The override replaces the base version, so the settings are reset only because that one is
    // called here. Removing a file that was never written just returns an error, which suits tests
    // that do not call trust.
    void TearDown() override
    {
        std::remove(_caFile.c_str());
        WebSocketTest::TearDown();
    }

    // Has to run before the connection is opened. It installs a fresh Settings, so anything set
    // earlier goes back to its default.
    void trust(const testing::TestCertificate& authority)
    {
        authority.writeCertificate(_caFile);
        WebSocket::Settings settings;
        settings.caFile = _caFile;
        WebSocket::setSettings(settings);
    }

    testing::TestCertificate _authority{"Test CA"};
    std::string _caFile;
};

TEST_F(WebSocketTlsTest, AServerCertifiedByATrustedAuthorityIsReachedOverTls)
{
    // The client connects by address, so the certificate names the IP as its alternative name and
    // is signed by the authority that trust installs.
    testing::TestCertificate leaf("127.0.0.1", "IP:127.0.0.1", &_authority);
    const WsTestServer::Tls tls{leaf.certificatePem(), leaf.keyPem()};
    WsTestServer secure(&tls);
    ASSERT_TRUE(secure.started());
    trust(_authority);
    openTo(secure.url("/s", true));
    ws.send("over tls");
    ASSERT_TRUE(frameUntil([&] { return delegate.count("text") > 0; }));
    EXPECT_EQ(delegate.events.back().bytes, "over tls");
}

TEST_F(WebSocketTlsTest, AnUntrustedOrMisnamedCertificateIsRefused)
{
    testing::TestCertificate otherAuthority("Other CA");
    testing::TestCertificate untrusted("127.0.0.1", "IP:127.0.0.1", &otherAuthority);
    testing::TestCertificate misnamed("elsewhere.example", "DNS:elsewhere.example", &_authority);
    trust(_authority);
    // Each certificate fails one check only: the first has the right address but an unknown
    // issuer, the second a trusted issuer but another host's name.
    for (const testing::TestCertificate* leaf : {&untrusted, &misnamed}) {
        const WsTestServer::Tls tls{leaf->certificatePem(), leaf->keyPem()};
        WsTestServer secure(&tls);
        ASSERT_TRUE(secure.started());
        RecordingDelegate refused;
        WebSocket socket;
        socket.init(&refused, secure.url("/", true));
        ASSERT_TRUE(pumpUntil([&] { return refused.count("close") > 0; }));
        EXPECT_EQ(refused.sequence(), "error1 close");
        // The refusal comes during the TLS handshake, so the server never counts a WebSocket
        // connection.
        EXPECT_EQ(secure.connections(), 0);
    }
}

TEST_F(WebSocketTlsTest, WithoutASettingOnlyTheSystemStoreIsTrusted)
{
    testing::TestCertificate leaf("127.0.0.1", "IP:127.0.0.1", &_authority);
    const WsTestServer::Tls tls{leaf.certificatePem(), leaf.keyPem()};
    WsTestServer secure(&tls);
    // The certificate is made like the one accepted above; the difference is that trust is not
    // called, and the system store does not know the test authority.
    ws.init(&delegate, secure.url("/", true));
    ASSERT_TRUE(frameUntil([&] { return delegate.count("close") > 0; }));
    EXPECT_EQ(delegate.sequence(), "error1 close");
}

TEST_F(WebSocketTlsTest, ACertificateFileThatCannotBeReadFailsTheConnectionWithErrorAndClose)
{
    WebSocket::Settings settings;
    settings.caFile = "no-such-ca-file.pem";
    WebSocket::setSettings(settings);
    ws.init(&delegate, server.url("/", true));
    // An unreadable file is reported through the delegate like other failed connections, so a game
    // needs no separate handling for it.
    ASSERT_TRUE(frameUntil([&] { return delegate.count("close") > 0; }));
    pumpFor(100);
    EXPECT_EQ(delegate.sequence(), "error1 close");
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::CLOSED);
}

}  // namespace
}  // namespace network
}  // namespace brim
