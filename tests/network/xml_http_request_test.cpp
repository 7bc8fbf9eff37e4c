// "cc.XMLHttpRequest" from Lua, as a game uses it: the script opens, sends
// and reads the results in its ready-state handler, against the loopback
// server; the completion arrives through the main thread's queue.

#include "scripting/lua/generated/BindingSupport.h"
#include "LuaScript.h"
#include "MainThreadPump.h"
#include "../support/LogCapture.h"
#include "../support/LoopbackListener.h"
#include "../support/TestHttpServer.h"

#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"
#include "network/HttpClient.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaEngine.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <unistd.h>
#include <zlib.h>

#include <atomic>

#include <string>

namespace brim {
namespace {

using testing::pumpUntil;

// The tests and the script share Lua globals: `calls` counts handler runs, `seen` holds the
// argument count of each run, and `xhr` is the request at hand. Values come back through eval as
// text, so numbers and booleans are compared as strings such as "4 200".
class XmlHttpRequestTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the script engine stays installed from one test to the next, and
    // with it whatever globals a test leaves behind.
    static void SetUpTestSuite()
    {
        Director::getInstance();
        ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    }

    // Several tests expect an exact number of handler calls, which a count left over from an
    // earlier test would spoil.
    void SetUp() override { run("calls = 0; seen = {}"); }

    // The order matters: the script lets go of its request and the frame's references are dropped
    // before the client is destroyed. The pumping at the end lets work still queued for the main
    // thread run here instead of in the next test.
    void TearDown() override
    {
        run("xhr = nil; collectgarbage()");
        endFrame();
        network::HttpClient::destroyInstance();
        testing::pumpFor(20);
    }

    static lua_State* L() { return testing::luaState(); }
    static void run(const std::string& code) { testing::runLua(code); }
    static std::string eval(const std::string& expression) { return testing::evalLua(expression); }

    // Plays the end of a frame. Clearing the pool drops the references it holds, and the
    // collection after it lets Lua give up what is no longer reachable.
    static void endFrame()
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        run("collectgarbage()");
    }

    /** Makes "xhr" with a handler that counts its calls and opens it. */
    static void openRequest(const std::string& method, const std::string& url)
    {
        // select('#', ...) counts trailing nils too, so `seen` shows exactly how many arguments
        // arrived. Method and url are pasted between single quotes and must not contain a quote or
        // a backslash. Assigning `xhr` drops the script's hold on the request before.
        run("xhr = cc.XMLHttpRequest:new()\n"
            "xhr:registerScriptHandler(function(...) calls = calls + 1; seen[#seen + 1] = select('#', ...) end)\n"
            "xhr:open('" + method + "', '" + url + "')");
    }

    /** Sends "xhr" and waits until its handler ran once more. */
    static void sendAndWait(const std::string& arguments = "")
    {
        // Read before sending, so that runs counted for an earlier request do not end the wait at
        // once.
        const int before = std::stoi(eval("calls"));
        // The arguments are Lua source, not a value: "'x'" becomes xhr:send('x'), and the empty
        // default becomes xhr:send() with no body.
        run("xhr:send(" + arguments + ")");
        // A wait that runs out is reported as a failure but does not stop the test, so the checks
        // after it still run.
        EXPECT_TRUE(pumpUntil([&] { return std::stoi(eval("calls")) > before; }));
    }

    /** The engine object behind the Lua global, null once it died. */
    static Ref* objectOf(const char* global)
    {
        lua_getglobal(L(), global);
        auto* object = static_cast<Ref*>(luaUserTypePointer(L(), -1));
        // Empties the whole stack, not just the pushed global, so a caller must not keep values of
        // its own there.
        lua_settop(L(), 0);
        return object;
    }
};

// `head` may carry further header lines after the status line, parted by CRLF but without one at
// the end, since the length line is joined on here. The length is the string's size, so a body
// with a zero byte inside is counted in full.
TestReply headedReply(const std::string& head, const std::string& body)
{
    TestReply reply;
    reply.head = head + "\r\nContent-Length: " + std::to_string(body.size());
    reply.body = body;
    return reply;
}

// Each row sends the same body 'x'. Names are turned to upper case on the way out, as "Post" to
// "POST", and for GET and HEAD the body is dropped although send was given one.
TEST_F(XmlHttpRequestTest, EachMethodIsSentAsNamedWithTheBodyUnlessGetOrHead)
{
    TestHttpServer server([](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 200 OK"); });
    struct Case {
        const char* method;
        const char* sent;
        const char* body;
    } cases[] = {
        {"get", "GET", ""},          {"HEAD", "HEAD", ""},         {"Post", "POST", "x"},
        {"put", "PUT", "x"},         {"PATCH", "PATCH", "x"},      {"DELETE", "DELETE", "x"},
        {"options", "OPTIONS", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        openRequest(c.method, server.url("/m"));
        sendAndWait("'x'");
        EXPECT_EQ(server.requests().back().method, c.sent);
        EXPECT_EQ(server.requests().back().body, c.body);
        // State 4 is the finished state. Paired with the status it tells a response of any kind
        // from a request that got none, which reads "1 -1".
        EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status"), "4 200");
    }

    // A method the client cannot send fails rather than reading as a GET.
    const int sent = server.requestCount();
    // Opened before the request is, so that one line is the total for both open and send.
    testing::LogCapture log;
    openRequest("PROPFIND", server.url("/m"));
    sendAndWait("'x'");
    EXPECT_EQ(server.requestCount(), sent);
    // The handler runs for a failure as well, which is what ends sendAndWait. The state remains at
    // 1 and the status is -1, and the unchanged request count shows that the server was not
    // reached.
    EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status"), "1 -1");
    EXPECT_EQ(log.take().size(), 1u);
}

// The form type is only a default. A type set by the script takes its place, whereas a header the
// script sets twice has its values joined.
TEST_F(XmlHttpRequestTest, AStringBodyGoesOutAsAFormUnlessTheScriptNamesItsType)
{
    TestHttpServer server([](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 200 OK"); });
    openRequest("POST", server.url("/form"));
    sendAndWait("'a=1'");
    EXPECT_EQ(server.requests().back().header("Content-Type"), "application/x-www-form-urlencoded");
    openRequest("POST", server.url("/json"));
    run("xhr:setRequestHeader('Content-Type', 'application/json')");
    sendAndWait("'{}'");
    EXPECT_EQ(server.requests().back().header("Content-Type"), "application/json");
}

TEST_F(XmlHttpRequestTest, RedirectsOfEveryMethodAreFollowedAsABrowserDoes)
{
    // "/from/<code>" redirects to "/to" with that code; "/to" answers.
    TestHttpServer server([](const TestRequest& request, int) {
        // rfind with position 0 tests for a prefix. The prefix is six characters long, so for
        // "/from/307" substr(6) leaves "307" and the status line reads "HTTP/1.1 307 Moved".
        if (request.target.rfind("/from/", 0) == 0)
            return TestHttpServer::status("HTTP/1.1 " + request.target.substr(6) + " Moved", "Location: /to");
        // An answer to HEAD must have no body, so that case gets a plain status reply.
        return request.method == "HEAD" ? TestHttpServer::status("HTTP/1.1 200 OK")
                                        : headedReply("HTTP/1.1 200 OK", "arrived");
    });
    // The rows follow three rules: 303 turns every method but HEAD into GET, 301 and 302 do so
    // only for POST, and 307 and 308 keep the method. The body goes along only if the method was
    // kept and carries one, so PUT with 302 arrives as PUT with "b", but with 303 as GET with
    // nothing.
    struct Case {
        const char* method;
        int code;
        const char* then;  // the method that reached "/to"
        const char* body;  // and its body
    } cases[] = {
        {"POST", 301, "GET", ""},     {"POST", 302, "GET", ""},     {"POST", 303, "GET", ""},
        {"POST", 307, "POST", "b"},   {"POST", 308, "POST", "b"},   {"PUT", 302, "PUT", "b"},
        {"PUT", 303, "GET", ""},      {"PUT", 307, "PUT", "b"},     {"PATCH", 308, "PATCH", "b"},
        {"DELETE", 303, "GET", ""},   {"HEAD", 303, "HEAD", ""},    {"GET", 307, "GET", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.code));
        openRequest(c.method, server.url("/from/" + std::to_string(c.code)));
        sendAndWait("'b'");
        // The server records both hops, "/from/..." first, so the last entry is the request that
        // followed the redirect.
        const TestRequest reached = server.requests().back();
        EXPECT_EQ(reached.target, "/to");
        EXPECT_EQ(reached.method, c.then);
        EXPECT_EQ(reached.body, c.body);
        EXPECT_EQ(eval("xhr.status"), "200");
    }
}

TEST_F(XmlHttpRequestTest, CredentialsStayWithTheOriginTheyWereSetFor)
{
    // Both servers are on the loopback address and differ only in their port. This one comes first
    // because the other's handler asks it for its url.
    TestHttpServer elsewhere([](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 200 OK"); });
    TestHttpServer server([&](const TestRequest& request, int) {
        if (request.target == "/away")
            return TestHttpServer::status("HTTP/1.1 307 Moved", "Location: " + elsewhere.url("/there"));
        if (request.target == "/near")
            return TestHttpServer::status("HTTP/1.1 307 Moved", "Location: /here");
        return TestHttpServer::status("HTTP/1.1 200 OK");
    });
    for (const char* path : {"/near", "/away"}) {
        openRequest("POST", server.url(path));
        run("xhr:setRequestHeader('Authorization', 'Bearer secret'); xhr:setRequestHeader('X-Kept', '1')");
        sendAndWait("'b'");
    }
    const std::vector<TestRequest> seen = server.requests();
    // The first path leads to "/near" and "/here", the second only to "/away" on this server, its
    // next hop being elsewhere. That makes three requests, with the followed "/here" at index 1.
    ASSERT_EQ(seen.size(), 3u);
    const TestRequest near = seen[1];
    EXPECT_EQ(near.target, "/here");
    EXPECT_EQ(near.header("Authorization"), "Bearer secret");
    ASSERT_EQ(elsewhere.requestCount(), 1);
    const TestRequest away = elsewhere.requests().back();
    EXPECT_EQ(away.header("Authorization"), "") << "another port is another origin";
    // Only the credentials are held back. Other headers set by the script cross to the new origin,
    // and so does the body, since 307 keeps it.
    EXPECT_EQ(away.header("X-Kept"), "1");
    EXPECT_EQ(away.body, "b");
}

TEST_F(XmlHttpRequestTest, OpenOfAJsonUrlAsksForJson)
{
    // Nothing is sent in this test: open alone picks the response type from the url's suffix, so
    // no server is needed.
    openRequest("GET", "http://127.0.0.1/data/a.json");
    EXPECT_EQ(eval("xhr.responseType"), "4");
    EXPECT_EQ(eval("xhr.readyState"), "1");
    run("xhr:open('GET', 'http://127.0.0.1/.json')");  // no name before the suffix
    EXPECT_EQ(eval("xhr.responseType"), "4") << "the type stays what it was";
    // `xhr` already holds type 4 and could not show whether a bare suffix picks it. A new object
    // starts at 0 and is still at 0 after the open.
    run("xhr2 = cc.XMLHttpRequest:new(); xhr2:open('GET', '.json')");
    EXPECT_EQ(eval("xhr2.responseType"), "0");
}

TEST_F(XmlHttpRequestTest, ARepeatedRequestHeaderIsSentAsOneJoinedLine)
{
    TestHttpServer server([](const TestRequest&, int) { return TestHttpServer::status("HTTP/1.1 200 OK"); });
    openRequest("GET", server.url("/h"));
    run("xhr:setRequestHeader('X', 'a'); xhr:setRequestHeader('X', 'b')");
    sendAndWait();
    const std::string head = server.requests().back().head;
    // The CRLF on both sides makes the match cover a whole header line, so "X: a,b" cannot be part
    // of a longer one.
    EXPECT_NE(head.find("\r\nX: a,b\r\n"), std::string::npos) << head;
    // The first and the last match are at the same place only if there is one. The check above has
    // ruled out that there is none.
    EXPECT_EQ(head.find("\r\nX:"), head.rfind("\r\nX:")) << "one line only";
}

TEST_F(XmlHttpRequestTest, TheHandlerReadsHeadersTextAndEveryByte)
{
    TestHttpServer server([](const TestRequest&, int) {
        // The length 5 is given because a string built from the literal alone would end at the
        // zero byte. The extra header travels inside the head argument.
        return headedReply("HTTP/1.1 200 OK\r\nName: value", std::string("ab\0cd", 5));
    });
    openRequest("GET", server.url("/body"));
    // Takes the place of the handler set by openRequest; if both stayed, `calls` would be 2. It
    // reads the results while it runs, which shows that they are stored before the handler is
    // called. The inner parentheses in tostring((...)) keep just the first argument.
    run("xhr:registerScriptHandler(function(...)\n"
        "  calls = calls + 1; seen[#seen + 1] = select('#', ...) .. ':' .. tostring((...))\n"
        "  inside = xhr.readyState .. ' ' .. xhr.status .. ' ' .. xhr.responseText\n"
        "end)");
    sendAndWait();

    EXPECT_EQ(eval("calls"), "1");
    EXPECT_EQ(eval("table.concat(seen, ',')"), "1:") << "one argument, the empty event name";
    EXPECT_EQ(eval("inside"), "4 200 ab");
    EXPECT_EQ(eval("xhr.statusText"), "200 OK");
    EXPECT_EQ(eval("xhr:getResponseHeader('Name')"), "value");
    // Counting the returned values tells "returns nothing" from "returns nil", which would count
    // as 1.
    EXPECT_EQ(eval("select('#', xhr:getResponseHeader('Absent'))"), "0");
    EXPECT_EQ(eval("xhr:getResponseHeader('nAME')"), "value") << "names match in any case";
    EXPECT_NE(eval("xhr:getAllResponseHeaders()").find("Name: value\n"), std::string::npos);
    // The text ends at the first zero byte, giving "ab" out of five bytes. responseData keeps all
    // five, so binary content must be read through that or through the byte table.
    EXPECT_EQ(eval("xhr.responseText"), "ab");
    EXPECT_EQ(eval("#xhr.responseData"), "5");
    EXPECT_EQ(eval("xhr.responseData == 'ab\\0cd'"), "true");
    // With type 1, response is a table of byte values, so "ab\0cd" reads as 97 98 0 99 100. The
    // loop reads it twice to show that reading does not use the data up.
    run("xhr.responseType = 1");
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(eval("table.concat(xhr.response, ' ')"), "97 98 0 99 100") << "read " << read;
    // With type 4, response is the text as it came, not a parsed value, and it stops at the zero
    // byte like responseText.
    run("xhr.responseType = 4");
    EXPECT_EQ(eval("xhr.response"), "ab");
}

TEST_F(XmlHttpRequestTest, HeadersAreTheFinalResponsesWithRepeatedNamesJoined)
{
    TestHttpServer server([](const TestRequest& request, int) {
        if (request.target == "/old")
            return TestHttpServer::status("HTTP/1.1 302 Found", "Location: /new\r\nX-Hop: first");
        // The two spellings of X-Many differ in case on purpose: they must count as one name when
        // looked up but keep their spelling in the full listing.
        return headedReply("HTTP/1.1 200 OK\r\nX-Many: a\r\nx-many: b\r\nSet-Cookie: a=1; Expires=Wed, 21 Oct 2037"
                           " 07:28:00 GMT\r\nSet-Cookie: b=2\r\nX-Hop: last",
                           "new");
    });
    openRequest("GET", server.url("/old"));
    sendAndWait();
    EXPECT_EQ(eval("xhr.statusText"), "200 OK");
    EXPECT_EQ(eval("select('#', xhr:getResponseHeader('Location'))"), "0") << "the first hop's header";
    EXPECT_EQ(eval("xhr:getResponseHeader('X-Hop')"), "last");
    EXPECT_EQ(eval("xhr:getResponseHeader('X-MANY')"), "a, b");
    // Cookies are the exception to joining. Their dates contain commas, so a joined value could
    // not be split again, and the lookup gives the last one, "b=2".
    EXPECT_EQ(eval("xhr:getResponseHeader('Set-Cookie')"), "b=2") << "a cookie's own commas keep it apart";
    const std::string all = eval("xhr:getAllResponseHeaders()");
    EXPECT_EQ(all.find("Location"), std::string::npos) << all;
    // The full listing is not joined: each line stands as it was received, in order, ended by a
    // single newline.
    EXPECT_NE(all.find("X-Many: a\nx-many: b\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Set-Cookie: a=1; Expires=Wed, 21 Oct 2037 07:28:00 GMT\nSet-Cookie: b=2\n"),
              std::string::npos)
        << all;
}

TEST_F(XmlHttpRequestTest, StatusAndStateFollowWhatCameBack)
{
    // Listening and closing again yields a port number on which nothing answers, without relying
    // on a fixed port being free.
    uint16_t closed = 0;
    ::close(testing::listenOnLoopback(1, &closed));
    TestHttpServer server([](const TestRequest& request, int) {
        if (request.target == "/missing")
            return headedReply("HTTP/1.1 404 Not Found", "missing");
        return TestHttpServer::status("HTTP/1.1 204 No Content");
    });
    struct Case {
        const char* name;
        std::string url;
        const char* state;  // readyState status responseText
    } cases[] = {
        {"not found", server.url("/missing"), "4 404 missing|404 Not Found"},
        {"no content", server.url("/empty"), "4 204 |204 No Content"},
        {"nobody listening", "http://127.0.0.1:" + std::to_string(closed) + "/", "1 -1 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRequest("GET", c.url);
        sendAndWait();
        EXPECT_EQ(eval("calls"), "1");
        // The bar parts the body from the status text, so an empty one still shows: "4 204 |204 No
        // Content" has no body and "1 -1 |" has neither. A 404 is a finished response like any
        // other, with state 4 and its body readable.
        EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status .. ' ' .. xhr.responseText .. '|' .. xhr.statusText"),
                  c.state);
        // Each row expects exactly one call, so the count starts over.
        run("calls = 0");
    }
}

TEST_F(XmlHttpRequestTest, ASelfRedirectEndsInAnErrorAfterTwentyHops)
{
    // Atomic, so the count holds whichever thread runs the server's handler.
    std::atomic<int> served{0};
    TestHttpServer server([&](const TestRequest&, int) {
        ++served;
        return TestHttpServer::status("HTTP/1.1 302 Found", "Location: /again");
    });
    openRequest("GET", server.url("/again"));
    sendAndWait();
    // The server did answer every hop, but its last 302 is not passed on as a result: the script
    // sees the same "1 -1" as when nobody answers.
    EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status"), "1 -1") << "no response stored";
    EXPECT_EQ(served.load(), 21) << "the request and twenty redirects";
}

TEST_F(XmlHttpRequestTest, ABodyGzippedUnaskedArrivesDecoded)
{
    const std::string text(2000, 'z');
    // compressBound gives the worst case for the zlib format. The gzip wrapper is a little longer,
    // which the extra 64 bytes cover.
    std::string gzipped(compressBound(uLong(text.size())) + 64, '\0');
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer in place
    // of its own.
    ASSERT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&gzipped[0]);
    stream.avail_out = uInt(gzipped.size());
    // Z_STREAM_END from a single call means that all input was packed and the output fitted.
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cut to the bytes written, since the reply's Content-Length is taken from the string's size.
    gzipped.resize(stream.total_out);
    deflateEnd(&stream);

    TestHttpServer server([&](const TestRequest&, int) {
        return headedReply("HTTP/1.1 200 OK\r\nContent-Encoding: gzip", gzipped);
    });
    openRequest("GET", server.url("/packed"));
    sendAndWait();
    EXPECT_EQ(eval("xhr.status"), "200");
    EXPECT_EQ(eval("#xhr.responseText"), "2000");
    EXPECT_EQ(eval("xhr.responseText == string.rep('z', 2000)"), "true");
}

TEST_F(XmlHttpRequestTest, ASentObjectLivesUntilItsCompletion)
{
    TestHttpServer server([](const TestRequest& request, int index) {
        TestReply reply = TestHttpServer::serveContent("done", request);
        // Only the first request is held up, long enough for the frame to end while its transfer
        // is still running.
        reply.delayMs = index == 0 ? 100 : 0;
        return reply;
    });
    openRequest("GET", server.url("/slow"));
    run("unsent = cc.XMLHttpRequest:new(); unsent:open('GET', '" + server.url("/never") + "')");
    run("xhr:send()");
    endFrame();
    EXPECT_NE(objectOf("xhr"), nullptr) << "kept by its send through the end of the frame";
    EXPECT_EQ(objectOf("unsent"), nullptr) << "an object never sent dies with the frame";

    ASSERT_TRUE(pumpUntil([] { return eval("calls") == "1"; }));
    // The global `xhr` still names the object here, so its death shows that a Lua global alone
    // does not keep a request alive. Only the send did, until its completion.
    endFrame();
    EXPECT_EQ(objectOf("xhr"), nullptr) << "released after its completion";
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(XmlHttpRequestTest, OpenAfterACompletedSendStartsAFreshRequest)
{
    TestHttpServer server([](const TestRequest& request, int) {
        return request.target == "/first" ? headedReply("HTTP/1.1 200 OK\r\nFirst: 1", "one")
                                          : headedReply("HTTP/1.1 201 Created", "two");
    });
    openRequest("POST", server.url("/first"));
    // A finished request would otherwise go with the end of the frame, and this one is used for a
    // second round. The release at the end pairs with this.
    run("xhr:retain()");
    sendAndWait("'body'");
    EXPECT_EQ(eval("xhr.responseText"), "one");

    run("xhr:send('again')");
    // There is no event to wait for when nothing should happen, so the test gives a stray request
    // time to show up.
    testing::pumpFor(50);
    EXPECT_EQ(server.requestCount(), 1) << "a send needs an open first";

    run("xhr:open('GET', '" + server.url("/second") + "')");
    // open clears the old response at once, before anything is sent: state 1, status -1 and empty
    // text.
    EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status .. ' [' .. xhr.responseText .. ']'"), "1 -1 []");
    sendAndWait();
    // One call for each completed request. The send without an open adds none.
    EXPECT_EQ(eval("calls"), "2");
    EXPECT_EQ(eval("xhr.status .. ' ' .. xhr.responseText"), "201 two");
    EXPECT_EQ(eval("select('#', xhr:getResponseHeader('First'))"), "0");
    EXPECT_EQ(server.requests().back().method, "GET");
    run("xhr:release()");
}

// A request answered this way can end only from the client's side, by its timeout or by an abort.
TestReply silentReply()
{
    TestReply reply;
    reply.silent = true;  // reads the request, answers nothing, keeps the line
    return reply;
}

/** Sends "later" to the url; its handler puts its state in "laterState". */
void sendLater(const std::string& url)
{
    // `laterState` is cleared first because the tests wait for it to stop being "nil", and an old
    // value would end that wait at once. The request has a global of its own, so `xhr` can be
    // checked beside it.
    testing::runLua("laterState = nil; later = cc.XMLHttpRequest:new(); later:open('GET', '" + url + "')\n"
                    "later:registerScriptHandler(function() laterState = later.readyState .. ' ' .. later.status end)\n"
                    "later:send()");
}

TEST_F(XmlHttpRequestTest, ATimeoutEndsAStalledRequestAsAFailureAndTheNextGoesOn)
{
    TestHttpServer stalled([](const TestRequest&, int) { return silentReply(); });
    TestHttpServer server([](const TestRequest&, int) { return headedReply("HTTP/1.1 200 OK", "saved"); });
    openRequest("GET", server.url("/quick"));
    run("xhr.timeout = 60000");
    sendAndWait();
    EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status .. ' ' .. xhr.responseText"), "4 200 saved");

    // Started after the good request, so the single line expected below belongs to the timeout.
    testing::LogCapture log;
    run("calls = 0");
    openRequest("POST", stalled.url("/score"));
    run("xhr.timeout = 200; xhr:send('points=10')");
    // Sent while the first request is stalled. Its "4 200" shows that a timeout frees the way for
    // what comes after.
    sendLater(server.url("/later"));
    ASSERT_TRUE(pumpUntil([] { return eval("laterState") != "nil"; }));
    EXPECT_EQ(eval("laterState"), "4 200");
    EXPECT_EQ(eval("calls"), "1") << "the stalled request's handler, once, before the later one's";
    EXPECT_EQ(eval("xhr.readyState .. ' ' .. xhr.status"), "1 -1") << "as any request that got no response";
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/score"), std::string::npos) << lines[0];
}

TEST_F(XmlHttpRequestTest, AbortEndsARunningOrQueuedRequestWithoutCallingItsHandler)
{
    TestHttpServer stalled([](const TestRequest&, int) { return silentReply(); });
    TestHttpServer server([](const TestRequest&, int) { return headedReply("HTTP/1.1 200 OK", "saved"); });
    openRequest("GET", stalled.url("/running"));
    run("xhr:send()");
    // Until the server has seen the request, an abort might catch it still queued, and the running
    // case would go untested.
    ASSERT_TRUE(pumpUntil([&] { return stalled.requestCount() == 1; })) << "the transfer is under way";
    run("queued = cc.XMLHttpRequest:new(); queued:open('GET', '" + stalled.url("/queued") + "')\n"
        "queued:registerScriptHandler(function() calls = calls + 1 end); queued:send()");
    sendLater(server.url("/later"));
    // The queued request goes first: if the running one ended before it, the queued one could
    // start and reach the server, which must see only one request.
    run("queued:abort(); xhr:abort()");
    // State 0 is read before any pumping, so abort takes effect at once and not through the main
    // thread's queue.
    EXPECT_EQ(eval("xhr.readyState .. ' ' .. queued.readyState"), "0 0");

    ASSERT_TRUE(pumpUntil([] { return eval("laterState") != "nil"; }));
    EXPECT_EQ(eval("laterState"), "4 200");
    testing::pumpFor(50);
    EXPECT_EQ(eval("calls"), "0");
    EXPECT_EQ(stalled.requestCount(), 1) << "the queued request was never sent";
    run("xhr:abort()");  // nothing in flight: nothing happens
    // Sending makes a request hold on to itself until its completion. An abort skips the handler
    // but must still give up that hold, or the objects would outlive the frame.
    endFrame();
    EXPECT_EQ(objectOf("xhr"), nullptr) << "an aborted request still lets go of itself";
    EXPECT_EQ(objectOf("queued"), nullptr);

    // Opening again ends the request in flight, as a browser does.
    openRequest("GET", stalled.url("/reopened"));
    run("xhr:retain(); xhr:send()");
    // The count includes "/running" from above, and "/queued" never arrived, so 2 means that
    // "/reopened" is under way.
    ASSERT_TRUE(pumpUntil([&] { return stalled.requestCount() == 2; }));
    run("xhr:open('GET', '" + server.url("/again") + "')");
    sendAndWait();
    // `calls` was still 0, so 1 stands for the second request alone: the one ended by open did not
    // call the handler.
    EXPECT_EQ(eval("calls .. ' ' .. xhr.status"), "1 200");
    run("xhr:release()");
}

TEST_F(XmlHttpRequestTest, WrongArgumentCountsDoNothing)
{
    run("xhr = cc.XMLHttpRequest:new()");
    EXPECT_EQ(eval("select('#', cc.XMLHttpRequest:new(1))"), "0");
    run("xhr:open('GET')");
    // An open with too few arguments is ignored as a whole, so the state is still 0 and not 1.
    EXPECT_EQ(eval("xhr.readyState"), "0");
    EXPECT_EQ(eval("select('#', xhr:getAllResponseHeaders(1))"), "0");
    EXPECT_EQ(eval("select('#', xhr:getResponseHeader())"), "0");
    EXPECT_EQ(eval("select('#', cc.XMLHttpRequest.open({}, 'GET', 'http://x/'))"), "0") << "self is no request";
    run("xhr.timeout = 5; xhr.withCredentials = false");
    EXPECT_EQ(eval("xhr.timeout .. ' ' .. tostring(xhr.withCredentials)"), "5 false");
    // -1 used to become 4294967295: a timeout no unsigned number holds keeps
    // the old one, with one line.
    // Each a while after the last: repeats of one refusal are otherwise folded.
    static double now = 0;
    // Each reading moves this clock on by 2, which sets the refusals far enough apart to be logged
    // one by one. `now` is static so that the lambda can use it without a capture.
    brim::bind::setRefusalClock([] { return now += 2.0; });
    // The values fail in different ways: below zero, not a number, and 4294967296, one more than
    // 32 unsigned bits hold.
    for (const char* bad : {"-1", "0/0", "2^32"}) {
        brim::testing::LogCapture log;
        run(std::string("xhr.timeout = ") + bad);
        EXPECT_EQ(eval("xhr.timeout"), "5") << bad;
        EXPECT_EQ(log.take().size(), 1u) << bad;
    }
    // A response type is one of the five kinds; any other number keeps it.
    run("xhr.responseType = 1");
    // Valid kinds are 0 to 4, so -1 and 5 lie just outside. The others are a fraction, not a
    // number, too large for a signed 32-bit integer, and a string.
    for (const char* bad : {"-1", "5", "1.5", "0/0", "2^31", "'x'"}) {
        brim::testing::LogCapture log;
        run(std::string("xhr.responseType = ") + bad);
        EXPECT_EQ(eval("xhr.responseType"), "1") << bad;
        EXPECT_EQ(log.take().size(), 1u) << bad;
    }
    // Takes the test's clock out again, so that it does not reach into later tests.
    brim::bind::setRefusalClock(nullptr);
}

}  // namespace
}  // namespace brim
