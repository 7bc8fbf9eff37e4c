#include "platform/linux/HeapTuning.h"

#include <malloc.h>
#include <unistd.h>  // environ

#include <cstring>

namespace brim {
namespace platform {

namespace {

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool userTunesHeap(char** environment)
{
    for (char** entry = environment; entry && *entry; ++entry) {
        if (startsWith(*entry, "GLIBC_TUNABLES=") || startsWith(*entry, "MALLOC_")) {
            return true;
        }
    }
    return false;
}

bool keepFrameBuffersInHeap()
{
    if (userTunesHeap(environ)) {
        return false;
    }
    // Trim first: setting either threshold by hand turns off glibc's own
    // adjustment of both.
    return mallopt(M_TRIM_THRESHOLD, kFrameBufferTrimThreshold) == 1 &&
           mallopt(M_MMAP_THRESHOLD, kFrameBufferMmapThreshold) == 1;
}

}  // namespace platform
}  // namespace brim
