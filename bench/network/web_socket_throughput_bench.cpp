// WebSocket throughput over loopback, each way on its own: 64 MiB in 64 KiB
// messages from a libwebsockets server to the client (down), and from the
// client to the server (up). Each transfer is made by the engine's client and
// by a plain libwebsockets client written the way the library's examples are,
// against a fresh server, in rounds that alternate the two, so a busy machine
// weighs on both alike; the ratios printed are the medians of the rounds.
// The engine hands one message to its delegate per frame; here a frame
// follows the last at once while messages wait, so what is measured is the
// connection and not the frame rate. The goal is at least half the plain
// client's throughput each way.

#include "director/Director.h"
#include "director/Scheduler.h"
#include "network/WebSocket.h"

#include <benchmark/benchmark.h>
#include <libwebsockets.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMessageSize = 64u << 10;
constexpr int kMessages = 1024;
constexpr int kRounds = 5;
constexpr auto kLimit = std::chrono::seconds(120);
constexpr const char* kGo = "go";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

/**
 * The far end, on its own thread: it counts the whole messages it receives
 * and answers "done" after the last of an upward transfer; when a client's
 * first message is text, it sends it every message of the downward transfer,
 * one write a writable callback from one buffer, as a server written for
 * speed would.
 */
class BenchServer {
public:
    BenchServer()
    {
        _protocols[0] = {"default-protocol", callback, 0, kMessageSize, 0, nullptr, 0};
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        info.port = 0;
        info.iface = "127.0.0.1";
        info.protocols = _protocols;
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        _payload.assign(LWS_PRE + kMessageSize, 's');
        _context = lws_create_context(&info);
        if (_context)
            _port = lws_get_vhost_listen_port(lws_get_vhost_by_name(_context, "default"));
        _thread = std::thread([this] {
            while (!_stop && _context)
                lws_service(_context, 0);
        });
    }

    ~BenchServer()
    {
        _stop = true;
        if (_context)
            lws_cancel_service(_context);
        _thread.join();
        if (_context)
            lws_context_destroy(_context);
    }

    int port() const { return _port; }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/"; }
    /** Whole messages received, the go message included. */
    int received() const { return _received; }
    /** When the last message of an upward transfer came in; the clock's epoch before. */
    Clock::time_point upFinished() const { return Clock::time_point(Clock::duration(_upFinished.load())); }

private:
    static int callback(lws* wsi, lws_callback_reasons reason, void*, void*, size_t)
    {
        auto* server = static_cast<BenchServer*>(lws_context_user(lws_get_context(wsi)));
        return server ? server->onEvent(wsi, reason) : 0;
    }

    int onEvent(lws* wsi, lws_callback_reasons reason)
    {
        switch (reason) {
        case LWS_CALLBACK_RECEIVE:
            if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) != 0)
                break;
            // The time is there before the count that readers wait on.
            if (_received + 1 == kMessages)
                _upFinished = Clock::now().time_since_epoch().count();
            if (++_received == kMessages) {
                // Tells a client that waits in the library's service call.
                _answerDone = true;
                lws_callback_on_writable(wsi);
            }
            if (_received == 1 && !lws_frame_is_binary(wsi)) {
                _sending = true;
                lws_callback_on_writable(wsi);
            }
            break;
        case LWS_CALLBACK_SERVER_WRITEABLE:
            if (_answerDone) {
                _answerDone = false;
                std::memcpy(_payload.data() + LWS_PRE, "done", 4);
                return lws_write(wsi, _payload.data() + LWS_PRE, 4, LWS_WRITE_TEXT) < 0 ? -1 : 0;
            }
            if (!_sending || _sent >= kMessages)
                break;
            if (lws_write(wsi, _payload.data() + LWS_PRE, kMessageSize, LWS_WRITE_BINARY) < 0)
                return -1;
            if (++_sent < kMessages)
                lws_callback_on_writable(wsi);
            break;
        default:
            break;
        }
        return 0;
    }

    lws_protocols _protocols[2] = {};
    lws_context* _context = nullptr;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::vector<unsigned char> _payload;
    std::atomic<int> _received{0};
    std::atomic<Clock::rep> _upFinished{0};
    bool _sending = false;
    bool _answerDone = false;
    int _sent = 0;
};

struct CountingDelegate : brim::network::WebSocket::Delegate {
    void onOpen(brim::network::WebSocket*) override { open = true; }
    void onMessage(brim::network::WebSocket*, const brim::network::WebSocket::Data& data) override
    {
        received += size_t(data.len);
        ++messages;
    }
    void onClose(brim::network::WebSocket*) override { closed = true; }
    void onError(brim::network::WebSocket*, brim::network::WebSocket::ErrorCode) override { closed = true; }

    bool open = false;
    bool closed = false;
    size_t received = 0;
    int messages = 0;
};

/**
 * Runs frames until done() holds or the limit passes; false for the latter.
 * Frames follow each other at once while the connection has news for the
 * delegate; otherwise the thread rests a little, as a game's does between
 * frames, rather than spin against the worker and the server.
 */
template <typename Done>
bool frameUntil(const brim::network::WebSocket& ws, Done done)
{
    const auto end = Clock::now() + kLimit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        brim::Director::getInstance()->getScheduler()->update(1.0f / 60);
        if (ws.getQueuedMessageCount() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

enum class Direction { kDown, kUp };

/** Seconds for the engine's client to make the transfer; negative on failure. */
double engineClientSeconds(Direction direction)
{
    BenchServer server;
    CountingDelegate delegate;
    brim::network::WebSocket ws;
    ws.init(&delegate, server.url());
    if (!frameUntil(ws, [&] { return delegate.open || delegate.closed; }) || !delegate.open)
        return -1;
    const auto start = Clock::now();
    if (direction == Direction::kDown) {
        ws.send(kGo);
        if (!frameUntil(ws, [&] { return delegate.messages == kMessages || delegate.closed; }) || delegate.closed)
            return -1;
        return secondsSince(start);
    }
    const std::vector<unsigned char> payload(kMessageSize, 'e');
    for (int i = 0; i < kMessages; ++i)
        ws.send(payload.data(), unsigned(payload.size()));
    if (!frameUntil(ws, [&] { return server.received() == kMessages || delegate.closed; }) || delegate.closed)
        return -1;
    return std::chrono::duration<double>(server.upFinished() - start).count();
}

/** The same transfer by a plain libwebsockets client on the calling thread. */
class PlainClient {
public:
    explicit PlainClient(Direction direction) : _direction(direction) {}

    double run()
    {
        BenchServer server;
        lws_protocols protocols[2] = {};
        protocols[0] = {"default-protocol", callback, 0, kMessageSize, 0, nullptr, 0};
        lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols;
        info.gid = -1;
        info.uid = -1;
        info.user = this;
        lws_context* context = lws_create_context(&info);
        if (!context)
            return -1;
        lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof(connect));
        connect.context = context;
        connect.address = "127.0.0.1";
        connect.port = server.port();
        connect.path = "/";
        connect.host = "127.0.0.1";
        connect.origin = "127.0.0.1";
        connect.protocol = "default-protocol";
        lws_client_connect_via_info(&connect);
        _buffer.assign(LWS_PRE + kMessageSize, 'p');
        const auto end = Clock::now() + kLimit;
        auto done = [&] {
            return _direction == Direction::kDown ? _received == kMessages : server.received() == kMessages;
        };
        while (!done() && !_failed && Clock::now() < end)
            lws_service(context, 0);
        const double seconds = secondsSince(_start);
        lws_context_destroy(context);
        if (!done())
            return -1;
        if (_direction == Direction::kUp)
            return std::chrono::duration<double>(server.upFinished() - _start).count();
        return seconds;
    }

private:
    static int callback(lws* wsi, lws_callback_reasons reason, void*, void*, size_t)
    {
        auto* self = static_cast<PlainClient*>(lws_context_user(lws_get_context(wsi)));
        return self ? self->onEvent(wsi, reason) : 0;
    }

    int onEvent(lws* wsi, lws_callback_reasons reason)
    {
        switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            _start = Clock::now();
            lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            return write(wsi);
        case LWS_CALLBACK_CLIENT_RECEIVE:
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0)
                ++_received;
            break;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        case LWS_CALLBACK_CLIENT_CLOSED:
            _failed = true;
            break;
        default:
            break;
        }
        return 0;
    }

    int write(lws* wsi)
    {
        if (_direction == Direction::kDown) {
            if (_sent++ == 0) {
                std::memcpy(_buffer.data() + LWS_PRE, kGo, std::strlen(kGo));
                return lws_write(wsi, _buffer.data() + LWS_PRE, std::strlen(kGo), LWS_WRITE_TEXT) < 0 ? -1 : 0;
            }
            return 0;
        }
        if (_sent >= kMessages)
            return 0;
        if (lws_write(wsi, _buffer.data() + LWS_PRE, kMessageSize, LWS_WRITE_BINARY) < 0)
            return -1;
        if (++_sent < kMessages)
            lws_callback_on_writable(wsi);
        return 0;
    }

    Direction _direction;
    std::vector<unsigned char> _buffer;
    Clock::time_point _start = Clock::now();
    int _sent = 0;
    int _received = 0;
    bool _failed = false;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double engineMiBps;
    double plainMiBps;
    double ratio;
};

/** The medians of the rounds for one direction; ratio 0 when a transfer failed. */
Figures measure(Direction direction)
{
    const double mib = double(kMessageSize) * kMessages / (1u << 20);
    std::vector<double> engine, plain, ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double e = engineClientSeconds(direction);
        const double p = PlainClient(direction).run();
        if (e <= 0 || p <= 0) {
            std::fprintf(stderr, "the %s transfer by the %s client did not finish\n",
                         direction == Direction::kDown ? "down" : "up", e <= 0 ? "engine's" : "plain");
            return {0, 0, 0};
        }
        engine.push_back(mib / e);
        plain.push_back(mib / p);
        ratios.push_back(p / e);
    }
    return {median(engine), median(plain), median(ratios)};
}

void BM_WebSocketThroughput(benchmark::State& state)
{
    brim::Director::getInstance();
    lws_set_log_level(LLL_ERR, nullptr);
    Figures down{}, up{};
    const auto start = Clock::now();
    for (auto _ : state) {
        down = measure(Direction::kDown);
        up = measure(Direction::kUp);
        state.SetIterationTime(secondsSince(start));
    }
    if (down.ratio <= 0 || up.ratio <= 0) {
        state.SkipWithError("a transfer did not finish");
        return;
    }
    for (const auto& [name, figures] : {std::pair{"down", down}, std::pair{"up", up}})
        std::printf("WebSocket %-4s engine %6.1f MiB/s, plain libwebsockets %6.1f MiB/s, ratio %.2f "
                    "(median of %d rounds; goal 0.50)\n",
                    name, figures.engineMiBps, figures.plainMiBps, figures.ratio, kRounds);
    state.counters["down_engine_MiB_per_s"] = down.engineMiBps;
    state.counters["down_plain_MiB_per_s"] = down.plainMiBps;
    state.counters["down_ratio"] = down.ratio;
    state.counters["up_engine_MiB_per_s"] = up.engineMiBps;
    state.counters["up_plain_MiB_per_s"] = up.plainMiBps;
    state.counters["up_ratio"] = up.ratio;
}

}  // namespace

BENCHMARK(BM_WebSocketThroughput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
