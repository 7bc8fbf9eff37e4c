// A script starts and stops the Director's debug console.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "director/Console.h"
#include "director/Director.h"

#include "BindingTestSupport.h"
#include "scripting/lua/generated/BindingSupport.h"

namespace {

// The console's greeting on 127.0.0.1 at the port, or "" when none came in time.
std::string greetingAt(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        pollfd watched{fd, POLLIN, 0};
        char bytes[3];
        for (std::size_t n = 0; n < sizeof(bytes) && ::poll(&watched, 1, 3000) > 0;) {
            const ssize_t read = ::recv(fd, bytes + n, sizeof(bytes) - n, 0);
            if (read <= 0) {
                break;
            }
            n += static_cast<std::size_t>(read);
            got.assign(bytes, n);
        }
    }
    ::close(fd);
    return got;
}

TEST(ConsoleScript, GetConsoleListensOnTheLoopbackAndStops)
{
    bindtest::ScopedCoreState core;
    brim::testing::LogCapture capture;
    ASSERT_EQ(core.run(R"(
        local console = cc.Director:getInstance():getConsole()
        assert(tolua.type(console) == "cc.Console")
        assert(console:listenOnTCP(0) == true)
        assert(console:listenOnTCP(0) == false, "a second start is refused")
        console:log("copied only while forwarding")
    )"),
              "");
    int port = 0;
    for (const std::string& line : capture.take()) {
        std::sscanf(line.c_str(), "Console: listening on  127.0.0.1 : %d", &port);
    }
    ASSERT_GT(port, 0);
    EXPECT_EQ(greetingAt(port), std::string("> \0", 3));

    ASSERT_EQ(core.run(R"(
        local console = cc.Director:getInstance():getConsole()
        console:stop()
        assert(console:listenOnFileDescriptor(-1) == false)
    )"),
              "");
    EXPECT_FALSE(brim::Director::getInstance()->getConsole()->isRunning());
}

// A wait longer than a minute stops the frames for what the player takes
// for a hang: refused with a line, at once.
TEST(ConsoleScript, AWaitOfMoreThanAMinuteIsRefused)
{
    bindtest::ScopedCoreState core;
    brim::testing::LogCapture capture;
    // Each refused call a second after the last: repeats are otherwise folded into a count.
    static double now = 0;
    brim::bind::setRefusalClock([] { return now += 2.0; });
    // Whole seconds are taken after the check: -2^31 - 1 would wrap to the largest int.
    const std::pair<const char*, size_t> cases[] = {
        {"2 ^ 31", 1}, {"0 / 0", 1}, {"1 / 0", 1}, {"-2 ^ 31 - 1", 0}, {"0", 0},
        // Negative waits of any size return at once, without narrowing.
        {"-1 / 0", 0}, {"-1e300", 0}};
    for (const auto& [seconds, lines] : cases) {
        SCOPED_TRACE(seconds);
        ASSERT_EQ(core.run(std::string("cc.Director:getInstance():getConsole():wait(") + seconds + ")"), "");
        EXPECT_EQ(capture.take().size(), lines);
    }
    brim::bind::setRefusalClock(nullptr);
}

}  // namespace
