// Writes the seed corpus of fuzz_studio_binary into the folder given: a few
// containers made by our own writer, each plain and zlib-compressed.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../support/StudioBinaryWriter.h"

using namespace brimtest;

namespace {

std::vector<std::pair<std::string, CsbNode>> seedTrees()
{
    std::vector<CsbNode> many;
    // One flat array of 255 numbers, from 0 to 254, so the seed is wide where the next one is
    // deep.
    for (int i = 0; i < 255; ++i) {
        many.push_back(csbNumber(std::to_string(i)));
    }
    // The leaf sits in an unnamed array, which is then wrapped 20 times in arrays named level,
    // giving 21 arrays in all. The root of this tree is itself an array, unlike the other seeds,
    // whose root is an object.
    CsbNode nested = csbArray({csbString("leaf")});
    for (int i = 0; i < 20; ++i) {
        nested = csbArray({nested}, "level");
    }
    // The trees mix near-alikes and gaps: a null beside the string "null", named and unnamed
    // objects in one list, an empty array, and a root with neither name nor members. The armature
    // and animation trees leave out members that their neighbours have, such as y in the second
    // contour vertex, and one opacity is 300, above what a byte holds. Their content matters
    // beyond the container reader, as the armature and scene targets start from this corpus too.
    return {
        {"layout", csbTreeFromJson(R"({"classname": "Panel", "name": "root", "visible": true, "opacity": 255,
            "options": {"width": 480.5, "height": 320, "fileName": null},
            "children": [{"classname": "Button", "text": "null", "tag": 7}, "label", 3, false]})")},
        {"shapes", csbObject("Root", {
            csbMember("list", csbArray({csbObject("Item", {}, "Named"), csbObject("Item", {}),
                                        csbArray({}, "inner"), csbBool("0", true)})),
        })},
        {"many", csbObject("Root", {csbMember("list", csbArray(many))})},
        {"nested", nested},
        {"empty", csbObject("", {})},
        {"armature", csbTreeFromJson(R"({"content_scale": 0.5, "armature_data": [{"__type": "", "version": 0.2,
            "name": "hero", "bone_data": [{"color": {"a": 1, "r": 2, "g": 3, "b": 4}, "name": "arm", "x": 10,
                "display_data": [{"name": "arm.png", "displayType": 0, "skin_data": [{"x": 1, "kX": 0.5}]},
                                 {"name": "fx", "displayType": 2, "plist": "fx.plist"}]}]}],
            "animation_data": [{"name": "hero", "mov_data": [{"name": "walk", "lp": "1", "dr": 5,
                "mov_bone_data": [{"name": "arm", "frame_data": [{"dr": 2, "kX": 3.0, "twEP": [0.1, 0.9]},
                                                                 {"dr": 3, "kX": -3.0, "bd_src": 1}]}]}]}],
            "texture_data": [{"name": "arm.png", "width": 8, "pX": 0.5,
                "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3}]}]}],
            "config_file_path": ["sheets/hero.png"]})")},
        {"animation", csbTreeFromJson(R"({"actionlist": [{"name": "a", "loop": 1, "unittime": 0.1,
            "actionnodelist": [{"ActionTag": 1, "actionframelist": [
                {"frameid": 0, "tweenType": -1, "tweenParameter": [0.25, 0.1, 0.25, 1], "positionx": 0,
                 "positiony": 0, "scalex": 1, "scaley": 1, "rotation": 0, "opacity": 255, "colorb": 0,
                 "colorg": 0, "colorr": 0},
                {"frameid": 10, "tweenType": 22, "positiony": 50, "rotation": 90, "opacity": 300,
                 "colorr": 255}]}]}]})")},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    for (const auto& [name, tree] : seedTrees()) {
        // Seven trees in two forms give 14 files. The plain form lets mutations reach the records
        // directly, while the compressed one leads through the unpacking first.
        for (bool compressed : {false, true}) {
            // The suffix keeps the two forms apart: layout.csb is plain and layout-zlib.csb
            // compressed. Tree names must be unique, or a later seed would overwrite an earlier
            // one.
            const std::string path = std::string(argv[1]) + "/" + name + (compressed ? "-zlib" : "") + ".csb";
            // Opened in binary mode so that no byte of the container is translated as a newline.
            std::ofstream(path, std::ios::binary) << writeCsb(tree, compressed);
        }
    }
    return 0;
}
