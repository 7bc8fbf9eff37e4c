#include "network/WebSocket.h"

#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/Log.h"
#include "network/WsThreadHelper.h"

#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace brim {
namespace network {

namespace {

constexpr const char* kDefaultProtocol = "default-protocol";
constexpr int kMaxFragment = 2048;
constexpr int kFragmentsPerWritable = 128;
// What the library takes from the socket per read and hands over per
// receive callback; its defaults of 4 KiB make a large message cost hundreds
// of trips through the loop.
constexpr size_t kReceiveBuffer = 64u << 10;
// How long close waits for the peer to answer its close frame.
constexpr auto kCloseReplyWait = std::chrono::seconds(2);

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

WebSocket::Settings& sharedSettings()
{
    static WebSocket::Settings settings;
    return settings;
}

void emitLibraryLog(int level, const char* line)
{
    log("WebSocket: libwebsockets %s: %.*s", level == LLL_ERR ? "error" : "warning",
        int(std::strcspn(line, "\n")), line);
}

/** The library logs to stderr unless told otherwise; its errors and warnings go to the engine's log. */
void routeLibraryLogOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { lws_set_log_level(LLL_ERR | LLL_WARN, emitLibraryLog); });
}

int libraryCallback(lws* wsi, lws_callback_reasons reason, void* /*user*/, void* in, size_t len)
{
    lws_context* context = wsi ? lws_get_context(wsi) : nullptr;
    auto* ws = context ? static_cast<WebSocket*>(lws_context_user(context)) : nullptr;
    return ws ? ws->onLibraryEvent(wsi, int(reason), in, len) : 0;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

/** The write type of the fragment of data that starts at issued and holds n bytes. */
int writeTypeOf(const WebSocket::Data& data, int n)
{
    const bool last = data.issued + n >= data.len;
    int type = data.issued == 0 ? (data.isBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT) : LWS_WRITE_CONTINUATION;
    if (!last)
        type |= LWS_WRITE_NO_FIN;
    return type;
}

/**
 * Holds back a socket's partial segments while it is in scope, so that the
 * fragments written in one go leave as few full segments rather than one
 * small packet each: the library turns the delay for small packets off.
 */
class CorkedSocket {
public:
    explicit CorkedSocket(int fd) : _fd(fd) { set(1); }
    ~CorkedSocket() { set(0); }
    CorkedSocket(const CorkedSocket&) = delete;
    CorkedSocket& operator=(const CorkedSocket&) = delete;

private:
    void set(int on)
    {
        if (_fd >= 0)
            ::setsockopt(_fd, IPPROTO_TCP, TCP_CORK, &on, sizeof(on));
    }
    int _fd;
};

}  // namespace

void WebSocket::setSettings(const Settings& settings)
{
    std::lock_guard<std::mutex> lock(settingsMutex());
    sharedSettings() = settings;
}

WebSocket::Settings WebSocket::getSettings()
{
    std::lock_guard<std::mutex> lock(settingsMutex());
    return sharedSettings();
}

WebSocket::WebSocket() = default;

WebSocket::~WebSocket()
{
    close();
    if (_helper)
        _helper->release();
}

bool WebSocket::init(Delegate* delegate, const std::string& url, const std::vector<std::string>* protocols)
{
    if (_helper) {
        log("WebSocket: init called twice; the second is ignored");
        return false;
    }
    _delegate = delegate;
    _settings = getSettings();
    // A message's length travels as an int.
    _settings.maxMessageSize = std::min<size_t>(_settings.maxMessageSize, INT_MAX - 1);
    _assembler = WsMessageAssembler(_settings.maxMessageSize);
    _urlValid = parseWebSocketUrl(url, _url);
    if (!_urlValid)
        log("WebSocket: cannot read the URL \"%s\"", url.c_str());

    if (protocols && !protocols->empty())
        _protocolNames = *protocols;
    else
        _protocolNames = {kDefaultProtocol};
    _protocols.reset(new lws_protocols[_protocolNames.size() + 1]());
    for (size_t i = 0; i < _protocolNames.size(); ++i) {
        _protocols[i].name = _protocolNames[i].c_str();
        _protocols[i].callback = libraryCallback;
        _protocols[i].rx_buffer_size = kReceiveBuffer;
    }

    _helper = new WsThreadHelper();
    _helper->startWorker(this);
    return true;
}

void WebSocket::send(const std::string& text)
{
    if (getReadyState() != State::OPEN)
        return;
    const size_t length = std::strlen(text.c_str());
    // A text message must be valid UTF-8, or the peer fails the connection
    // (1007): other bytes can only travel as a binary message.
    if (!WsMessageAssembler::isValidUtf8(text.c_str(), length)) {
        send(reinterpret_cast<const unsigned char*>(text.c_str()), unsigned(length));
        return;
    }
    auto data = std::make_unique<Data>();
    data->bytes.reset(new char[length + 1]);
    std::memcpy(data->bytes.get(), text.c_str(), length + 1);
    data->len = int(length);
    queueSend(WsMessage::kSendText, std::move(data));
}

void WebSocket::send(const unsigned char* bytes, unsigned int length)
{
    if (getReadyState() != State::OPEN)
        return;
    auto data = std::make_unique<Data>();
    data->bytes.reset(new char[std::max(length, 1u)]);
    if (length)
        std::memcpy(data->bytes.get(), bytes, length);
    data->len = int(length);
    data->isBinary = true;
    queueSend(WsMessage::kSendBinary, std::move(data));
}

void WebSocket::queueSend(int kind, std::unique_ptr<Data> data)
{
    // A list that held messages already has a wake-up on its way, or is
    // being written; waking the worker for each of a burst costs it a pass.
    if (_helper->postToWorker(WsMessage{kind, std::move(data)}))
        wakeWorker();
}

void WebSocket::wakeWorker()
{
    // The library allows this from another thread while the context exists;
    // the lock keeps the worker from destroying it meanwhile.
    std::lock_guard<std::mutex> lock(_contextMutex);
    if (_context)
        lws_cancel_service(_context);
}

void WebSocket::close()
{
    if (!_helper)
        return;
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(_helper);
    if (_closeNotified)
        return;
    // An open connection ends with a close frame the peer can answer; one
    // still connecting is dropped at once.
    if (getReadyState() == State::OPEN)
        _closeRequested = true;
    else
        _readyState = State::CLOSED;
    wakeWorker();
    _helper->joinWorker();
    notifyClose();
}

int WebSocket::getCloseCode() const
{
    std::lock_guard<std::mutex> lock(_closeMutex);
    return _closeCode;
}

std::string WebSocket::getCloseReason() const
{
    std::lock_guard<std::mutex> lock(_closeMutex);
    return _closeReason;
}

void WebSocket::notifyClose()
{
    _readyState = State::CLOSED;
    _closeNotified = true;
    if (_delegate)
        _delegate->onClose(this);
}

size_t WebSocket::getQueuedMessageCount() const { return _helper ? _helper->queuedForMainThread() : 0; }

void WebSocket::onUIThreadReceiveMessage(WsMessage& message)
{
    // The delegate may end this object: nothing here touches it after the call.
    switch (message.what) {
    case WsMessage::kOpened:
        if (_delegate)
            _delegate->onOpen(this);
        break;
    case WsMessage::kReceived:
        if (_delegate && message.data)
            _delegate->onMessage(this, *message.data);
        break;
    case WsMessage::kError:
        if (_delegate)
            _delegate->onError(this, ErrorCode::CONNECTION_FAILURE);
        break;
    case WsMessage::kClosed:
        if (!_closeNotified) {
            _helper->joinWorker();
            notifyClose();
        }
        break;
    default:
        break;
    }
}

// The worker's side -----------------------------------------------------------

bool WebSocket::advanceState(State from, State to) { return _readyState.compare_exchange_strong(from, to); }

void WebSocket::postErrorOnce()
{
    if (_errorPosted)
        return;
    _errorPosted = true;
    _helper->postToMainThread(WsMessage{WsMessage::kError, nullptr});
}

void WebSocket::postClosedOnce()
{
    if (_closedPosted)
        return;
    _closedPosted = true;
    _helper->postToMainThread(WsMessage{WsMessage::kClosed, nullptr});
}

void WebSocket::onSubThreadStarted()
{
    routeLibraryLogOnce();
    lws_context* context = _urlValid ? createContext() : nullptr;
    if (!context) {
        if (_urlValid)
            log("WebSocket: cannot create the libwebsockets context for %s", _url.host.c_str());
        // Reported like a failed connection, so the delegate is not left waiting.
        _readyState = State::CLOSED;
        postErrorOnce();
        postClosedOnce();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_contextMutex);
        _context = context;
    }
    connect();
}

lws_context* WebSocket::createContext()
{
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof(info));
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = _protocols.get();
    info.gid = -1;
    info.uid = -1;
    info.user = this;
    // The library reads the socket through this buffer; its 4 KiB default
    // costs a trip through the loop for every 4 KiB that arrives.
    info.pt_serv_buf_size = kReceiveBuffer;
    if (_url.useTls) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        // The system store unless a file is named: the peer's chain and host
        // name are always checked.
        info.client_ssl_ca_filepath = _settings.caFile.empty() ? X509_get_default_cert_file() : _settings.caFile.c_str();
    }
    return lws_create_context(&info);
}

void WebSocket::connect()
{
    if (getReadyState() != State::CONNECTING)
        return;  // closed before the worker got this far
    const std::string protocols = joined(_protocolNames);
    const std::string host = _url.hostHeader();
    lws_client_connect_info info;
    std::memset(&info, 0, sizeof(info));
    info.context = _context;
    info.address = _url.host.c_str();
    info.port = _url.port;
    info.ssl_connection = _url.useTls ? LCCSCF_USE_SSL : 0;
    info.path = _url.path.c_str();
    info.host = host.c_str();
    info.origin = host.c_str();
    info.protocol = protocols.c_str();
    info.ietf_version_or_minus_one = -1;
    // Early, so that callbacks made inside the call know their connection.
    info.pwsi = &_connection;
    if (!lws_client_connect_via_info(&info)) {
        _connection = nullptr;
        advanceState(State::CONNECTING, State::CLOSING);
        postErrorOnce();
    }
}

int WebSocket::onSubThreadLoop()
{
    const State state = getReadyState();
    if (state == State::CLOSING || state == State::CLOSED)
        return 1;
    if (_closeRequested && !_closeStarted) {
        _closeStarted = true;
        _closeDeadline = std::chrono::steady_clock::now() + kCloseReplyWait;
        if (_connection) {
            lws_callback_on_writable(_connection);
            armCloseTimer();
        }
    }
    if (_closeStarted && std::chrono::steady_clock::now() >= _closeDeadline) {
        _closeTimedOut = true;  // the peer never answered: the code stays 1006
        return 1;
    }
    // The library waits for the next event whatever time-out it is given and
    // returns as soon as it has served one, so the loop never sleeps on its
    // own: the main thread wakes it when it queues a message or closes.
    return lws_service(_context, 0) < 0 ? 1 : 0;
}

void WebSocket::armCloseTimer()
{
    // The service call waits on the socket for as long as it takes: a peer
    // that reads nothing more would keep the close frame, and close, waiting
    // for ever. The timer wakes it at the deadline; a little after, so that
    // the deadline has passed when it looks.
    const auto left = _closeDeadline - std::chrono::steady_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    lws_set_timer_usecs(_connection, std::max<lws_usec_t>(micros, 0) + 1000);
}

void WebSocket::onSubThreadEnded()
{
    destroyContext();
    postClosedOnce();
}

void WebSocket::destroyContext()
{
    lws_context* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(_contextMutex);
        std::swap(context, _context);
    }
    if (context)
        lws_context_destroy(context);
    _connection = nullptr;
}

void WebSocket::onClosedByLibrary()
{
    {
        std::lock_guard<std::mutex> lock(_closeMutex);
        if (_closeRequested && !_peerClosed && !_closeTimedOut)
            _closeCode = 1000;  // our close frame was answered
    }
    _helper->requestQuit();
    _connection = nullptr;
    if (getReadyState() != State::CLOSED) {
        _readyState = State::CLOSED;
        postClosedOnce();
    }
}

int WebSocket::onLibraryEvent(lws* wsi, int reason, void* in, size_t len)
{
    switch (lws_callback_reasons(reason)) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        log("WebSocket: cannot connect to %s:%d: %s", _url.host.c_str(), _url.port,
            in && len ? std::string(static_cast<const char*>(in), len).c_str() : "no reason given");
        advanceState(State::CONNECTING, State::CLOSING);
        postErrorOnce();
        break;
    case LWS_CALLBACK_PROTOCOL_DESTROY:
        if (advanceState(State::CONNECTING, State::CLOSING))
            postErrorOnce();
        else if (getReadyState() == State::CLOSING)
            postClosedOnce();
        break;
    case LWS_CALLBACK_DEL_POLL_FD:
        // Only the connection's own descriptor: the context's wake-up pipe
        // goes the same way when the context ends.
        if (wsi == _connection && advanceState(State::CONNECTING, State::CLOSING))
            postErrorOnce();
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        if (advanceState(State::CONNECTING, State::OPEN)) {
            lws_callback_on_writable(wsi);
            _helper->postToMainThread(WsMessage{WsMessage::kOpened, nullptr});
        }
        break;
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_CLIENT_CLOSED:
        onClosedByLibrary();
        break;
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
        return onPeerClose(wsi, static_cast<const unsigned char*>(in), len);
    case LWS_CALLBACK_CLIENT_RECEIVE:
        receive(wsi, in, len);
        break;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        if (_failStatus || _closeRequested) {
            // Closing, the library asks for one more writable callback to put
            // the close frame out: refusing that one too would lose the status.
            if (_failCloseStarted)
                return 0;
            // Nonzero here makes the library send the close frame (our
            // refusal's status, or a normal close the peer answers).
            _failCloseStarted = true;
            lws_close_reason(wsi, _failStatus ? lws_close_status(_failStatus) : LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
        return writeNextFragment(wsi);
    case LWS_CALLBACK_TIMER:
        if (_closeStarted && wsi == _connection && std::chrono::steady_clock::now() < _closeDeadline)
            armCloseTimer();
        break;
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
        if (_connection && (getReadyState() == State::OPEN || _closeRequested))
            lws_callback_on_writable(_connection);
        break;
    default:
        break;
    }
    return 0;
}

namespace {

// The codes a close frame may carry: those that only say what happened
// locally (no status, abnormal close, failed TLS) and the one left unused
// are never sent.
bool isSendableCloseCode(int code)
{
    return code >= 1000 && code <= 4999 && code != 1004 && code != 1005 && code != 1006 && code != 1015;
}

}  // namespace

int WebSocket::onPeerClose(lws* wsi, const unsigned char* payload, size_t len)
{
    // Empty, or the status in network order, then the reason, which is text.
    const size_t length = payload ? len : 0;
    const int code = length >= 2 ? (payload[0] << 8 | payload[1]) : 1005;
    const char* reason = length > 2 ? reinterpret_cast<const char*>(payload) + 2 : "";
    const size_t reasonLength = length > 2 ? length - 2 : 0;
    int refusal = 0;
    if (length == 1) {
        log("WebSocket: the close frame from %s holds one byte, no status; closing with 1002", _url.host.c_str());
        refusal = LWS_CLOSE_STATUS_PROTOCOL_ERR;
    } else if (length >= 2 && !isSendableCloseCode(code)) {
        log("WebSocket: the close status %d from %s is not one a peer may send; closing with 1002", code,
            _url.host.c_str());
        refusal = LWS_CLOSE_STATUS_PROTOCOL_ERR;
    } else if (!WsMessageAssembler::isValidUtf8(reason, reasonLength)) {
        // Refused like a text message that is not text.
        log("WebSocket: the close reason from %s is not valid UTF-8; closing with 1007", _url.host.c_str());
        refusal = LWS_CLOSE_STATUS_INVALID_PAYLOAD;
    }
    {
        std::lock_guard<std::mutex> lock(_closeMutex);
        _peerClosed = true;
        // A refused close's code is ours.
        _closeCode = refusal ? refusal : code;
        _closeReason.assign(refusal ? "" : reason, refusal ? 0 : reasonLength);
    }
    if (!refusal)
        return 0;  // the library echoes the close
    // Nonzero closes without the echo, with this status in the close frame.
    lws_close_reason(wsi, lws_close_status(refusal), nullptr, 0);
    return -1;
}

void WebSocket::failConnection(lws* wsi, int status)
{
    _failStatus = status;
    _assembler.reset();
    {
        std::lock_guard<std::mutex> lock(_closeMutex);
        _closeCode = status;
        _peerClosed = true;  // the code is ours to tell, not a reply's
    }
    lws_callback_on_writable(wsi);
}

void WebSocket::receive(lws* wsi, const void* in, size_t len)
{
    if (_failStatus)
        return;  // the rest of a message that is being refused
    const size_t frameRemaining = lws_remaining_packet_payload(wsi);
    switch (_assembler.append(in, len, lws_frame_is_binary(wsi) != 0, frameRemaining == 0,
                              lws_is_final_fragment(wsi) != 0, frameRemaining)) {
    case WsMessageAssembler::Result::kIncomplete:
        return;
    case WsMessageAssembler::Result::kTooLarge:
        log("WebSocket: a message from %s is larger than %zu bytes; closing", _url.host.c_str(),
            _settings.maxMessageSize);
        failConnection(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE);
        return;
    case WsMessageAssembler::Result::kComplete:
        break;
    }
    const bool binary = _assembler.isBinary();
    WsMessageAssembler::Message message = _assembler.takeMessage();
    if (!binary && !WsMessageAssembler::isValidUtf8(message.bytes.get(), message.size)) {
        log("WebSocket: a text message from %s is not valid UTF-8; closing", _url.host.c_str());
        failConnection(wsi, LWS_CLOSE_STATUS_INVALID_PAYLOAD);
        return;
    }
    // The assembler's buffer, with its zero byte, becomes the message itself.
    auto data = std::make_unique<Data>();
    data->len = int(message.size);
    data->isBinary = binary;
    data->bytes = std::move(message.bytes);
    _helper->postToMainThread(WsMessage{WsMessage::kReceived, std::move(data)});
}

int WebSocket::writeNextFragment(lws* wsi)
{
    _helper->takeAllForWorker(_outgoing);
    CorkedSocket corked(lws_get_socket_fd(wsi));
    // Several writes a callback while the socket takes them whole; a bounded
    // number, so that what arrives is read in between.
    for (int written = 0; written < kFragmentsPerWritable && !_outgoing.empty(); ++written) {
        Data& data = *_outgoing.front().data;
        const int n = std::min(data.len - data.issued, kMaxFragment);
        _fragment.resize(LWS_PRE + size_t(n));
        if (n)
            std::memcpy(_fragment.data() + LWS_PRE, data.bytes.get() + data.issued, size_t(n));
        if (lws_write(wsi, _fragment.data() + LWS_PRE, size_t(n), lws_write_protocol(writeTypeOf(data, n))) < 0)
            return 0;  // the message stays for a later attempt
        data.issued += n;
        if (data.issued >= data.len)
            _outgoing.pop_front();
        // The library holds the rest of a write the socket did not take
        // whole, and takes no other until it is out.
        if (lws_partial_buffered(wsi))
            break;
    }
    if (!_outgoing.empty())
        lws_callback_on_writable(wsi);
    return 0;
}

}  // namespace network
}  // namespace brim
