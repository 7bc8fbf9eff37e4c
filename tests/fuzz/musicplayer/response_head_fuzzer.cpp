// Feeds arbitrary bytes to the response-head parser as the downloader does:
// up to the first blank line, the head capped at 16 KiB.
#include "musicplayer/HttpResponseHead.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace musicplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* blank = memmem(text, size, "\r\n\r\n", 4);
    size_t head = blank ? static_cast<size_t>(static_cast<const char*>(blank) - text) : size;
    if (head > 16 * 1024)
        return 0;
    HttpResponseHead parsed;
    if (parsed.parse(text, head) == HttpResponseHead::kOk) {
        uint64_t length = 0;
        parsed.contentLength(length);
        parsed.isChunked();
        parsed.valueIs("Connection", "close");
        ContentRange range = parseContentRange(parsed.get("Content-Range"));
        (void)range;
    }
    return 0;
}
