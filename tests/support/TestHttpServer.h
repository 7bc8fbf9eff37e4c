#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP/1.1 server owned by the tests: 127.0.0.1 only, an
// ephemeral port, every wait bounded. A handler decides each reply.
struct TestRequest {
    std::string head;    // request line and headers, through the blank line
    std::string method;  // first word of the request line
    std::string target;  // second word of the request line
    std::string body;    // Content-Length bytes after the head
    bool hasRange = false;
    uint64_t rangeStart = 0;
    uint64_t rangeEnd = 0;
    std::string header(const std::string& name) const;
};

struct TestReply {
    std::string head;  // status line and headers, without the blank line
    std::string body;
    size_t cutAfter = std::string::npos;  // close after this many body bytes
    int delayMs = 0;                      // pause between head and body
    int pieceDelayMs = 0;                 // pause after every 4 KiB of body: a slow line
    bool close = false;                   // close once the reply is sent
    bool silent = false;                  // answer nothing, keep the line open
};

class TestHttpServer {
public:
    using Handler = std::function<TestReply(const TestRequest& request, int index)>;

    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();

    uint16_t port() const { return m_port; }
    std::string url(const std::string& path) const;
    std::vector<TestRequest> requests() const;
    int requestCount() const;
    int connectionCount() const { return m_connections.load(); }

    // 206 for a ranged request (200 for the whole file or when ranges are
    // not honoured), with Content-Length, Content-Range and Accept-Ranges;
    // 416 with "Content-Range: bytes */size" for a range past the end.
    static TestReply serveContent(const std::string& content, const TestRequest& request, bool honourRanges = true);
    static TestReply status(const std::string& statusLine, const std::string& headers = "");

private:
    void acceptLoop();
    void serveConnection(int fd);
    bool sendAll(int fd, const char* data, size_t size);
    // Waits one slice for bytes into pending; false once the peer closed.
    bool receiveMore(int fd, std::string& pending, int& idle);
    bool receiveBody(int fd, std::string& pending, TestRequest& request);

    Handler m_handler;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<TestRequest> m_requests;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

// A deterministic test medium.
std::string makeContent(size_t size, uint32_t seed = 1);
