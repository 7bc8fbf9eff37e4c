// The binary studio container is read in place: a walk over every node's
// name, kind and value costs pointer arithmetic and no copies. The figure is
// nodes per second for reading (checking the whole tree) and walking a
// generated layout of about 5 MB, and for walking alone; the baseline is the
// same walk over the same tree parsed into a RapidJSON document, timed in
// the same process.
#include "../../tests/support/StudioBinaryWriter.h"
#include "editors/brimstudio/StudioBinaryNode.h"
#include "editors/brimstudio/StudioBinaryReader.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using brim::StudioBinaryNode;
using brim::StudioBinaryReader;

// An odd count gives the sorted times a true middle: index 3 of 7.
constexpr int kRuns = 7;
// 255 panels of 40 widgets make 10,200 buttons. These two counts set the size of the generated
// container.
constexpr int kPanels = 255;
constexpr int kWidgetsPerPanel = 40;

// A UI layout: panels of widgets, each widget with scalars of every kind and
// an "options" object; names are unique, as an editor's are.
std::string layoutJson()
{
    std::string json = R"({"classname": "Panel", "version": "1.6.0.0", "widgetTree": [)";
    for (int p = 0; p < kPanels; ++p) {
        // The comma goes before every panel but the first, since JSON allows no trailing one.
        // Wrapping the literal in std::string is what makes the + a concatenation.
        json += (p ? "," : "") + std::string(R"({"classname": "Panel", "name": "panel_)") + std::to_string(p) +
                R"(", "children": [)";
        for (int w = 0; w < kWidgetsPerPanel; ++w) {
            // Numbers run on across panels, so widget 5 of panel 3 gets 3 * 40 + 5 = 125 and no
            // two buttons share a name.
            const std::string id = std::to_string(p * kWidgetsPerPanel + w);
            json += (w ? "," : "") + std::string(R"({"classname": "Button", "name": "button_)") + id +
                    R"(", "tag": )" + id + R"(, "x": )" + std::to_string(w * 3.25) +
                    R"(, "y": 12.5, "scaleX": 1, "visible": true, "touchAble": false, "text": "Press )" + id +
                    R"(", "fileName": null, "options": {"width": 120, "height": 48, "normal": "btn_)" + id +
                    R"(.png", "capInsets": [4, 4, 8, 8]}})";
        }
        json += "]}";
    }
    return json + "]}";
}

// The checksum exists to make each visit read the node's data. It is unsigned, so overflow just
// wraps, and the container's sum is not comparable with the DOM's.
struct WalkTally {
    long nodes = 0;
    unsigned long checksum = 0;
};

// Reads the type and the first byte of both name and value, then recurses, so every node's data is
// touched without scanning whole strings. The reader is passed along because a node needs it to
// find its name, value and children.
void walk(const StudioBinaryReader& reader, const StudioBinaryNode& node, WalkTally& tally)
{
    ++tally.nodes;
    tally.checksum += unsigned(node.getType(reader)) + unsigned(node.getName(reader)[0]) +
                      unsigned(node.getValue(reader)[0]);
    const StudioBinaryNode* children = node.getChildren(reader);
    for (int i = 0, count = node.getChildCount(); i < count; ++i) {
        walk(reader, children[i], tally);
    }
}

// The DOM counterpart of the walk above. A RapidJSON value does not know its own key, so the
// caller passes it in; the root and array elements have none.
void walk(const rapidjson::Value& value, const char* name, WalkTally& tally)
{
    ++tally.nodes;
    // The character is read only for strings, because GetString() may not be called on a value of
    // another type.
    tally.checksum += unsigned(value.GetType()) + unsigned(name[0]) + (value.IsString() ? value.GetString()[0] : 0);
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            walk(it->value, it->name.GetString(), tally);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) {
            walk(element, "", tally);
        }
    }
}

// Runs the work kRuns times and returns the median, so one slow run cannot shift the figure as it
// would a mean.
template <typename Work>
double medianSeconds(Work&& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_WalkStudioBinaryContainer(benchmark::State& state)
{
    const std::string json = layoutJson();
    const std::string image = brimtest::writeCsb(brimtest::csbTreeFromJson(json.c_str()));
    // This points into image, which is declared before the readers and so outlives them; image
    // must not be changed while they are in use.
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    rapidjson::Document document;
    document.Parse(json.c_str());

    WalkTally container;
    WalkTally dom;
    auto readAndWalk = [&] {
        // A new reader for each run makes every run pay for the read as well as the walk. If the
        // read fails, the walk is skipped and the tally stays at zero.
        StudioBinaryReader reader;
        container = {};
        if (reader.read(bytes, image.size(), "generated.csb")) {
            walk(reader, *reader.getRootNode(), container);
        }
        benchmark::DoNotOptimize(container.checksum);
    };
    // Read once outside the timing, so that walkOnly measures the traversal alone.
    StudioBinaryReader heldReader;
    heldReader.read(bytes, image.size(), "generated.csb");
    auto walkOnly = [&] {
        // The tally is reset on each run, so after all seven it holds the nodes of one walk and
        // not of seven.
        container = {};
        walk(heldReader, *heldReader.getRootNode(), container);
        // Using the result keeps the compiler from dropping the walk as dead code.
        benchmark::DoNotOptimize(container.checksum);
    };
    auto walkDom = [&] {
        dom = {};
        walk(document, "", dom);
        benchmark::DoNotOptimize(dom.checksum);
    };

    double readWalkSeconds = 0;
    for (auto _ : state) {
        // One benchmark iteration stands for seven runs, and their median is what gets reported as
        // its time.
        readWalkSeconds = medianSeconds(readAndWalk);
        state.SetIterationTime(readWalkSeconds);
    }
    // These two are timed after the loop, so they show up only in the counters and the printed
    // line.
    const double walkSeconds = medianSeconds(walkOnly);
    const double domSeconds = medianSeconds(walkDom);
    const double nodes = double(container.nodes);
    state.counters["image_mb"] = double(image.size()) / (1024.0 * 1024.0);
    state.counters["nodes"] = nodes;
    state.counters["read_walk_nodes_per_s"] = nodes / readWalkSeconds;
    state.counters["walk_nodes_per_s"] = nodes / walkSeconds;
    // The DOM rate uses the DOM's own node count, as the two trees need not count the same.
    state.counters["dom_walk_nodes_per_s"] = double(dom.nodes) / domSeconds;
    // This divides times, not rates, so a value below 1 means the container walk is the faster
    // one.
    state.counters["walk_ratio_to_dom"] = walkSeconds / domSeconds;
    std::printf("%.1f MB container, %.0f nodes: read+walk %.3g nodes/s, walk %.3g nodes/s, "
                "RapidJSON DOM walk %.3g nodes/s (walk time ratio to DOM %.2f)\n",
                double(image.size()) / (1024.0 * 1024.0), nodes, nodes / readWalkSeconds, nodes / walkSeconds,
                double(dom.nodes) / domSeconds, walkSeconds / domSeconds);
}

BENCHMARK(BM_WalkStudioBinaryContainer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
