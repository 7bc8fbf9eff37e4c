/*
 * Wraps the socket calls of a TCP server whose owner polls for work. listenOnAddress yields a
 * listening descriptor, waitForInput tells which descriptors have something pending, and
 * acceptClient or receiveWaiting then takes it. Descriptors are plain ints that belong to the
 * caller, who ends them with closeSocket; nothing is remembered here between calls. Interrupted
 * send and recv calls are repeated, so a signal is not mistaken for a lost peer.
 */
#include "platform/linux/ConsoleSocket.h"

#include "foundation/Log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace brim {
namespace platform {

namespace {

constexpr int kListenBacklog = 50;
// A client that stops reading must not stall the console thread for good.
constexpr int kSendTimeoutSeconds = 5;

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// The port is stored before the address is converted, so it is right even when the text comes back
// empty. A family other than IPv4 or IPv6 leaves it untouched.
std::string addressText(const sockaddr* address, int* port)
{
    char text[INET6_ADDRSTRLEN] = "";
    const void* raw = nullptr;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        raw = &v4->sin_addr;
        *port = ntohs(v4->sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        raw = &v6->sin6_addr;
        *port = ntohs(v6->sin6_port);
    }
    if (!raw || !inet_ntop(address->sa_family, raw, text, sizeof(text))) {
        log("Console: inet_ntop: %s", std::strerror(errno));
        return std::string();
    }
    return text;
}

int bindFirst(const addrinfo* candidates)
{
    for (const addrinfo* candidate = candidates; candidate; candidate = candidate->ai_next) {
        const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
        if (fd < 0) {
            continue;
        }
        // Must be set before bind: otherwise connections of an earlier run lingering in TIME_WAIT
        // could keep the port refused after a restart.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (::bind(fd, candidate->ai_addr, candidate->ai_addrlen) == 0) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

}  // namespace

int listenOnAddress(const std::string& address, int port, std::string* boundAddress, int* boundPort)
{
    if (port < 0 || port > 65535) {
        log("Console: net_listen error for %d: not a port number", port);
        return -1;
    }
    const std::string portText = std::to_string(port);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service name has to be looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(address.c_str(), portText.c_str(), &hints, &found);
    if (resolved != 0) {
        log("Console: net_listen error for %s:%s: %s", address.c_str(), portText.c_str(), gai_strerror(resolved));
        return -1;
    }
    // Owns the resolver's list from here on, so every return below frees it.
    AddressList candidates(found, &freeaddrinfo);

    const int fd = bindFirst(candidates.get());
    if (fd < 0) {
        log("Console: net_listen: cannot bind %s:%s: %s", address.c_str(), portText.c_str(), std::strerror(errno));
        return -1;
    }
    if (::listen(fd, kListenBacklog) != 0) {
        log("Console: net_listen: cannot listen on %s:%s: %s", address.c_str(), portText.c_str(), std::strerror(errno));
        ::close(fd);
        return -1;
    }

    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    *boundPort = port;
    // Port 0 turns into a real number only when bound, so the socket is asked for it. If that
    // fails, the requested port is reported and the address stays as the caller left it.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        *boundAddress = addressText(reinterpret_cast<const sockaddr*>(&local), boundPort);
    }
    return fd;
}

bool isListeningSocket(int fd)
{
    int listening = 0;
    socklen_t length = sizeof(listening);
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening;
}

int acceptClient(int listenFd)
{
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        // The limit holds for each send call: sendAll gives up once one call moves nothing for 5
        // seconds, but a slow reader can keep it busy longer in all.
        timeval timeout{kSendTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    }
    return fd;
}

// On false, part of the bytes may already have gone out. A length of 0 succeeds without touching
// the socket.
bool sendAll(int fd, const void* bytes, std::size_t length)
{
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t sent = ::send(fd, next, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        // If 4 of 10 bytes were taken, the next round offers the remaining 6.
        next += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool sendWithin(int fd, const void* bytes, std::size_t length, int timeoutMs)
{
    const char* next = static_cast<const char*>(bytes);
    // Fixed once, so partial sends do not extend it; the steady clock ignores changes to the
    // system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (length > 0) {
        // MSG_DONTWAIT affects this call alone and leaves the descriptor's mode as it was; the
        // waiting happens in poll, where the deadline applies.
        const ssize_t sent = ::send(fd, next, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // With a limit of 200 ms and 150 ms gone, poll may wait 50 ms more. Fractions are cut
            // off, so less than 1 ms left counts as expired.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd waiting{fd, POLLOUT, 0};
            if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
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

ssize_t receiveWaiting(int fd, char* buffer, std::size_t max)
{
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, max, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got;
    }
}

int waitForInput(const std::vector<int>& fds, int timeoutMs, std::vector<bool>* readable)
{
    std::vector<pollfd> watched;
    watched.reserve(fds.size());
    for (int fd : fds) {
        watched.push_back(pollfd{fd, POLLIN, 0});
    }
    // Filled before polling, so after a time-out or failure the flags match fds in size and are
    // all false.
    readable->assign(fds.size(), false);
    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready < 0) {
        // An interruption looks like a time-out, so a polling caller just goes round again.
        return errno == EINTR ? 0 : -1;
    }
    // Hang-ups and errors count as readable too, so the caller's next read discovers them.
    for (std::size_t i = 0; i < watched.size(); ++i) {
        (*readable)[i] = (watched[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    return ready;
}

// The descriptor number stays taken until closeSocket, so it cannot be reused while another thread
// still holds it.
void shutdownConnection(int fd)
{
    ::shutdown(fd, SHUT_RDWR);
}

// Negative values are ignored, so a failed listenOnAddress or acceptClient result can be passed.
void closeSocket(int fd)
{
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace platform
}  // namespace brim
