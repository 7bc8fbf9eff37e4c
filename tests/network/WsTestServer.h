/*
 * Runs a libwebsockets event loop on its own thread and lets a test direct the server's side of
 * the conversation. The library's events enter through callback(), which finds the object in the
 * context's user pointer and passes them to onEvent(); receive() builds messages from frames and
 * queues the echo, and write() sends one queued frame per writable callback. The test's thread
 * only changes the queue or the pending close under _mutex and then wakes the loop with
 * lws_cancel_service(), because asking for a writable callback belongs to the service thread. What
 * was recorded is read as copies or atomics, so a test can poll it with waitFor() while the loop
 * runs.
 */
#pragma once

// A WebSocket server on 127.0.0.1 (libwebsockets, its own thread) for the
// client's tests: it records every frame it receives with its type and
// final flag, echoes each whole message, and sends what a test queues.
// Plain or TLS with a certificate given in PEM. Every wait is bounded.

#include <libwebsockets.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace testing {

class WsTestServer {
public:
    enum class FrameType { TEXT, BINARY, CONTINUATION };

    struct ReceivedFrame {
        FrameType type;
        size_t size;
        bool final;
    };

    /** A frame to send: payload and write type (LWS_WRITE_TEXT, ... with LWS_WRITE_NO_FIN). */
    struct OutFrame {
        std::string payload;
        int writeType;
    };

    struct Tls {
        std::string certificatePem;
        std::string keyPem;
    };

    WsTestServer() : WsTestServer(nullptr) {}
    // A null tls gives a plain server. If the context cannot be created, the thread ends at once
    // and started() is false.
    explicit WsTestServer(const Tls* tls)
    {
        // A client that names no subprotocol gets the first entry. The fourth element of the array
        // stays zeroed and ends the list.
        _protocols[0] = {"default-protocol", callback, 0, 65536, 0, nullptr, 0};
        _protocols[1] = {"chat", callback, 0, 65536, 0, nullptr, 0};
        _protocols[2] = {"other", callback, 0, 65536, 0, nullptr, 0};
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        // Port 0 lets the system choose a free one, which is read back once the context exists.
        info.port = 0;
        info.iface = "127.0.0.1";
        info.protocols = _protocols;
        // -1 leaves the process's group and user as they are.
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        if (tls) {
            info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
            info.server_ssl_cert_mem = tls->certificatePem.data();
            info.server_ssl_cert_mem_len = unsigned(tls->certificatePem.size());
            info.server_ssl_private_key_mem = tls->keyPem.data();
            info.server_ssl_private_key_mem_len = unsigned(tls->keyPem.size());
        }
        {
            // libwebsockets 4.1 does not free a TLS server vhost's OpenSSL
            // context when the context ends; that leak is the library's.
            [[maybe_unused]] LibraryLeaksIgnored ignored;
            _context = lws_create_context(&info);
        }
        if (_context)
            _port = lws_get_vhost_listen_port(lws_get_vhost_by_name(_context, "default"));
        _thread = std::thread([this] {
            // lws_service() sleeps until there is an event, so setting _stop alone would not end
            // the loop; the destructor also has to wake it.
            while (!_stop && _context)
                lws_service(_context, 0);
        });
    }

    ~WsTestServer()
    {
        // The flag is set before the wake, so the woken loop sees it. The context is destroyed
        // only after the join, since that must not run beside lws_service(), and while the members
        // its callbacks use are still alive.
        _stop = true;
        if (_context)
            lws_cancel_service(_context);
        _thread.join();
        if (_context)
            lws_context_destroy(_context);
    }

    bool started() const { return _context && _port > 0; }
    int port() const { return _port; }
    std::string url(const std::string& path = "/", bool tls = false) const
    {
        return std::string(tls ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(_port) + path;
    }

    /** Queues frames for the connected client, sent one a writable callback. */
    void send(const std::vector<OutFrame>& frames)
    {
        {
            // The block ends the lock before the wake, whose event takes the same mutex on the
            // service thread. Inserting all frames under one lock also keeps an echo from falling
            // between the fragments of a message.
            std::lock_guard<std::mutex> lock(_mutex);
            _outgoing.insert(_outgoing.end(), frames.begin(), frames.end());
        }
        // With no client connected, the wake asks for no writable callback and the frames stay
        // queued.
        lws_cancel_service(_context);
    }
    void sendText(const std::string& text) { send({{text, LWS_WRITE_TEXT}}); }
    void sendBinary(const std::string& bytes) { send({{bytes, LWS_WRITE_BINARY}}); }
    /** Closes the client's connection with the status after what is queued. */
    void closeClient(int status, const std::string& reason = "")
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // 0 stands for "no close pending", so the status has to be nonzero to have an effect.
            _closeStatus = status;
            _closeText = reason;
        }
        lws_cancel_service(_context);
    }

    std::vector<ReceivedFrame> frames() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _frames;
    }
    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _messages;
    }
    std::string protocol() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _protocol;
    }
    int connections() const { return _connections; }
    int openConnections() const { return _open; }
    /** The status of the last close frame a client sent, 0 before one. */
    int peerCloseStatus() const { return _peerCloseStatus; }

    /** Waits until done() holds; false when it did not within the time. */
    static bool waitFor(const std::function<bool()>& done, int ms = 15000)
    {
        // The steady clock keeps the limit right when the system's time is changed. done() is
        // tested before the time, so a condition that already holds succeeds even with ms = 0; it
        // runs without the lock and may call the getters.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    // While one exists, the leak checker does not report what its thread allocates, so it is kept
    // to the context's creation alone. Without the address sanitizer it is empty.
    struct LibraryLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
        LibraryLeaksIgnored() { __lsan_disable(); }
        ~LibraryLeaksIgnored() { __lsan_enable(); }
#endif
    };

    static int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len)
    {
        auto* server = static_cast<WsTestServer*>(lws_context_user(lws_get_context(wsi)));
        return server ? server->onEvent(wsi, reason, in, len) : 0;
    }

    // A nonzero result makes the library close the connection; only write() gives one.
    int onEvent(lws* wsi, lws_callback_reasons reason, void* in, size_t len)
    {
        switch (reason) {
        case LWS_CALLBACK_ESTABLISHED: {
            std::lock_guard<std::mutex> lock(_mutex);
            // The latest connection is the one that send() and closeClient() wake.
            _client = wsi;
            _protocol = lws_get_protocol(wsi)->name;
            ++_connections;
            ++_open;
            break;
        }
        case LWS_CALLBACK_CLOSED: {
            std::lock_guard<std::mutex> lock(_mutex);
            // An older connection may close after a newer one opened, and must not clear the newer
            // one.
            if (_client == wsi)
                _client = nullptr;
            --_open;
            break;
        }
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            // The status is the first two bytes of the close body, high byte first: 0x03 0xE8
            // gives 3 * 256 + 232 = 1000. A close without a body leaves the value as it was.
            if (len >= 2) {
                const auto* bytes = static_cast<const unsigned char*>(in);
                _peerCloseStatus = bytes[0] << 8 | bytes[1];
            }
            break;
        case LWS_CALLBACK_RECEIVE:
            receive(wsi, in, len);
            break;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED: {
            // Runs on the service thread after lws_cancel_service(), which makes this the place to
            // turn a test's request into a writable callback.
            std::lock_guard<std::mutex> lock(_mutex);
            if (_client && (!_outgoing.empty() || _closeStatus))
                lws_callback_on_writable(_client);
            break;
        }
        case LWS_CALLBACK_SERVER_WRITEABLE:
            return write(wsi);
        default:
            break;
        }
        return 0;
    }

    // One frame may arrive in several calls, and one message in several frames. A text of 10 bytes
    // sent as frames of 6 and 4 is recorded as TEXT 6 not final and CONTINUATION 4 final, and as
    // one message of 10 bytes.
    void receive(lws* wsi, void* in, size_t len)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_inFrame) {
            _inFrame = true;
            _frameSize = 0;
            _frameType = lws_is_first_fragment(wsi)
                             ? (lws_frame_is_binary(wsi) ? FrameType::BINARY : FrameType::TEXT)
                             : FrameType::CONTINUATION;
            if (_frameType != FrameType::CONTINUATION) {
                _message.clear();
                // Continuation frames do not repeat the type, so it is kept from the first frame
                // for the echo.
                _messageBinary = _frameType == FrameType::BINARY;
            }
        }
        _frameSize += len;
        _message.append(static_cast<const char*>(in), len);
        // Bytes of this frame are still to come; _inFrame stays set, so the next call adds to the
        // same frame.
        if (lws_remaining_packet_payload(wsi) != 0)
            return;
        _inFrame = false;
        const bool final = lws_is_final_fragment(wsi) != 0;
        _frames.push_back({_frameType, _frameSize, final});
        if (final) {
            _messages.push_back(_message);
            // The echo is a single frame, however the message was fragmented.
            _outgoing.push_back({_message, _messageBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT});
            lws_callback_on_writable(wsi);
        }
    }

    int write(lws* wsi)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_outgoing.empty()) {
            const OutFrame frame = _outgoing.front();
            _outgoing.pop_front();
            // lws_write() puts the frame header into the LWS_PRE bytes before the payload, so the
            // buffer has to have them.
            std::vector<unsigned char> buffer(LWS_PRE + frame.payload.size());
            std::memcpy(buffer.data() + LWS_PRE, frame.payload.data(), frame.payload.size());
            if (lws_write(wsi, buffer.data() + LWS_PRE, frame.payload.size(), lws_write_protocol(frame.writeType)) < 0)
                return -1;
        } else if (_closeStatus) {
            // Reached only with the queue empty, so all queued frames, echoes included, go out
            // before the close. The library sends this status once -1 is returned.
            lws_close_reason(wsi, lws_close_status(_closeStatus),
                             reinterpret_cast<unsigned char*>(const_cast<char*>(_closeText.data())), _closeText.size());
            _closeStatus = 0;
            return -1;
        }
        // One writable callback allows one write, so the next frame or the pending close needs
        // another request.
        if (!_outgoing.empty() || _closeStatus)
            lws_callback_on_writable(wsi);
        return 0;
    }

    // The context keeps using this array, so it is a member and outlives the context.
    lws_protocols _protocols[4] = {};
    lws_context* _context = nullptr;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;

    // Guards the plain members below; the atomics at the end are read without it.
    mutable std::mutex _mutex;
    lws* _client = nullptr;
    std::deque<OutFrame> _outgoing;
    int _closeStatus = 0;
    std::string _closeText;
    std::vector<ReceivedFrame> _frames;
    std::vector<std::string> _messages;
    std::string _protocol;
    bool _inFrame = false;
    size_t _frameSize = 0;
    FrameType _frameType = FrameType::TEXT;
    std::string _message;
    bool _messageBinary = false;
    std::atomic<int> _connections{0};
    std::atomic<int> _open{0};
    std::atomic<int> _peerCloseStatus{0};
};

}  // namespace testing
}  // namespace brim
