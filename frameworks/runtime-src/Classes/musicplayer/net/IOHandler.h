#pragma once

#include "CriticalSection.h"
#include "TimeOut.h"

#include <atomic>
#include <cstdint>
#include <deque>

namespace musicplayer {

// A socket handler served by the network loop (see Network.h). Construction
// queues it for the loop and wakes the loop, which makes the network on first
// use; the loop deletes it once it is closed and its may-delete mark is
// set. An owner that closes a handler must not touch it afterwards.
class IOHandler : public TimeOut {
public:
    enum EventFlags : uint32_t {
        EV_READ = 0x1,
        EV_WRITE = 0x2,
        EV_EXCEPT = 0x4,
        EV_CONNECTING = 0x8,
        EV_CLOSED = 0x10,
        EV_MAY_DELETE = 0x80000000u,
    };
    static constexpr uint32_t kInterest = EV_READ | EV_WRITE | EV_EXCEPT;

    explicit IOHandler(uint32_t interestMask);
    ~IOHandler() override;

    virtual bool handleEvents(uint32_t readyBits) = 0;
    virtual void onNetworkLost() { close(); }
    virtual void onProxyChanged() {}
    virtual void onNetworkTypeChanged() { close(); }
    virtual void close();
    // The network is going away with the program: closes the socket and
    // stops whatever would call back. The owner may still hold the handler.
    virtual void shutDown() { close(); }
    virtual uint32_t getEventMask() const { return eventFlags(); }
    virtual void onNetMessage(int32_t /*channel*/, const void* /*message*/) {}

    // The flags without the may-delete mark; what the loop reads.
    uint32_t eventFlags() const { return _events.load() & ~EV_MAY_DELETE; }
    void addEvents(uint32_t bits) { _events.fetch_or(bits & ~EV_MAY_DELETE); }
    void removeEvents(uint32_t bits) { _events.fetch_and(~(bits & ~EV_MAY_DELETE)); }
    // Keeps only the closed flag and the mark.
    void clearEvents() { _events.fetch_and(EV_CLOSED | EV_MAY_DELETE); }
    // Gives the handler up: the loop deletes it.
    void markClosed() { _events.fetch_or(EV_CLOSED); }
    bool mayDelete() const { return (_events.load() & EV_MAY_DELETE) != 0; }
    void setMayDelete(bool allowed);

    // Network thread, under globalNetworkLock(): the handlers made since the
    // last call, in the order they were made.
    static std::deque<IOHandler*> takeQueued();

    int socket() const { return _socket; }
    CriticalSection& lock() { return _lock; }

protected:
    int _socket = -1;
    CriticalSection _lock;

private:
    std::atomic<uint32_t> _events;
};

// The in-process message bus. Only code of this program publishes on it;
// nothing does yet: it stays as the way to steer a running download to a
// relay server (see RelayTarget).
void subscribeNetMessages(IOHandler* handler, int32_t channel);
void unsubscribeNetMessages(IOHandler* handler, int32_t channel);
void unsubscribeAllNetMessages(IOHandler* handler);
void publishNetMessage(int32_t channel, const void* message);
// Makes the statics above before the network thread starts, so that they
// outlive the program's end shutdown of the network.
void prepareHandlerStatics();

}  // namespace musicplayer
