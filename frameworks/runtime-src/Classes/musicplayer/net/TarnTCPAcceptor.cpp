#include "TarnTCPAcceptor.h"

#include "SocketUtils.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool TarnTCPAcceptor::listen(const std::string& host, uint16_t port)
{
    CAutoLock guard(m_lock);
    m_host = host;
    m_port = port;
    closeSocket(m_socket);
    bool ok = createSocket(m_socket, AF_INET, SOCK_STREAM, 0) && bindSocket(m_socket, host, port);
    if (ok && port == 0) {
        sockaddr_in bound{};
        ok = getSocketName(m_socket, &bound);
        if (ok) {
            m_port = ntohs(bound.sin_port);
            if (m_host.empty()) {
                char text[INET_ADDRSTRLEN] = {0};
                inet_ntop(AF_INET, &bound.sin_addr, text, sizeof(text));
                m_host = text;
            }
        }
    }
    ok = ok && listenSocket(m_socket, 5);
    if (!ok) {
        closeSocket(m_socket);
        return false;
    }
    addEvents(EV_READ);
    return true;
}

bool TarnTCPAcceptor::handleEvents(uint32_t /*readyBits*/)
{
    CAutoLock guard(m_lock);
    int accepted = acceptSocket(m_socket);
    if (accepted == kInvalidSocket)
        return onError(kSockAcceptFailed);
    return onAccept(accepted);
}

bool TarnTCPAcceptor::onError(int32_t /*code*/)
{
    clearEvents();
    return false;
}
