// Property-list text of any shape must give a (possibly empty) map, never a crash.
#include <cstddef>
#include <cstdint>

#include "platform/DictMaker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brim::DictMaker maker;
    brim::ValueMap map = maker.readMapFromText(reinterpret_cast<const char*>(data), size);
    // Walk the result so a broken container shows up here.
    size_t total = 0;
    for (const auto& entry : map) {
        total += entry.first.size() + entry.second.getDescription().size();
    }
    return total == SIZE_MAX ? 1 : 0;
}
