// Arbitrary bytes as an OBJ model and as an MTL library: the first byte
// picks the reader, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "3d/ObjLoader.h"
#include "foundation/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (brim::setLogSink([](const char*) {}), true);
    (void)quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::map<std::string, brim::ObjMaterial> materials;
        brim::ObjLoader::parseMtl(&materials, text);
    } else {
        brim::ObjShapes shapes;
        // No folder: "mtllib" lines name files that are not there.
        brim::ObjLoader::parseObj(&shapes, text, "fuzz.obj", "/nonexistent/");
    }
    return 0;
}
