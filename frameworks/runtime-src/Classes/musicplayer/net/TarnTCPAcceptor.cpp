/*
 * Opens an IPv4 stream socket for listening and hands accepted connections to the subclass. A
 * successful listen() arms EV_READ; each read event then takes one connection, and the result of
 * onAccept becomes the result of the handler.
 */
#include "TarnTCPAcceptor.h"

#include "SocketUtils.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace musicplayer {

bool TarnTCPAcceptor::listen(const std::string& host, uint16_t port)
{
    AutoLock guard(_lock);
    _host = host;
    _port = port;
    closeSocket(_socket);
    bool ok = createSocket(_socket, AF_INET, SOCK_STREAM, 0) && bindSocket(_socket, host, port);
    // With port 0 the system picks the port at bind time, so the real one is read back here; an
    // empty host becomes the bound address as text.
    if (ok && port == 0) {
        sockaddr_in bound{};
        ok = getSocketName(_socket, &bound);
        if (ok) {
            _port = ntohs(bound.sin_port);
            if (_host.empty()) {
                char text[INET_ADDRSTRLEN] = {0};
                inet_ntop(AF_INET, &bound.sin_addr, text, sizeof(text));
                _host = text;
            }
        }
    }
    ok = ok && listenSocket(_socket, 5);
    if (!ok) {
        closeSocket(_socket);
        return false;
    }
    addEvents(EV_READ);
    return true;
}

bool TarnTCPAcceptor::handleEvents(uint32_t /*readyBits*/)
{
    AutoLock guard(_lock);
    int accepted = acceptSocket(_socket);
    if (accepted == kInvalidSocket)
        return onError(kSockAcceptFailed);
    return onAccept(accepted);
}

bool TarnTCPAcceptor::onError(int32_t /*code*/)
{
    clearEvents();
    return false;
}

}  // namespace musicplayer
