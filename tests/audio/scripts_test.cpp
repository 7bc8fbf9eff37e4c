// The audio engine from Lua, as a game script reaches it through the module
// "cc" in a real Lua state.

#include "AudioTestSupport.h"

#include "../bindings/BindingTestSupport.h"
#include "../support/LogCapture.h"
#include "audio/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using audiotest::Tone;

// Members are destroyed in reverse order and after TearDown(), so the engine goes first, then the
// Lua state, and the folder with the sound files last.
class AudioScripts : public ::testing::Test {
protected:
    // Set before any script runs, because the mixer reads these settings when its first voice
    // opens the output.
    void SetUp() override { audiotest::useClockSink(); }
    void TearDown() override
    {
        BrimAudio::SimpleAudioEngine::destroyInstance();
        brim::clearPcmSinkSettings();
    }

    // Returns an empty string when the snippet ran through; a failed Lua assert makes the result
    // differ, which is how the tests see it.
    std::string run(const std::string& code) { return core.run(code); }
    void setGlobal(const char* name, const std::string& value)
    {
        // Passing paths as globals avoids quoting them inside Lua source. The explicit length
        // keeps every byte of the value, and lua_setglobal pops it, leaving the stack as it was.
        lua_pushlstring(core.state(), value.data(), value.size());
        lua_setglobal(core.state(), name);
    }

    audiotest::TestFolder folder;
    bindtest::ScopedCoreState core;
};

TEST_F(AudioScripts, TheEngineIsOneUserdataThatKeepsItsVolumes)
{
    // Must be in place before the snippet runs. Volumes of 3 and -1 are clamped without a message,
    // so the NaN alone accounts for the single line expected below.
    brim::testing::LogCapture log;
    EXPECT_EQ(run(R"(
        local audio = cc.SimpleAudioEngine:getInstance()
        assert(type(audio) == "userdata")
        assert(rawequal(audio, cc.SimpleAudioEngine:getInstance()), "a second userdata")
        audio:setMusicVolume(0.5)
        audio:setEffectsVolume(0)
        assert(audio:getMusicVolume() == 0.5 and audio:getEffectsVolume() == 0)
        audio:setMusicVolume(3)
        audio:setEffectsVolume(-1)
        assert(audio:getMusicVolume() == 1 and audio:getEffectsVolume() == 0, "clamped to 0..1")
        audio:setMusicVolume(0.25)
        audio:setMusicVolume(0/0)
        assert(audio:getMusicVolume() == 0.25, "NaN keeps the volume")
        assert(audio:willPlayMusic() == false)
        -- The engine outlives destroyInstance: the userdata stays usable.
        cc.SimpleAudioEngine:destroyInstance()
        assert(rawequal(audio, cc.SimpleAudioEngine:getInstance()))
        assert(audio:getMusicVolume() == 1.0)
    )"), "");
    EXPECT_EQ(log.take().size(), 1u) << "the NaN's line";
}

// The loudest sample a snippet's sounds reached through the WAV sink; the
// snippet plays "track", a tone of 0.2 s.
TEST_F(AudioScripts, VolumesAndAnEffectsGainScaleWhatIsHeard)
{
    Tone tone;
    tone.seconds = 0.2;
    tone.offset = 9000;  // never 0, so the sound shows apart from silence
    setGlobal("track", audiotest::writeTone(folder / "track.wav", tone).string());
    // Numbers the output files, so each run is read back from a recording of its own.
    int file = 0;
    auto peakOf = [&](const std::string& code) -> int {
        const audiotest::fs::path wav = folder / ("out-" + std::to_string(file++) + ".wav");
        // Replaces the fixture's clock sink, and has to come before the snippet makes a sound and
        // the output opens.
        audiotest::useWavSink(wav);
        // Taken before the snippet starts, so the wait below covers the whole tone.
        const uint64_t from = audiotest::framesMixed();
        EXPECT_EQ(run("local audio = cc.SimpleAudioEngine:getInstance()\n" + code), "") << code;
        // Past the tone's end and the buffers in flight after it.
        EXPECT_TRUE(audiotest::pumpUntil([from] {
            // 8820 is the tone's length in frames: 0.2 s at 44100 frames a second.
            return audiotest::framesMixed() >= from + 8820 + 2 * brim::SoundMixer::kBuffersInFlight * audiotest::kBuffer;
        }));
        // Closes the output so that the recording can be read whole. It also puts the volumes back
        // to full, which the next snippet relies on: an unscaled run may follow one that set a
        // volume to 0.25.
        BrimAudio::SimpleAudioEngine::destroyInstance();
        const std::vector<int16_t> heard = audiotest::readRecording(wav).soundOnly(0);
        // With nothing heard, max_element would return the end iterator, which must not be
        // dereferenced.
        return heard.empty() ? 0 : *std::max_element(heard.begin(), heard.end());
    };
    struct Case {
        const char* name;
        const char* unscaled;
        const char* scaled;
        // Volume and gain multiply, so 0.5 and 0.5 also give a quarter: 17000 becomes 4250. The
        // last row keeps 1 because the effects volume must not touch music.
        int divisor;  // of the unscaled peak
    } cases[] = {
        {"music", "audio:playMusic(track)", "audio:setMusicVolume(0.25); audio:playMusic(track)", 4},
        {"effects", "audio:playEffect(track)", "audio:setEffectsVolume(0.25); audio:playEffect(track)", 4},
        {"effect's gain", "audio:playEffect(track)", "audio:playEffect(track, false, 1, 0, 0.25)", 4},
        {"both", "audio:playEffect(track)", "audio:setEffectsVolume(0.5); audio:playEffect(track, false, 1, 0, 0.5)",
         4},
        {"music apart from effects", "audio:playMusic(track)", "audio:setEffectsVolume(0); audio:playMusic(track)",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int unscaled = peakOf(c.unscaled);
        // Offset plus amplitude is reached exactly: 441 Hz at 44100 frames a second is 100 frames
        // a cycle, and frame 25 falls on the sine's top.
        ASSERT_EQ(unscaled, 9000 + 8000);
        EXPECT_EQ(peakOf(c.scaled), unscaled / c.divisor);
    }
}

TEST_F(AudioScripts, PlayEffectTakesOneToFiveArgumentsAndReturnsTheId)
{
    // Globals are set as strings here, hence the tonumber(id) in the script. The id comes from the
    // name alone, so a file that does not exist still has one to compare with.
    setGlobal("id", std::to_string(BrimAudio::soundIdForName("missing.wav")));
    // select("#", ...) counts the returned values, which tells a call that returns nothing from
    // one that returns nil. 4294967295 is the largest unsigned 32-bit number.
    EXPECT_EQ(run(R"(
        local audio = cc.SimpleAudioEngine:getInstance()
        assert(audio:playEffect("missing.wav") == tonumber(id))
        assert(audio:playEffect("missing.wav", true) == tonumber(id))
        assert(audio:playEffect("missing.wav", false, 1.5, -1, 0.5) == tonumber(id))
        assert(select("#", audio:playEffect("missing.wav", false, 1, 0, 1, 9)) == 0, "six arguments")
        assert(select("#", audio:playEffect()) == 0, "no argument")
        -- Ids above 2^31 come back as they went in.
        audio:stopEffect(4294967295)
        audio:pauseAllEffects()
        audio:resumeAllEffects()
        audio:stopAllEffects()
    )"), "");
}

TEST_F(AudioScripts, ABrokenEffectPlayedInALoopIsReportedOnce)
{
    Tone tone;
    tone.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    std::string ogg = audiotest::readBytes(audiotest::writeTone(folder / "good.ogg", tone));
    // XOR with 0xFF flips all eight bits, so the byte is sure to change whatever the encoder wrote
    // there.
    ogg[60] = char(ogg[60] ^ 0xFF);  // the first page fails its checksum
    audiotest::writeBytes(folder / "broken.ogg", ogg);
    setGlobal("path", (folder / "broken.ogg").string());
    brim::testing::LogCapture log;
    EXPECT_EQ(run(R"(
        local audio = cc.SimpleAudioEngine:getInstance()
        for _ = 1, 50 do audio:playEffect(path) end
    )"), "");
    // Fifty plays of the same bad file leave one line, so a script that repeats an effect does not
    // flood the log.
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(AudioScripts, MusicPlaysStopsAndRewinds)
{
    audiotest::Tone tone;
    tone.seconds = 0.3;
    setGlobal("track", audiotest::writeTone(folder / "track.wav", tone).string());
    // rewindMusic() serves as the probe for whether a track is still held: it starts the music
    // again after a plain stopMusic(), but has nothing to start after stopMusic(true).
    EXPECT_EQ(run(R"(
        local audio = cc.SimpleAudioEngine:getInstance()
        audio:playMusic(track)
        assert(audio:isMusicPlaying())
        audio:pauseMusic()
        audio:resumeMusic()
        audio:stopMusic()
        assert(not audio:isMusicPlaying())
        audio:rewindMusic()
        assert(audio:isMusicPlaying(), "stopMusic() keeps the track")
        audio:stopMusic(true)
        audio:rewindMusic()
        assert(not audio:isMusicPlaying(), "stopMusic(true) releases the track")
        audio:playMusic(track, true)
        assert(audio:isMusicPlaying())
    )"), "");
    // Asked from C++ after the script has returned: the music started in Lua belongs to the same
    // shared engine and does not stop with the snippet.
    EXPECT_TRUE(BrimAudio::SimpleAudioEngine::getInstance()->isMusicPlaying());
}

}  // namespace
