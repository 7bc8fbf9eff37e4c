#pragma once

#include "CriticalSection.h"
#include "IOHandler.h"
#include "NetworkLock.h"
#include "Runnable.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

namespace musicplayer {

// The network thread and the process-wide network settings. One loop waits
// for readiness of every registered handler's socket, drives the handlers'
// timers and deletes closed handlers. Created on first use, never deleted:
// the program's end shuts it down instead (see shutdown()).
class Network : public Runnable {
public:
    enum NetworkType : int32_t { kTypeNone = 0, kTypeDisabled = 1, kTypeGateway = 2, kTypeCapped = 3, kTypePlain = 7 };

    static Network* instance();
    // Stops and joins the network thread, then shuts every handler down and
    // deletes those their owners gave up. Runs at the program's end (also
    // from exit()) before the statics the thread touches die; does nothing
    // when the network never started or was shut down already.
    static void shutdown();

    bool start() override;
    void run() override;

    void configure(bool offline, int32_t networkType);
    bool setNetworkType(int32_t type);
    void setOffline(bool offline);
    void setProxy(const std::string& host, uint16_t port, const std::string& user, const std::string& password);
    void enableProxy();
    void disableProxy();

    bool isOffline() const { return (_flags.load() & kOffline) != 0; }
    int32_t networkType() const { return _networkType.load(); }
    bool isProxyOn() const { return (_flags.load() & kProxyOn) != 0; }
    bool hasProxyCredentials() const;
    bool isCappedNetwork() const;
    bool isNetworkTypeUsable() const;
    bool isNetworkUsable() const { return !isOffline() && isNetworkTypeUsable(); }
    std::string getProxyHost() const;
    uint16_t getProxyPort() const;
    std::string getProxyUser() const;
    std::string getProxyAddress() const;
    // The "Basic ..." credential of a Proxy-Authorization line. The password
    // leaves the settings only in this form.
    std::string proxyAuthorization() const;

    // Makes a waiting loop look at its handlers again at once.
    void wake();

private:
    enum Flags : uint32_t {
        kOffline = 0x1,
        kNetworkLostPending = 0x2,
        kProxyOn = 0x4,
        kProxyChangedPending = 0x8,
        kCredentialsSet = 0x10,
        kConfigured = 0x20,
        kTypeChangedPending = 0x40,
    };
    static constexpr uint32_t kBroadcasts = kNetworkLostPending | kProxyChangedPending | kTypeChangedPending;
    static constexpr int kPassWaitMs = 200;

    Network();
    ~Network() override;

    void takeQueuedHandlers(std::list<IOHandler*>::iterator& firstNew);
    void drainWake();
    void shutDownHandlers();

    std::list<IOHandler*> _handlers;  // network thread only
    std::atomic<uint32_t> _flags{kOffline};
    std::atomic<int32_t> _networkType{kTypeNone};
    mutable CriticalSection _settingsLock;
    uint16_t _proxyPort = 0;
    std::string _proxyHost, _proxyUser, _proxyPassword;
    int _wakeFd = -1;
    std::atomic<bool> _shutDown{false};
};

// Traffic per network type.
void addReceivedTraffic(uint64_t bytes);
void addSentTraffic(uint64_t bytes);
uint64_t getReceivedTraffic(int32_t type);
uint64_t getSentTraffic(int32_t type);
void resetTraffic(int32_t type);

}  // namespace musicplayer
