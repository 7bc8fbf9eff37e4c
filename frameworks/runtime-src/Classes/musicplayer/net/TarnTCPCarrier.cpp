#include "TarnTCPCarrier.h"

#include "Network.h"
#include "SocketUtils.h"
#include "Utils.h"

#include <sys/socket.h>

TarnTCPCarrier::TarnTCPCarrier(int socket) : IOHandler(0)
{
    resetStats();
    if (socket != kInvalidSocket) {
        m_socket = socket;
        m_connected = true;
        addEvents(EV_READ);
    }
}

TarnTCPCarrier::~TarnTCPCarrier() = default;

void TarnTCPCarrier::close()
{
    CAutoLock guard(m_lock);
    IOHandler::close();
    m_connected = false;
}

bool TarnTCPCarrier::failWith(int32_t code)
{
    m_connected = false;
    onError(code);
    return false;
}

bool TarnTCPCarrier::handleEvents(uint32_t readyBits)
{
    CAutoLock guard(m_lock);
    if (m_socket == kInvalidSocket)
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
    m_lastReceived = 0;
    uint32_t total = 0;
    int32_t last = 0;
    do {
        if (!m_receiveBuffer.reserve(kReceiveStep))
            return false;
        last = socketRecv(m_socket, m_receiveBuffer.writePtr(), kReceiveStep);
        if (last > 0) {
            m_receiveBuffer.commit(static_cast<uint32_t>(last));
            total += static_cast<uint32_t>(last);
        }
    } while (last == static_cast<int32_t>(kReceiveStep));

    bool result = true;
    if (total > 0) {
        m_lastReceived = total;
        m_receivedTotal += total;
        result = onData();
    }
    if (m_socket == kInvalidSocket)
        return result;
    if (last == -1)
        return failWith(kSockRecvFailed);
    if (last == -2)
        return failWith(kSockPeerClosed);
    return result;
}

bool TarnTCPCarrier::flushSend()
{
    m_lastSent = 0;
    removeEvents(EV_WRITE);
    if (m_sendBuffer.unread() == 0)
        return true;
    int32_t put = socketSend(m_socket, m_sendBuffer.readPtr(), m_sendBuffer.unread());
    if (put < 0)
        return failWith(kSockSendFailed);
    if (put > 0) {
        m_sendBuffer.consume(put);
        m_lastSent += static_cast<uint32_t>(put);
        m_sentTotal += static_cast<uint32_t>(put);
    }
    if (m_sendBuffer.unread() > 0)
        addEvents(EV_WRITE);
    return true;
}

bool TarnTCPCarrier::send(const void* bytes, uint32_t length)
{
    CAutoLock guard(m_lock);
    if (length == 0)
        return true;
    if (!flushSend())
        return false;
    // Bytes still queued go first: append behind them to keep the order.
    if (eventFlags() & EV_WRITE)
        return m_sendBuffer.append(bytes, length);
    int32_t put = socketSend(m_socket, bytes, length);
    if (put < 0)
        return failWith(kSockSendFailed);
    m_sentTotal += static_cast<uint32_t>(put);
    if (static_cast<uint32_t>(put) < length) {
        if (!m_sendBuffer.append(static_cast<const uint8_t*>(bytes) + put, length - static_cast<uint32_t>(put)))
            return false;
        addEvents(EV_WRITE);
    }
    return true;
}

bool TarnTCPCarrier::connect(const std::string& host, uint16_t port)
{
    CAutoLock guard(m_lock);
    if (CNetwork::instance()->isOffline()) {
        onError(kSockOffline);
        return false;
    }
    if (!(eventFlags() & EV_CONNECTING))
        return false;
    clearEvents();
    closeSocket(m_socket);
    m_connected = false;
    if (!createSocket(m_socket, AF_INET, SOCK_STREAM, 0)) {
        onError(kSockConnectFailed);
        return false;
    }
    resetStats();
    onSocketCreated();
    int32_t code = connectSocket(m_socket, host, port, &m_lock);
    if (code != 0) {
        if (m_socket != kInvalidSocket)
            onError(code);
        return false;
    }
    if (m_socket != kInvalidSocket && onConnected()) {
        addEvents(EV_READ);
        return true;
    }
    TarnTCPCarrier::close();
    return true;
}

void TarnTCPCarrier::getSpeed(uint32_t* receiveRate, uint32_t* sendRate)
{
    uint64_t now = monotonicTimeMs();
    uint64_t elapsed = now - m_sampleTime;
    if (elapsed >= 1000) {
        uint64_t rx = (m_receivedTotal - m_receivedAtSample) * 1000 / elapsed;
        m_receiveRate = static_cast<uint32_t>(0.4 * static_cast<double>(rx)) +
                        static_cast<uint32_t>(0.6 * static_cast<double>(m_receiveRate));
        m_sendRate = static_cast<uint32_t>((m_sentTotal - m_sentAtSample) * 1000 / elapsed);
        m_receivedAtSample = m_receivedTotal;
        m_sentAtSample = m_sentTotal;
        m_sampleTime = now;
    }
    if (receiveRate)
        *receiveRate = m_receiveRate;
    if (sendRate)
        *sendRate = m_sendRate;
}

void TarnTCPCarrier::resetStats()
{
    m_receivedTotal = m_sentTotal = 0;
    m_receivedAtSample = m_sentAtSample = 0;
    m_receiveRate = m_sendRate = 0;
    m_lastReceived = m_lastSent = 0;
    m_receiveBuffer.consume(-1);
    m_sendBuffer.consume(-1);
    m_sampleTime = monotonicTimeMs() - 1;
}

bool TarnTCPCarrier::onConnected()
{
    m_connected = true;
    return true;
}

bool TarnTCPCarrier::onError(int32_t /*code*/)
{
    clearEvents();
    return false;
}
