#pragma once

#include "IOBuffer.h"
#include "IOHandler.h"

#include <netinet/in.h>

namespace musicplayer {

// A datagram socket; received datagrams go to onDatagram. The player uses
// none; this stays as the library's datagram side (a subclass makes and
// binds the socket, then asks for EV_READ).
class TarnUDPCarrier : public IOHandler {
public:
    static constexpr uint32_t kDatagramSize = 2048;

    TarnUDPCarrier() : IOHandler(0) {}

    bool handleEvents(uint32_t readyBits) override;
    void onNetworkLost() override {}
    void onProxyChanged() override {}
    void onNetworkTypeChanged() override {}

    virtual void onDatagram() = 0;
    int32_t sendTo(const void* bytes, uint32_t length, const sockaddr_in& address);

protected:
    IOBuffer _receiveBuffer;
    sockaddr_in _sender{};
};

}  // namespace musicplayer
