/*
 * Checks how a media format is recognised and how the two providers feed a player, one from a
 * local file and one from a running download. The format tests use handmade byte strings; the
 * download tests encode a two-second tone, serve it over HTTP and let a MediaPlayer write what it
 * plays to a WAV file, whose length shows whether the track arrived whole. Download tests have to
 * wait for the player's destruction before they look at the cache pair, because its removal or
 * survival is decided when the provider closes.
 */
#include "PlayerTestSupport.h"

#include "DownloaderFixture.h"

#include "musicplayer/DownloadFileProvider.h"
#include "musicplayer/MediaFormatSniffer.h"

#include "musicplayer/net/File.h"

using namespace musicplayer;

using namespace playertest;

namespace {

// A literal with its embedded zero bytes.
template <size_t N>
std::string lit(const char (&text)[N])
{
    // N counts the literal's terminating zero, which is left out. Building the string from the
    // bare pointer would stop at the first embedded zero.
    return std::string(text, N - 1);
}

// The four size bytes carry seven bits each, as ID3v2 prescribes: 0, 0, 2, 1 means 2 * 128 + 1 =
// 257. tagBytes is what is really written after the ten-byte header, kept separate so that a tag
// can claim more than the file holds.
std::string withId3(const std::string& body, uint8_t s0, uint8_t s1, uint8_t s2, uint8_t s3, size_t tagBytes)
{
    std::string tag = std::string("ID3\x03\0\0", 6) + char(s0) + char(s1) + char(s2) + char(s3);
    return tag + std::string(tagBytes, '\0') + body;
}

}  // namespace

TEST(MediaFormat, FirstBytesDecideAndTheFilePositionStays)
{
    const std::string pad(16, '\0');
    // The two FF rows differ in the layer bits of the second byte: 0xF1 has none set, as ADTS
    // requires, while 0xFB marks layer III. FLAC needs a first block of 0x22 = 34 bytes, so 0x21
    // is refused. The tag past the end claims 127 * 128 + 127 = 16383 bytes with only 4 present.
    // The mp4 literal is split because the F after \x20 would be read as another hex digit.
    const struct {
        const char* label;
        std::string bytes;
        int format;
    } cases[] = {
        {"adts", "\xFF\xF1" + pad, kFormatAac},
        {"mpeg audio", "\xFF\xFB" + pad, kFormatMp3},
        {"flac", std::string("fLaC\0\0\0\x22", 8) + pad, kFormatFlac},
        {"flac, wrong block", std::string("fLaC\0\0\0\x21", 8) + pad, kFormatUnknown},
        {"ape", "MAC " + pad, kFormatApe},
        {"wav", lit("RIFF\x10\0\0\0WAVE") + pad, kFormatWav},
        {"mp4 any case", lit("\0\0\0\x20" "FtYp") + pad, kFormatMp4},
        {"mp3 after a tag of 0x201", withId3("\xFF\xFB" + pad, 0, 0, 2, 1, 257), kFormatMp3},
        {"tag in lower case", lit("id3\x03\0\0\0\0\0\0" "\xFF\xFB") + pad, kFormatMp3},
        {"tag past the end", withId3(pad, 0, 0, 0x7F, 0x7F, 4), kFormatUnknown},
        {"eleven bytes", std::string(11, '\xFF'), kFormatUnknown},
    };
    fs::path dir = makeTestDir("sniff");
    for (const auto& c : cases) {
        fs::path file = dir / "f.bin";
        writeFile(file, c.bytes);
        File f;
        ASSERT_TRUE(f.open(file.string(), File::READ, File::MUST_EXIST));
        EXPECT_EQ(sniffMediaFormat(f), c.format) << c.label;
        // Sniffing moves through the file, past a tag if need be, and must return to the start, or
        // the later reader would miss the first bytes.
        EXPECT_EQ(f.tell(), 0u) << c.label;
    }
    fs::remove_all(dir);
}

TEST(MediaFormat, ExtensionsAreComparedWholeWithoutCase)
{
    // Plain numbers stand here in place of the constants, so a change of their values is noticed.
    // "mp" and "mp33" guard against prefix matches in either direction, and 0 is the answer for an
    // unknown or empty extension.
    const struct {
        const char* extension;
        int format;
    } cases[] = {{"mp3", 1}, {"QV3", 1}, {"aac", 3}, {"Wav", 5}, {"flac", 4}, {"ape", 2},
                 {"m4a", 6}, {"mp", 0},  {"mp33", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(mediaFormatFromExtension(c.extension), c.format) << c.extension;
}

TEST(LocalProvider, OpensKnownMediaSeeksClampedAndDeletesOnClose)
{
    fs::path dir = makeTestDir("localprovider");
    // A thousand x bytes match no known format, so for this file the extension has to decide;
    // song.txt has the same bytes and fails because its extension is unknown as well.
    writeFile(dir / "song.QV3", std::string(1000, 'x'));
    writeFile(dir / "song.txt", std::string(1000, 'x'));
    writeFile(dir / "wave.mp3", lit("RIFF\x10\0\0\0WAVE") + std::string(100, '\0'));
    {
        LocalFileProvider missing((dir / "none.mp3").string());
        EXPECT_FALSE(missing.open());
        LocalFileProvider unknown((dir / "song.txt").string());
        EXPECT_FALSE(unknown.open());
        LocalFileProvider wave((dir / "wave.mp3").string());
        ASSERT_TRUE(wave.open());
        EXPECT_EQ(wave.format, kFormatWav) << "the bytes win over the name";
    }
    auto* provider = new LocalFileProvider((dir / "song.QV3").string());
    ASSERT_TRUE(provider->open());
    EXPECT_EQ(provider->format, kFormatMp3);
    EXPECT_EQ(provider->length, 1000);
    // seek() returns the position before the move, and seek(0, 1) then reads the new one without
    // moving. With whence 2 the offset counts back from the end: 1000 - 100 = 900. Targets outside
    // the file are clamped to 0 or 1000. The rows depend on their order, as each starts where the
    // last one ended.
    const struct {
        int offset, whence, before, after;
    } seeks[] = {{100, 2, 0, 900}, {-5, 0, 900, 0}, {5000, 0, 0, 1000}, {-300, 1, 1000, 700}};
    for (const auto& s : seeks) {
        EXPECT_EQ(provider->seek(s.offset, s.whence), s.before) << s.offset << "/" << s.whence;
        EXPECT_EQ(provider->seek(0, 1), s.after) << s.offset << "/" << s.whence;
    }
    char buffer[400];
    // The last seek left the position at 700, so 300 of the 400 bytes wanted remain. The end of
    // the file is then reported as -1, not 0.
    EXPECT_EQ(provider->read(buffer, 400), 300);
    EXPECT_EQ(provider->read(buffer, 400), -1) << "end of file";
    provider->deleteOnClose = true;
    delete provider;
    EXPECT_FALSE(fs::exists(dir / "song.QV3"));
    fs::remove_all(dir);
}

class DownloadProviderTest : public DownloaderTest {
protected:
    // The base fixture comes first because it sets the directory used here. The encoded tone is
    // kept in memory and served from there, so it does not depend on the file once a test runs.
    void SetUp() override
    {
        DownloaderTest::SetUp();
        fs::create_directories(dir);
        useSink(brim::PcmSinkSettings::Kind::WavFile, 60.0, dir / "out.wav");
        Tone tone;
        tone.seconds = 2.0;
        song = readFile(encodeTone(dir, "source.mp3", tone, "-b 128 --cbr"));
    }
    void TearDown() override
    {
        // The sink settings are global and name a file in this test's directory, so they are
        // cleared before the base fixture cleans up.
        brim::clearPcmSinkSettings();
        DownloaderTest::TearDown();
    }

    // Plays the url to its end; the events it raised.
    std::vector<std::pair<int, int>> playUrl(const std::string& url, std::vector<std::string>* sources = nullptr)
    {
        EventLog log = std::make_shared<RecordingObserver::Log>();
        auto player = std::make_unique<MediaPlayer>(new RecordingObserver(log));
        auto* provider = new DownloadFileProvider(url, cache);
        EXPECT_EQ(provider->format, kFormatMp3);
        EXPECT_TRUE(provider->open());
        player->open(provider, new BaseOutputDeviceImp(), false);
        player->play();
        EXPECT_TRUE(waitFor(log, kEventPlaybackOver, 20000));
        EXPECT_EQ(player->getError(), 0);
        player.reset();
        EXPECT_TRUE(waitDestroyed(log));
        if (sources)
            *sources = log->sources;
        return events(log);
    }

    std::string song;
};

TEST_F(DownloadProviderTest, PlaysWhileDownloadingAndReportsTheCompleteFileOnce)
{
    TestHttpServer server([&](const TestRequest& r, int) {
        TestReply reply = TestHttpServer::serveContent(song, r);
        reply.delayMs = 20;
        return reply;
    });
    std::vector<std::string> sources;
    // A track streamed cleanly to its end is quiet at the default level.
    ::testing::internal::CaptureStdout();
    auto all = playUrl(server.url("/song.mp3"), &sources);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(std::count(all.begin(), all.end(), std::make_pair(int(kEventDownloadComplete), 0)), 1);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0], mediaDataPath(cache));
    WavData heard = readWav(dir / "out.wav");
    // Samples are counted over both channels, hence the division by 2 and then by 44100 per
    // second; the tolerance of 0.06 s leaves room for the encoder's padding.
    EXPECT_NEAR(double(heard.samples.size()) / 2 / 44100, 2.0, 0.06);
    // A complete download leaves no cache pair behind.
    EXPECT_FALSE(fs::exists(mediaDataPath(cache)));
    EXPECT_FALSE(fs::exists(mediaMapPath(cache)));
}

TEST_F(DownloadProviderTest, SecondRunResumesFromTheBlocksOnDisk)
{
    // Two fifths of the file are enough for some complete blocks, while the rest is still missing.
    // Only complete blocks can be resumed from.
    const size_t cut = song.size() * 2 / 5;
    // Written by the test and read in the server's reply function while requests arrive, hence
    // atomic.
    std::atomic<bool> firstRun{true};
    TestHttpServer server([&](const TestRequest& r, int) {
        TestReply reply = TestHttpServer::serveContent(song, r);
        if (firstRun) {
            // The first run gets a part of the file, then nothing more.
            reply.cutAfter = r.hasRange ? 0 : cut;
            reply.silent = r.hasRange;
        }
        return reply;
    });
    {
        EventLog log = std::make_shared<RecordingObserver::Log>();
        auto player = std::make_unique<MediaPlayer>(new RecordingObserver(log));
        auto* provider = new DownloadFileProvider(server.url("/song.mp3"), cache);
        ASSERT_TRUE(provider->open());
        player->open(provider, new BaseOutputDeviceImp(), false);
        // Waits up to 500 * 10 ms = 5 s for the cache pair and the first request; the further 200
        // ms let the partial body reach the disk before the player is closed.
        for (int i = 0; i < 500 && !(fs::exists(mediaMapPath(cache)) && server.requestCount() >= 1 &&
                                     fs::exists(mediaDataPath(cache))); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        player.reset();
        ASSERT_TRUE(waitDestroyed(log));
    }
    ASSERT_TRUE(fs::exists(mediaMapPath(cache))) << "an unfinished download keeps its pair";
    // Changed only after the first player is gone; otherwise one of its own retries could be
    // served in full and complete the file.
    firstRun = false;
    // Used as an index below: requests are recorded in order, so the entry at this position is the
    // second run's first request.
    int before = server.requestCount();
    playUrl(server.url("/song.mp3"));
    auto requests = server.requests();
    ASSERT_GT(requests.size(), size_t(before));
    EXPECT_TRUE(requests[before].hasRange);
    EXPECT_GT(requests[before].rangeStart, 0u) << "the blocks already there are not fetched again";
    WavData heard = readWav(dir / "out.wav");
    EXPECT_NEAR(double(heard.samples.size()) / 2 / 44100, 2.0, 0.06);
}

TEST_F(DownloadProviderTest, ReadWaitsForBytesAndAbortReturnsWhatItHas)
{
    TestHttpServer server([&](const TestRequest&, int) {
        TestReply reply;
        reply.silent = true;
        return reply;
    });
    DownloadFileProvider provider(server.url("/song.mp3"), cache);
    ASSERT_TRUE(provider.open());
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        provider.abort = true;
    });
    std::vector<char> buffer(8192);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(provider.read(buffer.data(), 8192), 0);
    // The bound is below the aborter's 300 ms because that thread starts before the clock is read.
    // A read that did not wait would return at once and fail here.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
    // The thread refers to the provider on this stack, so it has to end first; destroying a
    // joinable std::thread would also terminate the program.
    aborter.join();
}

TEST_F(DownloadProviderTest, FormatComesFromTheCachePathThenTheUrl)
{
    // An extension known from the cache path wins over the URL's, an unknown one such as .bin
    // falls back to the URL, and a query is not part of the extension. The format is already set
    // by the constructor, so nothing is opened for these rows.
    const struct {
        const char* url;
        const char* cachePath;
        int format;
    } cases[] = {{"http://h/x.wav", "/c/song.mp3", kFormatMp3},
                 {"http://h/x.mp3?v=1", "", kFormatMp3},
                 {"http://h/x.mp3", "/c/song.bin", kFormatMp3},
                 {"http://h/x", "/c/song", kFormatUnknown}};
    for (const auto& c : cases)
        EXPECT_EQ(DownloadFileProvider(c.url, c.cachePath).format, c.format) << c.url << " " << c.cachePath;
    DownloadFileProvider unknown("http://h/x", (dir / "song").string());
    EXPECT_FALSE(unknown.open()) << "no transfer for an unknown format";
}
