// The WebSocket client against servers that misbehave: a message far over the
// size cap, frames a client must refuse, a ping flood, a message cut off by
// the server, a server that stops in the middle of a frame and one that stops
// reading. The game must
// stay whole, hear one close, and the peer must learn why.

#include "MainThreadPump.h"
#include "RawWsPeer.h"
#include "WsTestServer.h"

#include "network/WebSocket.h"
#include "network/WsMessageAssembler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace brim {
namespace network {
namespace {

using testing::pumpFor;
using testing::pumpUntil;
using testing::RawWsPeer;
using testing::WsTestServer;

constexpr int kText = 0x1;
constexpr int kContinuation = 0x0;
constexpr int kBinary = 0x2;
constexpr int kClose = 0x8;
constexpr int kPing = 0x9;

/** What the delegate heard, in order, with the messages' bytes. */
struct HeardDelegate : WebSocket::Delegate {
    void onOpen(WebSocket*) override { add("open"); }
    void onMessage(WebSocket*, const WebSocket::Data& data) override
    {
        add(data.isBinary ? "binary" : "text");
        messages.emplace_back(data.bytes.get(), size_t(data.len));
    }
    void onClose(WebSocket*) override { add("close"); }
    void onError(WebSocket*, WebSocket::ErrorCode) override { add("error"); }

    void add(const std::string& what) { heard += (heard.empty() ? "" : " ") + what; }
    bool closed() const { return heard.find("close") != std::string::npos; }

    std::string heard;
    std::vector<std::string> messages;
};

class WebSocketFaultTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Director::getInstance(); }
    void TearDown() override { WebSocket::setSettings(WebSocket::Settings()); }
};

TEST(WsUtf8Test, OnlyWellFormedUtf8IsText)
{
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ascii", true},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},  // two, three and four bytes
        {"\xF4\x8F\xBF\xBF", true},                      // U+10FFFF, the last
        {"\xC0\xAF", false},                             // overlong "/"
        {"\xE0\x80\xAF", false},                         // overlong, three bytes
        {"\xED\xA0\x80", false},                         // a surrogate
        {"\xF4\x90\x80\x80", false},                     // past U+10FFFF
        {"\xE2\x82", false},                             // cut short
        {"\x80", false},                                 // a continuation byte alone
        {"\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WsMessageAssembler::isValidUtf8(c.bytes, std::strlen(c.bytes)), c.valid) << c.bytes;
}

TEST_F(WebSocketFaultTest, AMessageFarOverTheCapClosesWith1009AndDropsWhatCame)
{
    WebSocket::Settings settings;
    settings.maxMessageSize = 1u << 20;
    WebSocket::setSettings(settings);
    // One frame of 17 MiB, and the same again in fragments, so the cap is met
    // both inside a frame and between two.
    std::string fragments;
    for (int i = 0; i < 17; ++i)
        fragments += RawWsPeer::frame(i == 0 ? kBinary : kContinuation, std::string(1u << 20, 'f'), i == 16);
    for (const std::string& script : {RawWsPeer::frame(kBinary, std::string(17u << 20, 'x')), fragments}) {
        RawWsPeer peer(RawWsPeer::frame(kText, "small first") + script);
        HeardDelegate delegate;
        WebSocket ws;
        ws.init(&delegate, peer.url());
        ASSERT_TRUE(pumpUntil([&] { return delegate.closed(); }));
        EXPECT_EQ(delegate.heard, "open text close");
        EXPECT_TRUE(WsTestServer::waitFor([&] { return peer.closeStatus() != 0; }));
        EXPECT_EQ(peer.closeStatus(), 1009);
    }
}

TEST_F(WebSocketFaultTest, FramesAClientMustRefuseCloseWithTheirStatus)
{
    struct Case {
        const char* name;
        std::string script;
        int status;
    };
    const std::string euroSplit = RawWsPeer::frame(kText, "ok \xE2\x82", false) + RawWsPeer::frame(kContinuation, "\xAC");
    const Case cases[] = {
        {"overlong form", RawWsPeer::frame(kText, "a\xC0\xAF"), 1007},
        {"surrogate", RawWsPeer::frame(kText, "\xED\xA0\x80"), 1007},
        {"broken after a good fragment", euroSplit + RawWsPeer::frame(kText, "x\xFF"), 1007},
    };
    for (const Case& c : cases) {
        RawWsPeer peer(c.script);
        HeardDelegate delegate;
        WebSocket ws;
        ws.init(&delegate, peer.url());
        ASSERT_TRUE(pumpUntil([&] { return delegate.closed(); })) << c.name;
        EXPECT_TRUE(WsTestServer::waitFor([&] { return peer.closeStatus() != 0; })) << c.name;
        EXPECT_EQ(peer.closeStatus(), c.status) << c.name;
        // Only the well-formed message before the fault gets through.
        const bool goodFirst = c.script.compare(0, euroSplit.size(), euroSplit) == 0;
        EXPECT_EQ(delegate.heard, goodFirst ? "open text close" : "open close") << c.name;
        if (goodFirst) {
            EXPECT_EQ(delegate.messages.at(0), "ok \xE2\x82\xAC");
        }
    }
}

TEST_F(WebSocketFaultTest, APingFloodIsAnsweredAndTheMessageAfterItArrives)
{
    std::string flood;
    for (int i = 0; i < 5000; ++i)
        flood += RawWsPeer::frame(kPing, "ping");
    RawWsPeer peer(flood + RawWsPeer::frame(kText, "after the flood"));
    HeardDelegate delegate;
    WebSocket ws;
    ws.init(&delegate, peer.url());
    ASSERT_TRUE(pumpUntil([&] { return delegate.messages.size() == 1; }));
    EXPECT_EQ(delegate.messages[0], "after the flood");
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::OPEN);
    // The peer reads the answers on its own thread, maybe after the message
    // has come through.
    EXPECT_TRUE(pumpUntil([&] { return peer.pongs() > 0; }));
}

TEST_F(WebSocketFaultTest, AServerEndingMidMessageGivesOneCloseAndNoPartOfIt)
{
    struct Case {
        const char* name;
        std::string script;
        RawWsPeer::Then then;
        int code;
    };
    const std::string half = RawWsPeer::frame(kText, "first half", false);
    const Case cases[] = {
        {"connection lost between fragments", half, RawWsPeer::Then::kCloseTcp, 1006},
        {"connection lost inside a frame", RawWsPeer::frame(kText, std::string(1000, 'c')).substr(0, 500),
         RawWsPeer::Then::kCloseTcp, 1006},
        // A close frame may come between the fragments of a message.
        {"close frame between fragments", half + RawWsPeer::frame(kClose, std::string("\x03\xE9going away", 12)),
         RawWsPeer::Then::kRead, 1001},
    };
    for (const Case& c : cases) {
        RawWsPeer peer(c.script, c.then);
        HeardDelegate delegate;
        WebSocket ws;
        ws.init(&delegate, peer.url());
        ASSERT_TRUE(pumpUntil([&] { return delegate.closed(); })) << c.name;
        pumpFor(100);
        EXPECT_EQ(delegate.heard, "open close") << c.name;
        EXPECT_EQ(ws.getReadyState(), WebSocket::State::CLOSED) << c.name;
        EXPECT_EQ(ws.getCloseCode(), c.code) << c.name;
    }
}

TEST_F(WebSocketFaultTest, AServerThatStopsReadingHoldsUpNeitherTheGameNorTheClose)
{
    RawWsPeer peer("", RawWsPeer::Then::kStopReading);
    HeardDelegate delegate;
    WebSocket ws;
    ws.init(&delegate, peer.url());
    ASSERT_TRUE(pumpUntil([&] { return delegate.heard == "open"; }));
    // Far more than the sockets between the two hold.
    const std::vector<unsigned char> message(64u << 10, 'w');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 256; ++i)
        ws.send(message.data(), unsigned(message.size()));
    pumpFor(300);
    EXPECT_EQ(ws.getReadyState(), WebSocket::State::OPEN);
    ws.close();
    // The close frame cannot get out either: close waits its while for the
    // answer and no more.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(delegate.heard, "open close");
    EXPECT_EQ(ws.getCloseCode(), 1006);
}

TEST_F(WebSocketFaultTest, ClosingOnAServerStalledInAFrameReturnsAtOnce)
{
    // The header promises 1000 bytes; ten come, then nothing.
    RawWsPeer peer(RawWsPeer::frame(kText, std::string(1000, 's')).substr(0, 14));
    HeardDelegate delegate;
    WebSocket ws;
    ws.init(&delegate, peer.url());
    ASSERT_TRUE(pumpUntil([&] { return !delegate.heard.empty(); }));
    pumpFor(200);
    const auto start = std::chrono::steady_clock::now();
    ws.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(delegate.heard, "open close");
}

}  // namespace
}  // namespace network
}  // namespace brim
