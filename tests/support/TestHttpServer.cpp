/*
 * Runs a small HTTP/1.1 server inside the test process, with a callback deciding what is answered.
 * One thread accepts connections and gives each a thread of its own, which reads a request,
 * records it, asks the handler for a reply and sends it, then repeats until a side closes, the
 * line stays idle too long or the server stops. Socket waits go through poll in short slices, so
 * the atomic stop flag is noticed quickly. The mutex guards the recorded requests, which tests may
 * read while connections are being served.
 */
#include "TestHttpServer.h"

#include "LoopbackListener.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSliceMs = 20;
// Counted in slices: 8000 / 20 gives 400 empty polls in a row before a wait gives up, and progress
// sets the count back to zero.
constexpr int kIdleLimitMs = 8000;
} // namespace

std::string TestRequest::header(const std::string& name) const
{
    // The needle starts with the line break before the name, so it matches at the start of a
    // header line, not inside a value or the request line. Case is ignored, the first match wins
    // and a missing header gives an empty string.
    std::string needle = "\r\n" + name + ":";
    for (size_t at = 0; (at = head.find("\r\n", at)) != std::string::npos; at += 2) {
        if (strncasecmp(head.c_str() + at, needle.c_str(), needle.size()) == 0) {
            size_t from = at + needle.size();
            size_t end = head.find("\r\n", from);
            std::string value = head.substr(from, end - from);
            size_t first = value.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : value.substr(first);
        }
    }
    return std::string();
}

std::string makeContent(size_t size, uint32_t seed)
{
    std::string content(size, '\0');
    // Unsigned 32-bit arithmetic wraps by definition, so the same size and seed give the same
    // bytes on every run, and a shorter size gives a prefix of a longer one.
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        content[i] = static_cast<char>(x >> 16);
    }
    return content;
}

TestHttpServer::TestHttpServer(Handler handler) : m_handler(std::move(handler))
{
    m_listen = brim::testing::listenOnLoopback(16, &m_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    // The order matters: the accept thread must end first, because it appends to m_threads without
    // a lock, and the socket it polls is closed last.
    m_stop = true;
    m_acceptThread.join();
    for (std::thread& t : m_threads)
        t.join();
    ::close(m_listen);
}

std::string TestHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<TestRequest> TestHttpServer::requests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests;
}

int TestHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<int>(m_requests.size());
}

void TestHttpServer::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, kSliceMs) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        m_threads.emplace_back([this, fd] {
            serveConnection(fd);
            ::close(fd);
        });
    }
}

bool TestHttpServer::sendAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    int idle = 0;
    while (done < size && !m_stop && idle < kIdleLimitMs) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, kSliceMs) <= 0) {
            idle += kSliceMs;
            continue;
        }
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; SIGPIPE would end the
        // whole test process.
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
        idle = 0;
    }
    return done == size;
}

void TestHttpServer::serveConnection(int fd)
{
    std::string pending;
    int idle = 0;
    while (!m_stop && idle < kIdleLimitMs) {
        size_t end = pending.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (!receiveMore(fd, pending, idle))
                return;
            continue;
        }
        TestRequest request;
        // The blank line stays in the head, so the last header also ends in a line break. What
        // follows stays in pending as the body or the next request.
        request.head = pending.substr(0, end + 4);
        pending.erase(0, end + 4);
        size_t sp1 = request.head.find(' ');
        size_t sp2 = request.head.find(' ', sp1 + 1);
        request.method = request.head.substr(0, sp1);
        request.target = request.head.substr(sp1 + 1, sp2 - sp1 - 1);
        if (!receiveBody(fd, pending, request))
            return;
        std::string range = request.header("Range");
        unsigned long long a = 0, b = 0;
        // Both ends must be given: "bytes=5-" yields one number, so hasRange stays false.
        if (std::sscanf(range.c_str(), "bytes=%llu-%llu", &a, &b) == 2) {
            request.hasRange = true;
            request.rangeStart = a;
            request.rangeEnd = b;
        }
        int index;
        {
            // Taking the index and storing the request under one lock makes the index its position
            // in requests(). The handler runs after the lock is released, so it may call
            // requests() itself, and it may run on several threads at once.
            std::lock_guard<std::mutex> guard(m_mutex);
            index = static_cast<int>(m_requests.size());
            m_requests.push_back(request);
        }
        TestReply reply = m_handler(request, index);
        if (reply.silent) {
            while (!m_stop) {
                pollfd p{fd, POLLIN, 0};
                char buf[256];
                if (poll(&p, 1, kSliceMs) > 0 && ::recv(fd, buf, sizeof(buf), 0) <= 0)
                    return;
            }
            return;
        }
        std::string head = reply.head + "\r\n\r\n";
        if (!sendAll(fd, head.data(), head.size()))
            return;
        if (reply.delayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        // cutAfter defaults to the largest size_t, so min then gives the whole body. With a
        // 10000-byte body and a piece delay the sends are 4096, 4096 and 1808 bytes; without a
        // delay there is a single piece.
        size_t bodyBytes = std::min(reply.body.size(), reply.cutAfter);
        const size_t piece = reply.pieceDelayMs ? 4096 : std::max<size_t>(bodyBytes, 1);
        for (size_t sent = 0; sent < bodyBytes; sent += piece) {
            if (m_stop || !sendAll(fd, reply.body.data() + sent, std::min(piece, bodyBytes - sent)))
                return;
            if (reply.pieceDelayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.pieceDelayMs));
        }
        if (reply.cutAfter != std::string::npos || reply.close)
            return;
        idle = 0;
    }
}

bool TestHttpServer::receiveMore(int fd, std::string& pending, int& idle)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kSliceMs) <= 0) {
        // A quiet slice still returns true: the caller's loop decides from the idle count when to
        // stop.
        idle += kSliceMs;
        return true;
    }
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n <= 0)
        return false;
    pending.append(buf, static_cast<size_t>(n));
    idle = 0;
    return true;
}

bool TestHttpServer::receiveBody(int fd, std::string& pending, TestRequest& request)
{
    const size_t length = std::strtoull(request.header("Content-Length").c_str(), nullptr, 10);
    int idle = 0;
    while (pending.size() < length && !m_stop && idle < kIdleLimitMs) {
        if (!receiveMore(fd, pending, idle))
            return false;
    }
    if (pending.size() < length)
        return false;
    request.body = pending.substr(0, length);
    pending.erase(0, length);
    return true;
}

TestReply TestHttpServer::serveContent(const std::string& content, const TestRequest& request, bool honourRanges)
{
    TestReply reply;
    const std::string accept = honourRanges ? "\r\nAccept-Ranges: bytes" : "";
    // Empty content lands here for any start, so content.size() - 1 below cannot wrap.
    if (request.hasRange && honourRanges && request.rangeStart >= content.size()) {
        reply.head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nContent-Range: bytes */" +
                     std::to_string(content.size()) + accept;
    } else if (request.hasRange && honourRanges) {
        uint64_t start = request.rangeStart;
        // The last byte is clamped to the content: for 100 bytes and a request of 90-200, end is
        // 99, the body is 10 bytes and the header says 90-99/100.
        uint64_t end = std::min<uint64_t>(request.rangeEnd, content.size() - 1);
        reply.body = content.substr(start, end - start + 1);
        reply.head = "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(reply.body.size()) +
                     "\r\nContent-Range: bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" +
                     std::to_string(content.size()) + accept;
    } else {
        reply.body = content;
        reply.head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(content.size()) + accept;
    }
    return reply;
}

TestReply TestHttpServer::status(const std::string& statusLine, const std::string& headers)
{
    TestReply reply;
    reply.head = statusLine + "\r\nContent-Length: 0" + (headers.empty() ? "" : "\r\n" + headers);
    return reply;
}
