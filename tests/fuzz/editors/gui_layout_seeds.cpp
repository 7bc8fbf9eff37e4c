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
    // Every kind reader with its own keys and descriptors.
    R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel", "options": {"backGroundScale9Enable": true,
          "bgColorR": 1, "bgStartColorG": 2, "vectorY": 1, "capInsetsX": 1,
          "backGroundImageData": {"path": "bg.png", "plistFile": "", "resourceType": 0}},
        "children": [
          {"classname": "Button", "options": {"scale9Enable": true, "scale9Width": 5, "textColorR": 3,
              "normalData": {"path": "frame.png", "plistFile": "", "resourceType": 1}, "fontSize": 9}},
          {"classname": "CheckBox", "options": {"backGroundBoxData": {"path": "ab", "plistFile": "", "resourceType": 0}}},
          {"classname": "Slider", "options": {"scale9Enable": true, "length": 9, "percent": 50,
              "barFileNameData": {"path": "bar.png"}}},
          {"classname": "ImageView", "options": {"scale9Enable": true, "scale9Height": 7, "capInsetsWidth": 2}},
          {"classname": "LoadingBar", "options": {"percent": 30, "direction": 1, "scale9Enable": true}},
          {"classname": "LabelAtlas", "options": {"stringValue": "42", "itemWidth": 8, "startCharMap": "0",
              "charMapFileData": {"path": "digits.png", "plistFile": "", "resourceType": 0}}},
          {"classname": "Label", "options": {"text": "hi", "areaWidth": 9, "hAlignment": 1, "fontName": "f.ttf"}},
          {"classname": "LabelBMFont", "options": {"text": "bm", "fileNameData": {"path": "f.fnt", "resourceType": 0}}},
          {"classname": "TextField", "options": {"maxLength": 5, "passwordEnable": true, "touchSizeWidth": 4}},
          {"classname": "ScrollView", "options": {"innerWidth": 300, "direction": 2, "bounceEnable": true}},
          {"classname": "ListView", "options": {"gravity": 1, "itemMargin": 2}},
          {"classname": "PageView", "options": {"adaptScreen": true}}]}})",
    // The old format, every class once.
    R"({"widgetTree": {"classname": "Panel", "options": {"useMergedTexture": true, "backGroundImage": "bg.png",
          "backGroundScale9Enable": true, "bgColorOpacity": 9},
        "children": [
          {"classname": "TextButton", "options": {"normal": "n.png", "scale9Enable": true, "scale9Width": 3,
              "scale9Height": 4, "text": "go"}},
          {"classname": "CheckBox", "options": {"backGroundBox": "b.png", "selectedState": true}},
          {"classname": "TextArea", "options": {"text": "t", "areaWidth": 3, "areaHeight": 4}},
          {"classname": "LabelAtlas", "options": {"stringValue": "1", "charMapFile": "d.png", "itemWidth": 3,
              "itemHeight": 4, "startCharMap": "0"}},
          {"classname": "LabelBMFont", "options": {"fileName": "f.fnt"}},
          {"classname": "LoadingBar", "options": {"texture": "l.png", "percent": 20}},
          {"classname": "DragPanel", "options": {"direction": 1.7, "innerHeight": 90}},
          {"classname": "TextField", "options": {"passwordEnable": true, "maxLengthEnable": true}},
          {"classname": "ImageView", "options": {"fileName": "i.png", "scale9Enable": true}},
          {"classname": "Slider", "options": {"barFileName": "s.png", "barTextureScale9Enable": true, "length": 5}},
          {"classname": "Gizmo", "children": [{"classname": "Label"}]}]}})",
};

// A widget tree nested past the readers' depth, still within the JSON limit,
// so the mutations start next to both limits.
std::string deepLayout(int depth)
{
    // The innermost panel has no children member, so the walk also meets a widget without one at
    // the very bottom.
    std::string tree = R"({"classname": "Panel", "options": {}})";
    for (int level = 0; level < depth; ++level) {
        // Wrapping from the inside out keeps the brackets balanced at every step. Each level adds
        // two levels of JSON nesting, the children array and the panel object around it;
        // deepLayout(2) gives three panels, one inside the other.
        tree = R"({"classname": "Panel", "options": {}, "children": [)" + tree + "]}";
    }
    return R"({"version": "1.2.0.0", "widgetTree": )" + tree + "}";
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted, since argv[1] is used below without another look.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    int index = 0;
    for (const char* layout : kLayouts) {
        // The index moves on here, inside the name, so the test for compression below already sees
        // the next value. For layout0 it is 1 and for layout1 it is 2.
        const std::string base = std::string(argv[1]) + "/layout" + std::to_string(index++);
        // The layout is streamed as a C string, which ends at its first null character; the raw
        // literals hold none.
        std::ofstream(base + ".json", std::ios::binary) << layout;
        // The container is built from the very text written above, so both files of a pair
        // describe the same widgets. With the index already advanced, layout0, layout2 and layout4
        // are stored plain, while layout1 and layout3 are compressed.
        std::ofstream(base + ".csb", std::ios::binary)
            << brimtest::writeCsb(brimtest::csbTreeFromJson(layout), index % 2 == 0);
    }
    // With 300 levels there are 301 panels. In JSON terms that is 603 levels: the outer object,
    // two for each of the 300 wraps, the innermost panel and its empty options object. Changing
    // the number moves the seed against both limits at once, since the JSON nesting grows twice as
    // fast as the widget nesting.
    const std::string deep = deepLayout(300);
    std::ofstream(std::string(argv[1]) + "/deep.json", std::ios::binary) << deep;
    // Stored without compression, so that a changed byte lands in the records themselves and not
    // in a compressed stream, where it would mostly spoil the unpacking.
    std::ofstream(std::string(argv[1]) + "/deep.csb", std::ios::binary)
        << brimtest::writeCsb(brimtest::csbTreeFromJson(deep.c_str()), false);
    // One level past the JSON limit: refused by the parse, never walked.
    std::ofstream(std::string(argv[1]) + "/too_deep.json", std::ios::binary)
        << R"({"widgetTree": )" + std::string(1100, '[') + std::string(1100, ']') + "}";
    return 0;
}
