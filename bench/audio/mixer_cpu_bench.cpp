// Whole-process CPU while the sound mixer plays one streamed MP3 music track
// and 8 effects decoded whole to the clock sink at real speed: the share of
// one core the decoding, mixing and sink threads cost. The same window with
// the players open but silent is the baseline. The target is at most 2%.

#include "../support/CpuShare.h"
#include "platform/linux/audio/sound/PlatformSoundPlayer.h"
#include "platform/linux/audio/PcmSink.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Decoding = brim::PlatformSoundPlayer::Decoding;

// The sounds must outlast the second settling time and the window, 1 + 6 = 7 seconds after play
// starts. Raising either of those means checking this length again.
constexpr double kSoundSeconds = 12.0;
constexpr int kEffects = 8;
constexpr auto kSettle = 1s;
constexpr auto kWindow = 6s;
constexpr double kTargetPercent = 2.0;

// A stereo tone long enough to outlast the window, in the format given.
bool writeTone(const fs::path& path, int format, double hz)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // 12 seconds at 44,100 Hz give 529,200 frames, and the buffer holds twice as many samples
    // because left and right are interleaved.
    const size_t frames = size_t(kSoundSeconds * info.samplerate);
    std::vector<int16_t> samples(frames * 2);
    // Both channels get the same value. Nine tones of amplitude 3000 add up to a peak of about
    // 27,000, below the 16-bit limit of 32,767.
    for (size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = int16_t(3000 * std::sin(2 * M_PI * hz * double(i) / info.samplerate));
    sf_writef_short(file, samples.data(), sf_count_t(frames));
    // Closing completes the file, which has to happen before the encoder or a player opens it.
    sf_close(file);
    return true;
}

// The process's CPU share of one core over the window, in percent.
double cpuPercentOverWindow()
{
    const double cpuBefore = brim::bench::processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kWindow);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    // The CPU seconds of all threads are divided by the wall time actually measured, since a sleep
    // can overrun. For example, 0.09 CPU seconds over 6 seconds is 1.5%. Several busy threads
    // together could exceed 100%.
    return (brim::bench::processCpuSeconds() - cpuBefore) / wall * 100.0;
}

struct Measurement {
    bool valid = false;
    double playingPercent = 0;
    double silentPercent = 0;
    double mixedSeconds = 0;
};

// The benchmark function leaves its figures here so that main can print them and choose the exit
// status after the library has finished.
Measurement s_result;

void BM_MixerCpu(benchmark::State& state)
{
    // The process id in the folder name keeps runs at the same time from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("bench-mixer-cpu-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path wavMusic = dir / "music.wav";
    const fs::path music = dir / "music.mp3";
    const fs::path effect = dir / "effect.ogg";
    const std::string encode = "lame --quiet -b 128 '" + wavMusic.string() + "' '" + music.string() + "'";
    // The order matters: the WAV must exist before the encoder command reads it. Any failure,
    // including a missing lame program, ends the benchmark after removing the folder.
    if (!writeTone(wavMusic, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 440) || std::system(encode.c_str()) != 0 ||
        !writeTone(effect, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 660)) {
        fs::remove_all(dir);
        state.SkipWithError("the sounds could not be made");
        return;
    }
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::Clock;
    // The clock sink is selected before the first player is created, and the setting is cleared
    // again after the loop.
    brim::setPcmSinkSettings(settings);

    for (auto _ : state) {
        std::vector<std::unique_ptr<brim::PlatformSoundPlayer>> players;
        players.push_back(std::make_unique<brim::PlatformSoundPlayer>(Decoding::Streamed));
        bool opened = players.back()->open(music.string());
        for (int i = 0; i < kEffects; ++i) {
            players.push_back(std::make_unique<brim::PlatformSoundPlayer>(Decoding::Whole));
            // After one failed open the remaining files are not tried, and the check below
            // abandons the run.
            opened = opened && players.back()->open(effect.string());
        }
        if (!opened) {
            state.SkipWithError("a sound did not open");
            break;
        }
        // The pause lets the work of opening and decoding die down, so it does not inflate the
        // silent baseline.
        std::this_thread::sleep_for(kSettle);
        // The baseline is taken before play is called, with all nine players open, so the
        // difference between the two figures comes from playing.
        s_result.silentPercent = cpuPercentOverWindow();
        for (auto& player : players)
            player->play();
        std::this_thread::sleep_for(kSettle);
        // The counter is read right before the window and again right after it. The difference
        // divided by the sample rate should be near 6 seconds if mixing kept pace with real time.
        const uint64_t mixedBefore = brim::SoundMixer::shared()->framesMixed();
        s_result.playingPercent = cpuPercentOverWindow();
        s_result.mixedSeconds =
            double(brim::SoundMixer::shared()->framesMixed() - mixedBefore) / brim::SoundMixer::kSampleRate;
        // The flag is set once both percentages are in place, so main does not judge a run that
        // stopped early.
        s_result.valid = true;
        state.SetIterationTime(std::chrono::duration<double>(kWindow).count());
    }
    // The players belong to the loop body and are already destroyed here, before the sink settings
    // are cleared and their files deleted.
    brim::clearPcmSinkSettings();
    fs::remove_all(dir);
    state.counters["cpu_pct_of_core"] = s_result.playingPercent;
    state.counters["silent_pct_of_core"] = s_result.silentPercent;
    state.counters["mixed_s"] = s_result.mixedSeconds;
}

}  // namespace

BENCHMARK(BM_MixerCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!brim::bench::runBenchmarks(argc, argv))
        return 1;
    // This catches a benchmark that was skipped or filtered out, which would otherwise be judged
    // on a share of 0%.
    if (!s_result.valid) {
        std::printf("mixer CPU: no measurement\n");
        return 1;
    }
    // The mixed time shows the window really was real-time output, not a stall.
    std::printf("mixer CPU, 1 music track + %d effects: %.2f%% of one core (silent baseline %.2f%%, ratio %.1f), "
                "%.1f s mixed in %.0f s\n",
                kEffects, s_result.playingPercent, s_result.silentPercent,
                s_result.silentPercent > 0 ? s_result.playingPercent / s_result.silentPercent : 0.0,
                s_result.mixedSeconds, std::chrono::duration<double>(kWindow).count());
    return brim::bench::cpuTargetResult(s_result.playingPercent, kTargetPercent);
}
