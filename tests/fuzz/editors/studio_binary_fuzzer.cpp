// Arbitrary bytes as a ".csb" file image: the reader refuses it with a log
// line or accepts it, and then every name, kind, value and child of the
// tree it accepted can be queried without leaving the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../../support/StudioBinaryDump.h"
#include "editors/brimstudio/StudioBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy: bytes past the input are poisoned for the sanitizer.
    const std::vector<unsigned char> image(data, data + size);
    brim::StudioBinaryReader reader;
    if (reader.read(image.data(), image.size(), "fuzzed.csb")) {
        brimtest::csbDescribe(reader);
    }
    return 0;
}
