// Sound files played through the shared mixer into the WAV-file sink: what
// reaches the output, how sounds add up, and when end-of-play notices come.

#include "AudioTestSupport.h"

#include "../support/LogCapture.h"
#include "platform/linux/audio/sound/PlatformSoundPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using audiotest::Tone;
using Decoding = brim::PlatformSoundPlayer::Decoding;
using audiotest::kBuffer;
using audiotest::framesMixed;


// Waits until the mixer has mixed `frames` more frames than it had at `from`.
bool mixedPast(uint64_t from, uint64_t frames)
{
    return audiotest::pumpUntil([&] { return framesMixed() >= from + frames; });
}

// A player that counts its end-of-play notices.
struct CountingPlayer {
    explicit CountingPlayer(Decoding decoding) : player(std::make_unique<brim::PlatformSoundPlayer>(decoding))
    {
        player->setEndOfPlay([ends = ends](uint64_t) { ++*ends; });
    }
    bool waitForEnds(int count)
    {
        return audiotest::pumpUntil([&] { return ends->load() >= count; });
    }

    std::shared_ptr<std::atomic<int>> ends = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<brim::PlatformSoundPlayer> player;
};

class SoundPlayer : public ::testing::Test {
protected:
    void SetUp() override { audiotest::useWavSink(output()); }
    void TearDown() override { brim::clearPcmSinkSettings(); }

    audiotest::fs::path output() const { return folder / "out.wav"; }
    // Plays the file once on a player of its own and returns the output.
    audiotest::Recording playedToTheEnd(const audiotest::fs::path& path, Decoding decoding)
    {
        {
            CountingPlayer counting(decoding);
            const bool played = counting.player->open(path.string()) && counting.player->play();
            EXPECT_TRUE(played) << path;
            if (!played || !counting.waitForEnds(1))
                return {};
        }
        return recording();
    }
    // The output as written once the last player closed its sink.
    audiotest::Recording recording()
    {
        EXPECT_FALSE(brim::SoundMixer::shared()->isOutputOpen()) << "a player is still open";
        return audiotest::readRecording(output());
    }

    audiotest::TestFolder folder;
};

// A level that never crosses 0, so the sound shows apart from silence.
Tone offsetTone(int channels = 1, int rate = 44100)
{
    Tone tone;
    tone.channels = channels;
    tone.rate = rate;
    tone.offset = 9000;
    return tone;
}

struct PlayCase {
    const char* file;
    int format;  // 0: MP3 through lame
    int channels;
    Decoding decoding;
    // Largest difference between the sound's length in the output and the
    // tone's: 0 where every sample must come through unchanged.
    size_t lengthTolerance;
};

class PlayedToTheEnd : public SoundPlayer, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayedToTheEnd, ReachesTheOutputWholeAndThenReportsItsEnd)
{
    const PlayCase& c = GetParam();
    Tone tone = offsetTone(c.channels);
    tone.format = c.format;
    const auto path = c.format ? audiotest::writeTone(folder / c.file, tone) : audiotest::writeMp3(folder / c.file, tone);
    audiotest::Recording out = playedToTheEnd(path, c.decoding);
    ASSERT_EQ(out.channels, 2);
    ASSERT_EQ(out.rate, 44100);
    auto [first, end] = out.soundSpan();
    EXPECT_NEAR(double(end - first), double(tone.frames()), double(c.lengthTolerance));
    if (c.lengthTolerance == 0) {
        // Mono goes to both channels; a stereo file keeps its channels apart.
        const std::vector<int16_t> source = audiotest::toneSamples(tone);
        for (size_t i = 0; i < tone.frames(); ++i) {
            ASSERT_EQ(out.at(first + i, 0), source[i * size_t(c.channels)]) << i;
            ASSERT_EQ(out.at(first + i, 1), source[i * size_t(c.channels) + size_t(c.channels - 1)]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayedToTheEnd,
    ::testing::Values(PlayCase{"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, Decoding::Whole, 0},
                      PlayCase{"stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, Decoding::Streamed, 0},
                      PlayCase{"stereo8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, Decoding::Whole, 1},
                      // Float samples play at their level, as effect and as music.
                      PlayCase{"mono32f.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, Decoding::Whole, 0},
                      PlayCase{"stereo32f.wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 2, Decoding::Streamed, 0},
                      PlayCase{"mono64f.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, Decoding::Streamed, 0},
                      PlayCase{"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, Decoding::Streamed, 2},
                      PlayCase{"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, Decoding::Streamed, 0},
                      PlayCase{"mono.mp3", 0, 1, Decoding::Whole, 2304},
                      PlayCase{"stereo.mp3", 0, 2, Decoding::Streamed, 2304}));

TEST_F(SoundPlayer, AHalfRateMonoFileKeepsItsLengthAndPitch)
{
    Tone tone;
    tone.seconds = 1;
    tone.rate = 22050;
    tone.hz = 441;
    const auto path = audiotest::writeTone(folder / "half.wav", tone);
    audiotest::Recording out = playedToTheEnd(path, Decoding::Whole);
    ASSERT_EQ(out.channels, 2);
    auto [first, end] = out.soundSpan();
    EXPECT_NEAR(double(end - first), 44100.0, 3.0);
    int upwardCrossings = 0;
    for (size_t i = first + 1; i < end; ++i) {
        upwardCrossings += out.at(i - 1, 0) < 0 && out.at(i, 0) >= 0;
        ASSERT_EQ(out.at(i, 0), out.at(i, 1));
    }
    EXPECT_NEAR(upwardCrossings, 441, 1);
}

struct SumCase {
    int musicLevel;
    int effectLevel;
    int sum;
};

class SummedSounds : public SoundPlayer, public ::testing::WithParamInterface<SumCase> {};

TEST_P(SummedSounds, AnEffectOverMusicAddsUpAndSaturates)
{
    const SumCase& c = GetParam();
    Tone music;
    music.hz = 0;
    music.amplitude = c.musicLevel;
    // The effect starts just after the music and must end inside it, even
    // when this thread is held up between the two calls.
    music.seconds = 2;
    audiotest::useWavSink(output(), 8);
    Tone effect = music;
    effect.amplitude = c.effectLevel;
    effect.seconds = 0.1;
    {
        CountingPlayer track(Decoding::Streamed);
        CountingPlayer sound(Decoding::Whole);
        ASSERT_TRUE(track.player->open(audiotest::writeTone(folder / "music.wav", music).string()));
        ASSERT_TRUE(sound.player->open(audiotest::writeTone(folder / "effect.wav", effect).string()));
        track.player->play();
        sound.player->play();
        ASSERT_TRUE(track.waitForEnds(1));
        ASSERT_TRUE(sound.waitForEnds(1));
    }
    audiotest::Recording out = recording();
    const std::vector<int16_t> left = out.soundOnly(0);
    EXPECT_EQ(size_t(std::count(left.begin(), left.end(), c.sum)), effect.frames());
    EXPECT_EQ(size_t(std::count(left.begin(), left.end(), c.musicLevel)), music.frames() - effect.frames());
    EXPECT_EQ(left.size(), music.frames());
}

INSTANTIATE_TEST_SUITE_P(Levels, SummedSounds,
                         ::testing::Values(SumCase{3000, 2000, 5000}, SumCase{30000, 10000, 32767},
                                           SumCase{-30000, -10000, -32768}));

TEST_F(SoundPlayer, APausedPlayerIsSilentAndResumesWhereItStopped)
{
    // Long enough at this speed that the pause comes well inside the tone,
    // however long this thread is held up.
    audiotest::useWavSink(output(), 8);
    Tone tone = offsetTone();
    tone.seconds = 2;
    const auto path = audiotest::writeTone(folder / "tone.wav", tone);
    {
        CountingPlayer counting(Decoding::Streamed);
        ASSERT_TRUE(counting.player->open(path.string()));
        counting.player->play();
        ASSERT_TRUE(mixedPast(framesMixed(), kBuffer));
        counting.player->pause();
        ASSERT_TRUE(mixedPast(framesMixed(), 8 * kBuffer));
        ASSERT_EQ(counting.ends->load(), 0) << "the tone ended before the pause";
        ASSERT_TRUE(mixedPast(framesMixed(), tone.frames()));
        EXPECT_EQ(counting.ends->load(), 0) << "a paused play ended";
        counting.player->resume();
        ASSERT_TRUE(counting.waitForEnds(1));
    }
    audiotest::Recording out = recording();
    // Not a frame lost or repeated across the pause, and silence during it.
    std::vector<int16_t> source = audiotest::toneSamples(tone);
    EXPECT_EQ(out.soundOnly(0), source);
    auto [first, end] = out.soundSpan();
    EXPECT_GE(end - first, tone.frames() + 4 * kBuffer);
}

TEST_F(SoundPlayer, EachPlayEndsOnceAndAStoppedPlayNever)
{
    Tone tone;
    tone.seconds = 0.1;
    const auto path = audiotest::writeTone(folder / "tone.wav", tone);
    CountingPlayer counting(Decoding::Whole);
    ASSERT_TRUE(counting.player->open(path.string()));
    for (int play = 1; play <= 3; ++play) {
        counting.player->play();
        ASSERT_TRUE(counting.waitForEnds(play));
    }
    // A long sound, so that the stop comes before its end however long this
    // thread is held up between the two calls.
    Tone longTone;
    longTone.seconds = 20;
    ASSERT_TRUE(counting.player->open(audiotest::writeTone(folder / "long.wav", longTone).string()));
    counting.player->play();
    counting.player->stop();
    ASSERT_TRUE(mixedPast(framesMixed(), 8 * kBuffer));
    EXPECT_EQ(counting.ends->load(), 3);
}

TEST_F(SoundPlayer, NoNoticeReachesAPlayerOnceItIsClosed)
{
    Tone tone;
    tone.seconds = 0.02;
    const auto path = audiotest::writeTone(folder / "blip.wav", tone);
    // Keeps the output open, so buffers still in flight complete after a close.
    CountingPlayer keeper(Decoding::Whole);
    ASSERT_TRUE(keeper.player->open(path.string()));
    for (int round = 0; round < 20; ++round) {
        CountingPlayer counting(Decoding::Whole);
        ASSERT_TRUE(counting.player->open(path.string()));
        counting.player->play();
        // The play's last frame is mixed into a buffer the sink still holds.
        ASSERT_TRUE(mixedPast(framesMixed(), tone.frames() + kBuffer));
        counting.player->close();
        const int atClose = counting.ends->load();
        ASSERT_TRUE(mixedPast(framesMixed(), 6 * kBuffer));
        EXPECT_EQ(counting.ends->load(), atClose) << "round " << round;
    }
}

TEST_F(SoundPlayer, FilesThatAreMissingOrNoSoundDoNotOpen)
{
    audiotest::writeBytes(folder / "song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    for (const char* name : {"missing.wav", "song.mid"}) {
        brim::testing::LogCapture log;
        brim::PlatformSoundPlayer player(Decoding::Whole);
        EXPECT_FALSE(player.open((folder / name).string())) << name;
        EXPECT_FALSE(player.play()) << name;
        const auto lines = log.take();
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_NE(lines.back().find(name), std::string::npos) << lines.back();
    }
    EXPECT_FALSE(brim::SoundMixer::shared()->isOutputOpen());
}

}  // namespace
