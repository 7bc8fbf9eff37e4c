/*
 * Runs a connection's worker thread and carries messages both ways through two locked lists. The
 * worker calls the connection's start, loop and end steps in that order, while update delivers
 * what it posted. Destruction stops the updates first, then waits for the worker.
 */
#include "network/WsThreadHelper.h"

#include "director/Director.h"
#include "director/Scheduler.h"

namespace brim {
namespace network {

WsThreadHelper::WsThreadHelper() { Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false); }

WsThreadHelper::~WsThreadHelper()
{
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    joinWorker();
}

void WsThreadHelper::startWorker(WebSocket* ws)
{
    // Set before the thread starts, because workerMain reads it at once.
    _ws = ws;
    _worker = std::thread([this] { workerMain(); });
}

void WsThreadHelper::joinWorker()
{
    if (_worker.joinable())
        _worker.join();
}

void WsThreadHelper::workerMain()
{
    _ws->onSubThreadStarted();
    while (!_needQuit && _ws->onSubThreadLoop() == 0) {
    }
    _ws->onSubThreadEnded();
}

void WsThreadHelper::postToMainThread(WsMessage message)
{
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _forMainThread.push_back(std::move(message));
}

bool WsThreadHelper::postToWorker(WsMessage message)
{
    std::lock_guard<std::mutex> lock(_workerMutex);
    _forWorker.push_back(std::move(message));
    // After a first message the size is 1; a second finds it waiting and returns false, as one
    // splice takes both.
    return _forWorker.size() == 1;
}

void WsThreadHelper::takeAllForWorker(std::list<WsMessage>& into)
{
    std::lock_guard<std::mutex> lock(_workerMutex);
    into.splice(into.end(), _forWorker);
}

size_t WsThreadHelper::queuedForMainThread() const
{
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    return _forMainThread.size();
}

void WsThreadHelper::update(float)
{
    WsMessage message;
    {
        // The lock ends before the delivery below, so a handler can reach queuedForMainThread
        // without deadlocking on this mutex.
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        if (_forMainThread.empty())
            return;
        message = std::move(_forMainThread.front());
        _forMainThread.pop_front();
    }
    // The delegate may delete the connection, which releases this helper.
    retain();
    _ws->onUIThreadReceiveMessage(message);
    release();
}

}  // namespace network
}  // namespace brim
