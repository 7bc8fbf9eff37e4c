// Writes the seed corpus of fuzz_ccbi into the folder given: documents made
// by our own writer, plain and script-controlled.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../support/CcbiWriter.h"

using namespace brimtest;

namespace {

std::vector<std::pair<std::string, CcbiDocument>> seedDocuments()
{
    // Left at its defaults, this is the smallest document the writer makes.
    CcbiDocument plain;

    CcbiDocument full;
    // Each collection a sequence can carry is filled in the first one and empty in the second, so
    // both cases are in a single seed.
    full.sequences = {CcbiSequence{2.0f, "intro", 0, 1, {{0.5f, "onPlay", 1}}, {"hit.wav"}},
                      CcbiSequence{1.0f, "idle", 1, -1, {}, {}}};
    full.autoPlayId = 0;
    full.root.memberTarget = 2;
    full.root.memberName = "root";
    // The two tracks differ in shape: position has two keyframes with float values, opacity a
    // single one with a byte value.
    full.root.animated = {{0, "position", 0, {{0.0f, 1, 0.0f, ccbiFloats({0, 0})}, {1.0f, 2, 2.0f, ccbiFloats({5, 5})}}},
                          {0, "opacity", 12, {{0.0f, 0, 0.0f, ccbiBytes({255})}}}};
    // No type number occurs twice in this list, and the value helper changes with the type:
    // floats, bytes, signed numbers, strings or a block. When adding a type, choose the helper
    // that matches its payload.
    full.root.properties = {
        ccbiProperty(0, "position", ccbiFloats({50, 25.5f}, {4})),
        ccbiProperty(1, "contentSize", ccbiFloats({100, 200}, {1})),
        ccbiProperty(2, "anchorPoint", ccbiFloats({0.5f, 0.5f})),
        ccbiProperty(4, "scale", ccbiFloats({2, 2}, {1})),
        ccbiProperty(5, "rotation", ccbiFloats({-45})),
        ccbiProperty(6, "tag", ccbiSigned(-1000)),
        ccbiProperty(7, "speed", ccbiFloats({2.5f})),
        ccbiProperty(8, "life", ccbiFloats({1, 0.5f})),
        ccbiProperty(9, "visible", ccbiBytes({1}), 2),
        ccbiProperty(12, "opacity", ccbiBytes({128})),
        ccbiProperty(13, "color", ccbiBytes({1, 2, 3})),
        ccbiProperty(14, "startColor", ccbiFloats({1, 0, 0, 1, 0, 0, 0, 0})),
        ccbiProperty(15, "flip", ccbiBytes({1, 0})),
        ccbiProperty(16, "blendFunc", ccbiFloats({}, {770, 771})),
        ccbiProperty(18, "string", ccbiStrings({"hello"})),
        ccbiProperty(20, "direction", ccbiSigned(2)),
        ccbiProperty(21, "block", ccbiBlock("onTap", 2)),
        ccbiProperty(24, "title", ccbiStrings({"Go"})),
        ccbiProperty(25, "ccControl", ccbiBlock("onDrag", 1, 32)),
        ccbiProperty(26, "fontSize", ccbiFloats({12}, {1})),
        ccbiProperty(27, "skew", ccbiFloats({5, 6})),
    };
    // An embedded document that names a file which is not there, so the seed leads into the lookup
    // without needing a second file. The extra property gives the reader something to apply to
    // such a node.
    CcbiNode placeholder;
    placeholder.className = "CCBFile";
    placeholder.properties = {ccbiProperty(23, "ccbFile", ccbiStrings({"missing.ccb"}))};
    placeholder.extraProperties = {ccbiProperty(5, "rotation", ccbiFloats({10}))};
    // A default node comes before the embedded one, so the reader must leave the first child at
    // the right byte to read the second.
    full.root.children = {CcbiNode{}, placeholder};

    // The copy has to be taken after full is finished: whatever is added to full above reaches
    // this seed too, and only the two fields below differ.
    CcbiDocument scripted = full;
    scripted.jsControlled = true;
    scripted.root.controllerName = "Controller";

    CcbiDocument deep;
    // Each pass makes the current root the only child of a new one, so the tree grows from the
    // leaf upwards. After 64 passes the path from root to leaf has 65 nodes.
    for (int i = 0; i < 64; ++i) {
        CcbiNode parent;
        parent.children = {deep.root};
        deep.root = parent;
    }
    return {{"plain", plain}, {"full", full}, {"scripted", scripted}, {"deep", deep}};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    for (const auto& [name, document] : seedDocuments()) {
        // Binary mode matters because the document is raw bytes: newline translation on some
        // platforms would insert bytes and shift everything after them.
        std::ofstream(std::string(argv[1]) + "/" + name + ".ccbi", std::ios::binary) << writeCcbi(document);
    }
    return 0;
}
