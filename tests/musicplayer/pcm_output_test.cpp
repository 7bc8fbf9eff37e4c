/*
 * Tests the PCM outputs, first through openPcmSink and then through BaseOutputDeviceImp, whose
 * sink is chosen with useSink. A buffer enters a sink by enqueue, plays for a time set by its
 * length, the format and the speed, and comes back through the completion given to start, marked
 * as played or not. So start has to come before enqueue, and the tests wait for completions before
 * they read the results. WAV tests compare the file with the fill bytes sent, while the device
 * tests watch the count of pending buffers.
 */
#include "PlayerTestSupport.h"

#include "platform/linux/audio/PcmSink.h"

#include "../support/LogCapture.h"

#include <atomic>
#include <thread>

using namespace playertest;
using Clock = std::chrono::steady_clock;

namespace {

// One frame is 4 bytes, so 176400 bytes last one second; the clock tests size their buffers by
// that.
brim::PcmFormat stereo16() { return brim::PcmFormat{16, 2, 44100}; }

// The caller owns the result until enqueue accepts it; after that the completion deletes it. The
// fill byte is how a test recognises the buffer when it returns or when it lies in the file.
brim::PcmBuffer* bufferOf(size_t bytes, uint8_t fill)
{
    auto* buffer = new brim::PcmBuffer();
    buffer->bytes.assign(bytes, fill);
    return buffer;
}

// Collects completions in arrival order.
struct Completions {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<uint8_t, bool>> done;  // fill byte, played

    // The callback keeps a bare this, so the object has to outlive the last call the sink can
    // make.
    brim::PcmSink::Completion callback()
    {
        return [this](brim::PcmBuffer* buffer) {
            std::lock_guard<std::mutex> guard(mutex);
            // The first byte must be read before the delete below; an empty buffer would be noted
            // as fill 0.
            done.emplace_back(buffer->bytes.empty() ? 0 : buffer->bytes[0], buffer->played);
            delete buffer;
            cv.notify_all();
        };
    }
    // Returns false if fewer than n buffers are back after ms. The predicate is checked before
    // sleeping, so completions that arrived earlier count too.
    bool waitCount(size_t n, int ms = 5000)
    {
        std::unique_lock<std::mutex> guard(mutex);
        return cv.wait_for(guard, std::chrono::milliseconds(ms), [&] { return done.size() >= n; });
    }
    size_t count()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return done.size();
    }
};

class PcmOutputTest : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTestDir("pcmoutput"); }
    // A sink chosen with useSink would otherwise still hold for the next test.
    void TearDown() override
    {
        brim::clearPcmSinkSettings();
        fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(PcmOutputTest, WavSinkWritesPlayedBuffersInOrderWithTheirFormat)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::WavFile;
    settings.wavPath = (dir / "out.wav").string();
    // At 44100 bytes a second 441 bytes last 10 ms, so at a hundred times the speed the five
    // buffers take about 0.5 ms.
    settings.speed = 100.0;
    auto sink = brim::openPcmSink(brim::PcmFormat{16, 1, 22050}, settings);
    ASSERT_TRUE(sink);
    EXPECT_STREQ(sink->name(), "wav");
    Completions completions;
    ASSERT_TRUE(sink->start(completions.callback()));
    for (uint8_t fill = 1; fill <= 5; ++fill)
        ASSERT_TRUE(sink->enqueue(bufferOf(441, fill)));
    // The wait comes before close, since a buffer still queued at that moment need not come back
    // as played.
    ASSERT_TRUE(completions.waitCount(5));
    sink->close();

    WavData wav = readWav(dir / "out.wav");
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 22050);
    EXPECT_EQ(wav.bits, 16);
    std::string bytes = readFile(dir / "out.wav").substr(44);
    // 441 is an odd number, half a sample more than 220, so a sink that padded or cut buffers to
    // whole 16-bit samples would miss the total of 2205 bytes.
    ASSERT_EQ(bytes.size(), 5u * 441);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bytes.substr(i * 441, 441), std::string(441, char(i + 1))) << "buffer " << i;
    for (auto& [fill, played] : completions.done)
        EXPECT_TRUE(played) << int(fill);
}

TEST_F(PcmOutputTest, TwoOpenWavSinksOnOnePathWriteTwoFiles)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::WavFile;
    settings.wavPath = (dir / "both.wav").string();
    settings.speed = 100.0;
    // Twice, as music that loops opens its output again for each pass: the
    // stand-in file is named once.
    ::testing::internal::CaptureStdout();
    for (int pass = 0; pass < 2; ++pass) {
        // The order of opening decides the names: music takes both.wav, and effects, finding it in
        // use, gets both-2.wav.
        auto music = brim::openPcmSink(brim::PcmFormat{16, 2, 44100}, settings);
        auto effects = brim::openPcmSink(brim::PcmFormat{16, 1, 22050}, settings);
        ASSERT_TRUE(music && effects);
        Completions musicDone, effectsDone;
        ASSERT_TRUE(music->start(musicDone.callback()));
        ASSERT_TRUE(effects->start(effectsDone.callback()));
        ASSERT_TRUE(music->enqueue(bufferOf(400, 7)));
        ASSERT_TRUE(effects->enqueue(bufferOf(100, 9)));
        ASSERT_TRUE(musicDone.waitCount(1));
        ASSERT_TRUE(effectsDone.waitCount(1));
        // Both have to close before the next pass, or their names would still be taken and that
        // pass would write elsewhere.
        music->close();
        effects->close();
    }
    std::fflush(stdout);
    const std::string output = ::testing::internal::GetCapturedStdout();
    const std::string line = "wav sink: another output writes " + (dir / "both.wav").string() +
                             "; this one writes " + (dir / "both-2.wav").string() + "\n";
    // The whole output is compared, so a second notice in the second pass would fail the test.
    EXPECT_EQ(output, line);

    // Each pass starts its file afresh: 400 bytes, not the 800 that appending would leave.
    EXPECT_EQ(readFile(dir / "both.wav").substr(44), std::string(400, char(7)));
    EXPECT_EQ(readWav(dir / "both.wav").channels, 2);
    EXPECT_EQ(readFile(dir / "both-2.wav").substr(44), std::string(100, char(9)));
    EXPECT_EQ(readWav(dir / "both-2.wav").rate, 22050);

    // Once both are closed the name is free again.
    auto again = brim::openPcmSink(brim::PcmFormat{16, 1, 22050}, settings);
    Completions againDone;
    ASSERT_TRUE(again->start(againDone.callback()));
    again->close();
    // A sink closed without a single buffer leaves the bare 44-byte header, and nothing remains of
    // the earlier 400 bytes.
    EXPECT_EQ(readFile(dir / "both.wav").size(), 44u);
}

TEST_F(PcmOutputTest, ClockSinkCompletesEachBufferAfterItsPlayingTime)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::Clock;
    settings.speed = 10.0;
    auto sink = brim::openPcmSink(stereo16(), settings);
    ASSERT_TRUE(sink);
    Completions completions;
    ASSERT_TRUE(sink->start(completions.callback()));
    // Four buffers of one second each: 0.4 s at ten times the speed.
    auto begin = Clock::now();
    for (uint8_t fill = 1; fill <= 4; ++fill)
        ASSERT_TRUE(sink->enqueue(bufferOf(176400, fill)));
    ASSERT_TRUE(completions.waitCount(1));
    // Only lower limits are checked, so a slow machine cannot fail them. The first buffer is due
    // after 100 ms, and 5 ms are allowed for timer rounding.
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(95));
    ASSERT_TRUE(completions.waitCount(4));
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(395));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(completions.done[i].first, i + 1);
}

TEST_F(PcmOutputTest, PausedSinkHoldsItsBuffersAndResetReturnsThemAll)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::Clock;
    settings.speed = 1.0;
    auto sink = brim::openPcmSink(stereo16(), settings);
    ASSERT_TRUE(sink);
    Completions completions;
    ASSERT_TRUE(sink->start(completions.callback()));
    // The pause precedes the first enqueue, so no buffer has begun to play when the waiting
    // starts.
    sink->pause();
    for (uint8_t fill = 1; fill <= 3; ++fill)
        ASSERT_TRUE(sink->enqueue(bufferOf(176400, fill)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(completions.count(), 0u);
    sink->reset();
    // reset returns only after every buffer came back, none of them played.
    ASSERT_EQ(completions.count(), 3u);
    for (auto& [fill, played] : completions.done)
        EXPECT_FALSE(played) << int(fill);
    sink->close();
    std::unique_ptr<brim::PcmBuffer> refused(bufferOf(4, 9));  // a refused buffer stays the caller's
    EXPECT_FALSE(sink->enqueue(refused.get())) << "a closed sink takes no buffers";
}

TEST_F(PcmOutputTest, UnstartedSinkRefusesBuffersAndBadFormatsGetNoSink)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::Clock;
    auto sink = brim::openPcmSink(stereo16(), settings);
    ASSERT_TRUE(sink);
    std::unique_ptr<brim::PcmBuffer> buffer(bufferOf(16, 1));
    // The refused buffer stays with the unique_ptr, which frees it; no completion will.
    EXPECT_FALSE(sink->enqueue(buffer.get()));
    // Each format spoils one field of a good one: the bits, the channels, then the rate as zero
    // and as negative.
    for (brim::PcmFormat bad : {brim::PcmFormat{24, 2, 44100}, brim::PcmFormat{16, 0, 44100},
                                brim::PcmFormat{16, 2, 0}, brim::PcmFormat{16, 2, -44100}})
        EXPECT_FALSE(brim::openPcmSink(bad, settings)) << bad.bitsPerSample << "/" << bad.channels << "/" << bad.sampleRate;
}

TEST_F(PcmOutputTest, EnvironmentChoosesTheSinkAndItsSpeed)
{
    // Environment variables belong to the whole process, so they are unset again below, both for
    // the last check and for later tests.
    setenv("BRIM_PCM_SINK", "wav:/tmp/x.wav", 1);
    setenv("BRIM_PCM_SPEED", "8", 1);
    brim::PcmSinkSettings settings = brim::pcmSinkSettingsFromEnvironment();
    EXPECT_EQ(settings.kind, brim::PcmSinkSettings::Kind::WavFile);
    EXPECT_EQ(settings.wavPath, "/tmp/x.wav");
    EXPECT_DOUBLE_EQ(settings.speed, 8.0);
    setenv("BRIM_PCM_SINK", "clock", 1);
    setenv("BRIM_PCM_SPEED", "-3", 1);
    settings = brim::pcmSinkSettingsFromEnvironment();
    EXPECT_EQ(settings.kind, brim::PcmSinkSettings::Kind::Clock);
    // A speed of -3 is not taken over; the settings fall back to 1.0.
    EXPECT_DOUBLE_EQ(settings.speed, 1.0);
    unsetenv("BRIM_PCM_SINK");
    unsetenv("BRIM_PCM_SPEED");
    EXPECT_EQ(brim::pcmSinkSettingsFromEnvironment().kind, brim::PcmSinkSettings::Kind::Auto);
}

TEST_F(PcmOutputTest, DeviceDescribesTheFormatAndReportsAFixedVolume)
{
    useSink(brim::PcmSinkSettings::Kind::Clock, 1.0);
    BaseOutputDeviceImp device;
    ASSERT_TRUE(device.open(16, 2, 44100));
    // Two channels of 2 bytes make 4 bytes a frame, and 4 times 44100 gives the 176400 below.
    EXPECT_EQ(device.blockAlign(), 4);
    EXPECT_EQ(device.averageBytesPerSecond(), 176400);
    device.setVolume(3);
    EXPECT_EQ(device.getVolume(), 100);
    {
        brim::testing::LogCapture log;
        EXPECT_FALSE(device.open(16, 2, 0)) << "a refused format";
        EXPECT_EQ(log.take(), std::vector<std::string>{"music player: waveOutOpen1 failed.\n"});
    }
    device.close();
    // A closed device takes 0 bytes and returns at once instead of waiting for a buffer to come
    // back.
    EXPECT_EQ(device.write("abcd", 4), 0) << "write after close";
}

TEST_F(PcmOutputTest, FourthWriteWaitsUntilTheOutputReturnsABuffer)
{
    useSink(brim::PcmSinkSettings::Kind::Clock, 1.0);
    BaseOutputDeviceImp device;
    ASSERT_TRUE(device.open(16, 2, 44100));
    device.reopen();
    device.pause();
    std::vector<uint8_t> packet(4096, 7);
    // With the output paused nothing returns: two writes come back at once,
    // the third waits until a buffer is played.
    EXPECT_EQ(device.write(packet.data(), 4096), 4096);
    EXPECT_EQ(device.write(packet.data(), 4096), 4096);
    std::atomic<bool> returned{false};
    std::thread writer([&] {
        device.write(packet.data(), 4096);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned.load());
    // The waiting call has already queued its own buffer, so pending is 3 although only two writes
    // have returned. It comes back once at most 2 are left, which the check after the join relies
    // on.
    EXPECT_EQ(device.pending(), 3);
    device.reopen();  // resumes the paused output
    writer.join();
    EXPECT_TRUE(returned.load());
    EXPECT_LE(device.pending(), 2);
    device.close();
    EXPECT_EQ(device.pending(), 0) << "close returns every queued buffer";
}

TEST_F(PcmOutputTest, PlayAfterPauseResumesTheSameOutputWithoutLosingCount)
{
    // 1600 bytes last 100 ms at this format and 2 ms at fifty times the speed, so the pause may
    // find the first buffer played or still queued. The file must be the same either way.
    useSink(brim::PcmSinkSettings::Kind::WavFile, 50.0, dir / "resume.wav");
    BaseOutputDeviceImp device;
    ASSERT_TRUE(device.open(16, 1, 8000));
    device.reopen();
    std::vector<uint8_t> a(1600, 1), b(1600, 2);
    device.write(a.data(), int(a.size()));
    device.pause();
    device.reopen();
    device.write(b.data(), int(b.size()));
    // Gives up after 200 rounds of 5 ms, about a second. The queue has to drain before close,
    // because close brings pending to 0 by itself and would hide a buffer that never played.
    for (int i = 0; i < 200 && device.pending() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(device.pending(), 0);
    device.close();
    // One output heard both buffers in order.
    EXPECT_EQ(readFile(dir / "resume.wav").substr(44), std::string(1600, '\1') + std::string(1600, '\2'));
}
