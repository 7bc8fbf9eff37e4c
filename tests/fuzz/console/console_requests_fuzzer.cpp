// Arbitrary bytes as a console client's requests, over a socket pair. The
// steps the commands hand to the main thread are recorded, never run, so
// only the console's own parsing, replies and uploads are exercised.

#include "director/Console.h"
#include "foundation/Log.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

void quiet(const char*) {}

// Removed at exit, so runs of the plain seed test leave nothing behind.
struct UploadFolder {
    std::string path;
    ~UploadFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Each input gets a fresh socket pair; uploads land in a folder of the run.
brim::Console* fuzzedConsole(std::vector<std::function<void()>>* steps)
{
    static const UploadFolder uploads{"/tmp/console-fuzz-" + std::to_string(::getpid()) + "/"};
    static brim::Console* console = [steps] {
        const std::string& folder = uploads.path;
        ::mkdir(folder.c_str(), 0700);
        auto* made = new brim::Console(folder);
        made->setStepQueue([steps](std::function<void()> step) { steps->push_back(std::move(step)); });
        brim::setLogSink(&quiet);
        return made;
    }();
    return console;
}

void drainReplies(int fd)
{
    char bytes[4096];
    while (::recv(fd, bytes, sizeof(bytes), MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The peer writes the whole input before the console reads it.
    constexpr size_t kMaxInput = 64 * 1024;
    if (size > kMaxInput) {
        return 0;
    }
    static std::vector<std::function<void()>> steps;
    brim::Console* console = fuzzedConsole(&steps);

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return 0;
    }
    const int buffer = 4 * kMaxInput;
    ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof(buffer));
    if (size > 0 && ::send(fds[1], data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
        ::close(fds[0]);
        ::close(fds[1]);
        return 0;
    }
    // As the server loop does for a readable client, until the input is
    // used up or the client is dropped earlier. The client hangs up only
    // after the first turn: the console drops a client whose end it reads
    // before it runs the lines that came with it.
    for (int turn = 0; turn < 8; ++turn) {
        const bool keep = console->serveInput(fds[0]);
        drainReplies(fds[1]);
        if (!keep) {
            break;
        }
        if (turn == 0) {
            ::shutdown(fds[1], SHUT_WR);
        }
    }
    ::close(fds[0]);
    ::close(fds[1]);
    steps.clear();
    return 0;
}
