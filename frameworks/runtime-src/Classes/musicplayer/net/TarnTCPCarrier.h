#pragma once

#include "IOBuffer.h"
#include "IOHandler.h"

#include <cstdint>
#include <string>

// A TCP connection with send and receive buffering.
class TarnTCPCarrier : public IOHandler {
public:
    static constexpr uint32_t kReceiveStep = 1024;

    explicit TarnTCPCarrier(int socket = -1);
    ~TarnTCPCarrier() override;

    bool handleEvents(uint32_t readyBits) override;
    void close() override;

    virtual void onSocketCreated() {}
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

    bool isConnected() const { return m_connected; }
    uint32_t lastReceived() const { return m_lastReceived; }
    uint32_t lastSent() const { return m_lastSent; }
    uint64_t receivedTotal() const { return m_receivedTotal; }
    uint64_t sentTotal() const { return m_sentTotal; }

protected:
    IOBuffer m_receiveBuffer;
    IOBuffer m_sendBuffer;
    bool m_connected = false;

private:
    bool failWith(int32_t code);

    uint64_t m_receivedTotal = 0;
    uint64_t m_sentTotal = 0;
    uint32_t m_lastReceived = 0;
    uint32_t m_lastSent = 0;
    uint64_t m_sampleTime = 0;
    uint64_t m_receivedAtSample = 0;
    uint64_t m_sentAtSample = 0;
    uint32_t m_receiveRate = 0;
    uint32_t m_sendRate = 0;
};
