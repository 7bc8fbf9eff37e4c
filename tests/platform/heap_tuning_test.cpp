/*
 * Checks the two halves of the heap setup: finding out whether the user's environment already
 * tunes the allocator, and keeping large buffers in the heap when it does not.
 */
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>  // environ

#include <cstdlib>
#include <memory>

#include "platform/linux/HeapTuning.h"

using brim::platform::keepFrameBuffersInHeap;
using brim::platform::userTunesHeap;

namespace {

TEST(HeapTuningTest, TheUsersOwnAllocatorSettingsWin) {
    struct Case {
        const char* entry;
        bool users;
    } cases[] = {
        {"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1048576", true},
        {"MALLOC_TRIM_THRESHOLD_=1000", true},
        {"MALLOC_ARENA_MAX=2", true},
        {"HOME=/home/player", false},
        {"XMALLOC_TRIM=1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Built like environ, with a null at the end. The plain entry in front makes the search go
        // past the first one, and names must match from their start: XMALLOC_TRIM does not count.
        char* environment[] = {const_cast<char*>("PATH=/usr/bin"), const_cast<char*>(c.entry), nullptr};
        EXPECT_EQ(userTunesHeap(environment), c.users);
    }
    EXPECT_FALSE(userTunesHeap(nullptr));
}

TEST(HeapTuningTest, AFrameSizedBufferComesFromTheHeapOnceTuned) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for glibc's";
#endif
    if (userTunesHeap(environ)) {
        GTEST_SKIP() << "the environment tunes the heap itself";
    }
    ASSERT_TRUE(keepFrameBuffersInHeap());
    // hblks counts the blocks glibc has mapped separately. By default a 6 MiB request would get
    // its own mapping and raise the count by one.
    const auto mappedBefore = mallinfo2().hblks;
    std::unique_ptr<char[]> frameBuffer(new char[6 * 1024 * 1024]);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
}

}  // namespace
