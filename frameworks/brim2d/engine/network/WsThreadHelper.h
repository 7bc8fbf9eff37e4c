#pragma once

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/Ref.h"
#include "network/WebSocket.h"

namespace brim {
namespace network {

/** One item of the lists between the main thread and a connection's worker. */
struct WsMessage {
    enum Kind : int {
        // Main thread to worker.
        kSendText = 0,
        kSendBinary = 1,
        // Worker to main thread.
        kOpened = 2,
        kReceived = 3,
        kError = 4,
        kClosed = 5,
    };

    int what = 0;
    /** Set for kSendText, kSendBinary and kReceived. */
    std::unique_ptr<WebSocket::Data> data;
};

/**
 * A connection's worker thread and its two message lists, each under its own
 * mutex. Its per-frame update on the director's scheduler hands the oldest
 * message from the worker to the connection, at most one a frame.
 */
class WsThreadHelper : public Ref {
public:
    WsThreadHelper();
    ~WsThreadHelper() override;

    void update(float dt);

    /** Records the connection and starts the worker on it. */
    void startWorker(WebSocket* ws);
    void joinWorker();
    /** Ends the worker's loop after the current pass (worker side). */
    void requestQuit() { _needQuit = true; }

    void postToMainThread(WsMessage message);
    /** True when the worker's list was empty: the worker may need waking. */
    bool postToWorker(WsMessage message);
    size_t queuedForMainThread() const;

    /** Moves every message queued for the worker to the end of into, under one lock (worker side). */
    void takeAllForWorker(std::list<WsMessage>& into);

private:
    void workerMain();

    std::deque<WsMessage> _forMainThread;
    // A list, so that the worker takes it whole in one splice.
    std::list<WsMessage> _forWorker;
    mutable std::mutex _mainThreadMutex;
    std::mutex _workerMutex;
    std::thread _worker;
    WebSocket* _ws = nullptr;
    std::atomic<bool> _needQuit{false};
};

}  // namespace network
}  // namespace brim
