#pragma once

// What a frame costs the allocator: minor page faults (memory mapped and
// freed each frame shows here whatever the machine's load) and resident
// size, read from the kernel.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace brim {
namespace bench {

inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/** The process's resident size in KiB now, 0 when it cannot be read. */
inline long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace bench
}  // namespace brim
