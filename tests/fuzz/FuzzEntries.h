#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace brimfuzz {

// A fuzz target's entry point as the plain seed test calls it, with the
// folder its seed writer fills and the folder of inputs that fuzzing found,
// kept in the source tree (each empty when the target has none).
struct FuzzEntry {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
    const char* corpus;
    const char* kept;
};

// Test names and messages show the target's name.
inline void PrintTo(const FuzzEntry& entry, std::ostream* out) { *out << entry.name; }

// The entry points linked into this seed test, in the order they were added.
const std::vector<FuzzEntry>& fuzzEntries();

}  // namespace brimfuzz
