/*
 * One thread polls the sockets of the registered handlers together with an eventfd, and other
 * threads steer it by setting bits in an atomic flag word and writing to that eventfd. A pass
 * takes over newly queued handlers, deletes those both closed and released, delivers pending
 * broadcasts, builds the poll set and then hands readiness to each handler under its own lock. The
 * proxy strings have a separate lock, so settings can be read and changed while the loop waits. At
 * the program's end the loop must have ended before another thread walks the handler list, which
 * has no lock of its own.
 */
#include "Network.h"

#include "IOHandler.h"
#include "SocketUtils.h"
#include "Utils.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace musicplayer {

namespace {
// Kept apart from the static in instance(), so that shutdown() can see that no network was made
// without making one.
std::atomic<Network*> s_network{nullptr};

// How long the end of the program waits for connect threads still resolving
// or connecting; one that takes longer is left behind.
constexpr uint64_t kShutdownPatienceMs = 2000;

void touchNetworkStatics();

// Handlers and timers wake the loop through TimeOut's hook; the first wake
// (a handler's construction) makes the network.
[[maybe_unused]] const bool s_wakeHookInstalled =
    (TimeOut::setWakeHook([] { Network::instance()->wake(); }), true);
} // namespace

Network* Network::instance()
{
    static Network* network = [] {
        auto* created = new Network();
        s_network = created;
        return created;
    }();
    return network;
}

// Non-blocking, so that neither a full counter in wake() nor an empty one in drainWake() can stall
// a thread. If the descriptor cannot be made, poll() ignores the -1 and changes are noticed when
// the pass wait of at most 200 ms ends.
Network::Network() : _wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Network::~Network()
{
    // The base destructor waits as well, but only after the members of this class are gone, so the
    // thread has to be out before this body ends.
    stop();
    wake();
    waitUntilIdle();
    shutDownHandlers();
    if (_wakeFd != -1)
        ::close(_wakeFd);
}

bool Network::start()
{
    // Statics are destroyed in the reverse order of their construction and
    // of the exit handlers' registration: the statics the thread touches are
    // made first, so the shutdown registered after them runs before they die.
    static const bool registered = [] {
        touchNetworkStatics();
        std::atexit(&Network::shutdown);
        return true;
    }();
    (void)registered;
    // A shutdown is final: a thread started after it would run on while the statics are being
    // destroyed.
    if (_shutDown.load())
        return false;
    return Runnable::start();
}

void Network::shutdown()
{
    Network* network = s_network.load();
    // The exchange lets a single caller through, even if two arrive together.
    if (!network || network->_shutDown.exchange(true))
        return;
    // The stop state is set before the wake, so a loop roused from poll() finds it at the head of
    // its next pass. Once the thread is idle, this one has _handlers to itself.
    network->stop();
    network->wake();
    network->waitUntilIdle();
    network->shutDownHandlers();
}

// Without the loop nothing serves the handlers any more: each one closes its
// socket and stops; connect threads get a moment to leave their handlers,
// and those the owners gave up are deleted, as the loop would have.
void Network::shutDownHandlers()
{
    std::list<IOHandler*>::iterator firstNew;
    // Handlers made after the loop's last pass are still in the queue and would otherwise never be
    // told to shut down.
    takeQueuedHandlers(firstNew);
    for (IOHandler* handler : _handlers)
        handler->shutDown();
    const uint64_t deadline = monotonicTimeMs() + kShutdownPatienceMs;
    auto connecting = [this] {
        return std::any_of(_handlers.begin(), _handlers.end(), [](IOHandler* h) { return !h->mayDelete(); });
    };
    while (connecting() && monotonicTimeMs() < deadline)
        sleepMs(5);
    for (auto it = _handlers.begin(); it != _handlers.end();) {
        IOHandler* handler = *it;
        // A handler that is not closed still belongs to its owner and stays in the list undeleted,
        // as does one whose connect thread outlasted the deadline.
        if ((handler->eventFlags() & IOHandler::EV_CLOSED) && handler->mayDelete()) {
            it = _handlers.erase(it);
            delete handler;
        } else {
            ++it;
        }
    }
}

void Network::wake()
{
    if (_wakeFd == -1)
        return;
    // An eventfd takes 8-byte values and adds them up, so several wakes before the next pass merge
    // into one.
    uint64_t one = 1;
    ssize_t ignored = ::write(_wakeFd, &one, sizeof(one));
    (void)ignored;
}

void Network::drainWake()
{
    // One read sets the counter back to zero, however many wakes it held.
    uint64_t count;
    ssize_t ignored = ::read(_wakeFd, &count, sizeof(count));
    (void)ignored;
}

void Network::takeQueuedHandlers(std::list<IOHandler*>::iterator& firstNew)
{
    AutoLock guard(globalNetworkLock());
    // end() stands for "nothing new". With A and B already listed and C and D queued, the list
    // becomes A, B, C, D and firstNew points at C.
    firstNew = _handlers.end();
    for (IOHandler* handler : IOHandler::takeQueued()) {
        auto at = _handlers.insert(_handlers.end(), handler);
        if (firstNew == _handlers.end())
            firstNew = at;
    }
}

namespace {
short pollEventsFor(uint32_t mask)
{
    short events = 0;
    if (mask & IOHandler::EV_READ)
        events |= POLLIN;
    if (mask & IOHandler::EV_WRITE)
        events |= POLLOUT;
    if (mask & IOHandler::EV_EXCEPT)
        events |= POLLPRI;
    return events;
}

// An error or hang-up shows as readiness, so that recv or send reports it
// with its own code; only urgent data counts as an exception.
uint32_t readyBitsFor(short revents, uint32_t mask)
{
    // Readiness that the handler did not ask for is dropped: POLLHUP with a mask of EV_READ |
    // EV_EXCEPT gives just EV_READ, and with EV_WRITE alone just EV_WRITE.
    uint32_t bits = 0;
    if ((revents & (POLLPRI | POLLNVAL)) && (mask & IOHandler::EV_EXCEPT))
        bits |= IOHandler::EV_EXCEPT;
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && (mask & IOHandler::EV_READ))
        bits |= IOHandler::EV_READ;
    if ((revents & (POLLOUT | POLLHUP | POLLERR)) && (mask & IOHandler::EV_WRITE))
        bits |= IOHandler::EV_WRITE;
    return bits;
}
} // namespace

void Network::run()
{
    std::vector<pollfd> fds;
    std::vector<IOHandler*> polled;
    while (runState() == kRunning) {
        const uint64_t now = monotonicTimeMs();
        TimeOut::setLoopTime(now);
        std::list<IOHandler*>::iterator firstNew;
        takeQueuedHandlers(firstNew);
        // Taking and clearing the bits is one atomic step, so a broadcast raised after it stays
        // set for the next pass instead of being lost.
        const uint32_t broadcasts = _flags.fetch_and(~kBroadcasts) & kBroadcasts;

        // Slot 0 is the wake descriptor, which shifts the rest by one: fds[i] belongs to polled[i
        // - 1].
        fds.assign(1, pollfd{_wakeFd, POLLIN, 0});
        polled.clear();
        int64_t waitMs = kPassWaitMs;
        bool isNew = false;
        for (auto it = _handlers.begin(); it != _handlers.end();) {
            IOHandler* handler = *it;
            // New handlers sit at the tail, so the flag stays true from the first of them on. It
            // is tested first, so firstNew is not compared again after its node may have been
            // erased.
            isNew = isNew || it == firstNew;
            // Tested outside the handler's lock: deleting under an AutoLock would leave the guard
            // to release a lock that no longer exists.
            if (handler->eventFlags() & IOHandler::EV_CLOSED) {
                // A handler whose connect thread still runs is left for a
                // later pass; the others are done with.
                if (handler->mayDelete()) {
                    it = _handlers.erase(it);
                    delete handler;
                } else {
                    ++it;
                }
                continue;
            }
            {
                AutoLock guard(handler->lock());
                handler->check();
                // A handler registered in this pass was made after the
                // change and reads the current settings itself.
                if (!isNew) {
                    if (broadcasts & kNetworkLostPending)
                        handler->onNetworkLost();
                    if (broadcasts & kProxyChangedPending)
                        handler->onProxyChanged();
                    if (broadcasts & kTypeChangedPending)
                        handler->onNetworkTypeChanged();
                }
                // Read after the timer check and the broadcasts, since these may close the handler
                // or change its interest; the default onNetworkLost() closes it.
                uint32_t mask = handler->eventFlags();
                short events = pollEventsFor(mask);
                if (handler->socket() != kInvalidSocket && events && !(mask & IOHandler::EV_CLOSED)) {
                    fds.push_back(pollfd{handler->socket(), events, 0});
                    polled.push_back(handler);
                }
                // The nearest timer shortens the wait: due times of 500 and 30 bring it from 200
                // to 30 ms. A negative value leaves it alone, and 0 makes poll() return at once.
                int64_t due = handler->msUntilDue(now);
                if (due >= 0)
                    waitMs = std::min(waitMs, due);
            }
            ++it;
        }

        // No handler lock is held here, so other threads can use the handlers while the loop
        // waits.
        int ready = poll(fds.data(), fds.size(), static_cast<int>(waitMs));
        // After a failed poll() the revents fields mean nothing. The pause keeps a lasting error
        // from spinning the loop, and the next pass builds the set afresh.
        if (ready < 0) {
            sleepMs(100);
            continue;
        }
        // The eventfd stays readable until it is read; left undrained, it would end every later
        // wait at once.
        if (fds[0].revents)
            drainWake();
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            // The pointer is still valid, because handlers are deleted only in the first half of a
            // pass, on this same thread.
            IOHandler* handler = polled[i - 1];
            AutoLock guard(handler->lock());
            // Another thread or an earlier callback may have changed the handler since the set was
            // built. A different descriptor means the readiness belongs to a socket it no longer
            // uses.
            uint32_t mask = handler->eventFlags();
            if (!(mask & IOHandler::kInterest) || (mask & IOHandler::EV_CLOSED) || handler->socket() != fds[i].fd)
                continue;
            uint32_t bits = readyBitsFor(fds[i].revents, mask);
            // Only the interest goes: a connect that the handler started
            // meanwhile on its own thread must keep its pending flag.
            if (bits && !handler->handleEvents(bits))
                handler->removeEvents(IOHandler::kInterest);
        }
    }
}

// Sets the starting state without a broadcast or a wake. From the initial kOffline,
// configure(false, kTypePlain) leaves just kConfigured set.
void Network::configure(bool offline, int32_t networkType)
{
    uint32_t flags = _flags.load();
    flags &= ~(kOffline | kNetworkLostPending | kProxyOn | kCredentialsSet);
    flags |= kConfigured | (offline ? uint32_t(kOffline) : 0u);
    _flags = flags;
    _networkType = networkType;
}

bool Network::setNetworkType(int32_t type)
{
    if (_networkType.load() == type)
        return false;
    _networkType = type;
    // The cache is emptied before the broadcast goes out, so handlers that react to it look names
    // up anew on the new network.
    clearResolveCache();
    _flags.fetch_or(kTypeChangedPending);
    wake();
    return true;
}

void Network::setOffline(bool offline)
{
    if (isOffline() == offline)
        return;
    // Only going offline is broadcast. Coming back leaves a loss that is still pending in place,
    // so handlers hear of a short outage too.
    if (offline)
        _flags.fetch_or(kOffline | kNetworkLostPending);
    else
        _flags.fetch_and(~kOffline);
    wake();
}

void Network::setProxy(const std::string& host, uint16_t port, const std::string& user, const std::string& password)
{
    {
        AutoLock guard(_settingsLock);
        // Equal settings end here, so that running handlers are not disturbed for nothing.
        if (host == _proxyHost && port == _proxyPort && user == _proxyUser && password == _proxyPassword)
            return;
        _proxyHost = host;
        _proxyPort = port;
        _proxyUser = user;
        _proxyPassword = password;
    }
    if (!user.empty() || !password.empty())
        _flags.fetch_or(kCredentialsSet);
    // While the proxy is off the new values are just stored; enableProxy() raises the broadcast
    // later.
    if (isProxyOn()) {
        _flags.fetch_or(kProxyChangedPending);
        wake();
    }
}

void Network::enableProxy()
{
    if (!isProxyOn()) {
        // Both bits are set in one step, so the loop cannot take the broadcast and still see the
        // proxy as off.
        _flags.fetch_or(kProxyOn | kProxyChangedPending);
        wake();
    }
}

void Network::disableProxy()
{
    if (isProxyOn()) {
        // Switched off before the broadcast is raised, so a handler told of the change already
        // reads the new state.
        _flags.fetch_and(~kProxyOn);
        _flags.fetch_or(kProxyChangedPending);
        wake();
    }
}

bool Network::hasProxyCredentials() const
{
    // A single load, so that both answers come from the same moment.
    uint32_t flags = _flags.load();
    return (flags & kProxyOn) && (flags & kCredentialsSet);
}

bool Network::isCappedNetwork() const
{
    int32_t type = networkType();
    return type == kTypeGateway || type == kTypeCapped;
}

bool Network::isNetworkTypeUsable() const
{
    int32_t type = networkType();
    // Any value other than these two counts as usable, including one the enum does not list.
    return type != kTypeNone && type != kTypeDisabled;
}

std::string Network::getProxyHost() const
{
    AutoLock guard(_settingsLock);
    return _proxyHost;
}

uint16_t Network::getProxyPort() const
{
    AutoLock guard(_settingsLock);
    return _proxyPort;
}

std::string Network::getProxyUser() const
{
    AutoLock guard(_settingsLock);
    return _proxyUser;
}

std::string Network::getProxyAddress() const
{
    // Host and port are read under one hold of the lock, so they belong to the same setting:
    // "proxy" and 8080 give "proxy:8080".
    AutoLock guard(_settingsLock);
    return _proxyHost + ":" + formatUInt(_proxyPort);
}

std::string Network::proxyAuthorization() const
{
    AutoLock guard(_settingsLock);
    return "Basic " + encodeBase64(_proxyUser + ":" + _proxyPassword);
}

// ---- Traffic counters -----------------------------------------------------

namespace {
// Byte totals keyed by the network type in force when the bytes are added, so a later type change
// does not move earlier traffic.
struct TrafficCounter {
    CriticalSection lock;
    std::map<int32_t, uint64_t> bytes;

    void add(uint64_t n)
    {
        int32_t type = Network::instance()->networkType();
        AutoLock guard(lock);
        bytes[type] += n;
    }
    uint64_t get(int32_t type)
    {
        AutoLock guard(lock);
        auto it = bytes.find(type);
        // Looks up without inserting: a type that never had traffic reads as 0.
        return it == bytes.end() ? 0 : it->second;
    }
    void reset(int32_t type)
    {
        AutoLock guard(lock);
        bytes[type] = 0;
    }
};

TrafficCounter& receivedTraffic()
{
    static TrafficCounter counter;
    return counter;
}

TrafficCounter& sentTraffic()
{
    static TrafficCounter counter;
    return counter;
}

// Called for the side effect: a static inside a function is made by the first call. The last call
// also drops names resolved before the network started.
void touchNetworkStatics()
{
    globalNetworkLock();
    receivedTraffic();
    sentTraffic();
    prepareHandlerStatics();
    clearResolveCache();
}
} // namespace

void addReceivedTraffic(uint64_t bytes) { receivedTraffic().add(bytes); }
void addSentTraffic(uint64_t bytes) { sentTraffic().add(bytes); }
uint64_t getReceivedTraffic(int32_t type) { return receivedTraffic().get(type); }
uint64_t getSentTraffic(int32_t type) { return sentTraffic().get(type); }

void resetTraffic(int32_t type)
{
    receivedTraffic().reset(type);
    sentTraffic().reset(type);
}

}  // namespace musicplayer
