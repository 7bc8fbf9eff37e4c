// Quitting the real executable while a music download runs: the network
// thread is stopped before the program's statics go, so the process ends at
// once with 0 (under the sanitizers: without a use after free).

#include <gtest/gtest.h>

#include <string>

#include "../../support/TestHttpServer.h"
#include "../../support/GameProcess.h"
#include "../../support/X11Desktop.h"

namespace {

using namespace gameprocess;

const char kDownloadingScript[] = R"(
local player = zemra.MusicPlayer:create()
player:open(os.getenv("SLOW_MEDIA_URL"), os.getenv("MEDIA_CACHE"))
player:play()
keepPlayer = player
local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
f:write("downloading\n")
f:close()
)";

TEST(QuitDuringDownload, EndsAtOnceWithZero) {
    // A long medium over a slow line: the transfer is still running when
    // the window closes.
    const std::string content = makeContent(8 << 20);
    TestHttpServer server([&](const TestRequest& request, int) {
        TestReply reply = TestHttpServer::serveContent(content, request);
        reply.pieceDelayMs = 5;
        return reply;
    });
    Desktop desktop;
    ASSERT_TRUE(desktop.ready()) << "no display";
    GameFolder game;
    game.write("src/main.lua", kDownloadingScript);
    const fs::path output = game.root() / "output.txt";
    const pid_t pid = game.start(nullptr, output,
                                 {{"SLOW_MEDIA_URL", server.url("/long.mp3")},
                                  {"MEDIA_CACHE", (game.root() / "data/cache/long.mp3").string()},
                                  {"BRIM_PCM_SINK", "clock"}});
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() > 0; })) << readFile(output);
    // Bytes are arriving: the traffic counter is being written.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Window window = desktop.windowOf(pid);
    ASSERT_NE(window, 0u) << readFile(output);
    desktop.close(window);
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(5)), 0) << readFile(output);
    EXPECT_EQ(readFile(output).find("ERROR: AddressSanitizer"), std::string::npos) << readFile(output);
}

}  // namespace
