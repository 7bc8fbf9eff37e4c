// Arbitrary bytes as a UI layout held in memory, one input read in both
// forms: as JSON text through the accessors, and as a binary (".csb")
// container, which the container reader refuses with a log line or hands
// to the widget readers. Either way the reader gives a widget tree or null,
// never an over-read, a leak or a hang. Widgets make sprites, so the target
// needs a display (tools/with-display.sh).
//   build-fuzz/tests/fuzz/editors/fuzz_gui_layout_seeds corpus/
//   build-fuzz/tests/fuzz/editors/fuzz_gui_layout corpus/
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../HiddenGLContext.h"
#include "editors/brimstudio/GUIReader.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Log.h"

namespace {

void quiet(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        brim::setLogSink(&quiet);
        return brimfuzz::openHiddenGLContext("layout fuzzer");
    }();
    if (!ready) return 0;
    brim::AutoreleasePool pool;
    brim::brimstudio::GUIReader* reader = brim::brimstudio::GUIReader::getInstance();
    reader->widgetFromJsonText(std::string(reinterpret_cast<const char*>(data), size), "fuzzed/layout.json");
    // An exactly sized copy: bytes past the input are poisoned for the sanitizer.
    const std::vector<unsigned char> image(data, data + size);
    reader->widgetFromBinaryData(image.data(), image.size(), "fuzzed/layout.csb");
    return 0;
}
