#pragma once

#include "IOHandler.h"

#include <cstdint>
#include <string>

namespace musicplayer {

// A listening TCP socket; accepted sockets go to onAccept. The player only
// dials out; this stays as the library's listening side for a local server.
class TarnTCPAcceptor : public IOHandler {
public:
    TarnTCPAcceptor() : IOHandler(0) {}

    bool handleEvents(uint32_t readyBits) override;
    void onNetworkLost() override {}
    void onNetworkTypeChanged() override {}

    // Port 0 picks a free port; host "" listens on every address.
    virtual bool listen(const std::string& host, uint16_t port);
    virtual bool onAccept(int socket) = 0;
    virtual bool onError(int32_t code);

    uint16_t port() const { return _port; }
    const std::string& host() const { return _host; }

private:
    uint16_t _port = 0;
    std::string _host;
};

}  // namespace musicplayer
