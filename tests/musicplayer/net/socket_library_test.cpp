/*
 * Runs the socket classes over real loopback sockets while the Network singleton serves them from
 * its own thread. A test creates a carrier or acceptor with new, drives it, and at the end calls
 * markClosed(), after which the network loop deletes the object; the test must not delete it.
 * Callbacks store what they saw in a Record, whose mutex and atomics carry it across threads, and
 * the tests poll that with eventually(). A Record has to outlive its handler, because even the
 * handler's destructor writes to it.
 */
#include "musicplayer/net/Network.h"
#include "musicplayer/net/SocketUtils.h"
#include "musicplayer/net/TarnTCPAcceptor.h"
#include "musicplayer/net/TarnTCPCarrier.h"
#include "musicplayer/net/TarnUDPCarrier.h"
#include "musicplayer/net/Utils.h"

#include <gtest/gtest.h>

#include "../../support/LoopbackListener.h"

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace musicplayer;

namespace {

// Waits up to a few seconds for a condition that the network thread makes true.
template <typename Pred>
bool eventually(Pred pred, int ms = 4000)
{
    for (int waited = 0; waited < ms; waited += 5) {
        if (pred())
            return true;
        sleepMs(5);
    }
    // A last look, for a condition that came true during the final sleep.
    return pred();
}

// The singleton is shared by all tests in the process, so its settings are put back to online and
// plain each time, but the thread is started only if it is not running yet.
void startNetwork()
{
    Network* net = Network::instance();
    net->configure(false, Network::kTypePlain);
    if (net->isIdle())
        net->start();
}

// A blocking loopback listener standing in for a remote peer.
class Peer {
public:
    Peer()
    {
        m_listen = brim::testing::listenOnLoopback(4, &m_port);
        timeval tv{5, 0};
        // On Linux this timeout limits accept() as well as recv(), so a connection that never
        // comes fails the test instead of hanging it.
        setsockopt(m_listen, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
    ~Peer()
    {
        if (m_conn != -1)
            ::close(m_conn);
        ::close(m_listen);
    }
    int accept()
    {
        m_conn = ::accept(m_listen, nullptr, nullptr);
        timeval tv{5, 0};
        setsockopt(m_conn, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        return m_conn;
    }
    void closeConnection()
    {
        ::close(m_conn);
        // Keeps the destructor from closing the number again, which the system may have given to
        // another socket by then.
        m_conn = -1;
    }
    uint16_t port() const { return m_port; }

private:
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};

// What a handler leaves behind for the test to inspect after the loop has deleted it. The mutex
// guards errors, data and messages; the two flags are atomic and can be polled without it.
struct Record {
    std::mutex mutex;
    std::vector<int> errors;
    std::string data;
    std::atomic<bool> created{false};
    std::atomic<bool> deleted{false};
    std::vector<std::pair<int32_t, std::string>> messages;
};

class TestCarrier : public TarnTCPCarrier {
public:
    // Setting created tells TearDown that there is a deletion to wait for.
    explicit TestCarrier(Record& record) : m_record(record) { record.created = true; }
    ~TestCarrier() override { m_record.deleted = true; }
    bool onData() override
    {
        std::lock_guard<std::mutex> g(m_record.mutex);
        m_record.data.append(reinterpret_cast<char*>(_receiveBuffer.readPtr()), _receiveBuffer.unread());
        // Takes everything just copied; left unread, the same bytes would be appended again on the
        // next call.
        _receiveBuffer.consume(-1);
        return true;
    }
    bool onError(int32_t code) override
    {
        {
            std::lock_guard<std::mutex> g(m_record.mutex);
            m_record.errors.push_back(code);
        }
        // Called after the inner block has released the record's mutex, so the base class never
        // runs with it held.
        return TarnTCPCarrier::onError(code);
    }
    void onProxyChanged() override { ++proxyChanges; }
    void onNetMessage(int32_t channel, const void* message) override
    {
        std::lock_guard<std::mutex> g(m_record.mutex);
        m_record.messages.push_back({channel, static_cast<const char*>(message)});
    }
    // Connects from a thread of its own and waits for it. EV_CONNECTING has to be added first,
    // since connect() refuses to start without it. The join() orders the write to ok before the
    // read, so a plain bool is enough.
    bool connectNow(uint16_t port)
    {
        addEvents(EV_CONNECTING);
        bool ok = false;
        std::thread worker([&] { ok = connect("127.0.0.1", port); });
        worker.join();
        return ok;
    }
    std::atomic<int> proxyChanges{0};

private:
    Record& m_record;
};

class SocketLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { startNetwork(); }
    // Every carrier a test made is closed by it; the record must outlive it.
    void TearDown() override
    {
        if (record.created) {
            EXPECT_TRUE(eventually([&] { return record.deleted.load(); }));
        }
    }
    // Returns a copy, so that a test can compare it without holding the mutex.
    std::vector<int> errors()
    {
        std::lock_guard<std::mutex> g(record.mutex);
        return record.errors;
    }
    Record record;
};

TEST_F(SocketLibraryTest, ConnectToAClosedPortReportsRefusedOnce)
{
    uint16_t port;
    {
        // Opened and closed again only to obtain a port on which nobody listens.
        Peer unused;
        port = unused.port();
    }
    auto* carrier = new TestCarrier(record);
    EXPECT_FALSE(carrier->connectNow(port));
    // Comparing with a whole one-element list also catches a second report of the same failure.
    EXPECT_EQ(errors(), (std::vector<int>{kSockRefused}));
    EXPECT_FALSE(carrier->isConnected());
    carrier->markClosed();
    EXPECT_TRUE(eventually([&] { return record.deleted.load(); }));
}

TEST_F(SocketLibraryTest, ConnectWithoutThePendingFlagDoesNothing)
{
    Peer peer;
    auto* carrier = new TestCarrier(record);
    // EV_CONNECTING was not added, so the call fails before any socket is created.
    EXPECT_FALSE(carrier->connect("127.0.0.1", peer.port()));
    EXPECT_EQ(carrier->socket(), kInvalidSocket);
    carrier->markClosed();
}

TEST_F(SocketLibraryTest, ReceivesDataAndReportsThePeerClosingOnce)
{
    Peer peer;
    auto* carrier = new TestCarrier(record);
    ASSERT_TRUE(carrier->connectNow(peer.port()));
    EXPECT_TRUE(carrier->isConnected());
    int conn = peer.accept();
    ASSERT_GE(conn, 0);
    std::string payload(5000, 'p');
    ASSERT_EQ(::send(conn, payload.data(), payload.size(), 0), static_cast<ssize_t>(payload.size()));
    // Closing right after sending lets the data and the end of the stream arrive together. All
    // 5000 bytes must still be delivered, with the close reported once.
    peer.closeConnection();
    ASSERT_TRUE(eventually([&] { return !errors().empty(); }));
    sleepMs(300);  // a second report would come within a pass or two
    EXPECT_EQ(errors(), (std::vector<int>{kSockPeerClosed}));
    {
        std::lock_guard<std::mutex> g(record.mutex);
        EXPECT_EQ(record.data, payload);
    }
    EXPECT_FALSE(carrier->isConnected());
    carrier->markClosed();
    EXPECT_TRUE(eventually([&] { return record.deleted.load(); }));
}

TEST_F(SocketLibraryTest, QueuedBytesKeepTheirOrder)
{
    Peer peer;
    auto* carrier = new TestCarrier(record);
    ASSERT_TRUE(carrier->connectNow(peer.port()));
    int conn = peer.accept();
    ASSERT_GE(conn, 0);
    // Far more than the socket buffers hold, so later sends must queue.
    std::string expected;
    // Sends 64 parts of 64 KiB, 4 MiB in all, before the peer reads anything. The letters repeat
    // every 26 parts, so parts 0 and 26 are both filled with 'a'; the index in the first byte
    // tells them apart and exposes swapped parts.
    for (int i = 0; i < 64; ++i) {
        std::string part(64 * 1024, static_cast<char>('a' + i % 26));
        part[0] = static_cast<char>(i);
        expected += part;
        ASSERT_TRUE(carrier->send(part.data(), static_cast<uint32_t>(part.size())));
    }
    std::string got;
    char buf[65536];
    // Reading here makes room in the socket buffers, which lets the network thread send what was
    // queued.
    while (got.size() < expected.size()) {
        ssize_t n = ::recv(conn, buf, sizeof(buf), 0);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_TRUE(got == expected);
    EXPECT_TRUE(errors().empty());
    carrier->markClosed();
}

TEST_F(SocketLibraryTest, SendToAClosedPeerFailsWithoutEndingTheProcess)
{
    Peer peer;
    auto* carrier = new TestCarrier(record);
    ASSERT_TRUE(carrier->connectNow(peer.port()));
    peer.accept();
    peer.closeConnection();
    std::string chunk(256 * 1024, 'x');
    bool failed = false;
    // The first sends may still succeed, because the kernel accepts bytes before it learns that
    // the peer is gone. The loop goes on until one fails, or for 50 tries.
    for (int i = 0; i < 50 && !failed; ++i) {
        failed = !carrier->send(chunk.data(), static_cast<uint32_t>(chunk.size()));
        sleepMs(5);
    }
    EXPECT_TRUE(eventually([&] { return !errors().empty(); }));
    std::vector<int> codes = errors();
    ASSERT_FALSE(codes.empty());
    // Which code comes first depends on whether sending or receiving notices the closed connection
    // earlier.
    EXPECT_TRUE(codes[0] == kSockSendFailed || codes[0] == kSockRecvFailed || codes[0] == kSockPeerClosed)
        << codes[0];
    carrier->markClosed();
}

TEST_F(SocketLibraryTest, HandlerIsKeptWhileItsMarkIsClear)
{
    auto* carrier = new TestCarrier(record);
    // With the mark clear, a closed handler stays in memory. The 400 ms give the loop time to
    // delete it wrongly; setting the mark again releases it.
    carrier->setMayDelete(false);
    carrier->markClosed();
    sleepMs(400);
    EXPECT_FALSE(record.deleted.load());
    carrier->setMayDelete(true);
    EXPECT_TRUE(eventually([&] { return record.deleted.load(); }));
}

TEST_F(SocketLibraryTest, ProxyChangeReachesEveryHandlerOnce)
{
    Network* net = Network::instance();
    // Local to this test, so TearDown does not watch it. The wait for its deletion on the last
    // line is needed before it goes out of scope.
    Record other;
    auto* a = new TestCarrier(record);
    auto* b = new TestCarrier(other);
    sleepMs(300);  // both listed before the change
    net->setProxy("127.0.0.1", 3128, "", "");
    // Setting the proxy and then enabling it must reach each handler as one change, not two.
    net->enableProxy();
    ASSERT_TRUE(eventually([&] { return a->proxyChanges.load() == 1 && b->proxyChanges.load() == 1; }));
    net->setProxy("127.0.0.1", 3128, "", "");  // unchanged: no broadcast
    sleepMs(400);
    EXPECT_EQ(a->proxyChanges.load(), 1);
    // A new port and new credentials are a real change, so both counters move on to 2.
    net->setProxy("127.0.0.1", 3129, "u", "p");
    ASSERT_TRUE(eventually([&] { return a->proxyChanges.load() == 2 && b->proxyChanges.load() == 2; }));
    EXPECT_TRUE(net->hasProxyCredentials());
    EXPECT_EQ(net->getProxyAddress(), "127.0.0.1:3129");
    // "dTpw" is the Base64 form of "u:p", user and password joined by a colon.
    EXPECT_EQ(net->proxyAuthorization(), "Basic dTpw");
    net->disableProxy();
    // Credentials count only while the proxy is enabled, even though they were set above.
    EXPECT_FALSE(net->hasProxyCredentials());
    a->markClosed();
    b->markClosed();
    EXPECT_TRUE(eventually([&] { return other.deleted.load(); }));
}

TEST_F(SocketLibraryTest, MessagesReachTheChannelsSubscribersUntilTheyLeave)
{
    using Messages = std::vector<std::pair<int32_t, std::string>>;
    Record other;
    auto* a = new TestCarrier(record);
    auto* b = new TestCarrier(other);
    subscribeNetMessages(a, 1);
    subscribeNetMessages(b, 2);
    // Delivery happens inside the publish call, which is why the records are compared below
    // without polling. Channel 3 has no subscriber, so its message is dropped.
    publishNetMessage(1, "first");
    publishNetMessage(3, "nobody");
    unsubscribeNetMessages(a, 1);
    publishNetMessage(1, "after leaving");
    publishNetMessage(2, "second");
    {
        std::lock_guard<std::mutex> g(record.mutex);
        EXPECT_EQ(record.messages, (Messages{{1, "first"}}));
    }
    {
        std::lock_guard<std::mutex> g(other.mutex);
        EXPECT_EQ(other.messages, (Messages{{2, "second"}}));
    }
    // A handler the loop deleted leaves the bus with it: publishing must
    // not reach freed memory.
    b->markClosed();
    ASSERT_TRUE(eventually([&] { return other.deleted.load(); }));
    publishNetMessage(2, "after deletion");
    a->markClosed();
}

// Accepts on the network thread and keeps what it was handed.
class TestAcceptor : public TarnTCPAcceptor {
public:
    explicit TestAcceptor(Record& record) : m_record(record) { record.created = true; }
    ~TestAcceptor() override
    {
        // The acceptor keeps every descriptor it was handed and closes them here, before deleted
        // tells the test that it may drop the record.
        for (int fd : accepted)
            ::close(fd);
        m_record.deleted = true;
    }
    bool onAccept(int socket) override
    {
        // Borrows the record's mutex to guard accepted, which the network thread fills while the
        // test thread asks for its size.
        std::lock_guard<std::mutex> g(m_record.mutex);
        accepted.push_back(socket);
        return true;
    }
    size_t acceptedCount()
    {
        std::lock_guard<std::mutex> g(m_record.mutex);
        return accepted.size();
    }
    std::vector<int> accepted;

private:
    Record& m_record;
};

// Opens a blocking client connection to a loopback port. The caller has to close the returned
// descriptor; -1 means the connection failed, and then nothing is left open.
int connectClient(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(SocketLibraryTest, AcceptorListensOnAChosenPortAndHandsOverEachConnection)
{
    auto* acceptor = new TestAcceptor(record);
    // Port 0 leaves the choice to the system; port() then gives the number actually bound.
    ASSERT_TRUE(acceptor->listen("127.0.0.1", 0));
    EXPECT_NE(acceptor->port(), 0);
    EXPECT_EQ(acceptor->host(), "127.0.0.1");
    int first = connectClient(acceptor->port());
    int second = connectClient(acceptor->port());
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(eventually([&] { return acceptor->acceptedCount() == 2; }));
    ::close(first);
    ::close(second);

    // A port another socket listens on cannot be taken over.
    Peer peer;
    EXPECT_FALSE(acceptor->listen("127.0.0.1", peer.port()));
    // The acceptor was listening before, yet a failed listen() leaves it without any socket.
    EXPECT_EQ(acceptor->socket(), kInvalidSocket);
    acceptor->markClosed();
}

// Binds a loopback datagram socket and answers every datagram to its sender.
class EchoUdp : public TarnUDPCarrier {
public:
    explicit EchoUdp(Record& record) : m_record(record) { record.created = true; }
    ~EchoUdp() override { m_record.deleted = true; }
    // Returns the bound port in host byte order, or 0 if a step failed. Binding to port 0 lets the
    // system choose, so the number is read back from the socket. EV_READ is added last, when there
    // is a bound socket to read from.
    uint16_t open()
    {
        AutoLock guard(_lock);
        sockaddr_in bound{};
        if (!createSocket(_socket, AF_INET, SOCK_DGRAM, 0) || !bindSocket(_socket, "127.0.0.1", 0) ||
            !getSocketName(_socket, &bound))
            return 0;
        addEvents(EV_READ);
        return ntohs(bound.sin_port);
    }
    // Nothing is consumed here, yet the second reply must be "echo:two" and not "echo:onetwo", so
    // the buffer has to hold a single datagram at each call. The reply goes to _sender, the
    // address this datagram came from.
    void onDatagram() override
    {
        std::string text(reinterpret_cast<const char*>(_receiveBuffer.readPtr()), _receiveBuffer.unread());
        {
            std::lock_guard<std::mutex> g(m_record.mutex);
            m_record.data += text;
        }
        std::string reply = "echo:" + text;
        sendTo(reply.data(), static_cast<uint32_t>(reply.size()), _sender);
    }

private:
    Record& m_record;
};

TEST_F(SocketLibraryTest, DatagramCarrierReceivesEachDatagramAndAnswersItsSender)
{
    auto* carrier = new EchoUdp(record);
    uint16_t port = carrier->open();
    ASSERT_NE(port, 0);
    int client = ::socket(AF_INET, SOCK_DGRAM, 0);
    timeval tv{5, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Each reply is awaited before the next datagram is sent. UDP promises no order, so this is
    // what makes "onetwo" the only right result.
    for (const std::string text : {"one", "two"}) {
        ASSERT_EQ(::sendto(client, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(text.size()));
        char buf[64];
        ssize_t n = ::recv(client, buf, sizeof(buf), 0);
        ASSERT_GT(n, 0) << text;
        EXPECT_EQ(std::string(buf, size_t(n)), "echo:" + text);
    }
    ::close(client);
    {
        std::lock_guard<std::mutex> g(record.mutex);
        EXPECT_EQ(record.data, "onetwo");
    }
    carrier->markClosed();
}

TEST(SocketHelpers, ResolveHost)
{
    EXPECT_EQ(resolveHost("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(resolveHost("localhost"), "127.0.0.1");
    EXPECT_EQ(resolveHost(""), "");
    // The .invalid domain is reserved and never resolves; a failed lookup gives an empty string.
    EXPECT_EQ(resolveHost("no-such-host.invalid"), "");
}

TEST(SocketHelpers, NetworkSettings)
{
    Network* net = Network::instance();
    // The first argument starts the network offline, so it is unusable until setOffline(false).
    net->configure(true, Network::kTypePlain);
    EXPECT_FALSE(net->isNetworkUsable());
    net->setOffline(false);
    EXPECT_TRUE(net->isNetworkUsable());
    EXPECT_TRUE(net->setNetworkType(Network::kTypeCapped));
    // The result tells whether the type changed, so setting the same one again gives false.
    EXPECT_FALSE(net->setNetworkType(Network::kTypeCapped));
    EXPECT_TRUE(net->isCappedNetwork());
    net->setNetworkType(Network::kTypeDisabled);
    EXPECT_FALSE(net->isNetworkUsable());
    // Traffic is booked under the type current at the time, here kTypeDisabled from just above.
    // The reset makes the expected 10 and 3 independent of earlier counts.
    resetTraffic(Network::kTypeDisabled);
    addReceivedTraffic(10);
    addSentTraffic(3);
    EXPECT_EQ(getReceivedTraffic(Network::kTypeDisabled), 10u);
    EXPECT_EQ(getSentTraffic(Network::kTypeDisabled), 3u);
    EXPECT_EQ(getReceivedTraffic(Network::kTypePlain), 0u);
}

} // namespace
