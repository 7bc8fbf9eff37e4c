// Every bound method called from a script with hostile arguments in the real
// executable, window and all. A call that crashes the process (or trips a
// sanitizer) is named by the script's progress file; the walk then goes on
// without it, so one run lists every such method. Each class's calls end in
// frames, so what they left behind is drawn and stepped too.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/GameProcess.h"

namespace {

using namespace gameprocess;

constexpr int kMostCrashes = 12;
// The walk calls every bound function many times: under the sanitizers on a
// busy machine a whole run takes minutes.
constexpr auto kRunPatience = std::chrono::minutes(8);

std::string lastLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

std::string lastLines(const std::string& text, size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string tail;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
    return tail;
}

std::string excerpt(const std::string& text) {
    return text.size() <= 4000 ? text : text.substr(0, 2000) + "\n...\n" + text.substr(text.size() - 2000);
}

// "class:method" of every refusal line in the output.
std::set<std::string> refusedCalls(const std::string& output) {
    std::set<std::string> refused;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(": ", first + 1);
        if (second != std::string::npos) refused.insert(line.substr(0, second));
    }
    return refused;
}

// The instance methods of a listing ("class base method kind counts"), as
// "class.method".
std::set<std::string> instanceMethods(const char* listing) {
    std::set<std::string> methods;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string cls, base, method, kind;
        if (line.empty() || line[0] == '#' || !(fields >> cls >> base >> method >> kind) || kind != "instance") continue;
        methods.insert(cls + "." + method);
    }
    return methods;
}

TEST(HostileCalls, NoBoundMethodCrashesTheProcess) {
    GameFolder game;
    game.write("src/main.lua", "dofile(os.getenv('HOSTILE_SCRIPT'))\n");
    const fs::path progress = game.root() / "progress.txt";
    const fs::path output = game.root() / "output.txt";
    const fs::path raisedFile = game.root() / "raised.txt";
    std::vector<std::string> crashed;
    std::string skip;
    for (int run = 0; run <= kMostCrashes; ++run) {
        fs::remove(progress);
        const pid_t pid = game.start(nullptr, output,
                                     {{"HOSTILE_SCRIPT", BRIM_HOSTILE_SCRIPT},
                                      {"HOSTILE_METHODS", BRIM_BINDINGS_METHODS},
                                      {"HOSTILE_MANUAL_METHODS", BRIM_MANUAL_METHODS},
                                      {"HOSTILE_CHECKED_METHODS", BRIM_CHECKED_METHODS},
                                      {"HOSTILE_PROGRESS", progress.string()},
                                      {"HOSTILE_SKIP", skip},
                                      {"HOSTILE_RAISED", raisedFile.string()},
                                      {"BRIM_PCM_SINK", "clock"}});
        const int status = waitForExit(pid, kRunPatience);
        const std::string last = lastLine(readFile(progress));
        if (status == 0 && last.rfind("done", 0) == 0) break;
        const std::string culprit = last.empty() ? "(before the first call)" : last;
        crashed.push_back(culprit + (status == -1 ? " (crash, signal or hang)" : " (exit " + std::to_string(status) + ")"));
        ADD_FAILURE() << culprit << " ended the process; the walk's last steps:\n"
                      << lastLines(readFile(progress), 3) << "its output:\n" << excerpt(readFile(output));
        if (last.empty() || last.find(' ') != std::string::npos) break;  // not a method: the walk cannot go on
        skip += (skip.empty() ? "" : ",") + last;
    }
    std::string list;
    for (const std::string& name : crashed) list += "\n  " + name;
    EXPECT_TRUE(crashed.empty()) << "methods that ended the process:" << list;

    // "done <calls> <frames>", after a line for each class whose calls left
    // no frame drawn: the frames between the classes drew, so what the calls
    // left was visited, drawn and stepped, not only stored.
    const std::string steps = readFile(progress);
    std::istringstream done(lastLine(steps));
    std::string word;
    long calls = 0, frames = 0;
    done >> word >> calls >> frames;
    EXPECT_GT(frames, 0) << "no frame drew during the walk";
    std::string undrawn;
    std::istringstream walkedLines(steps);
    const std::string noFrame = "no frame after ";
    for (std::string line; std::getline(walkedLines, line);) {
        if (line.rfind(noFrame, 0) == 0) undrawn += "\n  " + line.substr(noFrame.size());
    }
    EXPECT_TRUE(undrawn.empty()) << "classes whose calls left no frame drawn:" << undrawn;

    // Every instance method the walk called, generated or hand-written, was
    // refused at least for its wrong selves, and each refusal is a line naming it.
    const std::set<std::string> refused = refusedCalls(readFile(output));
    std::set<std::string> called;
    std::istringstream walked(readFile(progress));
    for (std::string line; std::getline(walked, line);) called.insert(line);
    // Those that raise a Lua error for a wrong self are not silent either.
    std::istringstream raisedIn(readFile(raisedFile));
    for (std::string line; std::getline(raisedIn, line);) called.erase(line);
    std::string silent;
    int silentCount = 0;
    std::set<std::string> methods = instanceMethods(BRIM_BINDINGS_METHODS);
    const std::set<std::string> manual = instanceMethods(BRIM_MANUAL_METHODS);
    methods.insert(manual.begin(), manual.end());
    for (const std::string& method : methods) {
        if (!called.count(method)) continue;
        std::string asLogged = method;
        asLogged[asLogged.rfind('.')] = ':';
        if (refused.count(asLogged)) continue;
        ++silentCount;
        silent += "\n  " + method;
    }
    EXPECT_EQ(silentCount, 0) << "methods refused without a log line:" << silent;
}

}  // namespace
