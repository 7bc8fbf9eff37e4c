#include "TarnUDPCarrier.h"

#include "SocketUtils.h"

bool TarnUDPCarrier::handleEvents(uint32_t readyBits)
{
    CAutoLock guard(m_lock);
    if (readyBits & EV_EXCEPT)
        return false;
    if (readyBits & EV_READ) {
        m_receiveBuffer.consume(-1);
        if (m_receiveBuffer.reserve(kDatagramSize)) {
            int32_t got = socketRecvFrom(m_socket, m_receiveBuffer.writePtr(), kDatagramSize, &m_sender);
            if (got > 0) {
                m_receiveBuffer.commit(static_cast<uint32_t>(got));
                onDatagram();
            }
        }
    }
    return !(readyBits & EV_WRITE);
}

int32_t TarnUDPCarrier::sendTo(const void* bytes, uint32_t length, const sockaddr_in& address)
{
    CAutoLock guard(m_lock);
    return socketSendTo(m_socket, bytes, length, &address);
}
