/*
 * Runs the player on real MP3 files, through decoder, PCM queue and player thread to an output,
 * and judges it by the events an observer records and the samples that reach a WAV file. Opening
 * only fills the queue; play starts the sound, and kEventPlaybackOver ends the run with param 0
 * for an end of its own or 1 for a stop by the owner. The work happens on other threads, so tests
 * wait for an event or poll a state before they check it. They wait for the destruction before
 * reading the file. One test puts a buffer-holding device in place of the output, and the last
 * uses the queue alone.
 */
#include "PlayerTestSupport.h"

#include "musicplayer/DecoderFactory.h"
#include "musicplayer/PlayerContext.h"

#include <algorithm>
#include <thread>

using namespace musicplayer;

using namespace playertest;

namespace {

// The tone is encoded once for the whole suite, while each test writes to a WAV file named after
// itself.
class PlayerEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps runs that go on at the same time out of each other's files.
        dir = new fs::path(fs::temp_directory_path() / ("player-engine-" + std::to_string(getpid())));
        fs::create_directories(*dir);
        Tone tone;
        tone.seconds = 4.0;
        song = new fs::path(encodeTone(*dir, "song.mp3", tone, "-b 128 --cbr"));
    }
    static void TearDownTestSuite()
    {
        // The removal still reads the path, so the deletes come after it.
        fs::remove_all(*dir);
        delete song;
        delete dir;
    }
    // At forty times the speed the 4 s tone plays in about 100 ms.
    void SetUp() override { useSink(brim::PcmSinkSettings::Kind::WavFile, 40.0, *dir / (std::string(name()) + ".wav")); }
    void TearDown() override { brim::clearPcmSinkSettings(); }

    // GoogleTest has no current test info outside a running test, so this works in SetUp, TearDown
    // and test bodies but not in the suite-wide functions.
    static const char* name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    fs::path wavPath() const { return *dir / (std::string(name()) + ".wav"); }

    static fs::path* dir;
    static fs::path* song;
};

fs::path* PlayerEngineTest::dir = nullptr;
fs::path* PlayerEngineTest::song = nullptr;

}  // namespace

TEST_F(PlayerEngineTest, OpenBuffersWhilePausedAndPlaysToTheEndOnlyAfterPlay)
{
    LocalPlayer local(*song);
    ASSERT_TRUE(waitFor(local.log, kEventBufferingEnd));
    // The whole list is compared: opening raises these two events and no others before play.
    EXPECT_EQ(codes(local.log), (std::vector<int>{kEventBufferingBegin, kEventBufferingEnd}));
    EXPECT_TRUE(local.player->isPaused());
    EXPECT_EQ(local.player->getBufferPercent(), 100);
    // Nothing is heard before play, however long one waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(local.player->getPosition(), 0);
    local.player->play();
    ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver));
    EXPECT_EQ(events(local.log).back(), std::make_pair(int(kEventPlaybackOver), 0));
    EXPECT_EQ(local.player->getError(), 0) << "a complete playback";
    EXPECT_TRUE(local.player->isStopped());
    // The handle goes first and the destruction is awaited, so that nothing writes to the WAV file
    // any more when it is read.
    local.player.reset();
    ASSERT_TRUE(waitDestroyed(local.log));

    WavData wav = readWav(wavPath());
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    // The whole tone, give or take the encoder's padding and the last frame.
    double seconds = double(wav.samples.size()) / 2 / 44100;
    // Samples are interleaved, hence the division by 2 channels and by the rate: 4 s are 352800
    // samples. The 0.06 s allowed are 2646 sample frames, a little over two MP3 frames of 1152.
    EXPECT_NEAR(seconds, 4.0, 0.06);
    // Within the encoder's silent lead-in and tail.
    EXPECT_NEAR(pitchOf(wav, 0), 440.0, 440.0 * 0.015) << "left first";
    // The two channels carry different pitches, so swapped or mixed channels would show. The 1.5
    // percent allow 6.6 Hz on the left and 19.8 Hz on the right.
    EXPECT_NEAR(pitchOf(wav, 1), 1320.0, 1320.0 * 0.015);
}

// Every sample lame's own decoder gives, no more: the encoder's lead-in and
// padding are trimmed and the last buffers reach the output before it closes.
TEST_F(PlayerEngineTest, ATrackPlaysAsManySamplesAsLamesOwnDecoderGives)
{
    // The name also forms the file names of a case, so it has to be unique in the list.
    struct Case {
        const char* name;
        int rate;
        bool stereo;
        const char* options;
    } cases[] = {
        {"cbr", 44100, true, "-b 128 --cbr"},
        {"vbr", 44100, true, "-V 4"},
        {"id3v2", 44100, true, "-b 128 --cbr --id3v2-only --tt Tone --ta Brim"},
        {"48k", 48000, true, "-b 160 --cbr"},
        {"mono", 44100, false, "-b 64 --cbr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tone tone;
        tone.seconds = 8.0;
        tone.rate = c.rate;
        tone.stereo = c.stereo;
        const fs::path mp3 = encodeTone(*dir, std::string(c.name) + ".mp3", tone, c.options);
        const fs::path reference = *dir / (std::string(c.name) + "-lame.wav");
        // Needs the lame program on the path. The quotes keep a path with spaces in one piece, and
        // a non-zero exit ends the test before a missing reference is read.
        ASSERT_EQ(std::system(("lame --quiet --decode '" + mp3.string() + "' '" + reference.string() + "'").c_str()), 0);
        const fs::path played = *dir / (std::string(c.name) + "-played.wav");
        // Replaces the sink chosen in SetUp, so that each case has its own file to compare.
        useSink(brim::PcmSinkSettings::Kind::WavFile, 40.0, played);
        {
            LocalPlayer local(mp3);
            local.player->play();
            ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver));
            local.player.reset();
            ASSERT_TRUE(waitDestroyed(local.log));
        }
        const WavData expected = readWav(reference);
        const WavData wav = readWav(played);
        EXPECT_EQ(wav.channels, c.stereo ? 2 : 1);
        EXPECT_EQ(wav.rate, c.rate);
        // Checks the reference itself first: 8 s at 44100 Hz are 705600 samples in stereo and
        // 352800 in mono, and 768000 at 48000 Hz in stereo. Without this a wrong reference could
        // agree with a wrong playback.
        EXPECT_EQ(expected.samples.size(), size_t(8 * c.rate * (c.stereo ? 2 : 1))) << "lame keeps the tone's length";
        EXPECT_EQ(wav.samples.size(), expected.samples.size());
    }
}

TEST_F(PlayerEngineTest, OwnerStopWhilePausedEndsWithParamOne)
{
    LocalPlayer local(*song);
    ASSERT_TRUE(waitFor(local.log, kEventBufferingEnd));
    local.player->stop();
    // The second stop must add no second end event; the count of three codes below would show it.
    local.player->stop();
    ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver));
    // Param 1 marks the owner's stop, yet getError stays 0: stopping early on request is no error.
    EXPECT_EQ(events(local.log).back(), std::make_pair(int(kEventPlaybackOver), 1));
    EXPECT_EQ(local.player->getError(), 0);
    // After the end play and pause change nothing.
    local.player->play();
    local.player->pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(local.player->isStopped());
    EXPECT_EQ(codes(local.log).size(), 3u);
}

TEST_F(PlayerEngineTest, PauseHoldsThePositionAndPlayResumesTheSameOutput)
{
    LocalPlayer local(*song);
    ASSERT_TRUE(waitFor(local.log, kEventBufferingEnd));
    local.player->play();
    // One second of music takes about 25 ms at this speed; the loop gives up after some 800 ms.
    // The pause thus falls in the middle of the track, with about 3 s left to resume.
    for (int i = 0; i < 400 && local.player->getPosition() < 1000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    local.player->pause();
    // The pause takes effect on another thread, so the position is read only once isPaused
    // confirms it.
    for (int i = 0; i < 200 && !local.player->isPaused(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(local.player->isPaused());
    int held = local.player->getPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Had the music gone on, 60 ms at forty times the speed would have moved the position by about
    // 2400 ms.
    EXPECT_EQ(local.player->getPosition(), held);
    local.player->play();
    ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver));
    EXPECT_EQ(events(local.log).back().second, 0);
    local.player.reset();
    ASSERT_TRUE(waitDestroyed(local.log));
    // One output file holds the whole tone: nothing lost or doubled.
    WavData wav = readWav(wavPath());
    EXPECT_NEAR(double(wav.samples.size()) / 2 / 44100, 4.0, 0.06);
}

namespace {

// An output whose written buffers play only while it is playing: the test
// says when, by playing it. What it held when closed was dropped.
struct HeldOutput {
    // Buffers written but not yet played. The fields are atomic because the player's thread
    // changes them while the test reads them.
    std::atomic<int> held{0};
    std::atomic<bool> closed{false};
    // Stays -1 until close, so that an output never closed is not mistaken for one that dropped 0
    // buffers.
    std::atomic<int> droppedAtClose{-1};
};

// Takes every write at once and never plays by itself, so the count in HeldOutput falls only when
// reopen sets it to 0. The state is shared with the test, which can read it without touching the
// device.
class HoldingDevice : public BaseOutputDevice {
public:
    explicit HoldingDevice(std::shared_ptr<HeldOutput> output) : _output(std::move(output)) {}
    bool open(int, int, int) override { return true; }
    // Playing plays out whatever the output holds.
    void reopen() override { _output->held = 0; }
    void pause() override {}
    void stop() override {}
    int write(const void*, int length) override
    {
        ++_output->held;
        return length;
    }
    void close() override
    {
        // The count is stored before the closed flag, so whoever sees closed also sees the final
        // count.
        _output->droppedAtClose = _output->held.load();
        _output->closed = true;
    }
    void setVolume(int) override {}
    int getVolume() override { return 100; }
    // Tells the player how much the output still holds; an end declared while this is above 0
    // would lose those buffers.
    int queuedBuffers() const override { return _output->held.load(); }

private:
    std::shared_ptr<HeldOutput> _output;
};

}  // namespace

TEST_F(PlayerEngineTest, APauseWhileTheLastBuffersAreInTheOutputKeepsThemForPlay)
{
    EventLog log = std::make_shared<RecordingObserver::Log>();
    auto output = std::make_shared<HeldOutput>();
    // The context is used without a MediaPlayer around it, because the test has to look at the
    // decode flag and the queue.
    auto* context = new PlayerContext(new RecordingObserver(log), 0, &createDecoderForProvider);
    auto* provider = new LocalFileProvider(song->string());
    ASSERT_TRUE(provider->open());
    context->open(provider, new HoldingDevice(output), false);
    ASSERT_TRUE(waitFor(log, kEventBufferingEnd));
    context->play();
    // The decoder is done and every buffer is in the output, none played.
    for (int i = 0; i < 5000 && !(context->test(PlayerContext::kDecodeFinished) && context->queue.bytes() == 0 &&
                                  output->held > 0);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop gives up after 5000 rounds of at least 1 ms. With no buffer held here, the pause
    // below would have nothing to keep and the test would prove nothing.
    ASSERT_GT(output->held, 0);
    context->pause();
    // Leaves the player's thread time to end the playback wrongly, if it were to take an empty
    // queue for the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(output->closed) << "a paused output keeps its buffers";
    const std::vector<int> whilePaused = codes(log);
    EXPECT_EQ(std::count(whilePaused.begin(), whilePaused.end(), int(kEventPlaybackOver)), 0)
        << "no playback over while paused";

    // Playing calls reopen, which empties the held output, and only then may the track end with
    // param 0.
    context->play();
    ASSERT_TRUE(waitFor(log, kEventPlaybackOver));
    EXPECT_EQ(events(log).back(), std::make_pair(int(kEventPlaybackOver), 0));
    EXPECT_EQ(output->droppedAtClose, 0) << "every buffer played before the output closed";
    EXPECT_EQ(context->getError(), 0) << "a complete playback";
    context->stop(true);
    context->release();
    ASSERT_TRUE(waitDestroyed(log));
}

TEST_F(PlayerEngineTest, DestroyingTheHandleEndsBothThreadsCleanly)
{
    struct Case {
        const char* label;
        bool playFirst;
        int waitMs;
    };
    // The first case destroys the player while it may still be buffering. In the second, 80 ms at
    // forty times the speed are about 3.2 s of the 4 s track, so it goes in mid-play.
    for (const Case& c : {Case{"right after open", false, 0}, Case{"while playing", true, 80}}) {
        LocalPlayer local(*song);
        if (c.playFirst) {
            ASSERT_TRUE(waitFor(local.log, kEventBufferingEnd)) << c.label;
            local.player->play();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
        local.player.reset();
        ASSERT_TRUE(waitDestroyed(local.log)) << c.label;
        auto all = events(local.log);
        ASSERT_FALSE(all.empty()) << c.label;
        // The end event still arrives after the handle is gone, and its param 1 shows that the
        // owner ended the track.
        EXPECT_EQ(all.back(), std::make_pair(int(kEventPlaybackOver), 1)) << c.label;
    }
}

TEST_F(PlayerEngineTest, SeekEmptiesTheQueueAndMovesThePosition)
{
    LocalPlayer local(*song);
    ASSERT_TRUE(waitFor(local.log, kEventBufferingEnd));
    EXPECT_NEAR(local.player->getDuration(), 4000, 60);
    local.player->seek(3000);
    ASSERT_TRUE(waitFor(local.log, kEventSeekDone));
    // The player is still paused after the seek, so the position is exactly the target and has not
    // moved on.
    EXPECT_EQ(local.player->getPosition(), 3000);
    local.player->play();
    ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver));
    local.player.reset();
    ASSERT_TRUE(waitDestroyed(local.log));
    auto all = events(local.log);
    // The event's param is the position sought. It is looked for anywhere in the list, since its
    // place among the others is not what this test fixes.
    EXPECT_NE(std::find(all.begin(), all.end(), std::make_pair(int(kEventSeekDone), 3000)), all.end());
    // About the last second was heard.
    WavData wav = readWav(wavPath());
    EXPECT_NEAR(double(wav.samples.size()) / 2 / 44100, 1.0, 0.1);
}

TEST_F(PlayerEngineTest, UnreadableMediaEndWithAnErrorNotAsComplete)
{
    // Here events holds the codes expected from the player's thread alone. The strings with zero
    // bytes in them are built with an explicit length, because a plain literal would end at the
    // first zero.
    struct Case {
        const char* label;
        std::string bytes;
        std::vector<int> events;
    };
    // Opened as MP3 by name; the decoder finds nothing to play.
    const Case cases[] = {
        {"shorter than 10 bytes", "\xFF\xFB\x90", {kEventBufferingBegin, kEventBufferingEnd, kEventPlaybackOver}},
        {"tag larger than the file", std::string("ID3\x03\0\0\0\0\x7F\x7F", 10) + std::string(100, 'x'),
         {kEventBufferingBegin, kEventBufferingEnd, kEventPlaybackOver}},
        {"no frames", std::string(5000, 'z'), {kEventBufferingBegin, kEventBufferingEnd, kEventPlaybackOver}},
    };
    for (const Case& c : cases) {
        fs::path file = *dir / "broken.mp3";
        // Each case overwrites the same file, which is why the loop ends by waiting for the
        // previous player's destruction.
        writeFile(file, c.bytes);
        LocalPlayer local(file);
        ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver)) << c.label;
        // Event 5 comes from the decoder thread, the others from the player
        // thread: only their own order is fixed.
        std::vector<int> all = codes(local.log), player;
        for (int code : all)
            if (code != kEventMediaUnreadable)
                player.push_back(code);
        EXPECT_EQ(player, c.events) << c.label;
        // Only the 3-byte file is under 10 bytes, so it alone raises the unreadable event; the
        // other two fail without it.
        EXPECT_EQ(std::count(all.begin(), all.end(), int(kEventMediaUnreadable)),
                  c.bytes.size() < 10 ? 1 : 0)
            << c.label;
        // The end event has param 0 as after a whole play, so the error code is what tells the two
        // apart.
        EXPECT_EQ(events(local.log).back().second, 0) << c.label;
        EXPECT_EQ(local.player->getError(), PlayerContext::kErrorEndedEarly) << c.label;
        local.player.reset();
        ASSERT_TRUE(waitDestroyed(local.log)) << c.label;
    }
}

TEST_F(PlayerEngineTest, OpenWithoutDecoderOrMediaRaisesItsEventAndStartsNoThread)
{
    {
        EventLog log = std::make_shared<RecordingObserver::Log>();
        MediaPlayer player(new RecordingObserver(log));
        player.open(nullptr, new BaseOutputDeviceImp(), false);
        EXPECT_EQ(codes(log), std::vector<int>{kEventNullMediaOrDevice});
        EXPECT_TRUE(player.isStopped());
        EXPECT_EQ(player.getError(), PlayerContext::kErrorNoProvider);
    }
    fs::path wav = *dir / "tone.wav";
    // The length 16 is given because the text contains zero bytes. The provider recognises the WAV
    // format, but no decoder exists for it.
    writeFile(wav, std::string("RIFF\0\0\0\0WAVEfmt ", 16) + std::string(64, '\0'));
    EventLog log = std::make_shared<RecordingObserver::Log>();
    auto player = std::make_unique<MediaPlayer>(new RecordingObserver(log));
    auto* provider = new LocalFileProvider(wav.string());
    ASSERT_TRUE(provider->open());
    EXPECT_EQ(provider->format, kFormatWav);
    player->open(provider, new BaseOutputDeviceImp(), false);
    EXPECT_EQ(codes(log), std::vector<int>{kEventNoDecoder});
    player->play();
    EXPECT_TRUE(player->isStopped());
    player.reset();
    // With no thread started, the context goes together with the handle, so a short wait is
    // enough.
    EXPECT_TRUE(waitDestroyed(log, 100)) << "no thread holds the context";
}

TEST_F(PlayerEngineTest, QueueSwitchesWritingWithHysteresisBetweenItsMarks)
{
    PcmQueue queue;
    // Writing stops at the sum of the two sizes, 529200 bytes, and starts again at the second,
    // 176400. In packets of 4096 bytes the queue fills with 130, which are 532480 bytes; 87 pops
    // bring it down to 176128.
    queue.setSize(352800, 176400);
    std::vector<uint8_t> packet(4096, 0);
    int pushed = 0;
    while (queue.canWrite()) {
        queue.push(PcmPacket::create(packet.data(), 4096));
        ++pushed;
    }
    EXPECT_GE(queue.bytes(), 529200);
    // Without the last packet the queue was still below its upper mark, so writing stopped at the
    // first packet that reached it and not later.
    EXPECT_LT(queue.bytes() - 4096, 529200);
    EXPECT_TRUE(queue.full());
    while (queue.bytes() > 176400) {
        // The gap between the marks is the point: once full, the queue refuses writing all the way
        // down, not just until one packet is gone.
        EXPECT_FALSE(queue.canWrite()) << queue.bytes();
        // A popped packet belongs to the caller, who has to destroy it.
        PcmPacket::destroy(queue.pop());
    }
    EXPECT_TRUE(queue.canWrite());
    EXPECT_TRUE(queue.low());
    queue.clear();
    EXPECT_EQ(queue.bytes(), 0);
    // An empty queue gives a null pointer and does not wait for a packet.
    EXPECT_EQ(queue.pop(), nullptr);
}
