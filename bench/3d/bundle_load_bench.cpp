// Loading a generated bundle of 60,000 vertices with a skin and an
// animation, in the text and the binary form, with the loader started
// afresh each run. The raw read of the same file is the baseline: each form
// is reported in milliseconds, MB/s and as a multiple of that read.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "3d/Bundle3D.h"
#include "platform/FileUtils.h"

#include "../../tests/3d/BundleWriter.h"

namespace {

// These sizes fix the work of a run, and loadBundle checks the loaded mesh against kVertices, so
// the generator and that check must keep using the same constant.
constexpr int kVertices = 60000;
constexpr int kBones = 40;
constexpr int kKeysPerBone = 30;

struct Files {
    std::string text, binary;
};

// The static local is built on the first call and reused afterwards, so both benchmarks and the
// reporter see the same two paths. Both forms come from one model, which makes their load times
// comparable.
const Files& files() {
    static const Files written = [] {
        char pattern[] = "/tmp/brim-bundle-bench-XXXXXX";
        const std::string folder = std::string(mkdtemp(pattern)) + "/";
        const bundletest::Model model = bundletest::gridModel(kVertices, kBones, kKeysPerBone);
        Files out{folder + "grid.c3t", folder + "grid.c3b"};
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(out.text, std::ios::binary) << bundletest::toC3t(model);
        std::ofstream(out.binary, std::ios::binary) << bundletest::toC3b(model);
        return out;
    }();
    return written;
}

// The form number is the benchmark argument: 0 picks the text file, and any other value the binary
// one.
const std::string& pathOf(int form) { return form == 0 ? files().text : files().binary; }

void readFileBytes(benchmark::State& state) {
    const std::string& path = pathOf(int(state.range(0)));
    for (auto _ : state) {
        brim::Data data = brim::FileUtils::getInstance()->getDataFromFile(path);
        benchmark::DoNotOptimize(data.getBytes());
    }
    // The total is the bytes of one pass times the passes run, from which the library derives the
    // rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void loadBundle(benchmark::State& state) {
    const std::string& path = pathOf(int(state.range(0)));
    for (auto _ : state) {
        // The loader is dropped before it is fetched again, so no pass can reuse what an earlier
        // one parsed. Both calls are inside the timed loop and count towards the load.
        brim::Bundle3D::destroyInstance();
        brim::Bundle3D* bundle = brim::Bundle3D::getInstance();
        brim::MeshData mesh;
        brim::SkinData skin;
        brim::Animation3DData animation;
        std::string texture;
        // The calls short-circuit, so load comes first and a failure stops the rest. The mesh must
        // hold 16 values per vertex, 60,000 x 16 = 960,000, or the time would describe an
        // incomplete load.
        if (!bundle->load(path) || !bundle->loadMeshData("", &mesh) || !bundle->loadSkinData("", &skin) ||
            !bundle->loadAnimationData("", &animation) || !bundle->loadMaterialData("", &texture) ||
            mesh.vertex.size() != size_t(kVertices) * 16) {
            state.SkipWithError("the bundle did not load");
            break;
        }
        benchmark::DoNotOptimize(mesh.vertex.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The argument name becomes part of the run name, as in "readFileBytes/binary:0", which
// RatioReporter looks up. The unit matters too, because the reporter takes the adjusted time as
// milliseconds.
BENCHMARK(readFileBytes)->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(loadBundle)->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The usual table, then one line per form against its raw read.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // Runs are keyed by full name, so a later run of the same name replaces the earlier
            // figure.
            _milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (int form = 0; form < 2; ++form) {
            const std::string arg = "/binary:" + std::to_string(form);
            // Looking up an absent name inserts 0, so a form that was filtered out or failed is
            // skipped by the test below, which also prevents a division by zero.
            const double read = _milliseconds["readFileBytes" + arg];
            const double load = _milliseconds["loadBundle" + arg];
            if (read <= 0 || load <= 0) continue;
            const double megabytes = double(std::filesystem::file_size(pathOf(form))) / 1e6;
            std::printf("%s: %.2f MB loaded in %.2f ms, %.1f MB/s, %.1fx the raw read\n", form ? ".c3b" : ".c3t",
                        megabytes, load, megabytes / (load / 1000.0), load / read);
        }
    }

private:
    std::map<std::string, double> _milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    files();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter reads the file sizes when it finalizes, so the folder can be removed only after
    // the benchmarks have run.
    std::filesystem::remove_all(std::filesystem::path(files().text).parent_path());
    benchmark::Shutdown();
    return 0;
}
