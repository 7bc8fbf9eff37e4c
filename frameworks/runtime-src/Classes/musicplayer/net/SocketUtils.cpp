/*
 * Wraps BSD socket calls, with IPv4 addresses, so that new sockets are non-blocking and failures
 * become small return codes. Descriptors are passed by reference: closing one sets the owner's
 * variable to -1, which a connect waiting on another thread notices. connectSocket() takes only
 * dotted addresses, so a host name goes through resolveHost() first. Its answers stay in a cache
 * under the global network lock until they are cleared.
 */
#include "SocketUtils.h"

#include "CriticalSection.h"
#include "NetworkLock.h"
#include "Utils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace musicplayer {

namespace {
// Callers hold globalNetworkLock() for as long as they use the reference.
std::map<std::string, std::string>& resolveCache()
{
    static std::map<std::string, std::string> cache;
    return cache;
}

bool setFlag(int sock, bool nonBlocking)
{
    int flags = fcntl(sock, F_GETFL, 0);
    if (flags < 0)
        return false;
    // Changes one bit and keeps the other status flags as they were read.
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(sock, F_SETFL, flags) == 0;
}

bool parseDotted(const std::string& host, in_addr& out) { return inet_pton(AF_INET, host.c_str(), &out) == 1; }

bool setTimeoutOption(int sock, int option, uint32_t ms)
{
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 us. A value
    // of 0 means no timeout.
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    return setsockopt(sock, SOL_SOCKET, option, &tv, sizeof(tv)) == 0;
}
} // namespace

bool createSocket(int& sock, int family, int type, int protocol)
{
    sock = socket(family, type | SOCK_CLOEXEC, protocol);
    if (sock == kInvalidSocket)
        return false;
    // connectSocket() relies on this mode to time its own wait. On failure the descriptor is
    // closed here, so the caller has nothing to release.
    if (!setFlag(sock, true)) {
        ::close(sock);
        sock = kInvalidSocket;
        return false;
    }
    return true;
}

bool bindSocket(int& sock, const std::string& host, uint16_t port)
{
    int on = 1;
    // Allows binding a port whose old connections still linger. The result is not needed, since
    // bind() reports a port that cannot be had.
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // An empty host keeps the any-address set above; text that is not dotted IPv4 fails.
    if (!host.empty() && !parseDotted(host, addr.sin_addr))
        return false;
    return bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
}

int32_t getSocketError(int& sock)
{
    int error = 0;
    socklen_t len = sizeof(error);
    // Fetches how a background connect ended, and reading it clears the error in the socket.
    if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return kSockConnectFailed;
    switch (error) {
    case 0: return 0;
    case ETIMEDOUT: return kSockConnectTimedOut;
    case ECONNREFUSED: return kSockRefused;
    default: return kSockConnectFailed;
    }
}

int32_t connectSocket(int& sock, const std::string& host, uint16_t port, CriticalSection* lock, uint32_t timeoutMs)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // The empty text that resolveHost() returns for an unknown name ends here too.
    if (host.empty() || !parseDotted(host, addr.sin_addr))
        return kSockRefused;
    const int fd = sock;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0)
        return 0;
    // After either of these codes the connect goes on in the background, and the loop below waits
    // for its result.
    if (errno != EINPROGRESS && errno != EINTR)
        return sock != fd ? kSockClosedWhileConnecting : kSockConnectFailed;

    // Wait in short slices so that a socket closed by another thread is
    // noticed soon, and never poll a descriptor number that was reused.
    const uint64_t deadline = monotonicTimeMs() + timeoutMs;
    // The caller holds the lock on entry and holds it again on each return. It is free only during
    // poll(), so the sock variable is compared under it.
    for (;;) {
        if (lock)
            lock->leave();
        pollfd p{fd, POLLOUT, 0};
        int ready = poll(&p, 1, 50);
        if (lock)
            lock->enter();
        // Tested before the poll result, which may describe a closed or reused descriptor.
        if (sock != fd)
            return kSockClosedWhileConnecting;
        if (ready > 0)
            return getSocketError(sock);
        if (ready < 0 && errno != EINTR)
            return kSockConnectFailed;
        // Checked after a slice, so a wait can overrun by about 50 ms, and a timeout of 0 still
        // gets one poll.
        if (monotonicTimeMs() >= deadline)
            return kSockConnectTimedOut;
    }
}

std::string resolveHost(const std::string& name)
{
    in_addr dotted{};
    if (parseDotted(name, dotted))
        return name;
    {
        // Held for the lookup alone: getaddrinfo() can take seconds, and the network loop needs
        // this lock in each pass. Two threads may thus resolve the same name, and the later answer
        // stays.
        AutoLock guard(globalNetworkLock());
        auto hit = resolveCache().find(name);
        if (hit != resolveCache().end())
            return hit->second;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Failures are not cached, so the next call tries again.
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::string();
    char text[INET_ADDRSTRLEN] = {0};
    // Only the first result is used; the hints restrict it to IPv4, which makes the cast valid.
    const auto* addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    inet_ntop(AF_INET, &addr->sin_addr, text, sizeof(text));
    freeaddrinfo(found);
    AutoLock guard(globalNetworkLock());
    resolveCache()[name] = text;
    return text;
}

void clearResolveCache()
{
    AutoLock guard(globalNetworkLock());
    resolveCache().clear();
}

std::string reverseLookup(const uint8_t address[4])
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    std::memcpy(&addr.sin_addr, address, 4);
    char host[NI_MAXHOST] = {0};
    // Without NI_NAMEREQD an address that has no name would come back as digits instead of
    // failing.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), sizeof(addr), host, sizeof(host), nullptr, 0,
                    NI_NAMEREQD) != 0)
        return std::string();
    return host;
}

int acceptSocket(int& sock)
{
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
    // asked for here.
    return accept4(sock, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
}

bool listenSocket(int& sock, int backlog) { return listen(sock, backlog) == 0; }

void closeSocket(int& sock)
{
    if (sock != kInvalidSocket)
        ::close(sock);
    // Makes a second close harmless, as the number may by then belong to another descriptor.
    sock = kInvalidSocket;
}

// Ends one direction only; the descriptor stays open until closeSocket().
void shutdownReceive(int& sock)
{
    if (sock != kInvalidSocket)
        shutdown(sock, SHUT_RD);
}

void shutdownSend(int& sock)
{
    if (sock != kInvalidSocket)
        shutdown(sock, SHUT_WR);
}

int32_t socketRecv(int& sock, void* buffer, uint32_t size)
{
    for (;;) {
        ssize_t got = recv(sock, buffer, size, 0);
        if (got > 0)
            return static_cast<int32_t>(got);
        // A stream gives 0 once the peer has finished sending. A size of 0 would give the same
        // result, so the buffer must not be empty.
        if (got == 0)
            return -2;
        if (errno == EINTR)
            continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    }
}

int32_t socketSend(int& sock, const void* bytes, uint32_t length)
{
    for (;;) {
        ssize_t put = send(sock, bytes, length, MSG_NOSIGNAL);
        // May be less than length when the send buffer fills up; the caller sends the rest later.
        if (put >= 0)
            return static_cast<int32_t>(put);
        if (errno == EINTR)
            continue;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    }
}

int32_t socketRecvFrom(int& sock, void* buffer, uint32_t size, sockaddr_in* from)
{
    socklen_t len = sizeof(sockaddr_in);
    // A null from skips the sender's address. A return of 0 stands for an empty datagram as well
    // as for nothing waiting.
    ssize_t got = recvfrom(sock, buffer, size, 0, reinterpret_cast<sockaddr*>(from), from ? &len : nullptr);
    if (got < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    return static_cast<int32_t>(got);
}

int32_t socketSendTo(int& sock, const void* bytes, uint32_t length, const sockaddr_in* to)
{
    ssize_t put = sendto(sock, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(to), sizeof(sockaddr_in));
    if (put < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    return static_cast<int32_t>(put);
}

bool setBlocking(int& sock) { return setFlag(sock, false); }
bool setNonBlocking(int& sock) { return setFlag(sock, true); }

int32_t getReceiveBufferSize(int& sock)
{
    int size = 0;
    socklen_t len = sizeof(size);
    // Linux reports twice the size that was set, as it counts its own bookkeeping.
    return getsockopt(sock, SOL_SOCKET, SO_RCVBUF, &size, &len) == 0 ? size : -1;
}

bool setReceiveBufferSize(int& sock, int32_t bytes)
{
    return setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes)) == 0;
}

bool setReceiveTimeout(int& sock, uint32_t ms) { return setTimeoutOption(sock, SO_RCVTIMEO, ms); }
bool setSendTimeout(int& sock, uint32_t ms) { return setTimeoutOption(sock, SO_SNDTIMEO, ms); }

bool getSocketName(int& sock, sockaddr_in* address)
{
    socklen_t len = sizeof(sockaddr_in);
    return getsockname(sock, reinterpret_cast<sockaddr*>(address), &len) == 0;
}

bool setMulticastMembership(int& sock, const std::string& group, bool join)
{
    ip_mreq request{};
    if (!parseDotted(group, request.imr_multiaddr))
        return false;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (setsockopt(sock, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof(request)) != 0)
        return false;
    if (join) {
        // Keeps datagrams sent to the group from coming back to this host. If this option fails
        // the result is false, although the group has been joined.
        unsigned char loop = 0;
        return setsockopt(sock, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop)) == 0;
    }
    return true;
}

}  // namespace musicplayer
