#pragma once

namespace brim {
namespace platform {

// glibc hands blocks above its mmap threshold back to the system when they
// are freed, and trims the heap's top above its trim threshold. The software
// rasteriser allocates scratch buffers of a few megabytes for one large draw
// and frees them at the frame's end, so each frame maps, faults in and unmaps
// them again: hundreds of thousands of page faults a run, which cost more than
// the drawing. These thresholds keep such blocks in the heap for reuse.
constexpr int kFrameBufferMmapThreshold = 32 * 1024 * 1024;  // glibc's largest on 64-bit
constexpr int kFrameBufferTrimThreshold = 2 * kFrameBufferMmapThreshold;

// True when the environment holds the user's own allocator settings
// (GLIBC_TUNABLES, or one of glibc's older MALLOC_* variables), which win
// over the engine's.
bool userTunesHeap(char** environment);

// Raises the thresholds unless the user tunes the heap; true when set.
bool keepFrameBuffersInHeap();

}  // namespace platform
}  // namespace brim
