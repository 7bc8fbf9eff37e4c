// Decode speed of the libmad frame loop with the player's 16-bit conversion,
// as a multiple of real time, on tones encoded by lame at start-up.

#include "BenchTone.h"
#include "../../tests/support/MadFrameLoop.h"

#include "musicplayer/MP3Decoder.h"

#include <benchmark/benchmark.h>
#include <mad.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace musicplayer;

namespace {

constexpr double kSeconds = 20.0;
using benchtone::kRate;

std::string encodedTone(int kbps)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bench-mp3-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path mp3 = benchtone::encodeStereoTone(dir, kSeconds, kbps);
    std::string bytes;
    if (!mp3.empty()) {
        std::ifstream in(mp3, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        bytes = out.str();
    }
    fs::remove_all(dir);
    return bytes;
}

// Decodes the whole stream; the PCM bytes produced.
size_t decodeAll(const std::string& mp3, std::vector<uint8_t>& pcm)
{
    size_t produced = 0;
    brim::testing::forEachMadFrame(
        reinterpret_cast<const uint8_t*>(mp3.data()), mp3.size(), [&](const mad_pcm& out) {
            uint8_t* p = pcm.data();
            for (int i = 0; i < out.length; ++i) {
                for (int ch = 0; ch < out.channels; ++ch) {
                    int16_t v = madSampleTo16(out.samples[ch][i]);
                    *p++ = uint8_t(v & 0xFF);
                    *p++ = uint8_t((uint16_t(v) >> 8) & 0xFF);
                }
            }
            produced += size_t(p - pcm.data());
            benchmark::DoNotOptimize(pcm.data());
        });
    return produced;
}

void BM_DecodeStereo441(benchmark::State& state)
{
    static std::string tones[2] = {encodedTone(128), encodedTone(320)};
    const std::string& mp3 = tones[state.range(0) == 128 ? 0 : 1];
    if (mp3.empty()) {
        state.SkipWithError("lame could not encode the tone");
        return;
    }
    std::vector<uint8_t> pcm(1152 * 2 * 2);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = decodeAll(mp3, pcm);
    double audioSeconds = double(bytes) / (kRate * 4);
    // Seconds of sound per second of decoding: the speed-up over real time.
    state.counters["x_realtime"] =
        benchmark::Counter(audioSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DecodeStereo441)->Arg(128)->Arg(320)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
