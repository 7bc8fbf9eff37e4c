// What the real executable prints and leaves behind as a game would run it:
// a clean start prints its start-up block and nothing else (a physics scene
// included), a missing sound device is named once however much is played,
// and a sound file of a process ended by SIGTERM still reads to its end.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../support/GameProcess.h"

namespace {

using namespace gameprocess;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the entry script until it has written the marker, plus a few frames,
// then closes the game; what it printed.
std::string runUntilMarked(const GameFolder& game, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const pid_t pid = game.start(nullptr, "output.txt", env);
    const bool marked = waitUntil([&] { return !game.markerLines().empty(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(marked) << game.output();
    return game.output();
}

// The lines errors-and-log.md lists for a clean start, in their order.
const char* const kCleanStart[] = {
    "TuneBrim on brim2d .+",
    "game folder: .+",
    "entry script: src/main\\.lua",
    "window: 1136 x 640",
    "Ready for GLSL",
    "Ready for OpenGL 2\\.0",
    "Script key: no key material is configured; encrypted scripts will not load",
};

const char kPhysicsScene[] = R"(
local scene = cc.Scene:createWithPhysics()
local ball = cc.Node:create()
ball:setPhysicsBody(cc.PhysicsBody:createCircle(8))
scene:addChild(ball)
cc.Director:getInstance():runWithScene(scene)
local marker = io.open(os.getenv("HOST_TEST_MARKER"), "a")
marker:write("physics\n")
marker:close()
)";

TEST(StartOutput, ACleanStartWithAPhysicsScenePrintsOnlyTheStartUpBlock) {
    GameFolder game;
    game.write("src/main.lua", kPhysicsScene);
    const std::vector<std::string> lines = linesOf(runUntilMarked(game));
    ASSERT_EQ(lines.size(), std::size(kCleanStart)) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(kCleanStart[i]))) << lines[i];
    }

    // At debug level the library's banner is in the log, once.
    GameFolder debug;
    debug.write("src/main.lua", kPhysicsScene);
    const std::string output = runUntilMarked(debug, {{"BRIM_LOG_LEVEL", "debug"}});
    const std::regex banner("^Chipmunk: Initializing cpSpace - Chipmunk v.*$", std::regex::multiline);
    EXPECT_EQ(std::distance(std::sregex_iterator(output.begin(), output.end(), banner), std::sregex_iterator()), 1)
        << output;
}

TEST(StartOutput, NoSoundDeviceIsNamedOnceForEverySoundAndTrack) {
    GameFolder game;
    fs::copy(fs::path(BRIM_SAMPLE_GAME) / "res", game.folder() / "res", fs::copy_options::recursive);
    // An ALSA configuration that defines no device.
    game.write("alsa.conf", "");
    game.write("src/main.lua", R"(
local audio = cc.SimpleAudioEngine:getInstance()
audio:playMusic("res/title.mp3", true)
for _ = 1, 3 do audio:playEffect("res/click.wav") end
cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
  audio:playEffect("res/deal.wav")
  local marker = io.open(os.getenv("HOST_TEST_MARKER"), "a")
  marker:write("played\n")
  marker:close()
end, 0.2, false)
)");
    const std::string output =
        runUntilMarked(game, {{"ALSA_CONFIG_PATH", (game.folder() / "alsa.conf").string()}, {"BRIM_PCM_SINK", "auto"}});
    const std::regex told("^no sound device: ALSA .+; sounds play silently, timed by a clock$", std::regex::multiline);
    EXPECT_EQ(std::distance(std::sregex_iterator(output.begin(), output.end(), told), std::sregex_iterator()), 1)
        << output;
}

uint32_t littleEndian(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

TEST(StartOutput, ASoundFileOfAProcessEndedBySigtermReadsToItsEnd) {
    GameFolder game;
    fs::copy(fs::path(BRIM_SAMPLE_GAME) / "res", game.folder() / "res", fs::copy_options::recursive);
    game.write("src/main.lua", R"(cc.SimpleAudioEngine:getInstance():playMusic("res/title.mp3", true))");
    const fs::path sound = game.root() / "music.wav";
    const pid_t pid = game.start(nullptr, "output.txt", {{"BRIM_PCM_SINK", "wav:" + sound.string()}});
    // Half a second of the track's mono 22,050 Hz samples.
    const bool grew = waitUntil([&] { return fs::exists(sound) && fs::file_size(sound) > 44 + 22050; });
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(grew) << game.output();

    std::ifstream in(sound, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    const uint32_t dataBytes = littleEndian(bytes, 40);
    EXPECT_EQ(littleEndian(bytes, 4), dataBytes + 36);
    // The sizes name the samples written; a kill between a buffer and its
    // header leaves at most that buffer beyond them.
    EXPECT_GT(dataBytes, 22050u);
    EXPECT_LE(dataBytes, bytes.size() - 44);
    EXPECT_LT(bytes.size() - 44 - dataBytes, 22050u * 2) << "more than a second of samples the header does not count";
}

}  // namespace
