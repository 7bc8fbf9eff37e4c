/*
 * Checks how a downloader uses a data file and its block map to resume a track. Most tests prepare
 * a cache pair or cut a transfer short, let a local server answer in a chosen way, wait for
 * completion, and then compare the Range headers sent and the bytes stored. The recurring rule is
 * that only whole 4096-byte blocks count as present, and that blocks from different versions of a
 * file must not be mixed. Two-run tests release the first downloader and reset the completion
 * count before starting the second.
 */
#include "DownloaderFixture.h"

#include <cstring>

namespace {

// Both ends are included: blockRange(0, 9) is ten blocks, 40960 bytes.
std::set<uint32_t> blockRange(uint32_t first, uint32_t last)
{
    std::set<uint32_t> blocks;
    for (uint32_t b = first; b <= last; ++b)
        blocks.insert(b);
    return blocks;
}

struct ResumeCase {
    const char* name;
    size_t total;
    std::set<uint32_t> present;
    std::vector<std::string> ranges;  // Range header of each request
};

class ResumeTest : public DownloaderTest, public ::testing::WithParamInterface<ResumeCase> {};

// The cached blocks hold real content, so the final comparison proves both that they were kept and
// that each gap was filled at its right offset.
TEST_P(ResumeTest, AsksOnlyForTheMissingBlocks)
{
    const ResumeCase& c = GetParam();
    const std::string content = makeContent(c.total, 7);
    writeCachePair(content, c.present);
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    start(server.url("/r.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    // Blocks that were already cached count as downloaded, so this is the full size even though
    // fewer bytes came over the network.
    EXPECT_EQ(doneStatus().downloaded, c.total);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), c.ranges.size());
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].header("Range"), c.ranges[i]) << i;
    EXPECT_TRUE(dataFile() == content);
    std::string map = mapFile();
    size_t blocks = (c.total + 4095) / 4096;
    // Only bits of real blocks are checked; the spare low bits of the last map byte are left out.
    for (size_t b = 0; b < blocks; ++b)
        EXPECT_TRUE(static_cast<uint8_t>(map[b / 8]) & (0x80 >> (b % 8))) << b;
}

// Ranges follow from the missing blocks. Ten of 25 blocks present leaves byte 40960 onward; 8193
// bytes need a third block of a single byte. With blocks 2 to 4 missing, the range runs from 2 *
// 4096 = 8192 to 5 * 4096 - 1 = 20479 and stops before cached data. In the last case blocks 0, 1,
// 11 and 12 are missing, which takes two requests, the final one ending at the last byte, 49999.
INSTANTIATE_TEST_SUITE_P(
    Maps, ResumeTest,
    ::testing::Values(ResumeCase{"FirstTenBlocks", 100000, blockRange(0, 9), {"bytes=40960-99999"}},
                      ResumeCase{"OneByteLastBlock", 8193, blockRange(0, 1), {"bytes=8192-8192"}},
                      ResumeCase{"Holes", 100000, {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
                                 {"bytes=8192-20479"}},
                      ResumeCase{"HolesBeforeAndAfter", 50000, {2, 3, 4, 5, 6, 7, 8, 9, 10},
                                 {"bytes=0-8191", "bytes=45056-49999"}}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// 10000 bytes make 3 blocks, all marked present. No request is made, so the reported size has to
// come from the cache pair itself.
TEST_F(DownloaderTest, CompleteCacheFinishesWithoutConnecting)
{
    const std::string content = makeContent(10000);
    writeCachePair(content, blockRange(0, 2));
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    start(server.url("/done.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().state, MediaDownloader::kFinished);
    EXPECT_EQ(doneStatus().downloaded, 10000u);
    EXPECT_EQ(server.requestCount(), 0);
}

struct BrokenPair {
    const char* name;
    bool writeData;
    std::string map;  // written when non-empty or when writeMap
    // This flag alone decides whether a map file is created; true with an empty map gives a file
    // of zero length.
    bool writeMap;
};

class BrokenPairTest : public DownloaderTest, public ::testing::WithParamInterface<BrokenPair> {};

// A pair whose halves do not fit together has to be ignored as a whole: one request without a
// Range, and every byte replaced.
TEST_P(BrokenPairTest, StartsAfresh)
{
    const BrokenPair& c = GetParam();
    const std::string content = makeContent(20000, 3);
    // The data has the right length but the wrong bytes, so any block wrongly kept from it would
    // show in the final comparison.
    if (c.writeData)
        writeFile(mediaDataPath(cache), std::string(content.size(), 'x'));
    if (c.writeMap)
        writeFile(mediaMapPath(cache), c.map);
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    start(server.url("/b.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].hasRange);
    EXPECT_TRUE(dataFile() == content);
    // 20000 bytes make 5 blocks, so the finished map is one byte with its five highest bits set:
    // 1111 1000, or 0xF8.
    EXPECT_EQ(mapFile(), std::string("\xF8", 1));
}

// Five blocks need exactly one map byte. Two bytes are therefore too long, and the only shorter
// map is an empty one, which is why MapTooShort has the same values as EmptyMapBesideData.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BrokenPairTest,
    ::testing::Values(BrokenPair{"DataWithoutMap", true, "", false},
                      BrokenPair{"MapWithoutData", false, std::string("\xFF", 1), true},
                      BrokenPair{"EmptyMapBesideData", true, "", true},
                      BrokenPair{"MapTooLong", true, std::string("\xFF\xFF", 2), true},
                      BrokenPair{"MapTooShort", true, "", true}),
    [](const ::testing::TestParamInfo<BrokenPair>& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    size_t cutAfter;
    // An empty string means that the second request must carry no Range header.
    const char* secondRange;
};

class InterruptedTest : public DownloaderTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(InterruptedTest, ResumesAtTheFirstUnfinishedBlock)
{
    const CutCase& c = GetParam();
    const std::string content = makeContent(100000, 5);
    TestHttpServer server([&](const TestRequest& r, int index) {
        TestReply reply = TestHttpServer::serveContent(content, r);
        // Only the first answer is cut, so the second request can finish the file and exactly two
        // are expected.
        if (index == 0)
            reply.cutAfter = c.cutAfter;
        return reply;
    });
    start(server.url("/i.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasRange);
    EXPECT_EQ(requests[1].header("Range"), c.secondRange);
    EXPECT_TRUE(dataFile() == content);
}

// The resume point is the cut rounded down to a block: 10000 holds two whole blocks, so the next
// byte asked for is 8192 and the 1808 extra bytes are fetched again. A cut at 8192 loses nothing,
// 100 leaves no whole block, and 99000 holds 24 blocks, giving 98304.
INSTANTIATE_TEST_SUITE_P(Cuts, InterruptedTest,
                         ::testing::Values(CutCase{"MidBlock", 10000, "bytes=8192-99999"},
                                           CutCase{"AtBlockEnd", 8192, "bytes=8192-99999"},
                                           CutCase{"BeforeFirstBlock", 100, ""},  // the whole file again: no Range
                                           CutCase{"InLastBlock", 99000, "bytes=98304-99999"}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Progress must survive the downloader object: a second one, with a new server, has to pick up
// from the files the first left on disk.
TEST_F(DownloaderTest, InterruptedRunResumesInALaterRun)
{
    const std::string content = makeContent(300000, 9);
    {
        TestHttpServer server([&](const TestRequest& r, int) {
            TestReply reply = TestHttpServer::serveContent(content, r);
            reply.cutAfter = 150000;
            return reply;
        });
        start(server.url("/l.mp3"));
        // Stop the first run while it is still retrying.
        for (int i = 0; i < 400 && server.requestCount() < 2; ++i)
            sleepMs(5);
        release();
        // release() only requests the close and does not wait for it, so the loop gets time to
        // finish before the map is read.
        sleepMs(200);
    }
    std::string partial = mapFile();
    // 300000 bytes make 74 blocks, which take 10 map bytes.
    ASSERT_EQ(partial.size(), 10u);
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r); });
    done.calls = 0;
    start(server.url("/l.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    ASSERT_GE(server.requestCount(), 1);
    EXPECT_TRUE(server.requests()[0].hasRange);
    // The first cut at 150000 completes 36 blocks, 147456 bytes. The comparison is not exact
    // because the second request may have stored more before the release.
    EXPECT_GE(server.requests()[0].rangeStart, 147456u);
    EXPECT_TRUE(dataFile() == content);
}

TEST_F(DownloaderTest, ServerIgnoringRangesStoresTheWholeFileAgain)
{
    const std::string content = makeContent(100000, 11);
    writeCachePair(content, blockRange(0, 9));
    TestHttpServer server(
        [&](const TestRequest& r, int) { return TestHttpServer::serveContent(content, r, /*honourRanges=*/false); });
    start(server.url("/n.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    // The answer to the range request is itself used as the whole file; no second request without
    // a Range is needed.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(dataFile() == content);
}

// Storing this answer would put the start of the file at offset 40960. The run must end in an
// error instead, with the ten cached blocks untouched and block 10 not holding the content's first
// 4096 bytes.
TEST_F(DownloaderTest, RangeAnsweredAtAnotherStartIsNotStored)
{
    const std::string content = makeContent(100000, 13);
    writeCachePair(content, blockRange(0, 9));
    TestHttpServer server([&](const TestRequest& r, int) {
        TestRequest whole = r;
        whole.rangeStart = 0;  // the server answers from the start instead
        return TestHttpServer::serveContent(content, whole);
    });
    start(server.url("/w.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, MediaDownloader::kBadStatus);
    std::string data = dataFile();
    ASSERT_EQ(data.size(), content.size());
    EXPECT_TRUE(data.compare(0, 40960, content, 0, 40960) == 0);
    EXPECT_TRUE(data.compare(40960, 4096, content, 0, 4096) != 0);
}

TEST_F(DownloaderTest, ChangedContentRestartsButNotForever)
{
    // Capped requests: every transfer learns the size from its first answer
    // and sees it change with the second.
    Network::instance()->setNetworkType(Network::kTypeCapped);
    TestHttpServer server([&](const TestRequest& r, int index) {
        // The size depends on the request index, 604096 for the first, 608192 for the second and
        // so on, so no two answers agree. The file must also be larger than one capped request, or
        // there would be no second answer to compare.
        std::string changed = makeContent(600000 + 4096 * size_t(index + 1), 17);
        return TestHttpServer::serveContent(changed, r);
    });
    start(server.url("/c.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, MediaDownloader::kNoNetwork);
    // Six restarts of two requests each, then the seventh change ends it.
    EXPECT_EQ(server.requestCount(), 14);
    // Waits longer than the shortened retry delays, so that a further completion call would be
    // seen.
    sleepMs(150);
    EXPECT_EQ(doneCalls(), 1);
}

// The new size still reaches past the resume offset 40960, so the server can answer the range; the
// changed total, 90000 against 100000, is what shows that the cached blocks are stale.
TEST_F(DownloaderTest, ChangedContentOnceIsFetchedAfresh)
{
    const std::string old = makeContent(100000, 19);
    const std::string fresh = makeContent(90000, 23);
    writeCachePair(old, blockRange(0, 9));
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(fresh, r); });
    start(server.url("/f.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    EXPECT_TRUE(dataFile() == fresh);
}

// One version of a file as the server holds it: its bytes and the
// validator headers every answer about it carries.
struct FileVersion {
    std::string content;
    std::string validators;
};

TestReply serveVersion(const FileVersion& version, const TestRequest& request)
{
    TestReply reply = TestHttpServer::serveContent(version.content, request);
    // The validators are appended behind the last header line, so each string has to begin with
    // its own line break.
    reply.head += version.validators;
    return reply;
}

struct ReplacedFileCase {
    const char* name;
    std::string firstValidators, secondValidators;
    bool replaced;  // the second run's file is another recording
};

class ReplacedFileTest : public DownloaderTest, public ::testing::WithParamInterface<ReplacedFileCase> {};

// A first run caches part of a track and stops; the server's file is then
// replaced by another of the same length. The second run must not splice
// the new file's end onto the old file's start, nor let the old start be
// read before the server has answered.
TEST_P(ReplacedFileTest, SecondRunNeverSplicesTwoVersions)
{
    const ReplacedFileCase& c = GetParam();
    const FileVersion first{makeContent(200000, 41), c.firstValidators};
    // Both versions have the same length, so size cannot tell them apart and only the validator
    // headers can. Without a replacement the content is shared and the cached part must be used.
    const FileVersion second{c.replaced ? makeContent(200000, 43) : first.content, c.secondValidators};
    {
        TestHttpServer server([&](const TestRequest& r, int index) {
            // Refusing every retry makes the first run end with just the blocks received before
            // the cut.
            if (index > 0)
                return TestHttpServer::status("HTTP/1.1 503 Busy");
            TestReply reply = serveVersion(first, r);
            reply.cutAfter = 100000;
            return reply;
        });
        start(server.url("/v.mp3"));
        ASSERT_TRUE(waitDone());
        release();
    }
    // 100000 bytes hold 24 whole blocks, so three map bytes are full; the 49 blocks of the file
    // take 7 bytes, leaving four at zero.
    ASSERT_EQ(mapFile(), std::string("\xFF\xFF\xFF", 3) + std::string(4, '\0'));

    // The first run already completed once; without this reset the next waitDone() would return
    // immediately.
    done.calls = 0;
    TestHttpServer server([&](const TestRequest& r, int index) {
        // The 200 ms lie between the read at about 80 ms, which must come before the answer, and
        // the 300 ms response time-out set by the fixture.
        if (index == 0)
            sleepMs(200);  // the answer to the resumed range is slow (within the time-out)
        return serveVersion(second, r);
    });
    start(server.url("/v.mp3"));
    sleepMs(80);
    uint8_t buffer[4096];
    EXPECT_EQ(downloader->read(0, buffer, sizeof(buffer)), 0) << "cached bytes before the server confirmed them";
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    EXPECT_TRUE(dataFile() == second.content);
    auto requests = server.requests();
    // A replaced file costs one extra request: the resume attempt reveals the new version, then
    // the whole file is fetched. An unchanged one needs just the resumed range.
    ASSERT_EQ(requests.size(), c.replaced ? 2u : 1u);
    EXPECT_EQ(requests[0].header("Range"), "bytes=98304-199999");
    if (c.replaced)
        EXPECT_FALSE(requests[1].hasRange) << "the new file is fetched whole";
    EXPECT_EQ(downloader->read(0, buffer, sizeof(buffer)), 4096);
    EXPECT_EQ(std::memcmp(buffer, second.content.data(), sizeof(buffer)), 0);
}

const char kMonday[] = "Mon, 01 Jan 2024 10:00:00 GMT";
const char kTuesday[] = "Tue, 02 Jan 2024 10:00:00 GMT";

// In the first case Last-Modified is the same on both sides, so the ETag alone must reveal the
// change; in the second the date is the only hint. The third shows that an equal ETag lets the
// cached blocks stand.
INSTANTIATE_TEST_SUITE_P(
    Validators, ReplacedFileTest,
    ::testing::Values(
        ReplacedFileCase{"NewETag", std::string("\r\nETag: \"v1\"\r\nLast-Modified: ") + kMonday,
                         std::string("\r\nETag: \"v2\"\r\nLast-Modified: ") + kMonday, true},
        ReplacedFileCase{"NewLastModifiedWithoutETag", std::string("\r\nLast-Modified: ") + kMonday,
                         std::string("\r\nLast-Modified: ") + kTuesday, true},
        ReplacedFileCase{"SameETagResumes", "\r\nETag: \"v1\"", "\r\nETag: \"v1\"", false}),
    [](const ::testing::TestParamInfo<ReplacedFileCase>& info) { return std::string(info.param.name); });

TEST_F(DownloaderTest, HeldCacheIsPlayedWhenTheServerCannotBeReached)
{
    const std::string content = makeContent(100000, 47);
    writeCachePair(content, blockRange(0, 9));
    uint16_t port;
    {
        // This server exists only to obtain a port number; once the block ends nothing listens
        // there any more.
        TestHttpServer gone([](const TestRequest&, int) { return TestReply{}; });
        port = gone.port();
    }
    start("http://127.0.0.1:" + std::to_string(port) + "/gone.mp3");
    uint8_t buffer[4096];
    int32_t got = 0;
    // Cached bytes are held back until the connection attempt has failed, so early reads return 0
    // and the loop asks again. Here the cache is played unconfirmed, unlike the case where a
    // server is merely slow to answer.
    for (int i = 0; i < 400 && got == 0; ++i) {
        sleepMs(5);
        got = downloader->read(0, buffer, sizeof(buffer));
    }
    ASSERT_EQ(got, 4096);
    EXPECT_EQ(std::memcmp(buffer, content.data(), sizeof(buffer)), 0);
}

// The resume offset 40960 lies beyond the new end at 30000, so the range cannot be served at all.
// The old blocks have to be dropped and the file requested again without a Range.
TEST_F(DownloaderTest, ShrunkFileIsFetchedAfresh)
{
    const std::string old = makeContent(100000, 53);
    const std::string shrunk = makeContent(30000, 59);
    writeCachePair(old, blockRange(0, 9));
    TestHttpServer server([&](const TestRequest& r, int) { return TestHttpServer::serveContent(shrunk, r); });
    start(server.url("/s.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    EXPECT_TRUE(dataFile() == shrunk);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Range"), "bytes=40960-99999");  // answered 416, bytes */30000
    EXPECT_FALSE(requests[1].hasRange);
}

TEST_F(DownloaderTest, ConnectionCloseOfOneResponseDoesNotStickToTheNext)
{
    Network::instance()->setNetworkType(Network::kTypeCapped);
    const std::string content = makeContent(1500000, 29);
    TestHttpServer server([&](const TestRequest& r, int index) {
        TestReply reply = TestHttpServer::serveContent(content, r);
        if (index == 0) {
            reply.head += "\r\nConnection: close";
            reply.close = true;
        }
        return reply;
    });
    start(server.url("/k.mp3"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(doneStatus().error, 0);
    // The capped file takes three requests. The first connection is closed after its answer and
    // the other two requests share a second one; a remembered close would show up as a third
    // connection.
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_TRUE(dataFile() == content);
}

TEST_F(DownloaderTest, ReadServesContiguousBytesAndFollowsTheReader)
{
    const std::string content = makeContent(100000, 31);
    writeCachePair(content, blockRange(0, 9));
    // Atomic because the server's handler reads it while the test body changes it.
    std::atomic<bool> answer{false};
    TestHttpServer server([&](const TestRequest& r, int) {
        TestReply reply = TestHttpServer::serveContent(content, r);
        // The head confirms the cached blocks; the body is held back.
        if (!answer)
            reply.delayMs = 1000;
        return reply;
    });
    start(server.url("/rd.mp3"));
    std::vector<uint8_t> buffer(60000);
    int32_t first = 0;
    for (int i = 0; i < 400 && first == 0; ++i) {
        sleepMs(1);
        first = downloader->read(0, buffer.data(), 60000);
    }
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests()[0].header("Range"), "bytes=40960-99999");
    // 60000 bytes were asked for, but the read stops at the first missing block, after 10 * 4096 =
    // 40960 bytes.
    EXPECT_EQ(first, 40960);
    EXPECT_EQ(std::memcmp(buffer.data(), content.data(), 40960), 0);
    // Only 40960 - 40000 = 960 contiguous bytes remain here. At the gap itself, and beyond the end
    // of the file, a read gives 0.
    EXPECT_EQ(downloader->read(40000, buffer.data(), 2000), 960);
    EXPECT_EQ(std::memcmp(buffer.data(), content.data() + 40000, 960), 0);
    EXPECT_EQ(downloader->read(40960, buffer.data(), 100), 0);
    EXPECT_EQ(downloader->read(200000, buffer.data(), 100), 0);

    // The reader jumps past the gap: the transfer follows it.
    answer = true;
    // Offset 81920 is the start of block 20, which is not cached, so nothing is returned, but the
    // read moves the transfer there. The skipped part, 40960 to 81919, is fetched after the tail
    // is done.
    EXPECT_EQ(downloader->read(81920, buffer.data(), 100), 0);
    ASSERT_TRUE(waitDone());
    auto requests = server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].header("Range"), "bytes=81920-99999");
    EXPECT_EQ(requests[2].header("Range"), "bytes=40960-81919");
    EXPECT_TRUE(dataFile() == content);
    EXPECT_EQ(doneCalls(), 1);
}

TEST_F(DownloaderTest, ReadBeforeTheSizeIsKnownIsRememberedAndReturnsNothing)
{
    TestHttpServer server([&](const TestRequest&, int) {
        TestReply reply;
        // The server never answers, so the size stays unknown: the read gives 0 bytes, the total
        // remains 0 and the download is still running, not failed.
        reply.silent = true;
        return reply;
    });
    start(server.url("/p.mp3"));
    uint8_t buffer[10];
    EXPECT_EQ(downloader->read(5000, buffer, 10), 0);
    MediaDownloadStatus status;
    EXPECT_EQ(downloader->getStatus(status), MediaDownloader::kRunning);
    EXPECT_EQ(status.total, 0u);
    EXPECT_FALSE(downloader->closeCache());
}

TEST_F(DownloaderTest, IncompleteCacheIsKeptByCloseCache)
{
    const std::string content = makeContent(50000, 37);
    TestHttpServer server([&](const TestRequest& r, int) {
        TestReply reply = TestHttpServer::serveContent(content, r);
        // Every answer is cut, so two requests cannot complete the 50000 bytes: the first leaves 4
        // whole blocks, 16384 bytes, and the second adds at most 20000.
        reply.cutAfter = 20000;
        return reply;
    });
    start(server.url("/k.mp3"));
    for (int i = 0; i < 400 && server.requestCount() < 2; ++i)
        sleepMs(5);
    // False reports an incomplete cache. release() calls closeCache() once more, and both files
    // must still be there after the loop has had time to finish.
    EXPECT_FALSE(downloader->closeCache());
    release();
    sleepMs(200);
    EXPECT_TRUE(fileExists(mediaDataPath(cache)));
    EXPECT_TRUE(fileExists(mediaMapPath(cache)));
}

} // namespace
