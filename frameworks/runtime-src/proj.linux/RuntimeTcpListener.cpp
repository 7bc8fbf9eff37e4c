/*
 * Turns an address and port into a listening TCP socket and hands each accepted peer over as an
 * object that owns its descriptor. listen resolves the address, binds the first candidate that
 * works and records what was really bound; accept then blocks in a loop until a peer comes, stop
 * is called or an error ends it. stop only wakes that loop through the shared _stopped flag, while
 * close gives the descriptor up, so the thread in accept should have returned before close runs.
 */
#include "RuntimeTcpListener.h"

#include "foundation/Log.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace runtime {

namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// "address:port" of an IPv4 or IPv6 socket address; port may be null.
std::string describe(const sockaddr_storage& storage, int* port)
{
    char text[INET6_ADDRSTRLEN] = "";
    // The returned text is the address alone; the port leaves through the pointer in host byte
    // order. A family other than IPv4 or IPv6 leaves raw null and yields an empty string.
    const void* raw = nullptr;
    int number = 0;
    if (storage.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
        raw = &v4.sin_addr;
        number = ntohs(v4.sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
        raw = &v6.sin6_addr;
        number = ntohs(v6.sin6_port);
    }
    if (port) {
        *port = number;
    }
    if (!raw || !inet_ntop(storage.ss_family, raw, text, sizeof(text))) {
        brim::log("runtime: inet_ntop: %s", std::strerror(errno));
        return std::string();
    }
    return text;
}

// Tries the candidates in the resolver's order and returns the first bound descriptor, or -1 with
// errno from the last failure.
int bindFirst(const addrinfo* candidates)
{
    int lastError = 0;
    for (const addrinfo* candidate = candidates; candidate; candidate = candidate->ai_next) {
        const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0) {
            return fd;
        }
        lastError = errno;
        ::close(fd);
    }
    // close may have changed errno, and the caller logs it, so the saved value goes back last.
    errno = lastError;
    return -1;
}

}  // namespace

TcpConnection::TcpConnection(int fd, std::string peer) : _fd(fd), _peer(std::move(peer)) {}

TcpConnection::~TcpConnection()
{
    ::close(_fd);
}

ssize_t TcpConnection::receive(char* into, std::size_t max)
{
    for (;;) {
        const ssize_t got = ::recv(_fd, into, max, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 ? -1 : got;
    }
}

bool TcpConnection::sendAll(const void* bytes, std::size_t length)
{
    const char* next = static_cast<const char*>(bytes);
    // send may take only part: of 10 bytes with 4 sent, next moves on by 4 and 6 remain for
    // another round. A zero length returns true without a call.
    while (length > 0) {
        const ssize_t sent = ::send(_fd, next, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        next += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

void TcpConnection::shutdown()
{
    ::shutdown(_fd, SHUT_RDWR);
}

TcpListener::~TcpListener()
{
    close();
}

bool TcpListener::listen(const std::string& address, int port)
{
    close();
    _stopped = false;
    if (port < 0 || port > 65535) {
        brim::log("runtime: net_listen error for %d: not a port number", port);
        return false;
    }
    const std::string portText = std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(address.c_str(), portText.c_str(), &hints, &found);
    if (resolved != 0) {
        brim::log("runtime: net_listen error for %s:%s: %s", address.c_str(), portText.c_str(), gai_strerror(resolved));
        return false;
    }
    AddressList candidates(found, &freeaddrinfo);
    const int fd = bindFirst(candidates.get());
    if (fd < 0) {
        brim::log("runtime: net_listen: cannot bind %s:%s: %s", address.c_str(), portText.c_str(), std::strerror(errno));
        return false;
    }
    if (::listen(fd, kBacklog) != 0) {
        brim::log("runtime: net_listen: cannot listen on %s:%s: %s", address.c_str(), portText.c_str(),
                  std::strerror(errno));
        ::close(fd);
        return false;
    }
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    // The requested values stand if getsockname fails; otherwise port 0 is replaced by the one the
    // system picked.
    _port = port;
    _address = address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        _address = describe(local, &_port);
    }
    _fd = fd;
    return true;
}

std::unique_ptr<TcpConnection> TcpListener::accept()
{
    while (!_stopped && _fd >= 0) {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        // An accepted socket does not inherit close-on-exec from the listener, so it is asked for
        // again here.
        const int fd = ::accept4(_fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (fd >= 0) {
            int port = 0;
            const std::string host = describe(peer, &port);
            return std::make_unique<TcpConnection>(fd, host + ":" + std::to_string(port));
        }
        // A signal or a peer that gave up while queued is no reason to end; the loop tests
        // _stopped again and waits on.
        if (errno != EINTR && errno != ECONNABORTED) {
            // After stop the failure is expected, since the shutdown caused it, and goes unlogged.
            if (!_stopped) {
                brim::log("runtime: accept failed: %s", std::strerror(errno));
            }
            return nullptr;
        }
    }
    return nullptr;
}

void TcpListener::stop()
{
    // Set before the shutdown, so the woken accept already sees the flag.
    _stopped = true;
    if (_fd >= 0) {
        // Linux wakes a thread blocked in accept on a listening socket that
        // is shut down; closing it instead would race with that thread.
        ::shutdown(_fd, SHUT_RDWR);
    }
}

void TcpListener::close()
{
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

}  // namespace runtime
