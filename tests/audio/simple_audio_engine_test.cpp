// The audio engine as the game uses it: sound ids, the effect table, the
// music's repeats and rewinds, with the clock sink at a raised speed or the
// WAV-file sink, and waits bounded by conditions, never by time.

#include "AudioTestSupport.h"

#include "../support/LogCapture.h"
#include "audio/MciPlayer.h"
#include "audio/SimpleAudioEngine.h"
#include "platform/linux/audio/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using audiotest::Tone;
using BrimAudio::MciPlayer;
using BrimAudio::SimpleAudioEngine;
using audiotest::kBuffer;
using audiotest::framesMixed;

// Drives the engine singleton and judges it from outside: by its getters, by whether the shared
// mixer still holds its output open, and by the samples a WAV sink recorded. A test that needs
// samples switches from the fixture's clock sink to the WAV sink before its first sound, and reads
// the recording only after the player has been unloaded or destroyed. Two waits carry the tests:
// pumpUntil lets the main thread's queue run, while mixedPastWithoutPumping leaves queued notices
// where they are.
SimpleAudioEngine* engine() { return SimpleAudioEngine::getInstance(); }
bool outputOpen() { return brim::SoundMixer::shared()->isOutputOpen(); }

// Waits, without running the main thread's queue, until the mixer has mixed
// `frames` more: every buffer holding those frames has then been played.
bool mixedPastWithoutPumping(uint64_t frames)
{
    const uint64_t from = framesMixed();
    // The deadline only ends a hung run; the false result then fails the caller's ASSERT_TRUE.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The extra buffers cover sound that is mixed but still waiting to be played. For 0.2 s the
    // wait ends 8820 frames plus kBuffersInFlight buffers after the start count.
    while (framesMixed() < from + frames + brim::SoundMixer::kBuffersInFlight * kBuffer) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class AudioEngine : public ::testing::Test {
protected:
    void SetUp() override { audiotest::useClockSink(); }
    void TearDown() override
    {
        // The players go first, so that the output can close; the check that follows would
        // otherwise see it open. The sink settings are cleared last, when nothing plays through
        // them.
        SimpleAudioEngine::destroyInstance();
        EXPECT_FALSE(outputOpen()) << "a player outlived destroyInstance";
        brim::clearPcmSinkSettings();
    }

    // A level that never crosses 0, so the sound shows apart from silence.
    std::string sound(const std::string& name, double seconds = 0.2)
    {
        Tone tone;
        tone.seconds = seconds;
        tone.offset = 9000;
        return audiotest::writeTone(folder / name, tone).string();
    }
    // Tied to 44100 Hz: 0.2 s gives 8820 frames. The cast drops any fraction.
    static size_t framesOf(double seconds) { return size_t(seconds * 44100); }

    // Destroyed with the fixture, after TearDown, so the sound files outlive the engine that plays
    // them.
    audiotest::TestFolder folder;
};

TEST(SoundId, IsTheCaseInsensitiveHashOfTheName)
{
    // Pinned to a number, so a changed hash fails here even if both cases still agree with each
    // other.
    EXPECT_EQ(BrimAudio::soundIdForName("abc"), 1688251520u);
    EXPECT_EQ(BrimAudio::soundIdForName("ABC"), 1688251520u);
    EXPECT_EQ(BrimAudio::soundIdForName("Sound.WAV"), BrimAudio::soundIdForName("sound.wav"));
    EXPECT_NE(BrimAudio::soundIdForName("a/sound.wav"), BrimAudio::soundIdForName("sound.wav"));
    EXPECT_EQ(BrimAudio::soundIdForName(""), 0u);
}

TEST_F(AudioEngine, AnEffectIsFoundUnderEitherCaseOfItsName)
{
    audiotest::useWavSink(folder / "out.wav");
    const std::string path = sound("Sound.WAV");
    engine()->preloadEffect(path.c_str());
    // Preloading an effect already opens the output, which is why the WAV sink is chosen before
    // it.
    ASSERT_TRUE(outputOpen());
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // No file has the lower-case name: only the table can play it.
    EXPECT_EQ(engine()->playEffect(lower.c_str()), BrimAudio::soundIdForName(path.c_str()));
    ASSERT_TRUE(mixedPastWithoutPumping(framesOf(0.2)));
    engine()->unloadEffect(lower.c_str());
    EXPECT_FALSE(outputOpen()) << "the effect is still loaded";
    // Exactly 8820 frames: the effect was played once and to its end before the unload.
    EXPECT_EQ(audiotest::readRecording(folder / "out.wav").soundOnly(0).size(), framesOf(0.2));
}

TEST_F(AudioEngine, PlayingAnEffectAgainRestartsItsOnePlayer)
{
    // Slow enough that the second play comes inside the first.
    audiotest::useWavSink(folder / "out.wav", 4);
    const std::string path = sound("hit.wav", 1);
    engine()->playEffect(path.c_str());
    ASSERT_TRUE(audiotest::pumpUntil([from = framesMixed()] { return framesMixed() >= from + 4 * kBuffer; }));
    engine()->playEffect(path.c_str());
    ASSERT_TRUE(mixedPastWithoutPumping(framesOf(1)));
    SimpleAudioEngine::destroyInstance();
    const std::vector<int16_t> heard = audiotest::readRecording(folder / "out.wav").soundOnly(0);
    // A second player would have added its level to the first.
    EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), 9000 + 8000);
    // The part heard before the restart comes on top of the full second, so more than 44100
    // frames. The first play was cut off, so fewer than 88200.
    EXPECT_GT(heard.size(), framesOf(1));
    EXPECT_LT(heard.size(), 2 * framesOf(1));
}

TEST_F(AudioEngine, AnEffectThatCannotOpenReturnsItsIdAndKeepsNothing)
{
    // The length is given because the bytes contain zeros; without it the string would end after
    // "MThd".
    audiotest::writeBytes(folder / "notes.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    for (const std::string name : {"missing.wav", "notes.mid"}) {
        const std::string path = (folder / name).string();
        brim::testing::LogCapture log;
        // The id is just the hash of the name, so it does not tell a caller whether the sound
        // opened.
        EXPECT_EQ(engine()->playEffect(path.c_str(), true), BrimAudio::soundIdForName(path.c_str()));
        EXPECT_FALSE(outputOpen()) << name << " stayed in the table";
        EXPECT_FALSE(log.take().empty()) << name;
    }
    EXPECT_EQ(engine()->playEffect(nullptr), 0u);
}

TEST_F(AudioEngine, MusicThatDoesNotLoopStopsPlayingAtItsEnd)
{
    engine()->playMusic(sound("track.wav").c_str(), false);
    ASSERT_TRUE(engine()->isMusicPlaying());
    EXPECT_TRUE(audiotest::pumpUntil([] { return !engine()->isMusicPlaying(); }));
}

TEST_F(AudioEngine, LoopingMusicKeepsPlayingAndACountOfNPlaysNTimes)
{
    MciPlayer looping(brim::PlatformSoundPlayer::Decoding::Streamed);
    looping.open(sound("loop.wav", 0.1).c_str(), 1);
    looping.play(MciPlayer::kPlayForever);
    // Playing forever is a count that goes down too: three finished rounds leave kPlayForever - 3.
    // A count fallen to 0 would also pass, so isPlaying is checked next.
    ASSERT_TRUE(audiotest::pumpUntil([&] { return looping.getRemainingPlays() <= MciPlayer::kPlayForever - 3; }));
    EXPECT_TRUE(looping.isPlaying());
    // Closed before the sink changes, so that the recording holds the counted player alone.
    looping.close();

    audiotest::useWavSink(folder / "out.wav");
    {
        MciPlayer counted;
        counted.open(sound("three.wav", 0.1).c_str(), 2);
        counted.play(3);
        ASSERT_TRUE(audiotest::pumpUntil([&] { return !counted.isPlaying(); }));
        EXPECT_EQ(counted.getRemainingPlays(), 0u);
    }
    // 3 * 4410 = 13230 frames, so no round was cut short or played once too often. The inner scope
    // has ended the player before the file is read.
    EXPECT_EQ(audiotest::readRecording(folder / "out.wav").soundOnly(0).size(), 3 * framesOf(0.1));
}

TEST_F(AudioEngine, StoppedMusicRewindsUnlessItsDataWasReleased)
{
    engine()->playMusic(sound("track.wav").c_str());
    // Passing false keeps the music's data, which is what lets rewindMusic start it again from the
    // stopped state.
    engine()->stopMusic(false);
    EXPECT_FALSE(engine()->isMusicPlaying());
    engine()->rewindMusic();
    EXPECT_TRUE(engine()->isMusicPlaying());
    EXPECT_TRUE(audiotest::pumpUntil([] { return !engine()->isMusicPlaying(); }));

    engine()->stopMusic(true);
    EXPECT_FALSE(outputOpen());
    engine()->rewindMusic();
    EXPECT_FALSE(engine()->isMusicPlaying());
}

TEST_F(AudioEngine, ANoticeForAnUnloadedEffectIsDropped)
{
    // The effect's end notice waits in the main thread's queue while the
    // effect is unloaded; running the queue then must not reach the player.
    const std::string path = sound("blip.wav", 0.05);
    engine()->playEffect(path.c_str());
    ASSERT_TRUE(mixedPastWithoutPumping(framesOf(0.05)));
    engine()->unloadEffect(path.c_str());
    engine()->playEffect(sound("other.wav", 0.05).c_str());
    ASSERT_TRUE(mixedPastWithoutPumping(framesOf(0.05)));
    SimpleAudioEngine::destroyInstance();
    // The condition holds at once, so this call is not a wait: a notice run here finds both
    // players gone, one by unloadEffect and one by destroyInstance. Nothing is asserted, so a
    // failure would show as a crash or a sanitizer report.
    audiotest::pumpUntil([] { return true; });
}

TEST_F(AudioEngine, VolumesAreKeptClampedAndNaNIsRefused)
{
    struct Case {
        float given;
        // Infinity is clamped like any other value above 1; only NaN is refused.
        float kept;
    } cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {INFINITY, 1.0f}};
    for (const Case& c : cases) {
        engine()->setMusicVolume(c.given);
        engine()->setEffectsVolume(c.given);
        EXPECT_EQ(engine()->getMusicVolume(), c.kept) << c.given;
        EXPECT_EQ(engine()->getEffectsVolume(), c.kept) << c.given;
    }
    // Two different values, neither of them the default 1, so a NaN call that reset a volume or
    // touched the other one would show.
    engine()->setMusicVolume(0.5f);
    engine()->setEffectsVolume(0.75f);
    for (int call = 0; call < 2; ++call) {
        brim::testing::LogCapture log;
        if (call == 0)
            engine()->setMusicVolume(NAN);
        else
            engine()->setEffectsVolume(NAN);
        EXPECT_EQ(log.take().size(), 1u) << "call " << call;
    }
    EXPECT_EQ(engine()->getMusicVolume(), 0.5f);
    EXPECT_EQ(engine()->getEffectsVolume(), 0.75f);
    SimpleAudioEngine::destroyInstance();
    EXPECT_EQ(engine()->getMusicVolume(), 1.0f) << "a fresh engine plays at full volume";
    EXPECT_EQ(engine()->getEffectsVolume(), 1.0f);
}

TEST_F(AudioEngine, TheEffectsVolumeReachesAnEffectAlreadyPlaying)
{
    // Slow enough that the change comes inside the effect.
    audiotest::useWavSink(folder / "out.wav", 4);
    const std::string path = sound("long.wav", 1);
    engine()->playEffect(path.c_str());
    ASSERT_TRUE(audiotest::pumpUntil([from = framesMixed()] { return framesMixed() >= from + 4 * kBuffer; }));
    engine()->setEffectsVolume(0.25f);
    ASSERT_TRUE(mixedPastWithoutPumping(framesOf(1)));
    SimpleAudioEngine::destroyInstance();
    const std::vector<int16_t> heard = audiotest::readRecording(folder / "out.wav").soundOnly(0);
    // Still 44100 frames: changing the volume neither restarts nor cuts the effect.
    ASSERT_EQ(heard.size(), framesOf(1));
    EXPECT_EQ(*std::max_element(heard.begin(), heard.begin() + kBuffer), 9000 + 8000);
    // The last 4410 frames peak at 17000 / 4 = 4250. The stretch between the first buffer and
    // these is not checked, since where the change lands depends on timing.
    EXPECT_EQ(*std::max_element(heard.end() - framesOf(0.1), heard.end()), (9000 + 8000) / 4);
}

TEST_F(AudioEngine, TheEngineNeverPlansMusic)
{
    engine()->preloadMusic(sound("track.wav").c_str());
    EXPECT_FALSE(engine()->willPlayMusic());
    EXPECT_FALSE(outputOpen()) << "preloading music opens nothing";
}

}  // namespace
