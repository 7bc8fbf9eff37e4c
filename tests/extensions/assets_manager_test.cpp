// The updater against the loopback HTTP server: version checks, downloads,
// unpacking, the settings it keeps between attempts, and the thread its
// reports arrive on.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <unistd.h>

#include <atomic>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../network/MainThreadPump.h"
#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "../support/LoopbackListener.h"
#include "../support/TestHttpServer.h"
#include "../support/ZipArchiveWriter.h"
#include "director/Director.h"
#include "extensions/AssetsManager.h"
#include "extensions/PackageUnpacker.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"

namespace brim {
namespace extension {
namespace {

namespace fs = std::filesystem;
using brimtest::zipArchive;
using testing::pumpFor;
using testing::pumpUntil;

/** Every report, in order, as text ("error 2", "progress 40", "success"). */
class RecordingDelegate : public AssetsManagerDelegateProtocol {
public:
    void onError(int errorCode) override { note("error " + std::to_string(errorCode)); }
    // Only 100 goes into the reports, since the percentages before it depend on how the data
    // happens to arrive and would make joined() unpredictable. The full sequence is kept in
    // progress.
    void onProgress(int percent) override {
        progress.push_back(percent);
        if (percent == 100) note("progress 100");
    }
    void onSuccess() override { note("success"); }

    void note(const std::string& report) {
        reports.push_back(report);
        // The flag is set once and not cleared, so a single report from another thread is enough
        // to show.
        if (std::this_thread::get_id() != mainThread) offMainThread = true;
    }
    std::string joined() const {
        std::string text;
        for (const std::string& report : reports) text += (text.empty() ? "" : ";") + report;
        return text;
    }

    // Taken when the delegate is built, so the delegate must be constructed on the thread that is
    // expected to receive the reports.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> reports;
    std::vector<int> progress;
    bool offMainThread = false;
};

// The settings file lives in a data home of the tests' own for the whole run:
// its path is fixed on first use.
class SettingsHome : public ::testing::Environment {
public:
    void SetUp() override {
        _home = std::make_unique<TempFolder>();
        setenv("XDG_DATA_HOME", _home->path().c_str(), 1);
    }
    void TearDown() override {
        // The settings object goes before the folder does, so that it is not left alive with its
        // file's directory already deleted.
        UserDefault::destroyInstance();
        _home.reset();
    }

private:
    std::unique_ptr<TempFolder> _home;
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const kSettingsHome = ::testing::AddGlobalTestEnvironment(new SettingsHome);

/** Tells when it dies. */
class WatchedManager : public AssetsManager {
public:
    using AssetsManager::AssetsManager;
    ~WatchedManager() override { *destroyed = true; }
    // Must be set before the last reference goes, because the destructor writes through it without
    // a check.
    bool* destroyed = nullptr;
};

class AssetsManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Director::getInstance(); }

    void SetUp() override {
        // A version recorded by an earlier test would otherwise make the update look already
        // installed.
        fs::remove(UserDefault::getXMLFilePath());
        // With a known single entry in the list, finding the storage at the front proves that the
        // manager put it there.
        FileUtils::getInstance()->setSearchPaths({"base/"});
        // The handler reads version and package at each request, so a test can assign new contents
        // before an update without building another server.
        server = std::make_unique<TestHttpServer>([this](const TestRequest& request, int) {
            if (request.target == "/version") return TestHttpServer::serveContent(version, request, false);
            if (request.target == "/package.zip") return TestHttpServer::serveContent(package, request, false);
            return TestHttpServer::status("HTTP/1.1 404 Not Found");
        });
        storage = folder.path() + "storage/";
        fs::create_directories(storage);
        // The server has to be running first, because the manager is given URLs that come from it.
        manager = makeManager(server->url("/package.zip"));
    }

    void TearDown() override {
        // A running update keeps the manager; let it finish before the server goes.
        if (manager) {
            pumpUntil([this] { return !manager->isDownloading(); });
            manager->release();
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
        server.reset();
    }

    AssetsManager* makeManager(const std::string& packageUrl) {
        // The new object starts with one reference, which belongs to the caller: TearDown()
        // releases it, or a test that replaces the manager does.
        auto* made = new AssetsManager(packageUrl.c_str(), server->url("/version").c_str(), storage.c_str());
        made->setDelegate(&delegate);
        return made;
    }

    /** Starts an update and runs the main thread's queue until it has ended. */
    void updateToTheEnd() {
        manager->update();
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks that
        // follow in the test still run.
        ASSERT_TRUE(pumpUntil([this] { return !manager->isDownloading(); }));
        // The state can change before the last report has been handed over, so the queue is run a
        // little longer to let it arrive.
        pumpFor(20);
    }

    int packageRequests() const {
        int count = 0;
        // Adds one for each exact match; requests for the version file or other paths do not
        // count.
        for (const TestRequest& request : server->requests()) count += request.target == "/package.zip";
        return count;
    }

    // The key depends on the package URL, so this reads the settings of the URL the manager has
    // now, not of one it had earlier.
    std::string setting(const char* prefix) {
        return UserDefault::getInstance()->getStringForKey(
            AssetsManager::settingsKey(prefix, manager->getPackageUrl()).c_str());
    }

    const std::string& firstSearchPath() const { return FileUtils::getInstance()->getSearchPaths().front(); }

    TempFolder folder;
    std::string storage;
    std::string version = "2.0";
    // The archive has an entry for "res/" but none for "res/images/", so the unpacker has to
    // create that folder itself to write a.txt.
    std::string package = zipArchive({{"res/", ""}, {"res/images/a.txt", "new a"}, {"b.txt", "new b"}});
    std::unique_ptr<TestHttpServer> server;
    RecordingDelegate delegate;
    // Holds one reference. Null means that the test has already given it up, and TearDown() then
    // neither waits nor releases.
    AssetsManager* manager = nullptr;
};

TEST_F(AssetsManagerTest, AnUpdateInstallsThePackageRecordsTheVersionAndSearchesTheStorageFirst) {
    updateToTheEnd();
    EXPECT_EQ(delegate.joined(), "progress 100;success");
    EXPECT_FALSE(delegate.offMainThread);
    EXPECT_EQ(folder.read("storage/res/images/a.txt"), "new a");
    EXPECT_EQ(folder.read("storage/b.txt"), "new b");
    EXPECT_EQ(manager->getVersion(), "2.0");
    EXPECT_EQ(setting("current-version-code"), "2.0");
    // This setting marks a package that was downloaded but not yet installed, so it must be empty
    // again after a successful install.
    EXPECT_EQ(setting("downloaded-version-code"), "");
    EXPECT_EQ(firstSearchPath(), storage);
    EXPECT_FALSE(fs::exists(storage + AssetsManager::kTemporaryPackageName));
}

TEST_F(AssetsManagerTest, TheInstalledVersionGivesErrorTwoAndPutsTheStorageFirst) {
    // Written by hand to look like an earlier install of the same version the server offers,
    // "2.0".
    UserDefault::getInstance()->setStringForKey(
        AssetsManager::settingsKey("current-version-code", manager->getPackageUrl()).c_str(), "2.0");
    EXPECT_FALSE(manager->checkUpdate());
    EXPECT_EQ(firstSearchPath(), storage);
    // The result comes back from checkUpdate() directly, but the report is looked for only after
    // the main thread's queue has run.
    pumpFor(20);
    EXPECT_EQ(delegate.joined(), "error 2");
    updateToTheEnd();
    EXPECT_EQ(delegate.joined(), "error 2;error 2");
    // The comparison of versions alone ends the update, so the package is not fetched.
    EXPECT_EQ(packageRequests(), 0);
}

TEST_F(AssetsManagerTest, UpdatesThatCannotStartReportNothing) {
    // One URL does not end in .zip and the other is empty; both must stop the update before it
    // begins.
    const std::string urls[] = {server->url("/package.tar"), ""};
    for (const std::string& url : urls) {
        manager->setPackageUrl(url.c_str());
        manager->update();
        EXPECT_FALSE(manager->isDownloading());
    }
    // The package URL is made usable again, so that the empty version URL is the only thing left
    // to stop the update.
    manager->setPackageUrl(server->url("/package.zip").c_str());
    manager->setVersionFileUrl("");
    manager->update();
    pumpFor(50);
    EXPECT_EQ(delegate.joined(), "");
    // The silence is not a lost report: the server was not contacted at all.
    EXPECT_EQ(server->requestCount(), 0);
}

TEST_F(AssetsManagerTest, WhatCannotBeFetchedGivesErrorOne) {
    struct Case {
        const char* label;
        std::string versionUrl;
        std::string packageUrl;
    };
    const Case cases[] = {
        {"missing version file", server->url("/no-version"), server->url("/package.zip")},
        {"missing package", server->url("/version"), server->url("/gone.zip")},
    };
    // Both failures share one error code, so the label is what tells the cases apart when a check
    // fails. The reports are cleared because they pile up across updates.
    for (const Case& c : cases) {
        delegate.reports.clear();
        manager->setVersionFileUrl(c.versionUrl.c_str());
        manager->setPackageUrl(c.packageUrl.c_str());
        updateToTheEnd();
        EXPECT_EQ(delegate.joined(), "error 1") << c.label;
        EXPECT_EQ(manager->getVersion(), "") << c.label;
    }
    // A version file past the cap is not read to its end.
    version = std::string(AssetsManager::kMostVersionFileBytes + 1, 'v');
    delegate.reports.clear();
    // checkUpdate() is used instead of update() because the package URL still names a missing
    // file, and that failure would give the same error 1.
    EXPECT_FALSE(manager->checkUpdate());
    pumpFor(20);
    EXPECT_EQ(delegate.joined(), "error 1");
}

TEST_F(AssetsManagerTest, AVersionFileDrippingInGivesErrorOneWithinTheTimeOut) {
    uint16_t port = 0;
    // A bare socket stands in for the test server here, because the reply has to be sent a byte at
    // a time.
    const int listener = brim::testing::listenOnLoopback(1, &port);
    std::atomic<bool> done{false};
    std::thread dripping([&] {
        const int client = ::accept(listener, nullptr, nullptr);
        char request[4096];
        (void)::recv(client, request, sizeof(request), 0);
        // Promises 100000 bytes, of which the loop sends at most 40, so the fetch cannot finish by
        // receiving everything and has to be ended by its overall time limit.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
        (void)::send(client, head.data(), head.size(), MSG_NOSIGNAL);
        // Two bytes a second: always above libcurl's slow-line cut-off.
        for (int i = 0; i < 40 && !done; ++i) {
            (void)::send(client, "v", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ::close(client);
    });
    manager->setVersionFileUrl(("http://127.0.0.1:" + std::to_string(port) + "/version").c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager->checkUpdate());
    // checkUpdate() blocks until the fetch is over, so the clock measures the whole attempt. The
    // two extra seconds leave room for a slow machine, yet the total still has to follow the
    // configured limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(AssetsManager::kVersionFetchTimeoutMs + 2000));
    pumpFor(20);
    EXPECT_EQ(delegate.joined(), "error 1");
    // Must come before join(): it lets the thread leave its loop at the next turn, where it could
    // otherwise go on for 40 half-second steps, or 20 seconds.
    done = true;
    dripping.join();
    ::close(listener);
}

TEST_F(AssetsManagerTest, AfterAnUnpackFailureTheKeptPackageIsUnpackedAgainWithoutADownload) {
    package = "this is no zip archive";
    updateToTheEnd();
    // The download itself completes, hence the 100; only the unpacking fails.
    EXPECT_EQ(delegate.joined(), "progress 100;error 3");
    EXPECT_EQ(setting("downloaded-version-code"), "2.0");
    EXPECT_EQ(packageRequests(), 1);

    updateToTheEnd();
    // The second attempt adds just "error 3". A fresh download would have put another "progress
    // 100" in front of it.
    EXPECT_EQ(delegate.joined(), "progress 100;error 3;error 3");
    EXPECT_EQ(packageRequests(), 1);
    EXPECT_EQ(manager->getVersion(), "");
}

TEST_F(AssetsManagerTest, APackageEntryLeavingTheStorageGivesErrorThreeAndWritesNothingOutside) {
    package = zipArchive({{"fine.txt", "fine"}, {"../evil.txt", "evil"}});
    updateToTheEnd();
    EXPECT_EQ(delegate.joined(), "progress 100;error 3");
    // From inside storage/, "../evil.txt" leads to the folder's top level, so that is where an
    // unchecked entry would land.
    EXPECT_FALSE(fs::exists(folder.path() + "evil.txt"));
    EXPECT_EQ(manager->getVersion(), "");
}

/** The archive with one byte of the named entry's stored data changed: its checksum no longer matches. */
std::string damagedIn(std::string archive, const std::string& storedData) {
    const size_t at = archive.find(storedData);
    // Flips one bit and leaves the length alone, for example turning 'v' (0x76) into 'V' (0x56).
    // The text is found only if the entry is stored uncompressed; otherwise the archive comes back
    // unchanged.
    if (at != std::string::npos) archive[at] ^= 0x20;
    return archive;
}

TEST_F(AssetsManagerTest, APackageThatFailsToUnpackLeavesTheInstalledVersionAsItWas) {
    version = "1.0";
    package = zipArchive({{"a.txt", "version 1 of a"}, {"res/b.txt", "version 1 of b"}});
    // Version 1.0 is installed through a real update, so the failures below have genuine files to
    // endanger.
    updateToTheEnd();
    ASSERT_EQ(delegate.joined(), "progress 100;success");

    // This text has to appear literally in the archive, since damagedIn() searches for it there.
    const std::string secondB = "version 2 of b, stored as it is";
    const struct {
        const char* label;
        std::string package;
    } cases[] = {
        {"damaged second entry",
         damagedIn(zipArchive({{"a.txt", "version 2 of a"}, {"res/b.txt", secondB, long(secondB.size())}}), secondB)},
        {"escaping name after good entries",
         zipArchive({{"a.txt", "version 2 of a"}, {"res/b.txt", secondB}, {"../evil.txt", "evil"}})},
    };
    for (const auto& c : cases) {
        delegate.reports.clear();
        version = "2.0";
        package = c.package;
        UserDefault::getInstance()->setStringForKey(
            AssetsManager::settingsKey("current-version-code", manager->getPackageUrl()).c_str(), "1.0");
        // The failed update of the case before leaves "2.0" here, and the next one would then
        // unpack the kept package again instead of downloading this case's own.
        UserDefault::getInstance()->setStringForKey(
            AssetsManager::settingsKey("downloaded-version-code", manager->getPackageUrl()).c_str(), "");
        updateToTheEnd();
        EXPECT_EQ(delegate.joined(), "progress 100;error 3") << c.label;
        // The new a.txt is a good entry that comes before the bad one, so finding the old text
        // shows that no file is replaced until the whole package has unpacked.
        EXPECT_EQ(folder.read("storage/a.txt"), "version 1 of a") << c.label;
        EXPECT_EQ(folder.read("storage/res/b.txt"), "version 1 of b") << c.label;
        EXPECT_EQ(manager->getVersion(), "1.0") << c.label;
        // The staging folder lies beside the storage, its name being the storage's plus a suffix,
        // and must not be left behind after a failure.
        EXPECT_FALSE(fs::exists(folder.path() + "storage" + kStagingSuffix)) << c.label;
        EXPECT_FALSE(fs::exists(folder.path() + "evil.txt")) << c.label;
    }
}

TEST_F(AssetsManagerTest, APackageTakingLongerThanFiveSecondsInstalls) {
    // 64 pieces of 4 KiB, one every 100 ms: well above the slow-line limit, 6.4 s in all.
    package = zipArchive({{"big.bin", makeContent(256 * 1024), long(256 * 1024)}});
    server = std::make_unique<TestHttpServer>([this](const TestRequest& request, int) {
        if (request.target == "/version") return TestHttpServer::serveContent(version, request, false);
        TestReply reply = TestHttpServer::serveContent(package, request, false);
        reply.pieceDelayMs = 100;
        return reply;
    });
    // The fixture's manager still points at the server that was just replaced, so a new one is
    // made with the new server's URLs.
    manager->release();
    manager = makeManager(server->url("/package.zip"));
    manager->update();
    // Waits here with a limit of 20 seconds instead of calling updateToTheEnd(), which uses the
    // default limit; the download alone takes over six.
    ASSERT_TRUE(pumpUntil([this] { return !manager->isDownloading(); }, 20000));
    pumpFor(20);
    EXPECT_EQ(delegate.reports.back(), "success") << delegate.joined();
    EXPECT_EQ(folder.read("storage/big.bin"), makeContent(256 * 1024));
}

TEST_F(AssetsManagerTest, AFailedDownloadLeavesNoPartOfThePackage) {
    const std::string temporary = storage + AssetsManager::kTemporaryPackageName;
    const struct {
        const char* label;
        bool diskFull;
        const char* report;
        const char* line;
    } cases[] = {
        {"cut off", false, "error 1", "cannot download the package"},
        // The package file is a link to a device that is always full.
        {"disk full", true, "error 0", "the disk is full"},
    };
    package = zipArchive({{"big.bin", makeContent(256 * 1024), long(256 * 1024)}});
    server = std::make_unique<TestHttpServer>([this](const TestRequest& request, int) {
        if (request.target == "/version") return TestHttpServer::serveContent(version, request, false);
        TestReply reply = TestHttpServer::serveContent(package, request, false);
        // The reply stops halfway in both cases. With the full disk the first write fails before
        // that matters, so the report is error 0 rather than error 1.
        reply.cutAfter = package.size() / 2;
        return reply;
    });
    manager->release();
    manager = makeManager(server->url("/package.zip"));
    for (const auto& c : cases) {
        if (c.diskFull && !fs::exists("/dev/full")) continue;
        // Writing to the package's path goes through the link to /dev/full, where each write fails
        // for lack of space. No real disk has to be filled.
        if (c.diskFull) fs::create_symlink("/dev/full", temporary);
        delegate.reports.clear();
        brim::testing::LogCapture log;
        updateToTheEnd();
        EXPECT_EQ(delegate.joined(), c.report) << c.label;
        std::string lines;
        for (const std::string& line : log.take()) lines += line;
        EXPECT_NE(lines.find(c.line), std::string::npos) << c.label << ": " << lines;
        // Looks at the link itself instead of following it to the device, so a leftover link is
        // noticed whatever it points to.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary))) << c.label;
        // A broken download must not be recorded as a kept package, or the next update would try
        // to unpack it.
        EXPECT_EQ(setting("downloaded-version-code"), "") << c.label;
    }
}

TEST_F(AssetsManagerTest, AVersionFileAndAPackageBehindRedirectsInstall) {
    server = std::make_unique<TestHttpServer>([this](const TestRequest& request, int) {
        // A relative target is resolved against the request's own path, so from /cdn/version it
        // leads to /files/version. The package's redirect below uses an absolute path, so both
        // forms are covered.
        if (request.target == "/cdn/version") return TestHttpServer::status("HTTP/1.1 307 Temporary Redirect", "Location: ../files/version");
        if (request.target == "/cdn/package.zip") return TestHttpServer::status("HTTP/1.1 302 Found", "Location: /files/package.zip");
        if (request.target == "/files/version") return TestHttpServer::serveContent(version, request, false);
        if (request.target == "/files/package.zip") return TestHttpServer::serveContent(package, request, false);
        return TestHttpServer::status("HTTP/1.1 404 Not Found");
    });
    manager->release();
    manager = makeManager(server->url("/cdn/package.zip"));
    // makeManager() sets the plain /version URL, which this server answers with 404.
    manager->setVersionFileUrl(server->url("/cdn/version").c_str());
    updateToTheEnd();
    EXPECT_EQ(delegate.joined(), "progress 100;success");
    EXPECT_EQ(manager->getVersion(), "2.0");
    EXPECT_EQ(folder.read("storage/b.txt"), "new b");
}

TEST_F(AssetsManagerTest, ProgressNeverRepeatsAPercentAndEndsAtAHundred) {
    package = zipArchive({{"big.bin", makeContent(256 * 1024), long(256 * 1024)}});
    server = std::make_unique<TestHttpServer>([this](const TestRequest& request, int) {
        if (request.target == "/version") return TestHttpServer::serveContent(version, request, false);
        TestReply reply = TestHttpServer::serveContent(package, request, false);
        // A short pause between pieces spreads the body over several arrivals, so that there are
        // percentages before the last to compare.
        reply.pieceDelayMs = 1;
        return reply;
    });
    manager->release();
    manager = makeManager(server->url("/package.zip"));
    updateToTheEnd();
    // With fewer than two values the loop below would compare nothing and pass without proof.
    ASSERT_GE(delegate.progress.size(), 2u);
    for (size_t i = 1; i < delegate.progress.size(); ++i) {
        // Strictly greater rules out a repeated percentage as well as a step back.
        EXPECT_GT(delegate.progress[i], delegate.progress[i - 1]);
    }
    EXPECT_EQ(delegate.progress.back(), 100);
    EXPECT_EQ(delegate.reports.back(), "success");
}

TEST_F(AssetsManagerTest, APackageOfUnknownSizeReportsNoProgress) {
    server = std::make_unique<TestHttpServer>([this](const TestRequest& request, int) {
        if (request.target == "/version") return TestHttpServer::serveContent(version, request, false);
        // No length: the body ends when the line closes.
        TestReply reply{"HTTP/1.1 200 OK\r\nConnection: close", package};
        // Closing the connection is what marks the end of this body. Without a total there is
        // nothing to work out a percentage from, so even the final 100 is missing.
        reply.close = true;
        return reply;
    });
    manager->release();
    manager = makeManager(server->url("/package.zip"));
    updateToTheEnd();
    EXPECT_EQ(delegate.joined(), "success");
    EXPECT_TRUE(delegate.progress.empty());
}

TEST_F(AssetsManagerTest, TheManagerOutlivesItsLastOutsideReferenceUntilTheUpdateEnds) {
    // Gives up the fixture's own manager, which this test does not use, so that only the watched
    // one is at work.
    manager->release();
    bool destroyed = false;
    auto* watched = new WatchedManager(server->url("/package.zip").c_str(), server->url("/version").c_str(),
                                       storage.c_str());
    // Set before the update starts, since the object may die at any time once the test has
    // released it.
    watched->destroyed = &destroyed;
    watched->setDelegate(&delegate);
    watched->update();
    // What a script's manager does when the frame's pool lets go of it mid-download.
    watched->release();
    // The test no longer owns a reference, and the object will be gone by TearDown(), which must
    // not touch it.
    manager = nullptr;
    // After the release above, the running update is what keeps the manager alive.
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(pumpUntil([&] { return destroyed; }));
    EXPECT_EQ(delegate.joined(), "progress 100;success");
}

TEST(AssetsManagerSettings, KeysAndPaths) {
    // The FNV-1a test vectors.
    EXPECT_EQ(AssetsManager::settingsKey("current-version-code", "a"), "current-version-code3826002220");
    // The key is the prefix followed by the 32-bit hash of the package URL in decimal: "foobar"
    // hashes to 0xBF9CF968, which is 3214735720.
    EXPECT_EQ(AssetsManager::settingsKey("downloaded-version-code", "foobar"), "downloaded-version-code3214735720");

    AssetsManager manager(nullptr, nullptr, "x");
    // A missing final slash is added, and a path that already has one is kept as it is.
    EXPECT_EQ(manager.getStoragePath(), "x/");
    manager.setStoragePath("y/");
    EXPECT_EQ(manager.getStoragePath(), "y/");
    // An empty path stays empty; adding a slash to it would turn it into the root folder.
    manager.setStoragePath("");
    EXPECT_EQ(manager.getStoragePath(), "");

    const struct {
        const char* path;
        bool destroyable;
    } paths[] = {{"", false}, {"/", false}, {"//", false}, {"/tmp/..", false}, {"/tmp/../", false},
                 {"/tmp/brim-update/", true}, {"relative/", true}};
    // The paths are judged by where they lead, not by how they look: "/tmp/.." comes out at the
    // root and is refused just like "/".
    for (const auto& p : paths) EXPECT_EQ(AssetsManager::isDestroyablePath(p.path), p.destroyable) << p.path;
}

TEST(AssetsManagerSettings, DestroyingTheStorageRemovesItsLinksButNotWhatTheyPointTo) {
    TempFolder folder;
    const std::string kept = folder.write("outside/kept.txt", "kept");
    folder.write("storage/sub/file.txt", "gone");
    // One link lies inside the storage and leads out of it, the other stands beside it and leads
    // to it. They test the two ways a recursive delete could reach files it should leave.
    fs::create_directory_symlink(folder.path() + "outside", folder.path() + "storage/link");
    fs::create_directory_symlink(folder.path() + "storage", folder.path() + "storage-link");

    // Through a link to the folder, only the link goes.
    AssetsManager viaLink(nullptr, nullptr, (folder.path() + "storage-link").c_str());
    // The stored path ends in a slash, as shown above for "x", and a slash after a link's name
    // normally makes the system follow it. The deletion has to act on the link all the same.
    viaLink.destroyStoragePath();
    EXPECT_TRUE(fs::exists(folder.path() + "storage/sub/file.txt"));

    AssetsManager manager(nullptr, nullptr, (folder.path() + "storage").c_str());
    manager.destroyStoragePath();
    EXPECT_FALSE(fs::exists(folder.path() + "storage"));
    // This file could be reached through storage/link, so its survival shows that the link was
    // removed without being entered.
    EXPECT_EQ(folder.read("outside/kept.txt"), "kept");
}

}  // namespace
}  // namespace extension
}  // namespace brim
