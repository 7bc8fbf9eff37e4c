// Arbitrary bytes as an upload stream, read in steps the input chooses:
// frame search, header parse and inflation. Parts are only received, never
// written.

#include "UploadReceiver.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (brim::setLogSink(&quiet), true);
    (void)silenced;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the read size, so frames cut at every offset.
    const std::size_t step = std::size_t(data[0] % 64) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    runtime::UploadReceiver receiver([&](char* into, std::size_t max) -> ssize_t {
        const std::size_t n = std::min({max, step, left});
        std::copy_n(bytes, n, into);
        bytes += n;
        left -= n;
        return static_cast<ssize_t>(n);
    });
    runtime::UploadEvent event;
    while (receiver.next(&event)) {
    }
    return 0;
}
