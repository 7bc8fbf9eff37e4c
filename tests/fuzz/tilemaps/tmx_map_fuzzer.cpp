// TMX text of any shape must give records whose cell arrays hold every cell
// their layer declares (or none), never a crash or an over-read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "2d/TMXXMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* info = new brim::TMXMapInfo();
    info->initWithXML(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    // Touch every cell so that a short array shows up under the address sanitizer.
    uint32_t sum = 0;
    for (const brim::TMXLayerInfo* layer : info->getLayers()) {
        const int cells = layer->getCellCount();
        for (int i = 0; layer->_tiles && i < cells; ++i) {
            sum += layer->_tiles[i];
        }
    }
    for (const brim::TMXTilesetInfo* tileset : info->getTilesets()) {
        const brim::Rect rect = tileset->getRectForGID(sum);
        sum += std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) ? 1u : 0u;
    }
    info->release();
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
