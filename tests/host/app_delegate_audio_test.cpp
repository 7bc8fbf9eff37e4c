// The application's background and exit hooks reach the audio engine: the
// music holds its place while the game is in the background and every player
// ends with the application.

#include "AppDelegate.h"

#include "../audio/AudioTestSupport.h"
#include "audio/SimpleAudioEngine.h"
#include "platform/linux/audio/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using BrimAudio::SimpleAudioEngine;

uint64_t framesMixed() { return brim::SoundMixer::shared()->framesMixed(); }

TEST(AppDelegateAudio, BackgroundPausesTheMusicAndExitEndsEveryPlayer)
{
    audiotest::TestFolder folder;
    // Slow and long enough that the pause comes inside the track.
    audiotest::useWavSink(folder / "out.wav", 10);
    audiotest::Tone tone;
    tone.seconds = 2;
    tone.offset = 9000;
    const std::string track = audiotest::writeTone(folder / "track.wav", tone).string();
    const std::string effect = audiotest::writeTone(folder / "effect.wav", tone).string();
    {
        auto app = std::make_unique<AppDelegate>();
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        audio->playMusic(track.c_str());
        app->onEnterBackground();
        // Long enough for the whole track: a paused track does not end.
        const uint64_t from = framesMixed();
        ASSERT_TRUE(audiotest::pumpUntil([&] { return framesMixed() > from + 2 * tone.frames(); }));
        EXPECT_TRUE(audio->isMusicPlaying());
        app->onEnterForeground();
        ASSERT_TRUE(audiotest::pumpUntil([&] { return !audio->isMusicPlaying(); }));

        // Playing again on the same players keeps the output, and its file, open.
        audio->rewindMusic();
        audio->playEffect(effect.c_str(), true);
        ASSERT_TRUE(brim::SoundMixer::shared()->isOutputOpen());
    }
    EXPECT_FALSE(brim::SoundMixer::shared()->isOutputOpen()) << "a player outlived the application";
    EXPECT_FALSE(SimpleAudioEngine::getInstance()->isMusicPlaying());
    // The first play of the track came through whole across the pause.
    const std::vector<int16_t> heard = audiotest::readRecording(folder / "out.wav").soundOnly(0);
    const std::vector<int16_t> source = audiotest::toneSamples(tone);
    ASSERT_GE(heard.size(), source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), heard.begin()));
    brim::clearPcmSinkSettings();
}

}  // namespace
