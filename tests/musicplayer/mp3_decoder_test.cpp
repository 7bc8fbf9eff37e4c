/*
 * Checks the MP3 path from single libmad samples to whole files played through a MediaPlayer. Test
 * tones are encoded with chosen options, played into a WAV sink or a recording device, and judged
 * by duration, pitch and packet size. Players run asynchronously, so each step waits for an event,
 * and results are read only after the player has been reset and its destruction seen in the log.
 */
#include "PlayerTestSupport.h"

#include "musicplayer/MP3Decoder.h"
#include "musicplayer/VbrHeader.h"

#include <mad.h>

using namespace musicplayer;

using namespace playertest;

namespace {

// Takes every packet at once and remembers its size.
class RecordingDevice : public BaseOutputDevice {
public:
    explicit RecordingDevice(std::shared_ptr<std::vector<int>> sizes) : m_sizes(std::move(sizes)) {}
    void pause() override {}
    void stop() override {}
    void reopen() override {}
    bool open(int, int, int) override { return true; }
    // Returning the full length tells the caller that nothing is left to send again, so each
    // recorded size is one packet as the player cut it.
    int write(const void*, int length) override
    {
        m_sizes->push_back(length);
        return length;
    }
    void close() override {}
    void setVolume(int) override {}
    int getVolume() override { return 100; }

private:
    // Shared with the test, because the device is handed to the player and the sizes are read
    // after the player is gone.
    std::shared_ptr<std::vector<int>> m_sizes;
};

class Mp3DecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTestDir("mp3decoder");
        useSink(brim::PcmSinkSettings::Kind::WavFile, 60.0, dir / "out.wav");
    }
    void TearDown() override
    {
        brim::clearPcmSinkSettings();
        fs::remove_all(dir);
    }

    // Plays the file through to its end; the duration as the player saw it.
    int playToEnd(const fs::path& file)
    {
        // The duration is read after buffering has ended and before playback starts, so it comes
        // from the stream's headers and size rather than from decoded audio.
        LocalPlayer local(file);
        EXPECT_TRUE(waitFor(local.log, kEventBufferingEnd));
        int duration = local.player->getDuration();
        local.player->play();
        EXPECT_TRUE(waitFor(local.log, kEventPlaybackOver));
        local.player.reset();
        EXPECT_TRUE(waitDestroyed(local.log));
        return duration;
    }

    static VbrHeader headerOf(const fs::path& file)
    {
        std::string bytes = readFile(file);
        VbrHeader header;
        // Only the first 8192 bytes are offered to the parser, or fewer for a short file. A stream
        // without such a header is expected to leave totalFrames at 0.
        parseVbrHeader(reinterpret_cast<const uint8_t*>(bytes.data()), std::min<size_t>(bytes.size(), 8192), header);
        return header;
    }

    fs::path dir;
};

}  // namespace

TEST(Mp3Sample, ConversionRoundsClipsAndQuantisesTo16Bits)
{
    // MAD_F_ONE is 2^28, so one 16-bit step is 2^28 / 2^15 = 8192 and half a step 4096. Adding the
    // half and rounding down gives 1 for 4096, 0 for -4096 and -1 for -4097. The range is uneven:
    // -1.0 fits as -32768, but 1.0 would be 32768 and has to clip.
    const struct {
        int32_t sample;
        int16_t expected;
    } cases[] = {
        {0, 0},
        {MAD_F_ONE, 32767},          // 1.0 clips to the top
        {MAD_F_ONE * 2, 32767},
        {-MAD_F_ONE, -32768},        // -1.0
        {-MAD_F_ONE * 2, -32768},
        {MAD_F_ONE / 2, 16384},
        {4095, 0},                   // below half a step rounds down
        {4096, 1},                   // half a step rounds up
        {-4097, -1},
        {-4096, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(madSampleTo16(c.sample), c.expected) << c.sample;
}

TEST_F(Mp3DecoderTest, DurationComesFromTheBitRateOrTheFrameCount)
{
    Tone tone;
    tone.seconds = 3.0;
    fs::path cbr = encodeTone(dir, "cbr.mp3", tone, "-b 128 --cbr -t");
    fs::path vbr = encodeTone(dir, "vbr.mp3", tone, "-V 2");
    ASSERT_EQ(headerOf(cbr).totalFrames, 0) << "no Xing header with -t";
    int64_t size = int64_t(fs::file_size(cbr));
    // Without a frame count the duration follows from the size less 128 bytes: a file of 48128
    // bytes at 128000 bit/s gives 48000 * 8000 / 128000 = 3000 ms.
    EXPECT_EQ(playToEnd(cbr), int(float(uint64_t(size - 128) * 8000u) / 128000.0f));

    VbrHeader xing = headerOf(vbr);
    ASSERT_EQ(xing.vbrType, VbrHeader::kXing);
    ASSERT_GT(xing.totalFrames, 0);
    // With a Xing header the frame count decides, at 1152 samples a frame: 115 frames would give
    // 115 * 1152 * 1000 / 44100, cut to 3004 ms. The bit rate of one frame would mislead here
    // because it varies.
    EXPECT_EQ(playToEnd(vbr), int(float(uint64_t(xing.totalFrames) * 1152u * 1000u) / 44100.0f));
}

TEST_F(Mp3DecoderTest, TaggedMonoAndHighRateStreamsDecodeWhole)
{
    struct Case {
        const char* label;
        bool stereo;
        const char* options;
    };
    for (const Case& c : {Case{"id3v2 tag", true, "-b 128 --cbr --id3v2-only --tt Tone --pad-id3v2-size 5000"},
                          Case{"mono", false, "-b 64 --cbr"}, Case{"320 kbps", true, "-b 320 --cbr"}}) {
        Tone tone;
        tone.seconds = 2.0;
        tone.stereo = c.stereo;
        fs::path file = encodeTone(dir, "tone.mp3", tone, c.options);
        playToEnd(file);
        WavData wav = readWav(dir / "out.wav");
        // Fatal on purpose: the channel count is a divisor below and decides whether a second
        // channel is examined.
        ASSERT_EQ(wav.channels, c.stereo ? 2 : 1) << c.label;
        EXPECT_NEAR(double(wav.samples.size()) / wav.channels / 44100, 2.0, 0.06) << c.label;
        EXPECT_NEAR(pitchOf(wav, 0), 440.0, 440.0 * 0.015) << c.label;
        if (c.stereo) {
            // The two channels carry different pitches, so swapped or mixed channels fail, not
            // only silent ones.
            EXPECT_NEAR(pitchOf(wav, 1), 1320.0, 1320.0 * 0.015) << c.label;
        }
    }
}

TEST_F(Mp3DecoderTest, PcmReachesTheDeviceInWholePacketsButTheLast)
{
    Tone tone;
    tone.seconds = 1.5;
    fs::path file = encodeTone(dir, "tone.mp3", tone, "-b 128 --cbr");
    auto sizes = std::make_shared<std::vector<int>>();
    EventLog log = std::make_shared<RecordingObserver::Log>();
    auto player = std::make_unique<MediaPlayer>(new RecordingObserver(log));
    auto* provider = new LocalFileProvider(file.string());
    ASSERT_TRUE(provider->open());
    player->open(provider, new RecordingDevice(sizes), false);
    player->play();
    ASSERT_TRUE(waitFor(log, kEventPlaybackOver));
    player.reset();
    ASSERT_TRUE(waitDestroyed(log));
    ASSERT_GT(sizes->size(), 2u);
    // The last packet is left out because it holds whatever remained at the end; it may be shorter
    // than 4096 bytes but not empty.
    for (size_t i = 0; i + 1 < sizes->size(); ++i)
        ASSERT_EQ((*sizes)[i], 4096) << "packet " << i;
    EXPECT_GT(sizes->back(), 0);
    EXPECT_LE(sizes->back(), 4096);
}

TEST_F(Mp3DecoderTest, SeekThroughTheXingTableLandsNearTheTarget)
{
    Tone tone;
    tone.seconds = 4.0;
    fs::path file = encodeTone(dir, "vbr.mp3", tone, "-V 4");
    LocalPlayer local(file);
    ASSERT_TRUE(waitFor(local.log, kEventBufferingEnd));
    // The seek is finished before play(), so nothing from the first half reaches the WAV file and
    // its length measures where the seek landed.
    local.player->seek(2000);
    ASSERT_TRUE(waitFor(local.log, kEventSeekDone));
    local.player->play();
    ASSERT_TRUE(waitFor(local.log, kEventPlaybackOver));
    local.player.reset();
    ASSERT_TRUE(waitDestroyed(local.log));
    WavData wav = readWav(dir / "out.wav");
    // From 2000 ms of a 4 s tone about 2 s should remain. The tolerance is wider than for whole
    // files because a Xing table has 100 entries, one per 40 ms here, and gives only approximate
    // positions.
    EXPECT_NEAR(double(wav.samples.size()) / 2 / 44100, 2.0, 0.15);
}
