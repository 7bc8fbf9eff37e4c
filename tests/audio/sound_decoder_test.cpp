// Sound files read from memory: the formats the audio engine plays, and the
// broken files it must refuse with a log line instead of crashing or
// reading forever.

#include "AudioTestSupport.h"

#include "../support/LogCapture.h"
#include "platform/linux/audio/sound/SoundDecoder.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using audiotest::Tone;

// Writes real tone files, hands their bytes to the decoder whole or damaged, and compares what
// comes back. decodeWhole yields a complete sound or nothing, while open yields a decoder that is
// read in blocks until a read returns 0 and can be rewound. Refusals are judged by a null result
// and by the captured log, which each take() empties, so a count covers only the lines since the
// previous take(). The decoder remembers refused files between calls, so the name and bytes a test
// passes affect whether a later refusal is logged.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> fileBytes(const audiotest::fs::path& path) { return bytesOf(audiotest::readBytes(path)); }

// Compares only the length both have in common, so a caller must check the lengths first or a
// missing tail goes unnoticed. The difference needs an int: 32767 against -32768 gives 65535.
int maxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

struct FormatCase {
    const char* file;
    // libsndfile's container and sample coding, combined with a bitwise or.
    int format;
    int channels;
    int rate;
    // Largest sample difference to the tone written: 0 for lossless formats.
    int tolerance;
};

class DecodedFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodedFormats, GiveTheWrittenToneBack)
{
    const FormatCase& c = GetParam();
    audiotest::TestFolder folder;
    Tone tone;
    tone.channels = c.channels;
    tone.rate = c.rate;
    tone.format = c.format;
    auto sound = brim::SoundDecoder::decodeWhole(fileBytes(audiotest::writeTone(folder / c.file, tone)), c.file);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, c.channels);
    EXPECT_EQ(sound->sampleRate, c.rate);
    // Must hold before the samples are compared, since maxDifference ignores whatever one side has
    // beyond the other.
    ASSERT_EQ(sound->frames(), tone.frames());
    EXPECT_LE(maxDifference(sound->samples, audiotest::toneSamples(tone)), c.tolerance);
}

// In the 8-bit row a sample of 1000 comes back as 3 * 256 = 768, which is 232 off and within 256.
// Vorbis and Opus are lossy and get more room. Opus does not take 44100 Hz directly, so its row
// uses 48000.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecodedFormats,
    ::testing::Values(FormatCase{"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0},
                      FormatCase{"stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 0},
                      // 8-bit keeps the top byte of each sample.
                      FormatCase{"mono8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025, 256},
                      FormatCase{"stereo.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 48000, 0},
                      FormatCase{"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 0},
                      FormatCase{"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 400},
                      FormatCase{"stereo.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 800}));

TEST(SoundDecoder, ReadsMp3ThroughMpg123)
{
    audiotest::TestFolder folder;
    Tone tone;
    tone.seconds = 0.5;
    auto sound = brim::SoundDecoder::decodeWhole(fileBytes(audiotest::writeMp3(folder / "tone.mp3", tone)), "tone.mp3");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate, 44100);
    // The encoder's delay and padding may stay: at most a frame of 1152 each side.
    EXPECT_NEAR(double(sound->frames()), double(tone.frames()), 2 * 1152.0);
    const int16_t peak = *std::max_element(sound->samples.begin(), sound->samples.end());
    // The delay shifts the samples, so comparing them one by one would fail; the peak is
    // unaffected by a shift.
    EXPECT_NEAR(peak, tone.amplitude, tone.amplitude * 0.1);
}

TEST(SoundDecoder, AnMp3CutShortOfItsStatedLengthIsRefusedWholeAndReportedStreamed)
{
    audiotest::TestFolder folder;
    Tone tone;
    tone.seconds = 1;
    const std::string mp3 = audiotest::readBytes(audiotest::writeMp3(folder / "tone.mp3", tone));
    const std::vector<uint8_t> cut = bytesOf(mp3.substr(0, mp3.size() / 2));
    brim::testing::LogCapture log;
    EXPECT_FALSE(brim::SoundDecoder::decodeWhole(cut, "cut.mp3"));
    // This take() also empties the log, so the count further down sees only what streaming
    // reports.
    ASSERT_FALSE(log.take().empty());

    // Music cannot know before it plays: it plays what there is, then says so.
    auto decoder = brim::SoundDecoder::open(cut, "cut.mp3");
    // The same name and bytes were refused just above and still open here: a shortfall found by
    // decodeWhole must not be remembered against open.
    ASSERT_TRUE(decoder);
    int16_t block[1024];
    size_t frames = 0;
    // read counts frames, not samples, so this block of 1024 samples is large enough only for a
    // mono sound.
    while (size_t got = decoder->read(block, 1024))
        frames += got;
    EXPECT_GT(frames, 0u);
    const auto lines = log.take();
    // One line for the whole stream, not one for each read.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cut.mp3"), std::string::npos) << lines[0];
}

TEST(SoundDecoder, StreamedInSmallReadsMatchesTheWholeSoundAndRewinds)
{
    audiotest::TestFolder folder;
    Tone tone;
    tone.channels = 2;
    tone.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const std::vector<uint8_t> bytes = fileBytes(audiotest::writeTone(folder / "tone.ogg", tone));
    auto whole = brim::SoundDecoder::decodeWhole(bytes, "tone.ogg");
    ASSERT_TRUE(whole);
    auto decoder = brim::SoundDecoder::open(bytes, "tone.ogg");
    ASSERT_TRUE(decoder);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int16_t> streamed;
        // 333 frames are 666 stereo samples. Vorbis blocks are powers of two in size, so reads end
        // inside a block and the decoder has to keep the rest for the next call.
        int16_t block[2 * 333];
        while (size_t got = decoder->read(block, 333))
            streamed.insert(streamed.end(), block, block + 2 * got);
        // Exact equality holds even for a lossy format, because both sides decode the same bytes.
        // The second pass would show samples left over from before the rewind.
        EXPECT_EQ(streamed, whole->samples) << "pass " << pass;
        ASSERT_TRUE(decoder->seekToStart());
    }
}

// The RIFF length fixed up to fit a file cut in half: only the data chunk
// still claims the whole sound. The part present is not played.
TEST(SoundDecoder, AWavWhoseDataChunkClaimsMoreThanTheFileHoldsIsNotOpened)
{
    audiotest::TestFolder folder;
    std::string bytes = audiotest::readBytes(audiotest::writeTone(folder / "good.wav", Tone()));
    bytes.resize(bytes.size() / 2);
    // The RIFF length counts what follows its own first 8 bytes and is stored low byte first. A
    // file of 10000 bytes gets 9992, or 0x2708, written as 08 27 00 00.
    const uint32_t riff = uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((riff >> (8 * i)) & 0xFF);

    brim::testing::LogCapture log;
    // Unlike the cut MP3, this is refused by open itself: the claim can be held against the file's
    // size before any sound is decoded.
    EXPECT_EQ(brim::SoundDecoder::open(bytesOf(bytes), "claims.wav"), nullptr);
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("sound claims.wav: the data chunk claims "), 0u) << lines[0];
}

// An Ogg Vorbis file whose first page fails its checksum: libvorbis has set
// itself up by the time the headers that follow fail, and leaks that setup.
std::vector<uint8_t> leakingOgg(std::vector<uint8_t> ogg)
{
    // The parameter is a copy, so the caller's good bytes stay whole. The length does not change
    // either, so a refusal remembered by name and length alone would wrongly turn the good file
    // away.
    ogg[60] ^= 0xFF;
    return ogg;
}

// glibc's count of heap bytes allocated and not freed, for the whole process; blocks mapped on
// their own are not in it.
size_t heapInUse() { return mallinfo2().uordblks; }

TEST(SoundDecoder, ARefusedFileIsRefusedAgainAtOnceUntilItsBytesChange)
{
    audiotest::TestFolder folder;
    Tone tone;
    tone.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const std::vector<uint8_t> good = fileBytes(audiotest::writeTone(folder / "good.ogg", tone));
    const std::vector<uint8_t> broken = leakingOgg(good);
    brim::testing::LogCapture log;
    EXPECT_FALSE(brim::SoundDecoder::open(broken, "effect.ogg"));
    EXPECT_EQ(log.take().size(), 1u);

    // An effect played in a loop: the heap stays put (the sanitizer build's
    // allocator reports no figures; its leak check covers the same ground).
    const size_t before = heapInUse();
    // The heap was measured after the first refusal, so what that one leaked is not counted. Over
    // 200 tries the 64 KiB allowance is used up by a leak of 328 bytes each.
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(brim::SoundDecoder::open(broken, "effect.ogg"));
    EXPECT_LT(heapInUse(), before + 64 * 1024);
    EXPECT_TRUE(log.take().empty()) << "the refusal was reported the first time";

    EXPECT_FALSE(brim::SoundDecoder::open(broken, "other.ogg"));
    EXPECT_EQ(log.take().size(), 1u) << "another file is tried on its own";
    EXPECT_TRUE(brim::SoundDecoder::open(good, "effect.ogg")) << "mended bytes are tried afresh";
    // Opening the good bytes has cleared the memory of the refusal, so these broken bytes are
    // tried and reported again.
    EXPECT_FALSE(brim::SoundDecoder::open(broken, "effect.ogg"));
    EXPECT_EQ(log.take().size(), 1u) << "broken again after it was mended";
    brim::SoundDecoder::forgetRefusedFiles();
    EXPECT_FALSE(brim::SoundDecoder::open(broken, "effect.ogg"));
    EXPECT_EQ(log.take().size(), 1u) << "tried again once forgotten";
}

struct BrokenCase {
    // Also passed to the decoder as the file name and looked for in the log. The rows all differ
    // in it: the same bytes refused again under one name would log nothing.
    const char* name;
    // Makes the broken bytes from a good 16-bit WAV and a good Ogg file.
    std::string (*make)(const std::string& wav, const std::string& ogg);
};

class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFiles, AreRefusedWithALogLineNamingTheFile)
{
    const BrokenCase& c = GetParam();
    audiotest::TestFolder folder;
    Tone tone;
    const std::string wav = audiotest::readBytes(audiotest::writeTone(folder / "good.wav", tone));
    tone.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const std::string ogg = audiotest::readBytes(audiotest::writeTone(folder / "good.ogg", tone));

    brim::testing::LogCapture log;
    EXPECT_FALSE(brim::SoundDecoder::decodeWhole(bytesOf(c.make(wav, ogg)), c.name));
    const std::vector<std::string> lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(c.name), std::string::npos) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFiles,
    ::testing::Values(
        BrokenCase{"empty.wav", [](const std::string&, const std::string&) { return std::string(); }},
        BrokenCase{"text.wav", [](const std::string&, const std::string&) { return std::string(4000, 'x'); }},
        BrokenCase{"header_only.wav", [](const std::string& wav, const std::string&) { return wav.substr(0, 30); }},
        BrokenCase{"half.wav", [](const std::string& wav, const std::string&) { return wav.substr(0, wav.size() / 2); }},
        BrokenCase{"song.mid",
                   [](const std::string&, const std::string&) {
                       // A complete, if silent, MIDI file: a header and one track holding only its
                       // end event. It is refused for its format, not for damage. The length of 26
                       // is needed because of the zero bytes.
                       return std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
                   }},
        BrokenCase{"scrambled.ogg",
                   [](const std::string&, const std::string& ogg) {
                       std::string bytes = ogg;
                       // The first 40 bytes stay intact, so the file still starts as Ogg and the
                       // damage is met further in.
                       for (size_t i = 40; i < bytes.size(); i += 7)
                           bytes[i] = char(bytes[i] ^ 0x5A);
                       return bytes;
                   }},
        BrokenCase{"absurd_rate.wav", [](const std::string& wav, const std::string&) {
                       std::string bytes = wav;
                       bytes[24] = bytes[25] = bytes[26] = char(0xFF);  // sample rate 0x7FFFFFFF-ish
                       // Bytes 24 to 27 hold the sample rate, low byte first. A top byte of 0x7F
                       // keeps the sign bit clear, giving 2147483647, so a check for negative
                       // rates alone would let it pass.
                       bytes[27] = 0x7F;
                       return bytes;
                   }}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest does not allow dots in parameter names, so "half.wav" becomes "half_wav".
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

}  // namespace
