#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace brim {
namespace testing {

// A TCP socket listening on 127.0.0.1 at a port the system picks, so test
// peers never collide with each other or with anything on the machine.
// Returns the socket and stores its port.
inline int listenOnLoopback(int backlog, uint16_t* port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    ::listen(listener, backlog);
    return listener;
}

}  // namespace testing
}  // namespace brim
