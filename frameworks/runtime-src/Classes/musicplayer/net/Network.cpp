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

namespace {
std::atomic<CNetwork*> s_network{nullptr};

// How long the end of the program waits for connect threads still resolving
// or connecting; one that takes longer is left behind.
constexpr uint64_t kShutdownPatienceMs = 2000;

void touchNetworkStatics();
} // namespace

CNetwork* CNetwork::instance()
{
    static CNetwork* network = [] {
        auto* created = new CNetwork();
        s_network = created;
        return created;
    }();
    return network;
}

CNetwork::CNetwork() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    CTimeOut::setWakeHook([] { CNetwork::instance()->wake(); });
}

CNetwork::~CNetwork()
{
    stop();
    wake();
    waitUntilIdle();
    shutDownHandlers();
    if (m_wakeFd != -1)
        ::close(m_wakeFd);
}

bool CNetwork::start()
{
    // Statics are destroyed in the reverse order of their construction and
    // of the exit handlers' registration: the statics the thread touches are
    // made first, so the shutdown registered after them runs before they die.
    static const bool registered = [] {
        touchNetworkStatics();
        std::atexit(&CNetwork::shutdown);
        return true;
    }();
    (void)registered;
    if (m_shutDown.load())
        return false;
    return CRunnable::start();
}

void CNetwork::shutdown()
{
    CNetwork* network = s_network.load();
    if (!network || network->m_shutDown.exchange(true))
        return;
    network->stop();
    network->wake();
    network->waitUntilIdle();
    network->shutDownHandlers();
}

// Without the loop nothing serves the handlers any more: each one closes its
// socket and stops; connect threads get a moment to leave their handlers,
// and those the owners gave up are deleted, as the loop would have.
void CNetwork::shutDownHandlers()
{
    std::list<IOHandler*>::iterator firstNew;
    takeQueuedHandlers(firstNew);
    for (IOHandler* handler : m_handlers)
        handler->shutDown();
    const uint64_t deadline = monotonicTimeMs() + kShutdownPatienceMs;
    auto connecting = [this] {
        return std::any_of(m_handlers.begin(), m_handlers.end(), [](IOHandler* h) { return !h->mayDelete(); });
    };
    while (connecting() && monotonicTimeMs() < deadline)
        sleepMs(5);
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        IOHandler* handler = *it;
        if ((handler->eventFlags() & IOHandler::EV_CLOSED) && handler->mayDelete()) {
            it = m_handlers.erase(it);
            delete handler;
        } else {
            ++it;
        }
    }
}

void CNetwork::wake()
{
    if (m_wakeFd == -1)
        return;
    uint64_t one = 1;
    ssize_t ignored = ::write(m_wakeFd, &one, sizeof(one));
    (void)ignored;
}

void CNetwork::drainWake()
{
    uint64_t count;
    ssize_t ignored = ::read(m_wakeFd, &count, sizeof(count));
    (void)ignored;
}

void CNetwork::takeQueuedHandlers(std::list<IOHandler*>::iterator& firstNew)
{
    CAutoLock guard(globalNetworkLock());
    firstNew = m_handlers.end();
    for (IOHandler* handler : IOHandler::takeQueued()) {
        auto at = m_handlers.insert(m_handlers.end(), handler);
        if (firstNew == m_handlers.end())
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

void CNetwork::run()
{
    std::vector<pollfd> fds;
    std::vector<IOHandler*> polled;
    while (runState() == kRunning) {
        const uint64_t now = monotonicTimeMs();
        CTimeOut::setLoopTime(now);
        std::list<IOHandler*>::iterator firstNew;
        takeQueuedHandlers(firstNew);
        const uint32_t broadcasts = m_flags.fetch_and(~kBroadcasts) & kBroadcasts;

        fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        polled.clear();
        int64_t waitMs = kPassWaitMs;
        bool isNew = false;
        for (auto it = m_handlers.begin(); it != m_handlers.end();) {
            IOHandler* handler = *it;
            isNew = isNew || it == firstNew;
            if (handler->eventFlags() & IOHandler::EV_CLOSED) {
                // A handler whose connect thread still runs is left for a
                // later pass; the others are done with.
                if (handler->mayDelete()) {
                    it = m_handlers.erase(it);
                    delete handler;
                } else {
                    ++it;
                }
                continue;
            }
            {
                CAutoLock guard(handler->lock());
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
                uint32_t mask = handler->eventFlags();
                short events = pollEventsFor(mask);
                if (handler->socket() != kInvalidSocket && events && !(mask & IOHandler::EV_CLOSED)) {
                    fds.push_back(pollfd{handler->socket(), events, 0});
                    polled.push_back(handler);
                }
                int64_t due = handler->msUntilDue(now);
                if (due >= 0)
                    waitMs = std::min(waitMs, due);
            }
            ++it;
        }

        int ready = poll(fds.data(), fds.size(), static_cast<int>(waitMs));
        if (ready < 0) {
            sleepMs(100);
            continue;
        }
        if (fds[0].revents)
            drainWake();
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            IOHandler* handler = polled[i - 1];
            CAutoLock guard(handler->lock());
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

void CNetwork::configure(bool offline, int32_t networkType)
{
    uint32_t flags = m_flags.load();
    flags &= ~(kOffline | kNetworkLostPending | kProxyOn | kCredentialsSet);
    flags |= kConfigured | (offline ? uint32_t(kOffline) : 0u);
    m_flags = flags;
    m_networkType = networkType;
}

bool CNetwork::setNetworkType(int32_t type)
{
    if (m_networkType.load() == type)
        return false;
    m_networkType = type;
    clearResolveCache();
    m_flags.fetch_or(kTypeChangedPending);
    wake();
    return true;
}

void CNetwork::setOffline(bool offline)
{
    if (isOffline() == offline)
        return;
    if (offline)
        m_flags.fetch_or(kOffline | kNetworkLostPending);
    else
        m_flags.fetch_and(~kOffline);
    wake();
}

void CNetwork::setProxy(const std::string& host, uint16_t port, const std::string& user, const std::string& password)
{
    {
        CAutoLock guard(m_settingsLock);
        if (host == m_proxyHost && port == m_proxyPort && user == m_proxyUser && password == m_proxyPassword)
            return;
        m_proxyHost = host;
        m_proxyPort = port;
        m_proxyUser = user;
        m_proxyPassword = password;
    }
    if (!user.empty() || !password.empty())
        m_flags.fetch_or(kCredentialsSet);
    if (isProxyOn()) {
        m_flags.fetch_or(kProxyChangedPending);
        wake();
    }
}

void CNetwork::enableProxy()
{
    if (!isProxyOn()) {
        m_flags.fetch_or(kProxyOn | kProxyChangedPending);
        wake();
    }
}

void CNetwork::disableProxy()
{
    if (isProxyOn()) {
        m_flags.fetch_and(~kProxyOn);
        m_flags.fetch_or(kProxyChangedPending);
        wake();
    }
}

bool CNetwork::hasProxyCredentials() const
{
    uint32_t flags = m_flags.load();
    return (flags & kProxyOn) && (flags & kCredentialsSet);
}

bool CNetwork::isCappedNetwork() const
{
    int32_t type = networkType();
    return type == kTypeGateway || type == kTypeCapped;
}

bool CNetwork::isNetworkTypeUsable() const
{
    int32_t type = networkType();
    return type != kTypeNone && type != kTypeDisabled;
}

std::string CNetwork::getProxyHost() const
{
    CAutoLock guard(m_settingsLock);
    return m_proxyHost;
}

uint16_t CNetwork::getProxyPort() const
{
    CAutoLock guard(m_settingsLock);
    return m_proxyPort;
}

std::string CNetwork::getProxyUser() const
{
    CAutoLock guard(m_settingsLock);
    return m_proxyUser;
}

std::string CNetwork::getProxyAddress() const
{
    CAutoLock guard(m_settingsLock);
    return m_proxyHost + ":" + formatUInt(m_proxyPort);
}

std::string CNetwork::proxyAuthorization() const
{
    CAutoLock guard(m_settingsLock);
    return "Basic " + encodeBase64(m_proxyUser + ":" + m_proxyPassword);
}

// ---- Traffic counters -----------------------------------------------------

namespace {
struct TrafficCounter {
    CCriticalSection lock;
    std::map<int32_t, uint64_t> bytes;

    void add(uint64_t n)
    {
        int32_t type = CNetwork::instance()->networkType();
        CAutoLock guard(lock);
        bytes[type] += n;
    }
    uint64_t get(int32_t type)
    {
        CAutoLock guard(lock);
        auto it = bytes.find(type);
        return it == bytes.end() ? 0 : it->second;
    }
    void reset(int32_t type)
    {
        CAutoLock guard(lock);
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
