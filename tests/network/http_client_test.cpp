// The HTTP client against loopback servers: redirects, failures with what
// came back, the order and thread of completions, bodies, cookies, the
// schemes it refuses, certificates, and a worker ended with work queued.

#include "MainThreadPump.h"
#include "TlsLoopbackServer.h"
#include "../support/LoopbackListener.h"
#include "../support/TestHttpServer.h"

#include "foundation/AutoreleasePool.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace network {
namespace {

namespace fs = std::filesystem;
using testing::pumpFor;
using testing::pumpUntil;
using Type = HttpRequest::Type;

// A copy of what the completion callback saw, so that the checks do not depend on how long the
// response lives. The default values are what complete() returns when nothing arrived in time.
struct Outcome {
    std::string tag;
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    bool onMainThread = false;
};

std::string text(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

/** Whether a thread of this process carries the name. */
bool threadNamed(const std::string& name)
{
    // Linux lists each thread of the process as a folder here, with its name in "comm". A thread
    // that ends during the walk leaves a file that cannot be read and is passed over.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return true;
    }
    return false;
}

// Requests are made by request(), and their completions are recorded in outcomes when the test
// pumps the main thread.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Director::getInstance(); }

    void TearDown() override
    {
        // The callbacks capture the fixture, so the client goes first and whatever is still due on
        // the main thread runs while the fixture lives. Clearing the pool last drops the
        // references that kept the test's requests alive.
        HttpClient::destroyInstance();
        pumpFor(20);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    /** An autoreleased request whose completion is recorded in outcomes. */
    HttpRequest* request(Type type, const std::string& url, const std::string& tag = "")
    {
        auto* made = new HttpRequest();
        // The pool now holds the one reference of the new request until TearDown() clears it.
        // Tests rely on this when they expect a count of 1 after the client has let go.
        made->autorelease();
        made->setRequestType(type);
        made->setUrl(url);
        made->setTag(tag);
        made->setResponseCallback([this](HttpClient*, HttpResponse* response) {
            Outcome outcome;
            outcome.tag = response->getHttpRequest()->getTag();
            outcome.succeeded = response->isSucceed();
            outcome.code = response->getResponseCode();
            outcome.body = text(*response->getResponseData());
            outcome.header = text(*response->getResponseHeader());
            outcome.error = response->getErrorBuffer();
            outcome.onMainThread = std::this_thread::get_id() == mainThread;
            outcomes.push_back(outcome);
        });
        return made;
    }

    /** Sends the request through the shared worker and waits for its completion. */
    Outcome complete(HttpRequest* sent)
    {
        // Waiting for the count to grow, and not for a nonempty list, lets a test send several
        // requests in turn. After a timeout the expectation fails and an empty Outcome is
        // returned, so a caller never reads back() of an empty vector.
        const size_t before = outcomes.size();
        HttpClient::getInstance()->send(sent);
        EXPECT_TRUE(pumpUntil([&] { return outcomes.size() > before; })) << sent->getUrl();
        return outcomes.size() > before ? outcomes.back() : Outcome{};
    }

    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Outcome> outcomes;
};

// "/old" points to "/new"; any other target is served the five bytes "fresh".
TestReply movedOrServed(const TestRequest& request)
{
    if (request.target == "/old")
        return TestHttpServer::status("HTTP/1.1 301 Moved Permanently", "Location: /new");
    TestReply reply;
    reply.head = "HTTP/1.1 200 OK\r\nContent-Length: 5";
    reply.body = "fresh";
    return reply;
}

TEST_F(HttpClientTest, RedirectIsFollowedForGetButFailsAPost)
{
    TestHttpServer server([](const TestRequest& request, int) { return movedOrServed(request); });

    const Outcome got = complete(request(Type::GET, server.url("/old")));
    EXPECT_TRUE(got.succeeded);
    EXPECT_EQ(got.code, 200);
    EXPECT_EQ(got.body, "fresh");
    // Every response of the chain leaves its headers.
    EXPECT_NE(got.header.find("301 Moved"), std::string::npos);
    EXPECT_NE(got.header.find("200 OK"), std::string::npos);

    const Outcome posted = complete(request(Type::POST, server.url("/old")));
    EXPECT_FALSE(posted.succeeded);
    EXPECT_EQ(posted.code, 301);
    // The GET took two requests, "/old" and "/new", and the POST only "/old"; following it would
    // make four.
    EXPECT_EQ(server.requestCount(), 3) << "the POST must not have been sent on";
}

TEST_F(HttpClientTest, NotFoundFailsWithTheBodyAndHeadersReceived)
{
    TestHttpServer server([](const TestRequest&, int) {
        TestReply reply;
        reply.head = "HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\nX-Reason: gone";
        reply.body = "missing";
        return reply;
    });

    const Outcome outcome = complete(request(Type::GET, server.url("/a")));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, 404);
    EXPECT_EQ(outcome.body, "missing");
    EXPECT_NE(outcome.header.find("X-Reason: gone\r\n"), std::string::npos);
    // An empty error text tells a bad status from a transfer that failed.
    EXPECT_EQ(outcome.error, "") << "the transfer itself worked";
}

TEST_F(HttpClientTest, FailuresWithoutAStatusCarryMinusOneAndAText)
{
    uint16_t port = 0;
    ::close(testing::listenOnLoopback(1, &port));  // a port nobody listens on
    // Answers any request with a redirect to a local file. The loop below must not reach it; the
    // last request of the test does.
    TestHttpServer server([](const TestRequest&, int) {
        return TestHttpServer::status("HTTP/1.1 302 Found", "Location: file:///etc/hostname");
    });
    struct Case {
        const char* name;
        Type type;
        std::string url;
    } cases[] = {
        {"unreachable port", Type::GET, "http://127.0.0.1:" + std::to_string(port) + "/"},
        {"file scheme", Type::GET, "file:///etc/hostname"},
        {"type not set", Type::UNKNOWN, server.url("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = complete(request(c.type, c.url));
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.code, -1);
        EXPECT_FALSE(outcome.error.empty());
    }
    // complete() appends in turn, so the last outcome is that of the case without a type. That
    // case names the live server, and the count of 0 shows that it was turned down before anything
    // was sent.
    EXPECT_EQ(outcomes.back().error, "request type not set");
    EXPECT_EQ(server.requestCount(), 0);

    // Nor does a server get the client to follow it to a local file.
    const Outcome redirected = complete(request(Type::GET, server.url("/")));
    EXPECT_FALSE(redirected.succeeded);
    // An empty body shows that the file's content was not handed over.
    EXPECT_EQ(redirected.body, "");
}

TEST_F(HttpClientTest, QueuedRequestsCompleteOnTheMainThreadInTheOrderSent)
{
    TestHttpServer server([](const TestRequest& request, int index) {
        TestReply reply = TestHttpServer::serveContent(request.target, request);
        // If the requests ran side by side, "b" and "c" would overtake "a" by about 150 ms and the
        // order below would not hold.
        reply.delayMs = index == 0 ? 150 : 0;  // the first is the slowest
        return reply;
    });
    for (const char* tag : {"a", "b", "c"})
        HttpClient::getInstance()->send(request(Type::GET, server.url(std::string("/") + tag), tag));

    // An assertion, because the loop below indexes three outcomes.
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 3; }));
    for (size_t i = 0; i < 3; ++i) {
        // The index gives the tag, 0 for "a" up to 2 for "c", and the body repeats the target,
        // "/a" for the first.
        EXPECT_EQ(outcomes[i].tag, std::string(1, char('a' + i)));
        EXPECT_EQ(outcomes[i].body, "/" + outcomes[i].tag);
        EXPECT_TRUE(outcomes[i].onMainThread);
    }
}

TEST_F(HttpClientTest, EachMethodSendsItsBodyOrNone)
{
    TestHttpServer server([](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 200 OK"); });
    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // only "a".
    const std::string withZero("a\0b", 3);
    // An empty length means that no Content-Length is expected. With no data, POST and PATCH must
    // still announce "0", while GET, DELETE, OPTIONS and HEAD must send no such header.
    struct Case {
        Type type;
        std::string body;
        const char* method;
        const char* length;  // Content-Length the server saw
        std::string received;
    } cases[] = {
        {Type::POST, "", "POST", "0", ""},
        {Type::POST, withZero, "POST", "3", withZero},
        {Type::PUT, "put", "PUT", "3", "put"},
        {Type::GET, "", "GET", "", ""},
        {Type::DELETE, "", "DELETE", "", ""},
        {Type::DELETE, "gone", "DELETE", "4", "gone"},
        {Type::PATCH, "", "PATCH", "0", ""},
        {Type::PATCH, "part", "PATCH", "4", "part"},
        {Type::OPTIONS, "", "OPTIONS", "", ""},
        {Type::HEAD, "", "HEAD", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + (" with " + std::to_string(c.body.size()) + " bytes"));
        HttpRequest* sent = request(c.type, server.url("/m"));
        // Pointer and size are passed separately, so the body with a zero byte goes out with all 3
        // bytes.
        sent->setRequestData(c.body.data(), c.body.size());
        EXPECT_TRUE(complete(sent).succeeded);
        // complete() has waited for the answer, so the last request the server recorded is this
        // one.
        const TestRequest seen = server.requests().back();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.header("Content-Length"), c.length);
        EXPECT_EQ(seen.body, c.received);
    }
}

TEST_F(HttpClientTest, HeaderLinesAreSentAsGiven)
{
    TestHttpServer server([](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 200 OK"); });
    HttpRequest* sent = request(Type::GET, server.url("/h"));
    // The comma in the second value checks that one line stays one header and is not split.
    sent->setHeaders({"X-One: 1", "X-Two: a,b"});
    complete(sent);
    EXPECT_EQ(server.requests().back().header("X-One"), "1");
    EXPECT_EQ(server.requests().back().header("X-Two"), "a,b");
}

TEST_F(HttpClientTest, ACookieSetByOneResponseIsSentWithTheNext)
{
    // The process id in the name keeps test runs at the same time from sharing a jar.
    const fs::path folder = fs::temp_directory_path() / ("http-cookies-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string jar = (folder / "cookies.txt").string();
    HttpClient::getInstance()->setCookieFile(jar.c_str());
    // Only the first response sets the cookie, so the one in the second request must come from the
    // client's own store.
    TestHttpServer server([](const TestRequest&, int index) {
        return TestHttpServer::status("HTTP/1.1 200 OK", index == 0 ? "Set-Cookie: session=abc123; Path=/" : "");
    });

    complete(request(Type::GET, server.url("/login")));
    complete(request(Type::GET, server.url("/next")));
    EXPECT_EQ(server.requests()[0].header("Cookie"), "");
    EXPECT_EQ(server.requests()[1].header("Cookie"), "session=abc123");

    struct stat info {};
    // An assertion, since info holds nothing to check when the file is not there.
    ASSERT_EQ(::stat(jar.c_str(), &info), 0);
    // The mask removes the file type bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the jar holds session cookies";
    fs::remove_all(folder);
}

TEST_F(HttpClientTest, OwnThreadRequestCompletesOnTheMainThread)
{
    TestHttpServer server([](const TestRequest& request, int) { return TestHttpServer::serveContent("own", request); });
    HttpRequest* sent = request(Type::GET, server.url("/own"), "own");
    HttpClient::getInstance()->sendOnOwnThread(sent);
    ASSERT_TRUE(pumpUntil([&] { return outcomes.size() == 1; }));
    EXPECT_TRUE(outcomes[0].succeeded);
    EXPECT_EQ(outcomes[0].body, "own");
    EXPECT_TRUE(outcomes[0].onMainThread);
    // The client may let go of the request only after the callback has returned, so it gets a few
    // more frames before the count is read. The reference left is the pool's.
    pumpFor(20);
    EXPECT_EQ(sent->getReferenceCount(), 1u) << "the client keeps no reference after the completion";
}

TEST_F(HttpClientTest, CertificatesAreCheckedUnlessTrustedThroughTheFile)
{
    const std::string certificate = (fs::temp_directory_path() / ("http-ca-" + std::to_string(::getpid()) + ".pem")).string();
    // The constructor writes the certificate to this path and the destructor removes it, so the
    // file exists for as long as the server does.
    testing::TlsLoopbackServer server(certificate);

    const Outcome refused = complete(request(Type::GET, server.url("/")));
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.code, -1);
    EXPECT_FALSE(refused.error.empty());
    // The client gave up during the handshake, so no request was read.
    EXPECT_EQ(server.answered(), 0);

    // The same client and server are used again, so the file is all that changes between the
    // refusal and the success.
    HttpClient::getInstance()->setCaFile(certificate);
    const Outcome trusted = complete(request(Type::GET, server.url("/")));
    EXPECT_TRUE(trusted.succeeded) << trusted.error;
    EXPECT_EQ(trusted.body, "secure");
}

TEST_F(HttpClientTest, DestroyWithRequestsQueuedEndsTheWorkerCleanly)
{
    // Declared before the server, whose handler refers to it, so it is destroyed after the server.
    std::atomic<bool> release{false};
    TestHttpServer server([&](const TestRequest&, int) {
        // Waits for release in steps of 5 ms, at most 2000 of them or about 10 s, so a test that
        // stops early does not hang the server.
        for (int waited = 0; !release && waited < 10000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TestHttpServer::status("HTTP/1.1 200 OK");
    });
    // The plain pointers stay valid after the client drops its references, because the pool holds
    // one to each request until TearDown().
    std::vector<HttpRequest*> sent;
    for (const char* tag : {"in hand", "queued 1", "queued 2"}) {
        sent.push_back(request(Type::GET, server.url("/slow"), tag));
        HttpClient::getInstance()->send(sent.back());
    }
    // Once the server has the first request, the worker is busy with it and the other two are
    // known to be waiting in the queue.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1; }));

    HttpClient::destroyInstance();
    // Checked before release is set: the queued requests must be dropped by destroyInstance()
    // itself, while the worker still waits for the server.
    EXPECT_EQ(sent[1]->getReferenceCount(), 1u) << "a queued request is dropped unsent";
    EXPECT_EQ(sent[2]->getReferenceCount(), 1u);
    release = true;
    // The worker outlives the client until its answer comes. Its end shows in the thread's name
    // disappearing and in the first request's count falling back to the pool's 1.
    EXPECT_TRUE(pumpUntil([&] { return !threadNamed("brim-http") && sent[0]->getReferenceCount() == 1; }));
    EXPECT_TRUE(outcomes.empty()) << "nothing completes after the client is gone";
    // Still 1, so neither queued request reached the server.
    EXPECT_EQ(server.requestCount(), 1);

    // A new client starts a worker of its own.
    EXPECT_TRUE(complete(request(Type::GET, server.url("/again"))).succeeded);
}

}  // namespace
}  // namespace network
}  // namespace brim
