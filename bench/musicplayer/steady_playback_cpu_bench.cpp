// Whole-process CPU while a player plays an MP3 to the clock sink at real
// speed: the share of one core the decoder, player and sink threads cost
// once the start-up buffering is over. The target is at most 2%.

#include "BenchTone.h"
#include "../support/CpuShare.h"

#include "musicplayer/BaseOutputDeviceImp.h"
#include "musicplayer/LocalFileProvider.h"
#include "musicplayer/MediaPlayer.h"
#include "musicplayer/PlayerInterfaces.h"
#include "platform/linux/audio/PcmSink.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace musicplayer;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The track must outlast the settling time and the window together: 2 s + 8 s leaves 2 s to spare.
// Lengthen it when raising either of them, or playback ends inside the window and the run is
// rejected.
constexpr double kTrackSeconds = 12.0;
constexpr auto kSettle = 2s;
constexpr auto kWindow = 8s;
constexpr double kTargetPercent = 2.0;

// Lets the benchmark wait for an event and see whether playback ended early.
class EventWaiter : public PlayObserver {
public:
    // Owned jointly by the observer and the benchmark, because the benchmark still reads the flags
    // after the observer is gone. The mutex guards the flags.
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        bool bufferingEnded = false;
        bool over = false;
        bool destroyed = false;
    };

    explicit EventWaiter(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    // Reports the observer's end as an event. The shared state is still alive here, as members go
    // only after the destructor's body.
    ~EventWaiter() override { update([](Shared& s) { s.destroyed = true; }); }

    void onPlayEvent(int code, int, void*) override
    {
        if (code == kEventBufferingEnd)
            update([](Shared& s) { s.bufferingEnded = true; });
        else if (code == kEventPlaybackOver)
            update([](Shared& s) { s.over = true; });
    }

private:
    // Makes the change under the lock and wakes the waiters, which then test their own condition
    // again.
    template <typename F>
    void update(F change)
    {
        std::lock_guard<std::mutex> guard(m_shared->mutex);
        change(*m_shared);
        m_shared->cv.notify_all();
    }

    std::shared_ptr<Shared> m_shared;
};

// Returns true once the condition holds, false if the limit passes first. The condition is tested
// before any waiting, so an event that came earlier is not missed, and a limit of 0 s is a plain
// check.
template <typename Pred>
bool waitUntil(EventWaiter::Shared& shared, Pred ready, std::chrono::seconds limit = 10s)
{
    std::unique_lock<std::mutex> guard(shared.mutex);
    return shared.cv.wait_for(guard, limit, [&] { return ready(shared); });
}

double seconds(const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6; }

struct Measurement {
    bool valid = false;
    double cpuPercent = 0.0;
    double userPercent = 0.0;
    double systemPercent = 0.0;
    double playedMs = 0.0;
    double wallMs = 0.0;
};

// Filled by the benchmark and read by main after the run; it stays invalid when the run is
// skipped.
Measurement s_result;

void BM_SteadyPlaybackCpu(benchmark::State& state)
{
    fs::path dir = fs::temp_directory_path() / ("bench-playback-cpu-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path track = benchtone::encodeStereoTone(dir, kTrackSeconds, 128);
    if (track.empty()) {
        fs::remove_all(dir);
        state.SkipWithError("lame could not encode the tone");
        return;
    }
    brim::PcmSinkSettings settings;
    // Set before the player opens its output, and cleared again after the loop. Speed 1.0 makes
    // the sink take sound at real speed, without which a CPU share would mean little.
    settings.kind = brim::PcmSinkSettings::Kind::Clock;
    settings.speed = 1.0;
    brim::setPcmSinkSettings(settings);

    for (auto _ : state) {
        auto shared = std::make_shared<EventWaiter::Shared>();
        auto player = std::make_unique<MediaPlayer>(new EventWaiter(shared));
        auto* provider = new LocalFileProvider(track.string());
        provider->open();
        player->open(provider, new BaseOutputDeviceImp(), false);
        // Waits for either event, so a playback that ends at once is noticed without sitting out
        // the 10 s limit.
        if (!waitUntil(*shared, [](auto& s) { return s.bufferingEnded || s.over; }) || shared->over) {
            state.SkipWithError("the player did not get ready");
            // Leaves the loop rather than the function, so the sink settings and the temporary
            // directory are still cleaned up below.
            break;
        }
        player->play();
        std::this_thread::sleep_for(kSettle);

        rusage usageBefore{}, usageAfter{};
        // The readings nest: resource usage outermost, then CPU time and position, with the wall
        // clock closest to the sleep. The closing readings come in reverse order, so the wall time
        // spans little but the window.
        getrusage(RUSAGE_SELF, &usageBefore);
        double cpuBefore = brim::bench::processCpuSeconds();
        int positionBefore = player->getPosition();
        auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kWindow);
        auto wallAfter = std::chrono::steady_clock::now();
        int positionAfter = player->getPosition();
        double cpuAfter = brim::bench::processCpuSeconds();
        getrusage(RUSAGE_SELF, &usageAfter);

        // Asked before the player is destroyed, so that only playback up to this point counts.
        bool endedEarly = waitUntil(*shared, [](auto& s) { return s.over; }, 0s);
        player.reset();
        // Waits for the observer's destructor, for at most 10 s, before the run goes on to its
        // cleanup.
        waitUntil(*shared, [](auto& s) { return s.destroyed; });
        if (endedEarly) {
            state.SkipWithError("playback ended inside the window");
            break;
        }

        // The measured time, not the nominal 8 s, is the divisor, since a sleep can overrun. For
        // example, 0.08 s of CPU over 8 s of wall time is 1%.
        double wall = std::chrono::duration<double>(wallAfter - wallBefore).count();
        s_result.valid = true;
        s_result.wallMs = wall * 1000.0;
        s_result.playedMs = positionAfter - positionBefore;
        s_result.cpuPercent = (cpuAfter - cpuBefore) / wall * 100.0;
        s_result.userPercent = (seconds(usageAfter.ru_utime) - seconds(usageBefore.ru_utime)) / wall * 100.0;
        s_result.systemPercent = (seconds(usageAfter.ru_stime) - seconds(usageBefore.ru_stime)) / wall * 100.0;
        state.SetIterationTime(wall);
    }
    brim::clearPcmSinkSettings();
    fs::remove_all(dir);

    state.counters["cpu_pct_of_core"] = s_result.cpuPercent;
    state.counters["user_pct"] = s_result.userPercent;
    state.counters["sys_pct"] = s_result.systemPercent;
    state.counters["played_ms"] = s_result.playedMs;
}

}  // namespace

// One iteration is enough, as it already takes over 10 s of settling and measuring.
BENCHMARK(BM_SteadyPlaybackCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!brim::bench::runBenchmarks(argc, argv))
        return 1;
    // A skipped run has no figures, so it fails here instead of passing the target with a CPU
    // share of 0.
    if (!s_result.valid) {
        std::printf("steady playback CPU: no measurement\n");
        return 1;
    }
    // The position moves with the sink's completions: it shows the window
    // really was real-time playback and not a stall.
    std::printf("steady playback CPU: %.2f%% of one core (user %.2f%%, system %.2f%%) over %.0f ms wall, %.0f ms "
                "played\n",
                s_result.cpuPercent, s_result.userPercent, s_result.systemPercent, s_result.wallMs,
                s_result.playedMs);
    return brim::bench::cpuTargetResult(s_result.cpuPercent, kTargetPercent);
}
