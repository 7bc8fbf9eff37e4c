// The file server over loopback: a client pushes parts, the files appear
// below the root and the replies come back; the server keeps serving after
// a client leaves and stops cleanly however it is busy.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../support/Deflate.h"
#include "FileServer.h"
#include "UploadFrames.h"
#include "../support/FileText.h"

namespace {

namespace fs = std::filesystem;
using runtime::FileSendComplete;
using uploadtest::Client;
using uploadtest::Part;
using uploadtest::frameOf;

// One answer as plain values, so that it can be kept in a map and compared after the message it
// came from is gone.
struct Reply {
    int protocol = 0;
    std::string path;
    FileSendComplete::RESULTTYPE result = FileSendComplete::RESULT_SUCCESS;
    int error = 0;
};

class FileServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name keep runs side by side out of each other's
        // folders. The folder is removed first in case a stopped run with the same number left
        // one.
        _base = fs::temp_directory_path() / ("file-server-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_base);
        fs::create_directories(root());
        // Set before the server listens, so no first part can arrive without the hook. The server
        // calls it while the test thread may be reading the list, hence the mutex.
        _server.setFirstPartHook([this](const std::string& path, std::uint64_t stamp) {
            std::lock_guard<std::mutex> lock(_hookMutex);
            _firstParts.emplace_back(path, stamp);
        });
        // Port 0 lets the system pick a free port, and port() then gives the one in use.
        ASSERT_TRUE(_server.listenOnTCP({root().string(), "127.0.0.1", 0}));
        ASSERT_GT(_server.port(), 0);
    }
    void TearDown() override
    {
        // Stops the server while the folder, the mutex and the list still exist. Members are
        // destroyed in reverse order, so the mutex and the list that the hook uses would go before
        // _server itself.
        _server.stop();
        fs::remove_all(_base);
    }

    fs::path root() const { return _base / "root"; }

    // Waits for the next answer and copies it. A failed receive is recorded as a test failure but
    // does not end the test, so the caller then compares a reply with an empty path.
    static Reply nextReply(Client& client)
    {
        Reply reply;
        FileSendComplete message;
        EXPECT_TRUE(client.receiveReply(&reply.protocol, &message));
        reply.path = message.path();
        reply.result = message.result();
        reply.error = message.error_number();
        return reply;
    }

    // Returns a copy made under the lock, so the caller can compare it while the server goes on.
    std::vector<std::pair<std::string, std::uint64_t>> firstParts()
    {
        std::lock_guard<std::mutex> lock(_hookMutex);
        return _firstParts;
    }

    fs::path _base;
    runtime::FileServer _server;
    std::mutex _hookMutex;
    std::vector<std::pair<std::string, std::uint64_t>> _firstParts;
};

TEST_F(FileServerTest, FirstPartCreatesFoldersAndFileAndIsAnswered)
{
    Client client(_server.port());
    ASSERT_TRUE(client.connected());
    // The 1 marks the file's first part and 77 is the stamp that must reach the hook along with
    // the path.
    ASSERT_TRUE(client.send(frameOf(Part{"a/b/c.txt", 1, "hello", false, 77})));
    const Reply reply = nextReply(client);
    EXPECT_EQ(reply.protocol, 2);
    EXPECT_EQ(reply.path, "a/b/c.txt");
    EXPECT_EQ(reply.result, FileSendComplete::RESULT_SUCCESS);
    EXPECT_EQ(reply.error, 0);
    EXPECT_EQ(readFile(root() / "a/b/c.txt"), "hello");
    EXPECT_EQ(firstParts(), (std::vector<std::pair<std::string, std::uint64_t>>{{"a/b/c.txt", 77}}));
    EXPECT_EQ(_server.getTransferringFileName(), "a/b/c.txt");
}

TEST_F(FileServerTest, LaterPartsAppendWithoutAReply)
{
    Client client(_server.port());
    // Replies come in write order: the second reply names the next file
    // only if the later parts between them were answered by nothing.
    ASSERT_TRUE(client.send(frameOf(Part{"log.txt", 1, "hello"}) + frameOf(Part{"log.txt", 2, "!"}) +
                            frameOf(Part{"log.txt", 3, ""}) + frameOf(Part{"empty.txt", 1, ""}) +
                            frameOf(Part{"packed.txt", 1, brimtest::deflated("inflated", 15), true, 0, 8})));
    // Five parts were sent but only the three first parts are answered. If part 2 or 3 of log.txt
    // had an answer, "log.txt" would come up again here in place of "empty.txt".
    EXPECT_EQ(nextReply(client).path, "log.txt");
    EXPECT_EQ(nextReply(client).path, "empty.txt");
    EXPECT_EQ(nextReply(client).path, "packed.txt");
    EXPECT_EQ(readFile(root() / "log.txt"), "hello!");
    EXPECT_TRUE(fs::is_regular_file(root() / "empty.txt"));
    EXPECT_EQ(fs::file_size(root() / "empty.txt"), 0u);
    EXPECT_EQ(readFile(root() / "packed.txt"), "inflated");
    // The hook follows the same rule: one call for each file, also for the empty and the
    // compressed one, and none for later parts.
    EXPECT_EQ(firstParts().size(), 3u);
}

TEST_F(FileServerTest, FailuresAreAnsweredAndDropTheFilesLaterParts)
{
    // A regular file where "plain/in.txt" would need a folder, which makes the open fail with
    // ENOTDIR.
    std::ofstream(root() / "plain") << "x";
    Client client(_server.port());
    // Six parts that must give four answers: the second parts of plain/in.txt and z.txt are
    // dropped in silence because their files have already failed. "damaged" is marked as
    // compressed but is no deflate data. done.txt comes last to show that the server still writes
    // after three failures.
    ASSERT_TRUE(client.send(frameOf(Part{"../escape.txt", 1, "x"}) + frameOf(Part{"plain/in.txt", 1, "x"}) +
                            frameOf(Part{"plain/in.txt", 2, "y"}) +
                            frameOf(Part{"z.txt", 1, "damaged", true, 0, 10}) + frameOf(Part{"z.txt", 2, "y"}) +
                            frameOf(Part{"done.txt", 1, "d"})));
    // The receive thread answers inflation failures at once, the write
    // thread the others in order; a reply for a dropped part would show as
    // a path answered twice among the first four.
    std::map<std::string, Reply> replies;
    for (int i = 0; i < 4; ++i) {
        const Reply reply = nextReply(client);
        // emplace refuses a path that is already in the map, which is how a second answer for one
        // file shows.
        EXPECT_TRUE(replies.emplace(reply.path, reply).second) << reply.path;
    }
    ASSERT_EQ(replies.size(), 4u);
    struct Expected {
        const char* path;
        FileSendComplete::RESULTTYPE result;
        int error;
    };
    const Expected expected[] = {
        {"../escape.txt", FileSendComplete::RESULT_OPEN_ERROR, EACCES},
        {"plain/in.txt", FileSendComplete::RESULT_OPEN_ERROR, ENOTDIR},
        {"z.txt", FileSendComplete::RESULT_UNCOMPRESS_ERROR, -3},  // Z_DATA_ERROR
        {"done.txt", FileSendComplete::RESULT_SUCCESS, 0},
    };
    for (const Expected& e : expected) {
        const Reply& reply = replies[e.path];
        EXPECT_EQ(reply.result, e.result) << e.path;
        EXPECT_EQ(reply.error, e.error) << e.path;
    }
    EXPECT_FALSE(fs::exists(root() / "z.txt"));
    EXPECT_FALSE(fs::exists(_base / "escape.txt"));
}

TEST_F(FileServerTest, AcceptsANewClientAfterOneLeaves)
{
    for (const char* name : {"first.txt", "second.txt", "third.txt"}) {
        // The client lives for one pass of the loop, so its connection is gone before the next one
        // is made.
        Client client(_server.port());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(frameOf(Part{name, 1, name})));
        EXPECT_EQ(nextReply(client).path, name);
    }
    EXPECT_EQ(readFile(root() / "third.txt"), "third.txt");
}

TEST_F(FileServerTest, AClientThatSendsNothingHoldsNoOtherUploadUp)
{
    Client silent(_server.port());
    Client halfFrame(_server.port());
    ASSERT_TRUE(silent.connected() && halfFrame.connected());
    // Only the first 20 bytes of the frame are sent, so the server has to wait for the rest, which
    // does not come while this test runs.
    ASSERT_TRUE(halfFrame.send(frameOf(Part{"stalled.txt", 1, "ssss"}).substr(0, 20)));
    // Taken before the third client connects, so the two seconds cover accepting it as well as its
    // upload.
    const auto start = std::chrono::steady_clock::now();
    Client uploader(_server.port());
    ASSERT_TRUE(uploader.send(frameOf(Part{"second.txt", 1, "second"})));
    EXPECT_EQ(nextReply(uploader).path, "second.txt");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(readFile(root() / "second.txt"), "second");
}

TEST_F(FileServerTest, StopsWhileAClientIsConnectedOrMidFrame)
{
    Client idle(_server.port());
    ASSERT_TRUE(idle.send(frameOf(Part{"a.txt", 1, "a"})));
    // Waiting for this answer makes sure that the server has accepted the client and is reading
    // from it before the half frame is sent.
    EXPECT_EQ(nextReply(idle).path, "a.txt");
    // Half a frame: the receive thread is blocked reading the rest.
    ASSERT_TRUE(idle.send(frameOf(Part{"b.txt", 1, "bbbb"}).substr(0, 20)));
    _server.stop();
    EXPECT_FALSE(_server.isRunning());
    std::string rest;
    EXPECT_FALSE(idle.receive(1, &rest));  // the server closed its end
}

TEST(FileServerLifetime, StartsAndStopsRepeatedly)
{
    const fs::path root = fs::temp_directory_path() / ("file-server-cycles-" + std::to_string(::getpid()));
    fs::create_directories(root);
    runtime::FileServer server;
    // The same server object is used for every cycle. Cycles 0 and 2 stop after an upload, 1 and 3
    // without a client ever connecting. The last upload writes "2" over the "0" from the first,
    // since a first part replaces the file.
    for (int cycle = 0; cycle < 4; ++cycle) {
        ASSERT_TRUE(server.listenOnTCP({root.string(), "127.0.0.1", 0})) << cycle;
        // The refused second call must leave the running server alone: the client below still gets
        // its answer.
        EXPECT_FALSE(server.listenOnTCP({root.string(), "127.0.0.1", 0}));  // already running
        if (cycle % 2 == 0) {
            Client client(server.port());
            ASSERT_TRUE(client.send(frameOf(Part{"c.txt", 1, std::to_string(cycle)})));
            int protocol = 0;
            FileSendComplete reply;
            EXPECT_TRUE(client.receiveReply(&protocol, &reply));
        }
        server.stop();
    }
    EXPECT_EQ(readFile(root / "c.txt"), "2");
    fs::remove_all(root);
}

TEST(FileServerLifetime, RefusesARootThatIsNotAnExistingFolder)
{
    runtime::FileServer server;
    // After an empty path or a missing folder the server must not count as running.
    EXPECT_FALSE(server.listenOnTCP({"", "127.0.0.1", 0}));
    EXPECT_FALSE(server.listenOnTCP({"/nonexistent/runtime/root", "127.0.0.1", 0}));
    EXPECT_FALSE(server.isRunning());
}

}  // namespace
