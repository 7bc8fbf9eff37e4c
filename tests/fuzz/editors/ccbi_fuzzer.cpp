// Arbitrary bytes as a ".ccbi" document: the reader gives a tree or null
// with a log line, never an over-read, a leak or a hang. Embedded documents
// named by the input are looked up relative to the working folder. Its
// sprites make textures, so the target opens a hidden window: run it under
// a display (tools/with-display.sh).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "../HiddenGLContext.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/NodeLoaderLibrary.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Log.h"

namespace {

void quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static brim::NodeLoaderLibrary* library = []() -> brim::NodeLoaderLibrary* {
        brim::setLogSink(&quiet);
        if (!brimfuzz::openHiddenGLContext("ccbi fuzzer")) return nullptr;
        auto* shared = new brim::NodeLoaderLibrary();
        shared->registerDefaultNodeLoaders();
        return shared;
    }();
    if (!library) return 0;
    brim::AutoreleasePool pool;
    // An exactly sized copy: bytes past the input are poisoned for the sanitizer.
    auto bytes = std::make_shared<brim::Data>();
    bytes->copy(data, ssize_t(size));
    auto* reader = new brim::CCBReader(library);
    reader->readNodeGraphFromData(bytes, nullptr, brim::Size(480, 320));
    reader->release();
    return 0;
}
