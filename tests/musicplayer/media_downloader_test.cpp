/*
 * Runs MediaDownloader against small HTTP servers on the loopback address and compares the
 * requests, the cache files and the reported result with exact expectations. A typical test gives
 * a server a reply function, calls start(), blocks in waitDone(), then reads the status handed to
 * the callback, the requests the server recorded and the data file. Network is a singleton whose
 * type, proxy and offline flag steer the transfer, so tests set them before start(). Loops that
 * run several transfers in one test reset the completion count and, between cases, release the
 * downloader and remove the directory, since a cache pair left on disk would be resumed from.
 */
#include "DownloaderFixture.h"

namespace {

// Part of a byte-for-byte comparison, so the spacing counts as much as the words. The line brings
// its own line end, which lets expectedHead() join it to the next one directly.
const char kUserAgentLine[] =
    "User-Agent: Mozilla/5.0 (iPhone; U; CPU iPhone OS 3_0 like Mac OS X; en-us) AppleWebKit/528.18 (KHTML, like "
    "Gecko) Version/4.0 Mobile/7A341 Safari/528.16\r\n";

// Builds the whole request head in the one order the tests accept. The optional pieces have fixed
// places: extra goes before Host, range and tail after it. Each must be empty or end in \r\n
// itself, because nothing is added between them; a piece without its line end would run into the
// following header.
std::string expectedHead(const std::string& target, const std::string& hostPort, const std::string& extra,
                         const std::string& range, const std::string& tail = "")
{
    return "GET " + target + " HTTP/1.1\r\n" + kUserAgentLine + "Accept: */*\r\nReferer: http://www.tunebrim.com\r\n" +
           extra + "Host: " + hostPort + "\r\n" + range + tail + "Connection: Keep-Alive\r\n\r\n";
}

TEST_F(DownloaderTest, FreshTransferSendsTheExactRequestAndStoresTheFile)
{
    const std::string content = makeContent(100000);
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    start(server.url("/song.mp3"));
    ASSERT_TRUE(waitDone());
    MediaDownloadStatus status = doneStatus();
    EXPECT_EQ(status.state, MediaDownloader::kFinished);
    EXPECT_EQ(status.error, 0);
    EXPECT_EQ(status.total, 100000u);
    EXPECT_EQ(status.downloaded, 100000u);
    EXPECT_STREQ(status.host, "127.0.0.1");
    EXPECT_EQ(std::string(status.cachePath), cache);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // No Range header is expected here: on a plain network with nothing cached, the file is asked
    // for in a single request without one.
    EXPECT_EQ(requests[0].head, expectedHead("/song.mp3", "127.0.0.1:" + std::to_string(server.port()), "", ""));
    EXPECT_TRUE(dataFile() == content);
    // 25 blocks: the last map byte holds one set bit.
    EXPECT_EQ(mapFile(), std::string("\xFF\xFF\xFF\x80", 4));

    uint8_t buffer[5000];
    // Reads stop at the end of the medium: of the 5000 bytes wanted at 98000 only 100000 - 98000 =
    // 2000 exist. A read starting exactly at the end yields 0 and is no error.
    EXPECT_EQ(downloader->read(98000, buffer, 5000), 2000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2000), content.substr(98000));
    EXPECT_EQ(downloader->read(100000, buffer, 10), 0);
    // Closing a complete cache deletes the data file and the map, so the checks of their contents
    // have to come before this call.
    EXPECT_TRUE(downloader->closeCache());
    EXPECT_FALSE(fileExists(mediaDataPath(cache)));
    EXPECT_FALSE(fileExists(mediaMapPath(cache)));
    // The pause gives a second completion call time to show up; counting straight away would miss
    // a late one.
    sleepMs(100);
    EXPECT_EQ(doneCalls(), 1);
}

// On the gateway network no request may ask for more than 512000 bytes. For 1100000 bytes that
// makes three ranges: 0-511999, 512000-1023999 and a last one cut at the final byte, 1099999. The
// very first request carries a range too, although the size is not known until its reply.
TEST_F(DownloaderTest, GatewayNetworkCapsEveryRequestAndNamesTheOnlineHost)
{
    Network::instance()->setNetworkType(Network::kTypeGateway);
    const std::string content = makeContent(1100000);
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    start(server.url("/g.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
    // The online host line repeats host and port and stands before Host. Its colon has no space
    // after it, unlike the other headers, and the exact comparison holds the downloader to that.
    EXPECT_EQ(requests[0].head, expectedHead("/g.mp3", hostPort, "X-Online-Host:" + hostPort + "\r\n",
                                             "Range: bytes=0-511999\r\n"));
    EXPECT_EQ(requests[1].header("Range"), "bytes=512000-1023999");
    EXPECT_EQ(requests[2].header("Range"), "bytes=1024000-1099999");
    EXPECT_EQ(server.connectionCount(), 1);  // keep-alive
    EXPECT_TRUE(dataFile() == content);
}

// A request through a proxy names the full URL in its first line, while Host still names the
// origin. The .invalid domain is reserved and does not resolve, so the test can pass only if the
// downloader connects to the proxy without looking up the origin's name.
TEST_F(DownloaderTest, ProxyGetsTheWholeUrlAndTheCredentials)
{
    const std::string content = makeContent(5000);
    TestHttpServer proxy([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    Network* net = Network::instance();
    // The space in the password is deliberate input: Basic authentication joins name and password
    // with a colon and base64-encodes the bytes as they are, with no URL escaping.
    net->setProxy("127.0.0.1", proxy.port(), "user", "pa ss");
    net->enableProxy();
    start("http://media.invalid:8080/p.mp3");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head, expectedHead("http://media.invalid:8080/p.mp3", "media.invalid:8080", "", "",
                                             "Proxy-Authorization: Basic dXNlcjpwYSBzcw==\r\n"));
    EXPECT_TRUE(dataFile() == content);
}

TEST_F(DownloaderTest, ProxyAuthenticationFailureEndsTheTransfer)
{
    TestHttpServer proxy([&](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 407 Auth"); });
    Network::instance()->setProxy("127.0.0.1", proxy.port(), "", "");
    Network::instance()->enableProxy();
    start("http://media.invalid/p.mp3");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, MediaDownloader::kProxyAuth);
    // With an empty name and password no credentials are sent, not even an encoded lone colon.
    EXPECT_EQ(proxy.requests()[0].header("Proxy-Authorization"), "");
}

// One row of the table below: a raw response head and the code it must end in. The heads are
// written without the closing blank line.
struct ErrorCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // made of letters, digits or underscores; gtest rejects spaces there.
    const char* name;
    std::string head;
    int32_t error;
};

class DownloaderErrorTest : public DownloaderTest, public ::testing::WithParamInterface<ErrorCase> {};

// Each row runs as a test with its own fixture object, so completion counts do not carry over from
// one response to the next. The reply is the same for each request, which means a code that leads
// to retries is met again on each of them.
TEST_P(DownloaderErrorTest, ReportsTheCodeOnce)
{
    const ErrorCase& c = GetParam();
    TestHttpServer server([&](const TestRequest&, int) {
        TestReply reply;
        reply.head = c.head;
        return reply;
    });
    start(server.url("/e.mp3"));
    ASSERT_TRUE(waitDone());
    MediaDownloadStatus status = doneStatus();
    EXPECT_EQ(status.state, MediaDownloader::kFailed);
    EXPECT_EQ(status.error, c.error);
    sleepMs(150);
    EXPECT_EQ(doneCalls(), 1);
}

// Several rows pin down less obvious mappings. 466 counts as forbidden like 403; a 200 without a
// size is reported as not found; a head of over 17000 bytes ends as a bad status line. 4294967296
// is 2^32, one more than 32 bits can hold, and would wrap to 0 there instead of being refused. The
// literal with control bytes is split before the b because a hex escape takes in as many hex
// digits as follow: \x01b would be a single character.
INSTANTIATE_TEST_SUITE_P(
    Responses, DownloaderErrorTest,
    ::testing::Values(ErrorCase{"Forbidden", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0", MediaDownloader::kForbidden},
                      ErrorCase{"Blocked", "HTTP/1.1 466 Blocked\r\nContent-Length: 0", MediaDownloader::kForbidden},
                      ErrorCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0", MediaDownloader::kNotFound},
                      ErrorCase{"ServerError", "HTTP/1.1 500 Oops\r\nContent-Length: 0", MediaDownloader::kBadStatus},
                      ErrorCase{"TwoWordStatusLine", "HTTP/1.1 200\r\nContent-Length: 5", MediaDownloader::kBadStatusLine},
                      ErrorCase{"NoHeaderLines", "HTTP/1.1 200 OK", MediaDownloader::kNoHeaderLines},
                      ErrorCase{"SizeUnknown", "HTTP/1.1 200 OK\r\nServer: x", MediaDownloader::kNotFound},
                      ErrorCase{"HeadTooLong", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(17000, 'a'),
                                MediaDownloader::kBadStatusLine},
                      ErrorCase{"FourGiB", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296", MediaDownloader::kCacheWriteFailed},
                      ErrorCase{"ChunkedBody", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", MediaDownloader::kBadStatus},
                      ErrorCase{"RedirectWithoutLocation", "HTTP/1.1 302 Found\r\nContent-Length: 0", MediaDownloader::kBadStatus},
                      ErrorCase{"RedirectToBadUrl", "HTTP/1.1 302 Found\r\nLocation: https://h/x", MediaDownloader::kBadUrl},
                      ErrorCase{"RedirectWithControlBytes", "HTTP/1.1 302 Found\r\nLocation: /a\x01" "b",
                                MediaDownloader::kBadUrl},
                      ErrorCase{"RequestTimeout", "HTTP/1.1 408 Timeout\r\nContent-Length: 0", MediaDownloader::kNoNetwork}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(DownloaderTest, TooLargeMediaIsRefusedBeforeTheDataFileGrows)
{
    // The limit belongs to the class, not to one downloader, and is set before start() so that it
    // already holds when the size arrives. 100000 bytes against a limit of 50000 must leave the
    // data file at length 0.
    MediaDownloader::setMaxMediaSize(50000);
    const std::string content = makeContent(100000);
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    start(server.url("/big.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, MediaDownloader::kCacheWriteFailed);
    EXPECT_EQ(dataFile().size(), 0u);
}

TEST_F(DownloaderTest, StatusHeaderDoesNotReplaceTheStatusLine)
{
    const std::string content = makeContent(3000);
    TestHttpServer server([&](const TestRequest& r, int) {
        TestReply reply = TestHttpServer::serveContent(content, r);
        // A header called Status is ordinary data. If the parser searched the head for it, the
        // successful 200 reply would be taken for a 404.
        reply.head += "\r\nStatus: 404 Not Found";
        return reply;
    });
    start(server.url("/s.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    EXPECT_TRUE(dataFile() == content);
}

// Covers both sides of the redirect limit. The chain from /hop1 to /hop5 has five redirects and
// then the file, six requests in all; /loop redirects to itself and has to be given up on the
// sixth redirect.
TEST_F(DownloaderTest, RedirectsAreFollowedFiveTimesAndTheSixthFails)
{
    const std::string content = makeContent(9000);
    TestHttpServer server([&](const TestRequest& r, int) {
        if (r.target.rfind("/hop", 0) == 0) {
            int n = std::stoi(r.target.substr(4));
            std::string next = n % 2 ? "/hop" + std::to_string(n + 1)
                                     : "http://127.0.0.1:" + r.header("Host").substr(10) + "/hop" +
                                           std::to_string(n + 1);
            if (n == 5)
                next = "/final.mp3";
            return TestHttpServer::status("HTTP/1.1 302 Found", "Location: " + next);
        }
        if (r.target == "/loop")
            return TestHttpServer::status("HTTP/1.1 301 Moved", "Location: /loop");
        return TestHttpServer::serveContent(content, r);
    });
    start(server.url("/hop1"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    EXPECT_TRUE(dataFile() == content);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[5].target, "/final.mp3");
    EXPECT_EQ(requests[5].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    release();

    // The second transfer is set up by hand to give it its own completion record and cache path.
    // The callback writes through a pointer to this local, so the downloader has to be released
    // before the function returns.
    Completion second;
    downloader = new MediaDownloader();
    MediaRequest request;
    request.url = server.url("/loop");
    request.cachePath = cache + "-loop";
    request.callback = &DownloaderTest::onComplete;
    request.callbackArgument = &second;
    ASSERT_TRUE(downloader->open(request));
    std::unique_lock<std::mutex> guard(second.mutex);
    ASSERT_TRUE(second.cv.wait_for(guard, std::chrono::seconds(8), [&] { return second.calls > 0; }));
    EXPECT_EQ(second.status.error, MediaDownloader::kTooManyRedirects);
    // The server's count runs on from the first transfer: six requests for the chain, then the
    // first /loop request and five followed redirects.
    EXPECT_EQ(server.requestCount(), 6 + 6);
    guard.unlock();
    release();
}

// What a CDN sends: other redirect codes, and Locations to be read against
// the requested URL rather than pasted onto its host.
TEST_F(DownloaderTest, RedirectsOfEveryKindLeadToTheResolvedLocation)
{
    const std::string content = makeContent(9000, 61);
    TestHttpServer other([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    // The base is /a/b/song.mp3, so relative Locations start in /a/b/. "../m/track.mp3" climbs one
    // level to /a/m/track.mp3; "./c/../d/./track.mp3?v=2#part" becomes /a/b/d/track.mp3?v=2,
    // keeping the query and dropping the fragment. The form with two leading slashes changes host
    // but keeps the scheme, and dot segments are also removed from a full URL.
    const struct {
        const char* status;
        std::string location;
        std::string target;  // where the medium is then asked for
        bool onOther;
    } cases[] = {
        {"303 See Other", "/m/track.mp3", "/m/track.mp3", false},
        {"307 Temporary Redirect", "../m/track.mp3", "/a/m/track.mp3", false},
        {"308 Permanent Redirect", "./c/../d/./track.mp3?v=2#part", "/a/b/d/track.mp3?v=2", false},
        {"302 Found", "//127.0.0.1:" + std::to_string(other.port()) + "/cdn/track.mp3", "/cdn/track.mp3", true},
        {"301 Moved Permanently", other.url("/x/../abs.mp3"), "/abs.mp3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TestHttpServer server([&](const TestRequest& r, int) {
            if (r.target == "/a/b/song.mp3")
                return TestHttpServer::status(std::string("HTTP/1.1 ") + c.status, "Location: " + c.location);
            return TestHttpServer::serveContent(content, r);
        });
        // The other server lives through the whole loop and its count keeps growing, so each case
        // compares against the value from before its own transfer.
        const int otherBefore = other.requestCount();
        done.calls = 0;
        start(server.url("/a/b/song.mp3"));
        ASSERT_TRUE(waitDone());
        EXPECT_EQ(doneStatus().error, 0);
        EXPECT_TRUE(dataFile() == content);
        const TestHttpServer& served = c.onOther ? other : server;
        auto requests = served.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().target, c.target);
        EXPECT_EQ(requests.back().header("Host"), "127.0.0.1:" + std::to_string(served.port()));
        EXPECT_EQ(other.requestCount() - otherBefore, c.onOther ? 1 : 0);
        release();
        // Without this the next case would find the finished file of the previous one in the
        // cache, and might not send the requests being checked.
        std::filesystem::remove_all(dir);
    }
}

// The retry limit counts attempts that complete no missing block, not bytes received. Both cases
// end at 7 requests: the first one and six retries without progress. In the second case the server
// ignores Range and sends the start of the file again, three blocks and 10 bytes; if refilled
// blocks counted as progress, the transfer would never end.
TEST_F(DownloaderTest, RetriesStopAfterSixAttemptsWithoutNewBlocks)
{
    const struct {
        const char* what;
        bool honourRanges;
        size_t cutAfter;
    } cases[] = {
        {"every reply cut below one block", true, 100},
        // Each reply refills the same three blocks from the file's start:
        // only the first one brought blocks that were missing.
        {"the whole file again on every range, cut short", false, 3 * kMediaBlockSize + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string content = makeContent(100000);
        TestHttpServer server([&](const TestRequest& r, int) {
            TestReply reply = TestHttpServer::serveContent(content, r, c.honourRanges);
            reply.cutAfter = c.cutAfter;
            return reply;
        });
        {
            // The completion record is shared with the callback, which runs on the network thread,
            // so the reset takes its mutex.
            std::lock_guard<std::mutex> guard(done.mutex);
            done.calls = 0;
        }
        start(server.url("/cut.mp3"));
        ASSERT_TRUE(waitDone());
        // The code reported after the last retry is the cause of the failure, here the closed
        // connection, and not a general code for too many retries.
        EXPECT_EQ(doneStatus().error, kSockPeerClosed);
        EXPECT_EQ(server.requestCount(), 7);
        sleepMs(150);
        EXPECT_EQ(doneCalls(), 1);
        release();
        std::filesystem::remove_all(dir);
    }
}

TEST_F(DownloaderTest, SilentServerEndsWithTheResponseTimeOut)
{
    TestHttpServer server([&](const TestRequest&, int) {
        TestReply reply;
        reply.silent = true;
        return reply;
    });
    start(server.url("/silent.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, MediaDownloader::kResponseTimeout);
    // A missing answer is retried under the same limit as a cut connection: one request and six
    // retries, each ending in a timeout.
    EXPECT_EQ(server.requestCount(), 7);
}

TEST_F(DownloaderTest, RefusedConnectionEndsWithItsCode)
{
    uint16_t port;
    {
        // The server exists only to obtain a port number. Leaving the block destroys it, so
        // nothing listens on that port when the transfer starts.
        TestHttpServer gone([](const TestRequest&, int) { return TestReply{}; });
        port = gone.port();
    }
    start("http://127.0.0.1:" + std::to_string(port) + "/x.mp3");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, kSockRefused);
}

TEST_F(DownloaderTest, OfflineNetworkEndsAtOnce)
{
    Network::instance()->setOffline(true);
    start("http://127.0.0.1:9/x.mp3");
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, MediaDownloader::kNoNetwork);
    // The singleton outlives this test, so the flag is put back for the ones that follow.
    Network::instance()->setOffline(false);
}

// Refusal happens in open() itself, before any transfer. A space or line break in the URL would
// split the request line or add headers. In cache paths a ".." counts as a whole component, with
// backslashes taken as separators too; dir / "a" / ".." keeps the dots because joining paths does
// not normalise them.
TEST_F(DownloaderTest, UnsafeUrlsAndCachePathsAreRefused)
{
    struct Case {
        std::string url, cachePath;
    };
    for (const Case& c : {Case{"http://h/a b.mp3", cache}, Case{"http://h/a\r\nX: y", cache},
                          Case{"http://h/a\x7f", cache}, Case{"http://h/a.mp3", (dir / "a" / ".." / "b").string()},
                          Case{"http://h/a.mp3", "../b"}, Case{"http://h/a.mp3", "a\\..\\b"},
                          Case{"http://h/a.mp3", (dir / "a\x01" "b").string()}, Case{"http://h/a.mp3", ""}}) {
        MediaDownloader* d = new MediaDownloader();
        MediaRequest request;
        request.url = c.url;
        request.cachePath = c.cachePath;
        EXPECT_FALSE(d->open(request)) << c.url << " " << c.cachePath;
        d->markClosed();
    }
    MediaDownloader* d = new MediaDownloader();
    MediaRequest request;
    // The counterpart to the refusals: spaces around the URL are tolerated, and two dots inside a
    // name, as in ok..mp3 or x..y, are not a parent directory.
    request.url = "  http://h/ok..mp3  ";
    request.cachePath = (dir / "x..y" / "z").string();
    EXPECT_TRUE(d->open(request));
    // A downloader that was opened is asked to close before it is marked closed; the refused ones
    // above go straight to markClosed(). The test itself deletes none of them.
    d->requestClose();
    d->markClosed();
}

TEST_F(DownloaderTest, ClearedCallbackNeverRuns)
{
    const std::string content = makeContent(200000);
    TestHttpServer server([&](const TestRequest& r, int) {
        TestReply reply = TestHttpServer::serveContent(content, r);
        // The reply is held for 200 ms while the callback is cleared after about 50, so the
        // clearing falls inside the running transfer. The later wait of 600 ms lets it finish.
        reply.delayMs = 200;
        return reply;
    });
    start(server.url("/c.mp3"));
    sleepMs(50);
    downloader->clearCallback();
    sleepMs(600);
    EXPECT_EQ(doneCalls(), 0);
    MediaDownloadStatus status;
    downloader->getStatus(status);
    // Clearing the callback silences the report without stopping the work: the transfer still
    // reaches the finished state and its data is on disk.
    EXPECT_EQ(status.state, MediaDownloader::kFinished);
    EXPECT_FALSE(dataFile().empty());
}

// Polls until the predicate holds or the slept time adds up to ms. The predicate is evaluated once
// more for the result, so it must have no side effects and must stay true once it has become true.
template <typename Pred>
bool eventually(Pred pred, int ms = 4000)
{
    for (int waited = 0; waited < ms && !pred(); waited += 5)
        sleepMs(5);
    return pred();
}

// A relay service steers a running transfer through the message bus: the
// downloader is subscribed to the relay channel and the target names the
// transfer by its tag.
TEST_F(DownloaderTest, RelayTargetTakesOverARunningTransfer)
{
    // The request counts tell the paths apart. With a working relay the origin sees only its
    // unanswered first request. After a 404 from the relay the origin is asked a second time. A
    // foreign tag, 7 against 0, is ignored, so the origin's second request comes only after its
    // silent first one has timed out.
    const struct {
        const char* what;
        int32_t tag;       // of the published target; the transfer's is 0
        bool relayServes;  // else the relay answers 404
        int relayRequests;
        int originRequests;
    } cases[] = {
        {"the relay serves the file", 0, true, 1, 1},
        {"the relay does not have it: back to the origin", 0, false, 1, 2},
        {"a target for another transfer", 7, true, 0, 2},
    };
    const std::string content = makeContent(30000, 17);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The origin keeps its first request waiting, so the transfer is
        // running when the target arrives; later requests are served.
        TestHttpServer origin([&](const TestRequest& r, int index) {
            if (index == 0) {
                TestReply reply;
                reply.silent = true;
                return reply;
            }
            return TestHttpServer::serveContent(content, r);
        });
        TestHttpServer relay([&](const TestRequest& r, int) {
            return c.relayServes ? TestHttpServer::serveContent(content, r)
                                 : TestHttpServer::status("HTTP/1.1 404 Not Found", "Content-Length: 0");
        });
        {
            std::lock_guard<std::mutex> guard(done.mutex);
            done.calls = 0;
        }
        // Clears the counter before the transfer starts, so that the traffic checks at the end see
        // this case's bytes alone.
        resetTraffic(Network::kTypePlain);
        start(origin.url("/song.mp3"));
        subscribeNetMessages(downloader, MediaDownloader::kRelayChannel);
        // Publishing earlier could reach a transfer that has not sent anything yet; the origin
        // would then not have its one request and the counts would differ.
        ASSERT_TRUE(eventually([&] { return origin.requestCount() == 1; }));

        RelayTarget target;
        target.host = "127.0.0.1";
        target.port = relay.port();
        target.tag = c.tag;
        target.target = "song-42";
        publishNetMessage(MediaDownloader::kRelayChannel, &target);
        ASSERT_TRUE(waitDone());
        // The callback runs inside the network thread's last read, which
        // counts its bytes after it; the handler lock is free once it has.
        MediaDownloadStatus settled;
        downloader->getStatus(settled);
        EXPECT_EQ(doneStatus().error, MediaDownloader::kOk);
        EXPECT_TRUE(dataFile() == content);
        EXPECT_EQ(relay.requestCount(), c.relayRequests);
        EXPECT_EQ(origin.requestCount(), c.originRequests);
        if (c.relayRequests > 0) {
            // The relay is told the medium and the origin it stands in for.
            TestRequest asked = relay.requests()[0];
            EXPECT_EQ(asked.target, "qv_media_path=song-42");
            // The connection goes to the relay's port, yet Host keeps the origin's, which is how
            // the relay learns whose file is wanted.
            EXPECT_EQ(asked.header("Host"), "127.0.0.1:" + std::to_string(origin.port()));
        }
        if (c.relayServes && c.relayRequests > 0) {
            // What came through the relay is not the network's traffic.
            EXPECT_EQ(getReceivedTraffic(Network::kTypePlain), 0u);
        } else {
            // A lower bound, since the expected figure covers at least the body and leaves room
            // for bytes beyond it.
            EXPECT_GE(getReceivedTraffic(Network::kTypePlain), content.size());
        }
        release();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
