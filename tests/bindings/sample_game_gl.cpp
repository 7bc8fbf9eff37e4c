// The sample game itself: the real executable started in a copy of the
// game folder builds its scene of sprites through the module "cc", and
// after its start-up lines it is quiet.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SampleGame, BuildsItsSceneOfSpritesWithoutScriptErrorsAndThenIsQuiet) {
    char pattern[] = "/tmp/brim-sample-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    fs::copy(BRIM_SAMPLE_GAME, root / "game", fs::copy_options::recursive);
    const fs::path output = root / "output.txt";

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir((root / "game").c_str()) != 0) _exit(90);
        // A private lock folder and writable folder, so a running game elsewhere does not interfere.
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        if (!freopen(output.c_str(), "w", stdout) || !freopen(output.c_str(), "a", stderr)) _exit(92);
        execl(TUNEBRIM_EXECUTABLE, TUNEBRIM_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(91);
    }
    const std::string ready = "TuneBrim sample scene: 4 sprites";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readFile(output).find(ready) == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // About a second of frames before the game is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    const std::string text = readFile(output);
    EXPECT_NE(text.find(ready), std::string::npos) << text;
    EXPECT_EQ(text.find("LUA ERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("cannot load"), std::string::npos) << text;
    // A game that runs cleanly prints its start-up block and then nothing per frame.
    const size_t ended = text.find('\n', text.find(ready));
    EXPECT_EQ(ended == std::string::npos ? "" : text.substr(ended + 1), "") << text;
    fs::remove_all(root);
}

}  // namespace
