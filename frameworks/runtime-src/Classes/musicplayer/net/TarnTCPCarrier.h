/*
 * Declares the base for stream connections: a subclass must supply onData and may override the
 * other hooks. Network events enter through handleEvents, while callers use connect, send and
 * getSpeed. The buffers and _connected are open to subclasses, the traffic counters are not.
 */
#pragma once

#include "IOBuffer.h"
#include "IOHandler.h"

#include <cstdint>
#include <string>

namespace musicplayer {

// A TCP connection with send and receive buffering.
class TarnTCPCarrier : public IOHandler {
public:
    static constexpr uint32_t kReceiveStep = 1024;

    explicit TarnTCPCarrier(int socket = -1);
    ~TarnTCPCarrier() override;

    bool handleEvents(uint32_t readyBits) override;
    void close() override;

    virtual void onSocketCreated() {}
    // An override must call this version or set _connected itself, or isConnected() stays false
    // after a successful connect.
    virtual bool onConnected();
    virtual bool onError(int32_t code);
    virtual bool onData() = 0;
    virtual bool flushSend();
    virtual bool receive();
    virtual void resetStats();

    // Runs on a worker thread: connects to a dotted IPv4 address while the
    // connect-pending flag is set.
    bool connect(const std::string& host, uint16_t port);
    bool send(const void* bytes, uint32_t length);
    void getSpeed(uint32_t* receiveRate, uint32_t* sendRate);

    bool isConnected() const { return _connected; }
    uint32_t lastReceived() const { return _lastReceived; }
    uint32_t lastSent() const { return _lastSent; }

protected:
    IOBuffer _receiveBuffer;
    IOBuffer _sendBuffer;
    bool _connected = false;

private:
    bool failWith(int32_t code);

    uint64_t _receivedTotal = 0;
    uint64_t _sentTotal = 0;
    uint32_t _lastReceived = 0;
    uint32_t _lastSent = 0;
    uint64_t _sampleTime = 0;
    // Totals as they stood at _sampleTime; getSpeed subtracts them from the running totals to get
    // the bytes of one interval.
    uint64_t _receivedAtSample = 0;
    uint64_t _sentAtSample = 0;
    uint32_t _receiveRate = 0;
    uint32_t _sendRate = 0;
};

}  // namespace musicplayer
