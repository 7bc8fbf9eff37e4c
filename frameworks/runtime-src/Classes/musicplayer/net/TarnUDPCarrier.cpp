/*
 * Reads one datagram of at most 2048 bytes per read event, records its sender in _sender, and
 * calls onDatagram under _lock; empty or failed reads are dropped without a call.
 */
#include "TarnUDPCarrier.h"

#include "SocketUtils.h"

namespace musicplayer {

bool TarnUDPCarrier::handleEvents(uint32_t readyBits)
{
    AutoLock guard(_lock);
    if (readyBits & EV_EXCEPT)
        return false;
    if (readyBits & EV_READ) {
        _receiveBuffer.consume(-1);
        if (_receiveBuffer.reserve(kDatagramSize)) {
            int32_t got = socketRecvFrom(_socket, _receiveBuffer.writePtr(), kDatagramSize, &_sender);
            if (got > 0) {
                _receiveBuffer.commit(static_cast<uint32_t>(got));
                onDatagram();
            }
        }
    }
    // A write event makes the result false, even when a datagram was just delivered.
    return !(readyBits & EV_WRITE);
}

int32_t TarnUDPCarrier::sendTo(const void* bytes, uint32_t length, const sockaddr_in& address)
{
    AutoLock guard(_lock);
    return socketSendTo(_socket, bytes, length, &address);
}

}  // namespace musicplayer
