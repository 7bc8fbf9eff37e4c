#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "network/WebSocketUrl.h"
#include "network/WsMessageAssembler.h"

struct lws;
struct lws_context;
struct lws_protocols;

namespace brim {
namespace network {

class WsThreadHelper;
struct WsMessage;

/**
 * A client WebSocket connection over libwebsockets. A worker thread of its
 * own owns the library's context and does all network work; the main thread
 * talks to it through two message lists, and the worker's news reaches the
 * delegate on the main thread, one message per frame. Every call but
 * onLibraryEvent belongs to the main thread.
 */
class WebSocket {
public:
    enum class State : int { CONNECTING = 0, OPEN = 1, CLOSING = 2, CLOSED = 3 };
    enum class ErrorCode : int { CONNECTION_FAILURE = 1 };

    /** One message: a text message has a zero byte after its len bytes, a binary one none. */
    struct Data {
        std::unique_ptr<char[]> bytes;
        int len = 0;
        /** Bytes the worker has written already. */
        int issued = 0;
        bool isBinary = false;
    };

    /** Called on the main thread. */
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, ErrorCode error) = 0;
    };

    /** What every connection made after setSettings uses. */
    struct Settings {
        /** A certificate file trusted for wss in place of the system store; "" for the store. */
        std::string caFile;
        /** A longer incoming message closes the connection with status 1009. */
        size_t maxMessageSize = WsMessageAssembler::kDefaultMaxMessageSize;
    };
    static void setSettings(const Settings& settings);
    static Settings getSettings();

    WebSocket();
    virtual ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    /**
     * Starts connecting on the worker. protocols null or empty asks for
     * "default-protocol". A URL that cannot be read fails like a connection
     * that cannot be made: onError, then onClose. False only for a second init.
     */
    bool init(Delegate* delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr);

    /**
     * A text message of the text up to its first zero byte; only while OPEN.
     * Bytes that are not valid UTF-8 cannot be a text message: they go out
     * as a binary one.
     */
    void send(const std::string& text);
    /** A binary message; only while OPEN. */
    void send(const unsigned char* bytes, unsigned int length);

    /**
     * Ends the connection and waits for the worker, which never waits on a
     * connect in progress; then onClose, unless the delegate heard it
     * already. An open connection is closed with a normal close (1000) and
     * the peer's reply is awaited briefly. Messages still queued for the
     * delegate are dropped.
     */
    void close();

    /**
     * How the connection ended, for onClose: the status and reason of the
     * peer's close frame (1007 and no reason when that reason is not text; 1002 and no reason for a body of one
     * byte or a status a peer may not send), 1000 after a close of ours the peer answered, 1005
     * for a close frame without a status, 1006 when no close handshake took
     * place (a lost or failed connection).
     */
    int getCloseCode() const;
    std::string getCloseReason() const;

    State getReadyState() const { return _readyState.load(); }
    const WebSocketUrl& getUrl() const { return _url; }

    /** Messages the worker has handed over that the main thread has not delivered yet. */
    size_t getQueuedMessageCount() const;

    /** The library's callback, on the worker; the reason is an lws_callback_reasons. */
    int onLibraryEvent(lws* wsi, int reason, void* in, size_t len);

protected:
    /** For a subclass that is its own delegate and dies first: nothing reaches it afterwards. */
    void clearDelegate() { _delegate = nullptr; }

private:
    friend class WsThreadHelper;

    // The worker's side.
    void onSubThreadStarted();
    /** Nonzero ends the worker. */
    int onSubThreadLoop();
    void onSubThreadEnded();
    lws_context* createContext();
    void connect();
    void destroyContext();
    bool advanceState(State from, State to);
    /** Wakes the worker's service call once the close deadline has passed. */
    void armCloseTimer();
    void postErrorOnce();
    void postClosedOnce();
    void receive(lws* wsi, const void* in, size_t len);
    /** Keeps the peer's status and reason; nonzero refuses a reason that is not text (1007). */
    int onPeerClose(lws* wsi, const unsigned char* payload, size_t len);
    /**
     * Drops the message being gathered and closes with the status at the next
     * writable callback: the library cannot be left from inside a receive
     * callback while it is still taking a frame apart.
     */
    void failConnection(lws* wsi, int status);
    int writeNextFragment(lws* wsi);
    void onClosedByLibrary();

    // The main thread's side.
    void onUIThreadReceiveMessage(WsMessage& message);
    void queueSend(int kind, std::unique_ptr<Data> data);
    void wakeWorker();
    void notifyClose();

    std::atomic<State> _readyState{State::CONNECTING};
    WebSocketUrl _url;
    bool _urlValid = false;
    Settings _settings;
    WsMessageAssembler _assembler;
    // Owned reference (count 1 from init); released by the destructor.
    WsThreadHelper* _helper = nullptr;
    lws* _connection = nullptr;
    // Written by the worker, read by the main thread to wake it.
    lws_context* _context = nullptr;
    std::mutex _contextMutex;
    Delegate* _delegate = nullptr;
    std::vector<std::string> _protocolNames;
    std::unique_ptr<lws_protocols[]> _protocols;
    // Worker: the close status owed to the peer once the connection is
    // writable; 0 while the connection is sound. What arrives meanwhile is dropped.
    int _failStatus = 0;
    // Worker: the messages taken from the main thread's list, oldest first,
    // and the outgoing fragment with the library's room before it.
    std::list<WsMessage> _outgoing;
    std::vector<unsigned char> _fragment;
    bool _failCloseStarted = false;
    // The worker reports an error and the end at most once each.
    bool _errorPosted = false;
    bool _closedPosted = false;
    // Main thread: whether the delegate has heard onClose.
    bool _closeNotified = false;
    // Set by close on an open connection; the worker then sends the close frame.
    std::atomic<bool> _closeRequested{false};
    // Worker: when close was seen, and until when the peer's reply is awaited.
    bool _closeStarted = false;
    std::chrono::steady_clock::time_point _closeDeadline;
    bool _closeTimedOut = false;
    // Written by the worker, read on the main thread once the worker ended.
    mutable std::mutex _closeMutex;
    int _closeCode = 1006;
    std::string _closeReason;
    bool _peerClosed = false;
};

}  // namespace network
}  // namespace brim
