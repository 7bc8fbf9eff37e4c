// Arbitrary bytes as a binary (".csb") scene: the container reader refuses
// them with a log line, or the reader walks the tree it accepted, reading
// its parts by position only where a record has them.
//   build-fuzz/tests/fuzz/editors/fuzz_studio_binary_seeds corpus/
//   build-fuzz/tests/fuzz/editors/fuzz_scene_binary corpus/
#include <cstddef>
#include <cstdint>
#include <string>

#include "SceneFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The container reader's bounds are fuzzed on an exactly sized copy by
    // fuzz_studio_binary; here the tree it accepted is walked as a scene.
    brimfuzz::readFuzzedScene(std::string(reinterpret_cast<const char*>(data), size), "fuzzed.csb");
    return 0;
}
