// Players wait for an armature export to load. The figure is MB per second
// and the time until the last record is in the armature data manager for a
// generated export of several MB (60 bones, 40 movements, a key frame on
// every frame of every track) loaded through DataReaderHelper::loadFile;
// the baseline is reading the same file and parsing it into a RapidJSON
// document, timed in the same process, so the ratio is the decoding's cost
// over the parse it cannot avoid.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "platform/FileUtils.h"

namespace {

using brim::brimstudio::ArmatureDataManager;
using brim::brimstudio::DataReaderHelper;

// The odd number of runs gives a true middle value.
constexpr int kRuns = 7;
constexpr int kBones = 60;
constexpr int kMovements = 40;
// The three sizes multiply to 60 x 40 x 30 = 72,000 frame records, which make up most of the
// export.
constexpr int kFramesPerMovement = 30;

std::string number(double value)
{
    char text[32];
    // Four fixed decimals keep the numbers uniform in the text: 3 x 0.37 is written as 1.1100.
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string exportJson()
{
    std::string json = R"({"content_scale": 1.0, "armature_data": [{"name": "hero", "version": 1.1, "bone_data": [)";
    for (int b = 0; b < kBones; ++b) {
        // A comma goes before each element except the first, as JSON allows no trailing comma. The
        // bones form a single chain: bone_0 has an empty parent, and bone_5 names bone_4. The
        // std::string around the raw literal is needed because two character pointers cannot be
        // added.
        json += (b ? "," : "") + std::string(R"({"name": "bone_)") + std::to_string(b) + R"(", "parent": ")" +
                (b ? "bone_" + std::to_string(b - 1) : "") + R"(", "x": )" + number(b * 1.5) +
                R"(, "y": 2.25, "kX": 0.1, "kY": 0.1, "cX": 1, "cY": 1, "z": )" + std::to_string(b) +
                R"(, "display_data": [{"displayType": 0, "name": "part_)" + std::to_string(b) +
                R"(.png", "skin_data": [{"x": 1.5, "y": -2, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]})";
    }
    json += R"(]}], "animation_data": [{"name": "hero", "mov_data": [)";
    for (int m = 0; m < kMovements; ++m) {
        json += (m ? "," : "") + std::string(R"({"name": "move_)") + std::to_string(m) + R"(", "dr": )" +
                std::to_string(kFramesPerMovement) + R"(, "lp": true, "to": 6, "drTW": 30, "twE": 0, "mov_bone_data": [)";
        // Each movement has a track for each bone, under the same names as in the bone list. In
        // the track of bone_2, frame 3 gets x 1.1100, y 0.2200 and kX 0.0300.
        for (int b = 0; b < kBones; ++b) {
            json += (b ? "," : "") + std::string(R"({"name": "bone_)") + std::to_string(b) + R"(", "dl": 0, "frame_data": [)";
            for (int f = 0; f < kFramesPerMovement; ++f) {
                json += (f ? "," : "") + std::string(R"({"fi": )") + std::to_string(f) + R"(, "x": )" +
                        number(f * 0.37) + R"(, "y": )" + number(b * 0.11) + R"(, "kX": )" + number(f * 0.01) +
                        R"(, "kY": )" + number(f * 0.01) + R"(, "cX": 1, "cY": 1, "dI": 0, "twE": 0,
                        "color": {"a": 255, "r": 255, "g": 255, "b": 255}})";
            }
            json += "]}";
        }
        json += "]}";
    }
    json += R"(]}], "texture_data": [)";
    // The texture records are named after the displays above but without the extension: the
    // display part_7.png goes with the texture part_7.
    for (int b = 0; b < kBones; ++b) {
        json += (b ? "," : "") + std::string(R"({"name": "part_)") + std::to_string(b) +
                R"(", "width": 32, "height": 16, "pX": 0.5, "pY": 0.5})";
    }
    return json + R"(], "config_file_path": []})";
}

// The list is copied before sorting. Seven times give index 3, so one slow run does not shift the
// result.
double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_LoadArmatureJsonExport(benchmark::State& state)
{
    const std::string json = exportJson();
    const std::string path = (std::filesystem::temp_directory_path() / "brim-bench-armature.ExportJson").string();
    // The stream closes at the end of the statement, so the whole export is written before the
    // first load.
    std::ofstream(path, std::ios::binary) << json;

    size_t movements = 0;
    auto timeLoad = [&] {
        // The manager is destroyed before the clock starts, so each load fills an empty one and
        // the teardown of the previous records is not timed.
        ArmatureDataManager::destroyInstance();
        const auto start = std::chrono::steady_clock::now();
        DataReaderHelper::getInstance()->loadFile(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The count is taken after the clock has stopped. The name must match the one exportJson
        // writes, because the result is used directly.
        movements = ArmatureDataManager::getInstance()->getAnimationData("hero")->getMovementCount();
        return seconds;
    };
    auto timeParse = [&] {
        const auto start = std::chrono::steady_clock::now();
        const std::string text = brim::FileUtils::getInstance()->getStringFromFile(path);
        rapidjson::Document document;
        // The iterative flag makes RapidJSON parse without recursion, so nesting depth does not
        // use up the call stack.
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
        // The elapsed time is computed before the locals are destroyed, so freeing the document
        // and the text is not counted.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    double loadSeconds = 0;
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i) {
            times.push_back(timeLoad());
        }
        loadSeconds = medianOf(times);
        // The iteration time is the median of the seven loads, not their sum, so it agrees with
        // the counters below.
        state.SetIterationTime(loadSeconds);
    }
    std::vector<double> parseTimes;
    for (int i = 0; i < kRuns; ++i) {
        parseTimes.push_back(timeParse());
    }
    const double parseSeconds = medianOf(parseTimes);
    // Megabytes here are units of 1,048,576 bytes, and both rates use the same size. A load of
    // 0.10 s against a parse of 0.04 s would give a ratio of 2.5.
    const double megabytes = double(json.size()) / (1024.0 * 1024.0);
    state.counters["export_mb"] = megabytes;
    state.counters["load_mb_per_s"] = megabytes / loadSeconds;
    state.counters["last_record_ms"] = loadSeconds * 1000;
    state.counters["parse_mb_per_s"] = megabytes / parseSeconds;
    state.counters["load_ratio_to_parse"] = loadSeconds / parseSeconds;
    std::printf("%.1f MB export (%zu movements of %d bones x %d frames): loadFile %.1f MB/s, last record after "
                "%.1f ms; read + RapidJSON parse %.1f MB/s (load time ratio to parse %.2f)\n",
                megabytes, movements, kBones, kFramesPerMovement, megabytes / loadSeconds, loadSeconds * 1000,
                megabytes / parseSeconds, loadSeconds / parseSeconds);
    // The last run leaves its records in the manager, so they are dropped here along with the
    // generated file.
    ArmatureDataManager::destroyInstance();
    std::filesystem::remove(path);
}

// A single iteration suffices because the repetition happens inside it, through kRuns.
BENCHMARK(BM_LoadArmatureJsonExport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
