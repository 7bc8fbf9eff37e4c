// Arbitrary bytes as a WebSocket URL and as the pieces of incoming frames,
// read the way a connection reads them. The input's first bytes are the URL
// (up to a newline); each later piece is a control byte (its low bits: the
// frame is done, the fragment is final, the first frame is binary; its high
// bits, how much of the frame is announced to follow), a length byte and up
// to that many payload bytes. A small cap makes the too-large path reachable.

#include "network/WebSocketUrl.h"
#include "network/WsMessageAssembler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    const uint8_t* newline = std::find(data, end, uint8_t('\n'));
    brim::network::WebSocketUrl url;
    if (brim::network::parseWebSocketUrl(std::string(data, newline), url)) {
        // What a parsed URL promises its users.
        if (url.host.empty() || url.port < 1 || url.port > 65535 || url.path.empty() || url.path[0] != '/')
            __builtin_trap();
        (void)url.hostHeader();
    }

    brim::network::WsMessageAssembler assembler(1024);
    const uint8_t* at = newline == end ? end : newline + 1;
    while (end - at >= 2) {
        const uint8_t control = at[0];
        const size_t length = std::min<size_t>(at[1] * 8u, size_t(end - at - 2));
        at += 2;
        // The high bits announce what is left of the frame, past the cap too.
        const size_t announced = size_t(control >> 3) * 100;
        const auto result =
            assembler.append(length ? at : nullptr, length, control & 4, control & 1, control & 2, announced);
        if (result == brim::network::WsMessageAssembler::Result::kComplete) {
            const auto message = assembler.takeMessage();
            if (message.size > 1024 || message.bytes[message.size] != '\0')
                __builtin_trap();
        }
        at += length;
    }
    return 0;
}
