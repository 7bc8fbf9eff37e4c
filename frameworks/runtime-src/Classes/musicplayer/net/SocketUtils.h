#pragma once

#include <cstdint>
#include <string>

struct sockaddr_in;

namespace musicplayer {

class CriticalSection;

// Socket helpers over BSD sockets. Sockets are passed by reference; a
// closed socket is -1. Error codes are those of the socket library.
enum SocketErrorCode : int32_t {
    kSockOffline = 13,
    kSockException = 14,
    kSockConnectFailed = 22,
    kSockRecvFailed = 24,
    kSockSendFailed = 25,
    kSockConnectTimedOut = 26,
    kSockRefused = 27,
    kSockAcceptFailed = 28,
    kSockPeerClosed = 36,
    kSockClosedWhileConnecting = 41,
};

constexpr int kInvalidSocket = -1;

bool createSocket(int& sock, int family, int type, int protocol);
bool bindSocket(int& sock, const std::string& host, uint16_t port);
// Non-blocking connect to a dotted IPv4 address. While the handshake runs,
// `lock` (when given) is left so that the network loop is not held up.
// Returns 0 or one of the codes above.
int32_t connectSocket(int& sock, const std::string& host, uint16_t port, CriticalSection* lock,
                      uint32_t timeoutMs = 10000);
int32_t getSocketError(int& sock);
// Dotted IPv4 text of a host name, from the resolve cache when present;
// empty when it cannot be resolved.
std::string resolveHost(const std::string& name);
void clearResolveCache();
std::string reverseLookup(const uint8_t address[4]);
int acceptSocket(int& sock);
bool listenSocket(int& sock, int backlog);
void closeSocket(int& sock);
void shutdownReceive(int& sock);
void shutdownSend(int& sock);
// Bytes read; -2 when the peer closed, 0 when it would block, -1 on error.
int32_t socketRecv(int& sock, void* buffer, uint32_t size);
// Bytes sent; 0 when it would block, -1 on error. Never raises SIGPIPE.
int32_t socketSend(int& sock, const void* bytes, uint32_t length);
int32_t socketRecvFrom(int& sock, void* buffer, uint32_t size, sockaddr_in* from);
int32_t socketSendTo(int& sock, const void* bytes, uint32_t length, const sockaddr_in* to);
bool setBlocking(int& sock);
bool setNonBlocking(int& sock);
int32_t getReceiveBufferSize(int& sock);
bool setReceiveBufferSize(int& sock, int32_t bytes);
bool setReceiveTimeout(int& sock, uint32_t ms);
bool setSendTimeout(int& sock, uint32_t ms);
bool getSocketName(int& sock, sockaddr_in* address);
bool setMulticastMembership(int& sock, const std::string& group, bool join);

}  // namespace musicplayer
