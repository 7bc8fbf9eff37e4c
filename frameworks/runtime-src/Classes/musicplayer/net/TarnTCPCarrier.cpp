/*
 * Moves bytes between a stream socket and two buffers. Readiness events arrive in handleEvents,
 * which reads into _receiveBuffer and calls onData, or drains _sendBuffer. send() writes straight
 * to the socket when nothing is queued and leaves any remainder to later EV_WRITE events.
 * connect() needs EV_CONNECTING set beforehand and arms EV_READ once onConnected agrees. Socket
 * failures while reading or writing reach the subclass through onError.
 */
#include "TarnTCPCarrier.h"

#include "Network.h"
#include "SocketUtils.h"
#include "Utils.h"

#include <sys/socket.h>

namespace musicplayer {

TarnTCPCarrier::TarnTCPCarrier(int socket) : IOHandler(0)
{
    resetStats();
    if (socket != kInvalidSocket) {
        _socket = socket;
        _connected = true;
        addEvents(EV_READ);
    }
}

TarnTCPCarrier::~TarnTCPCarrier() = default;

void TarnTCPCarrier::close()
{
    AutoLock guard(_lock);
    IOHandler::close();
    _connected = false;
}

// The flag drops before onError runs, so a handler sees isConnected() as false. The fixed false
// result lets callers return this call directly.
bool TarnTCPCarrier::failWith(int32_t code)
{
    _connected = false;
    onError(code);
    return false;
}

bool TarnTCPCarrier::handleEvents(uint32_t readyBits)
{
    AutoLock guard(_lock);
    if (_socket == kInvalidSocket)
        return false;
    if (readyBits & EV_EXCEPT) {
        onError(kSockException);
        return false;
    }
    bool result = true;
    if (readyBits & EV_READ) {
        result = receive();
        if (!result)
            return false;
    }
    if (readyBits & EV_WRITE)
        result = flushSend();
    return result;
}

bool TarnTCPCarrier::receive()
{
    _lastReceived = 0;
    uint32_t total = 0;
    int32_t last = 0;
    // A full 1024-byte step means more may be waiting: 2500 waiting bytes are normally read as
    // 1024, 1024 and 452, and the short read ends the loop.
    do {
        if (!_receiveBuffer.reserve(kReceiveStep))
            return false;
        last = socketRecv(_socket, _receiveBuffer.writePtr(), kReceiveStep);
        if (last > 0) {
            _receiveBuffer.commit(static_cast<uint32_t>(last));
            total += static_cast<uint32_t>(last);
        }
    } while (last == static_cast<int32_t>(kReceiveStep));

    bool result = true;
    // Bytes read before a close or an error go to onData first, so the tail of a stream still
    // arrives. onData may close the socket, hence the test of _socket before an error is reported.
    if (total > 0) {
        _lastReceived = total;
        _receivedTotal += total;
        result = onData();
    }
    if (_socket == kInvalidSocket)
        return result;
    if (last == -1)
        return failWith(kSockRecvFailed);
    if (last == -2)
        return failWith(kSockPeerClosed);
    return result;
}

bool TarnTCPCarrier::flushSend()
{
    _lastSent = 0;
    // EV_WRITE comes back below only if bytes remain queued; send() relies on this to tell whether
    // it must append.
    removeEvents(EV_WRITE);
    if (_sendBuffer.unread() == 0)
        return true;
    int32_t put = socketSend(_socket, _sendBuffer.readPtr(), _sendBuffer.unread());
    if (put < 0)
        return failWith(kSockSendFailed);
    if (put > 0) {
        _sendBuffer.consume(put);
        _lastSent += static_cast<uint32_t>(put);
        _sentTotal += static_cast<uint32_t>(put);
    }
    if (_sendBuffer.unread() > 0)
        addEvents(EV_WRITE);
    return true;
}

bool TarnTCPCarrier::send(const void* bytes, uint32_t length)
{
    AutoLock guard(_lock);
    if (length == 0)
        return true;
    if (!flushSend())
        return false;
    // Bytes still queued go first: append behind them to keep the order.
    if (eventFlags() & EV_WRITE)
        return _sendBuffer.append(bytes, length);
    int32_t put = socketSend(_socket, bytes, length);
    if (put < 0)
        return failWith(kSockSendFailed);
    _sentTotal += static_cast<uint32_t>(put);
    // If the socket takes 1000 of 3000 bytes, the other 2000 are queued and sent on later write
    // events.
    if (static_cast<uint32_t>(put) < length) {
        if (!_sendBuffer.append(static_cast<const uint8_t*>(bytes) + put, length - static_cast<uint32_t>(put)))
            return false;
        addEvents(EV_WRITE);
    }
    return true;
}

bool TarnTCPCarrier::connect(const std::string& host, uint16_t port)
{
    AutoLock guard(_lock);
    if (Network::instance()->isOffline()) {
        onError(kSockOffline);
        return false;
    }
    // Without the pending flag the call ends quietly, with no onError.
    if (!(eventFlags() & EV_CONNECTING))
        return false;
    clearEvents();
    closeSocket(_socket);
    _connected = false;
    if (!createSocket(_socket, AF_INET, SOCK_STREAM, 0)) {
        onError(kSockConnectFailed);
        return false;
    }
    resetStats();
    onSocketCreated();
    int32_t code = connectSocket(_socket, host, port, &_lock);
    if (code != 0) {
        // A socket that is already invalid at this point is not reported through onError.
        if (_socket != kInvalidSocket)
            onError(code);
        return false;
    }
    if (_socket != kInvalidSocket && onConnected()) {
        addEvents(EV_READ);
        return true;
    }
    // The qualified call runs this class's close() and bypasses a subclass override.
    TarnTCPCarrier::close();
    return true;
}

void TarnTCPCarrier::getSpeed(uint32_t* receiveRate, uint32_t* sendRate)
{
    uint64_t now = monotonicTimeMs();
    uint64_t elapsed = now - _sampleTime;
    if (elapsed >= 1000) {
        // Rates are bytes per second since the last sample. 50000 bytes in 2000 ms give 25000;
        // with an old receive rate of 10000 the smoothed value is 10000 + 6000 = 16000. The send
        // rate is not smoothed.
        uint64_t rx = (_receivedTotal - _receivedAtSample) * 1000 / elapsed;
        _receiveRate = static_cast<uint32_t>(0.4 * static_cast<double>(rx)) +
                        static_cast<uint32_t>(0.6 * static_cast<double>(_receiveRate));
        _sendRate = static_cast<uint32_t>((_sentTotal - _sentAtSample) * 1000 / elapsed);
        _receivedAtSample = _receivedTotal;
        _sentAtSample = _sentTotal;
        _sampleTime = now;
    }
    if (receiveRate)
        *receiveRate = _receiveRate;
    if (sendRate)
        *sendRate = _sendRate;
}

void TarnTCPCarrier::resetStats()
{
    _receivedTotal = _sentTotal = 0;
    _receivedAtSample = _sentAtSample = 0;
    _receiveRate = _sendRate = 0;
    // The last call's byte counts stay: a handler that resets from within
    // onData (a transfer that just ended) still reports what that call read.
    _receiveBuffer.consume(-1);
    _sendBuffer.consume(-1);
    _sampleTime = monotonicTimeMs() - 1;
}

bool TarnTCPCarrier::onConnected()
{
    _connected = true;
    return true;
}

bool TarnTCPCarrier::onError(int32_t /*code*/)
{
    clearEvents();
    return false;
}

}  // namespace musicplayer
