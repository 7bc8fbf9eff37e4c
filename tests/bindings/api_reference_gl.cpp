// The scripts' API reference under docs/api against what a running game
// offers: every name the real executable's scripts reach has an entry, and
// every entry names something bound; the pages are what the generator
// writes from the tables; and every class says what it is for, every
// function of the classes a game meets first what it does.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> readLines(const fs::path& path) {
    std::set<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.insert(line);
    }
    return lines;
}

fs::path makeTemporaryFolder() {
    char pattern[] = "/tmp/brim-apiref-XXXXXX";
    return mkdtemp(pattern);
}

/** Runs the walk script as a game's entry script; the names it listed. */
std::set<std::string> walkRunningGame(const fs::path& root) {
    fs::create_directories(root / "game" / "src");
    fs::copy_file(BRIM_API_WALK_SCRIPT, root / "game" / "src" / "main.lua");
    const fs::path output = root / "output.txt";
    const fs::path listing = root / "walk.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir((root / "game").c_str()) != 0) _exit(90);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        setenv("API_WALK_OUT", listing.c_str(), 1);
        if (!freopen(output.c_str(), "w", stdout) || !freopen(output.c_str(), "a", stderr)) _exit(92);
        execl(TUNEBRIM_EXECUTABLE, TUNEBRIM_EXECUTABLE, static_cast<char*>(nullptr));
        _exit(91);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readText(output).find("api walk done") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_NE(readText(output).find("api walk done"), std::string::npos) << readText(output);
    return readLines(listing);
}

TEST(ApiReference, EveryBoundNameHasAnEntryAndEveryEntryIsBound) {
    const fs::path root = makeTemporaryFolder();
    const std::set<std::string> bound = walkRunningGame(root);
    const std::set<std::string> documented = readLines(fs::path(BRIM_API_DOCS) / "names.txt");
    ASSERT_FALSE(bound.empty());
    for (const auto& name : bound) EXPECT_TRUE(documented.count(name)) << "bound but not in the reference: " << name;
    for (const auto& name : documented) EXPECT_TRUE(bound.count(name)) << "in the reference but not bound: " << name;
    fs::remove_all(root);
}

TEST(ApiReference, PagesAreWhatTheGeneratorWrites) {
    const fs::path root = makeTemporaryFolder();
    const std::string command = std::string("python3 ") + BRIM_API_GENERATOR + " " + root.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(root)) written.insert(entry.path().filename());
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(BRIM_API_DOCS)) kept.insert(entry.path().filename());
    EXPECT_EQ(written, kept) << "run tools/bindgen/apidoc.py docs/api";
    for (const auto& name : written) {
        EXPECT_EQ(readText(root / name), readText(fs::path(BRIM_API_DOCS) / name))
            << name << " differs from the generator's: run tools/bindgen/apidoc.py docs/api";
    }
    fs::remove_all(root);
}

// Every class of the reference has every function described.
const char* const kDescribedInFull[] = {"*"};

TEST(ApiReference, EveryClassAndEveryFunctionSaysWhatItDoes) {
    std::string command = std::string("python3 ") + BRIM_API_GENERATOR + " --missing";
    for (const char* pattern : kDescribedInFull) command += std::string(" '") + pattern + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    std::stringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        ADD_FAILURE() << line << ": give it one in tools/bindgen/tables (class_sentences.py, the method's third "
                                 "element, or the sixth of a manual_api.py entry)";
    }
    // The check itself must have run: a generator that stopped lists nothing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

}  // namespace
