// Arbitrary text as a JSON scene: the parser refuses it with a log line or
// the reader builds what it describes, game objects, components and
// triggers, reading every member through the accessors' defaults.
//   build-fuzz/tests/fuzz/editors/fuzz_scene_json corpus/
#include <cstddef>
#include <cstdint>
#include <string>

#include "SceneFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    brimfuzz::readFuzzedScene(std::string(reinterpret_cast<const char*>(data), size), "fuzzed.json");
    return 0;
}
