/*
 * Manages the life of network handlers and passes messages between them. A new handler queues
 * itself under the global network lock and wakes the loop; takeQueued hands over the waiting ones.
 * Separately, a bus with its own lock maps channels to subscribed handlers and calls them on the
 * publishing thread.
 */
#include "IOHandler.h"

#include "NetworkLock.h"
#include "SocketUtils.h"

#include <map>
#include <set>

namespace musicplayer {

namespace {

// Never destroyed: a handler may be made while the program ends.
std::deque<IOHandler*>& queuedHandlers()
{
    static auto* queue = new std::deque<IOHandler*>();
    return *queue;
}

struct MessageBus {
    CriticalSection lock;
    std::map<int32_t, std::set<IOHandler*>> subscribers;
};

MessageBus& messageBus()
{
    static MessageBus bus;
    return bus;
}

}  // namespace

IOHandler::IOHandler(uint32_t interestMask) : _events((interestMask & ~EV_MAY_DELETE) | EV_MAY_DELETE)
{
    {
        AutoLock guard(globalNetworkLock());
        queuedHandlers().push_back(this);
    }
    wakeLoop();
}

IOHandler::~IOHandler()
{
    // Leaves the bus first, so no channel keeps a pointer to a destroyed handler.
    unsubscribeAllNetMessages(this);
    closeSocket(_socket);
}

void IOHandler::close()
{
    AutoLock guard(_lock);
    clearEvents();
    closeSocket(_socket);
}

void IOHandler::setMayDelete(bool allowed)
{
    if (allowed)
        _events.fetch_or(EV_MAY_DELETE);
    else
        _events.fetch_and(~EV_MAY_DELETE);
}

// Takes no lock itself: the caller must hold globalNetworkLock(), under which the constructor
// queues. The swap leaves the queue empty, so each handler is handed over once.
std::deque<IOHandler*> IOHandler::takeQueued()
{
    std::deque<IOHandler*> taken;
    taken.swap(queuedHandlers());
    return taken;
}

// ---- Message bus ----------------------------------------------------------

void subscribeNetMessages(IOHandler* handler, int32_t channel)
{
    AutoLock guard(messageBus().lock);
    messageBus().subscribers[channel].insert(handler);
}

void unsubscribeNetMessages(IOHandler* handler, int32_t channel)
{
    AutoLock guard(messageBus().lock);
    messageBus().subscribers[channel].erase(handler);
}

void unsubscribeAllNetMessages(IOHandler* handler)
{
    AutoLock guard(messageBus().lock);
    for (auto& channel : messageBus().subscribers)
        channel.second.erase(handler);
}

void publishNetMessage(int32_t channel, const void* message)
{
    AutoLock guard(messageBus().lock);
    auto it = messageBus().subscribers.find(channel);
    if (it == messageBus().subscribers.end())
        return;
    // The bus lock stays held during the callbacks. It is recursive, so a callback may publish
    // again, but it must not unsubscribe its own handler from this channel, which would invalidate
    // the loop's iterator.
    for (IOHandler* handler : it->second)
        handler->onNetMessage(channel, message);
}

void prepareHandlerStatics()
{
    queuedHandlers();
    messageBus();
}

}  // namespace musicplayer
