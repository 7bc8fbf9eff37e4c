/*
 * Gives every downloader test its own temporary cache path, a reset network singleton and one
 * MediaDownloader at a time. A test may first lay down a partly filled cache, then calls start()
 * with a server URL and blocks in waitDone() until the completion callback has copied the final
 * status into a mutex-guarded record. release() ends the run and has to come before a second
 * start() in the same test; TearDown() calls it before the folder is removed.
 */
#pragma once

#include "../support/TestHttpServer.h"

#include "musicplayer/net/Network.h"
#include "musicplayer/net/SocketUtils.h"
#include "musicplayer/net/Utils.h"
#include "musicplayer/MediaCacheFiles.h"
#include "musicplayer/MediaDownloader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace musicplayer;

// Runs downloads against a loopback server with short retry delays and
// shuts each downloader down the way its media provider does.
class DownloaderTest : public ::testing::Test {
protected:
    struct Completion {
        std::mutex mutex;
        std::condition_variable cv;
        int calls = 0;
        MediaDownloadStatus status{};
    };

    // The status is fetched before the mutex is taken, so no call into the downloader is made
    // while a test thread may be waiting for that lock.
    static void onComplete(MediaDownloader* downloader, void* argument)
    {
        auto* done = static_cast<Completion*>(argument);
        MediaDownloadStatus status;
        downloader->getStatus(status);
        std::lock_guard<std::mutex> guard(done->mutex);
        ++done->calls;
        done->status = status;
        done->cv.notify_all();
    }

    void SetUp() override
    {
        // The network object is a singleton that outlives a single test, so type and proxy are put
        // back here; tests that switch to capped requests rely on this to leave the next test
        // unaffected.
        Network* net = Network::instance();
        net->configure(false, Network::kTypePlain);
        net->setNetworkType(Network::kTypePlain);
        net->disableProxy();
        net->setProxy("", 0, "", "");
        if (net->isIdle())
            net->start();
        MediaDownloaderTimings t;
        t.retryMs = 30;
        t.relayRetryMs = 30;
        t.responseTimeoutMs = 300;
        t.relayResponseTimeoutMs = 300;
        t.badUrlMs = 30;
        t.noNetworkMs = 100;
        MediaDownloader::setTimings(t);
        MediaDownloader::setMaxMediaSize(~uint64_t(0));
        // Process id and test name keep parallel runs apart. The folder is only cleared here, not
        // created; writeFile() makes the parents it needs.
        dir = std::filesystem::temp_directory_path() /
              ("musicplayer-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        cache = (dir / "cache" / "song.mp3").string();
    }

    void TearDown() override
    {
        release();
        std::filesystem::remove_all(dir);
    }

    MediaDownloader* start(const std::string& url)
    {
        downloader = new MediaDownloader();
        MediaRequest request;
        request.url = url;
        request.cachePath = cache;
        request.callback = &DownloaderTest::onComplete;
        request.callbackArgument = &done;
        EXPECT_TRUE(downloader->open(request));
        return downloader;
    }

    // The provider's shutdown: no callback after this, the loop deletes it.
    void release()
    {
        if (!downloader)
            return;
        // The callback goes first because its argument points into this fixture. After
        // markClosed() the object belongs to the loop, so the pointer is dropped at once, which
        // also turns a second release() into a no-op.
        downloader->clearCallback();
        downloader->closeCache();
        downloader->requestClose();
        downloader->markClosed();
        downloader = nullptr;
    }

    // Returns at once if a completion was already counted, so a test with two runs sets done.calls
    // back to 0 in between; false means the time ran out.
    bool waitDone(int ms = 8000)
    {
        std::unique_lock<std::mutex> guard(done.mutex);
        return done.cv.wait_for(guard, std::chrono::milliseconds(ms), [&] { return done.calls > 0; });
    }

    int doneCalls()
    {
        std::lock_guard<std::mutex> guard(done.mutex);
        return done.calls;
    }

    MediaDownloadStatus doneStatus()
    {
        std::lock_guard<std::mutex> guard(done.mutex);
        return done.status;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A cache pair as an earlier run leaves it: the listed blocks filled.
    void writeCachePair(const std::string& content, const std::set<uint32_t>& blocks)
    {
        // Blocks are 4096 bytes and the map holds one bit for each, highest bit first. For 10000
        // bytes there are 3 blocks and 1 map byte; filling 0 to 2 gives 0xE0, and block 2 copies
        // only 1808 bytes. Unlisted blocks stay zero at full file length. Each index must lie
        // inside the content.
        std::string data(content.size(), '\0');
        size_t blockCount = (content.size() + 4095) / 4096;
        std::string map((blockCount + 7) / 8, '\0');
        for (uint32_t b : blocks) {
            size_t from = size_t(b) * 4096;
            data.replace(from, std::min<size_t>(4096, content.size() - from), content.substr(from, 4096));
            map[b / 8] = static_cast<char>(map[b / 8] | (0x80 >> (b % 8)));
        }
        writeFile(mediaDataPath(cache), data);
        writeFile(mediaMapPath(cache), map);
    }

    std::string dataFile() { return readFile(mediaDataPath(cache)); }
    std::string mapFile() { return readFile(mediaMapPath(cache)); }

    std::filesystem::path dir;
    std::string cache;
    Completion done;
    MediaDownloader* downloader = nullptr;
};
