// Writes the seed corpus of fuzz_gui_layout into the folder given: small
// layouts as JSON text and as containers made by our own writer.
#include <cstdio>
#include <fstream>
#include <string>

#include "../../support/StudioBinaryWriter.h"

namespace {

const char* const kLayouts[] = {
    R"({"version": "1.2.0.0", "designWidth": 480, "designHeight": 320, "textures": ["sheet.plist"],
        "widgetTree": {"classname": "Panel", "options": {"width": 100, "height": 50, "adaptScreen": true,
            "layoutParameter": {"type": 2, "relativeName": "a", "align": 3, "marginLeft": 4}},
          "children": [{"classname": "Button", "options": {"x": 10, "anchorPointX": 0.5, "colorR": 7},
              "children": [{"classname": "Label", "options": {"positionType": 1, "positionPercentX": 0.5}}]},
            {"classname": "Custom", "options": {"customProperty": "{\"power\": 3}"}, "children": []}]},
        "animation": {"actionlist": [{"name": "fade", "unittime": 0.1}]}})",
    R"({"version": "0.2.5.0", "widgetTree": {"classname": "PageView", "options": {},
        "children": [{"classname": "Panel", "options": {}}, {"classname": "ListView", "options": {},
            "children": [{"classname": "ImageView", "options": {"ignoreSize": true, "width": 3}}]}]},
        "designWidth": 10})",
    R"({"version": "0.2.4.9", "widgetTree": {"classname": "DragPanel"}})",
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    int index = 0;
    for (const char* layout : kLayouts) {
        const std::string base = std::string(argv[1]) + "/layout" + std::to_string(index++);
        std::ofstream(base + ".json", std::ios::binary) << layout;
        std::ofstream(base + ".csb", std::ios::binary)
            << brimtest::writeCsb(brimtest::csbTreeFromJson(layout), index % 2 == 0);
    }
    return 0;
}
