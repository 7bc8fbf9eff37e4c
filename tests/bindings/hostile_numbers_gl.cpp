// Every bound overload that takes a number, called from a script in the
// real executable with well-formed arguments but one edge number (NaN, the
// infinities, negatives, 0, 2^31, 2^32-1), then drawn and stepped. A call
// that crashes, hangs or trips a sanitizer is named by the script's
// progress file; the walk goes on without it, so one run lists them all.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include "../3d/BundleWriter.h"
#include "../support/GameProcess.h"

namespace {

using namespace gameprocess;

constexpr int kMostCrashes = 12;
constexpr auto kRunPatience = std::chrono::minutes(10);
// One function's calls and a frame take well under a second; a walk whose
// progress stands still this long is stuck in the last function it named.
constexpr auto kStallPatience = std::chrono::seconds(90);

// The exit status, or -1 for a signal, a hang, or progress that stalled.
int waitWhileProgressing(pid_t pid, const fs::path& progress) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kRunPatience;
    auto lastChange = Clock::now();
    std::uintmax_t lastSize = 0;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        std::error_code ignored;
        const std::uintmax_t size = fs::file_size(progress, ignored);
        if (!ignored && size != lastSize) {
            lastSize = size;
            lastChange = Clock::now();
        }
        if (Clock::now() > deadline || Clock::now() - lastChange > kStallPatience) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A white 16 x 16 picture.
const char kPicture[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x10\x00\x00\x00\x10\x08\x06"
    "\x00\x00\x00\x1f\xf3\xff\x61\x00\x00\x00\x16\x49\x44\x41\x54\x78\xda\x63\xf8\x4f\x21\x60\x18\x35\x60\xd4"
    "\x80\x51\x03\x86\x8b\x01\x00\x5d\x78\xfc\x2e\xad\x21\xa9\x5e\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82";

// A one-bone model whose triangle hangs on the hip, with a two-second animation.
std::string animatedBundle() {
    bundletest::Model model;
    model.attribs = {{0, 3}, {2, 2}, {4, 4}, {5, 4}};
    const float corners[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (const auto& corner : corners) {
        model.vertices.insert(model.vertices.end(), {corner[0], corner[1], 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    }
    model.indices = {0, 1, 2};
    model.hasSkin = true;
    model.skinBones = {{"hip", bundletest::Matrix()}};
    model.boneTree = {"hip", bundletest::Matrix(), {}};
    model.hasAnimation = true;
    model.animationLength = 2.0f;
    model.animatedBones = {{"hip", {{0, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}}, {1, {0, 0, 0, 1}, {1, 1, 1}, {5, 0, 0}}}}};
    return bundletest::toC3b(model);
}

// The files the walk's makers read (see the script's HOSTILE_FILES).
void writeMakersFiles(const GameFolder& game) {
    game.write("walk.png", std::string(kPicture, sizeof kPicture - 1));
    game.write("tri.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 3/1\n");
    game.write("man.c3b", animatedBundle());
    game.write("skeleton.atlas", "\nwalk.png\nsize: 16,16\nred\n  xy: 0, 0\n  size: 16, 16\n");
    game.write("skeleton.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root", "attachment": "red"}],
        "skins": {"default": {"body": {"red": {"width": 16, "height": 16}}}},
        "animations": {"turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}})");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) all.push_back(line);
    }
    return all;
}

std::string tail(const std::string& text, size_t count) {
    const std::vector<std::string> all = lines(text);
    std::string out;
    for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i) out += all[i] + "\n";
    return out;
}

TEST(HostileNumbers, NoEdgeNumberCrashesOrHangsTheProcess) {
    GameFolder game;
    game.write("src/main.lua", "dofile(os.getenv('HOSTILE_SCRIPT'))\n");
    writeMakersFiles(game);
    const fs::path progress = game.root() / "progress.txt";
    const fs::path output = game.root() / "output.txt";
    std::vector<std::string> crashed;
#if defined(__SANITIZE_ADDRESS__)
    // After the console has listened on a port, the leak checker of this
    // compiler's sanitizer runtime misreads a thread-local block of the main
    // thread at exit and stops with "Tracer caught signal 11" in about one
    // run of two; the normal build walks the call.
    std::string skip = "cc.Console.listenOnTCP";
#else
    std::string skip;
#endif
    for (int run = 0; run <= kMostCrashes; ++run) {
        fs::remove(progress);
        const pid_t pid = game.start(nullptr, output,
                                     {{"HOSTILE_SCRIPT", BRIM_HOSTILE_NUMBERS_SCRIPT},
                                      {"HOSTILE_SIGNATURES", BRIM_BINDINGS_SIGNATURES},
                                      {"HOSTILE_METHODS", BRIM_BINDINGS_METHODS},
                                      {"HOSTILE_PROGRESS", progress.string()},
                                      {"HOSTILE_SKIP", skip},
                                      {"HOSTILE_FILES", game.folder().string()},
                                      {"BRIM_PCM_SINK", "clock"}});
        const int status = waitWhileProgressing(pid, progress);
        const std::vector<std::string> walked = lines(readFile(progress));
        const std::string last = walked.empty() ? "" : walked.back();
        if (status == 0 && last.rfind("done", 0) == 0) break;
        const std::string culprit = last.empty() ? "(before the first call)" : last;
        crashed.push_back(culprit + (status == -1 ? " (crash, signal or hang)" : " (exit " + std::to_string(status) + ")"));
        const std::string printed = readFile(output);
        ADD_FAILURE() << culprit << " ended the process; its output ends:\n" << tail(printed, 40);
        // A frame that crashed is skipped with its owner's calls.
        const std::string frame = " (frame)";
        const bool inFrame = last.size() > frame.size() && last.compare(last.size() - frame.size(), frame.size(), frame) == 0;
        const std::string skipped = inFrame ? last.substr(0, last.size() - frame.size()) : last;
        if (skipped.empty() || skipped.find(' ') != std::string::npos) break;  // nothing to skip: the walk cannot go on
        skip += (skip.empty() ? "" : ",") + skipped;
    }
    std::string list;
    for (const std::string& name : crashed) list += "\n  " + name;
    EXPECT_TRUE(crashed.empty()) << "functions an edge number ended the process with:" << list;

    // "done <calls> <frames>": the frames between the classes drew, so what
    // the calls set was drawn and stepped, not only stored.
    const std::vector<std::string> walked = lines(readFile(progress));
    std::istringstream done(walked.empty() ? "" : walked.back());
    std::string word;
    long calls = 0, frames = 0;
    done >> word >> calls >> frames;
    EXPECT_GT(frames, 0) << "no frame drew during the walk";
}

}  // namespace
