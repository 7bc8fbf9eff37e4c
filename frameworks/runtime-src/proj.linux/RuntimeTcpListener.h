#pragma once
// The development runtime's TCP endpoints over POSIX sockets: a listener
// that takes one connection at a time, and the connections it hands out.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace runtime {

// One accepted connection. The descriptor closes with the last owner, so
// replies queued for a peer never reach a later connection that happens to
// get the same descriptor number.
class TcpConnection {
public:
    TcpConnection(int fd, std::string peer);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // As recv, retrying interrupted reads: bytes read, 0 at the end of the
    // stream, -1 on failure.
    ssize_t receive(char* into, std::size_t max);
    // Sends everything (never raising SIGPIPE); false when the peer is gone.
    bool sendAll(const void* bytes, std::size_t length);
    // Ends both directions, so a thread blocked in receive returns.
    void shutdown();

    const std::string& peer() const { return _peer; }

private:
    int _fd;
    std::string _peer;
};

class TcpListener {
public:
    static constexpr int kBacklog = 1;

    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds the numeric or named address and the port (0: the system picks
    // one, read back with port()) with SO_REUSEADDR and listens. False, with
    // a log line naming the address and the problem, when it cannot.
    bool listen(const std::string& address, int port);
    // Blocks for the next connection; null after stop or on a failure.
    std::unique_ptr<TcpConnection> accept();
    // Wakes a thread blocked in accept; accept then returns null for good.
    void stop();
    void close();

    bool isStopped() const { return _stopped; }
    int port() const { return _port; }
    const std::string& address() const { return _address; }

private:
    int _fd = -1;
    int _port = 0;
    std::string _address;
    std::atomic<bool> _stopped{false};
};

}  // namespace runtime
