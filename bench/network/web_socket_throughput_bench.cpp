// WebSocket throughput over loopback: 64 MiB sent in 64 KiB messages to an
// echoing libwebsockets server and all of it received back, once by the
// engine's client and once by a plain libwebsockets client written the way
// the library's examples are, in the same run. The engine hands one message
// to its delegate per frame; here frames run back to back, so what is
// measured is the connection and not the frame rate. The goal is at least
// half the plain client's throughput.

#include "../../tests/network/WsTestServer.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "network/WebSocket.h"

#include <benchmark/benchmark.h>
#include <libwebsockets.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using brim::testing::WsTestServer;

constexpr size_t kMessageSize = 64u << 10;
constexpr int kMessages = 1024;
constexpr auto kLimit = std::chrono::seconds(120);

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

/** Runs frames until done() holds or the limit passes; false for the latter. */
template <typename Done>
bool frameUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + kLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        brim::Director::getInstance()->getScheduler()->update(1.0f / 60);
        // A game's main thread rests between frames; a spinning one would
        // take the worker's and the server's share of a busy machine.
        std::this_thread::yield();
    }
    return true;
}

/** Seconds for the engine's client to send and get back every message; negative on failure. */
double engineClientSeconds(const WsTestServer& server)
{
    CountingDelegate delegate;
    brim::network::WebSocket ws;
    ws.init(&delegate, server.url());
    if (!frameUntil([&] { return delegate.open || delegate.closed; }) || !delegate.open)
        return -1;
    const std::string payload(kMessageSize, 'e');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i)
        ws.send(reinterpret_cast<const unsigned char*>(payload.data()), unsigned(payload.size()));
    if (!frameUntil([&] { return delegate.messages == kMessages || delegate.closed; }) || delegate.closed)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/** The same transfer by a plain libwebsockets client on the calling thread. */
class PlainClient {
public:
    double run(const WsTestServer& server)
    {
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
        const auto end = std::chrono::steady_clock::now() + kLimit;
        while (_receivedMessages < kMessages && !_failed && std::chrono::steady_clock::now() < end)
            lws_service(context, 0);
        const auto stop = std::chrono::steady_clock::now();
        lws_context_destroy(context);
        if (_receivedMessages < kMessages)
            return -1;
        return std::chrono::duration<double>(stop - _start).count();
    }

private:
    static int callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len)
    {
        auto* self = static_cast<PlainClient*>(lws_context_user(lws_get_context(wsi)));
        return self ? self->onEvent(wsi, reason, in, len) : 0;
    }

    int onEvent(lws* wsi, lws_callback_reasons reason, void*, size_t len)
    {
        switch (reason) {
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            _start = std::chrono::steady_clock::now();
            lws_callback_on_writable(wsi);
            break;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            if (_sentMessages < kMessages) {
                if (lws_write(wsi, _buffer.data() + LWS_PRE, kMessageSize, LWS_WRITE_BINARY) < 0)
                    return -1;
                if (++_sentMessages < kMessages)
                    lws_callback_on_writable(wsi);
            }
            break;
        case LWS_CALLBACK_CLIENT_RECEIVE:
            _inMessage += len;
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                ++_receivedMessages;
                _inMessage = 0;
            }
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

    std::vector<unsigned char> _buffer;
    std::chrono::steady_clock::time_point _start;
    int _sentMessages = 0;
    int _receivedMessages = 0;
    size_t _inMessage = 0;
    bool _failed = false;
};

void BM_WebSocketThroughput(benchmark::State& state)
{
    brim::Director::getInstance();
    lws_set_log_level(LLL_ERR, nullptr);
    double engine = -1;
    double plain = -1;
    for (auto _ : state) {
        {
            WsTestServer server;
            engine = engineClientSeconds(server);
        }
        {
            WsTestServer server;
            plain = PlainClient().run(server);
        }
        state.SetIterationTime(engine > 0 ? engine : 0);
    }
    if (engine <= 0 || plain <= 0) {
        state.SkipWithError("a transfer did not finish");
        return;
    }
    const double mib = double(kMessageSize) * kMessages / (1u << 20);
    state.counters["engine_MiB_per_s_each_way"] = mib / engine;
    state.counters["plain_lws_MiB_per_s_each_way"] = mib / plain;
    state.counters["share_of_plain"] = plain / engine;
    state.counters["goal_share"] = 0.5;
}

}  // namespace

BENCHMARK(BM_WebSocketThroughput)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
