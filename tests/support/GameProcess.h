#pragma once

// The real executable in a game folder of its own: the folder, its start
// with a private lock and writable folder, and the wait for its end.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gameprocess {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(20);

inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameFolder {
public:
    GameFolder() {
        char pattern[] = "/tmp/host-exe-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "game/src");
        fs::create_directories(root_ / "run");
        fs::create_directories(root_ / "data");
    }
    ~GameFolder() { fs::remove_all(root_); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / "game" / relative) << text;
    }
    const fs::path& root() const { return root_; }
    fs::path folder() const { return root_ / "game"; }
    fs::path marker() const { return root_ / "marker.txt"; }
    // What a run wrote to its standard output and error.
    std::string output(const fs::path& name = "output.txt") const { return readFile(root_ / name); }
    std::vector<std::string> markerLines() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(marker()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Starts the game in its folder with a private lock and writable folder;
    // its standard output and error both go to `output` (a name relative to
    // the folder's root, or a full path), emptied first. The arguments
    // follow the program name.
    pid_t start(const char* display = nullptr, const fs::path& output = "output.txt",
                const std::vector<std::pair<std::string, std::string>>& environment = {},
                const std::vector<std::string>& arguments = {}) const {
        const std::string outputPath = (output.is_absolute() ? output : root_ / output).string();
        const pid_t pid = fork();
        if (pid == 0) {
            // One open file for both streams, appending, so their lines interleave instead of overwriting.
            const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(89);
            if (chdir((root_ / "game").c_str()) != 0) _exit(90);
            setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("HOST_TEST_MARKER", marker().c_str(), 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            if (display) setenv("DISPLAY", display, 1);
            std::vector<char*> argv{const_cast<char*>(TUNEBRIM_EXECUTABLE)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(TUNEBRIM_EXECUTABLE, argv.data());
            _exit(91);
        }
        return pid;
    }

private:
    fs::path root_;
};

// The exit status; -1 when the process did not end within the patience (it
// is then killed) or ended by a signal.
inline int waitForExit(pid_t pid, std::chrono::milliseconds patience = kPatience) {
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace gameprocess
