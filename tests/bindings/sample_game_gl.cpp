// The sample game end to end: the real executable in a copy of the game
// folder, in the game's own auto-play mode, plays whole rounds with its
// sound going to WAV files, takes a screenshot of the first round's end and
// ends by itself; F5 in the middle of a round starts it all again.

#include <X11/keysym.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/GameProcess.h"
#include "../support/X11Desktop.h"

namespace {

using namespace gameprocess;

// The lines a clean run prints at the default level; anything else (a
// refusal, a warning, a script error) fails the run.
const char* const kExpectedLines[] = {
    "TuneBrim on brim2d .*", "game folder: .*", "entry script: .*", "window: .*", "Ready for .*",
    "Script key: .*", "TuneBrim sample ready \\(auto-play\\)", "wav sink: .*", "round .*", "screenshot .*",
};

std::vector<std::string> unexpectedLines(const std::string& output) {
    std::vector<std::string> unexpected;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        bool known = false;
        for (const char* pattern : kExpectedLines) known = known || std::regex_match(line, std::regex(pattern));
        if (!known) unexpected.push_back(line);
    }
    return unexpected;
}

struct Round {
    int number, landlord, bid, bombs, winner;
    int gains[3], scores[3];
};

std::vector<Round> roundsIn(const std::string& output) {
    const std::regex line(
        "round (\\d+): landlord (\\d) bid (\\d+) bombs (\\d+) winner (\\d) gains (-?\\d+) (-?\\d+) (-?\\d+) "
        "scores (-?\\d+) (-?\\d+) (-?\\d+)");
    std::vector<Round> rounds;
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
        auto number = [&](int i) { return std::stoi((*it)[i].str()); };
        rounds.push_back({number(1), number(2), number(3), number(4), number(5),
                          {number(6), number(7), number(8)}, {number(9), number(10), number(11)}});
    }
    return rounds;
}

struct Sound {
    int channels = 0, rate = 0, peak = -1;
};

// The format and the loudest sample of a 16-bit PCM WAV file, from its data
// chunk to the end of the file (a killed writer may leave the sizes unwritten).
Sound soundIn(const fs::path& path) {
    Sound sound;
    const std::string bytes = readFile(path);
    const std::size_t format = bytes.find("fmt ");
    const std::size_t data = bytes.find("data");
    if (bytes.compare(0, 4, "RIFF") != 0 || format == std::string::npos || data == std::string::npos) return sound;
    uint16_t channels;
    uint32_t rate;
    std::memcpy(&channels, bytes.data() + format + 10, 2);
    std::memcpy(&rate, bytes.data() + format + 12, 4);
    sound.channels = channels;
    sound.rate = int(rate);
    sound.peak = 0;
    for (std::size_t at = data + 8; at + 1 < bytes.size(); at += 2) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        sound.peak = std::max(sound.peak, std::abs(int(sample)));
    }
    return sound;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

Picture readPng(const fs::path& path) {
    Picture picture;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return Picture{};
    picture.width = int(image.width);
    picture.height = int(image.height);
    return picture;
}

// The share of pixels in a box of the table (in its 1136 x 640 points,
// y upwards) that pass the test.
template <typename Test>
double shareIn(const Picture& picture, int left, int bottom, int width, int height, Test test) {
    const double scale = picture.width / 1136.0;
    int passed = 0, all = 0;
    for (int y = bottom; y < bottom + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const int px = int(x * scale), py = picture.height - 1 - int(y * scale);
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            const uint8_t* rgb = picture.at(px, py);
            passed += test(rgb[0], rgb[1], rgb[2]) ? 1 : 0;
            ++all;
        }
    }
    return all ? double(passed) / all : 0;
}

bool cardWhite(int r, int g, int b) { return r > 220 && g > 220 && b > 210; }
bool felt(int r, int g, int b) { return std::abs(r - 20) < 12 && std::abs(g - 90) < 12 && std::abs(b - 55) < 12; }
bool goldText(int r, int g, int b) { return r > 150 && g > 120 && b < 150 && r > b + 40; }

TEST(SampleGame, AutoPlayFinishesRoundsWithScoresThatAddUpSoundAndATable) {
    GameFolder game;
    fs::copy(BRIM_SAMPLE_GAME, game.folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path shot = game.root() / "round-end.png";
    const fs::path sound = game.root() / "sound.wav";
    const pid_t pid = game.start(nullptr, "output.txt",
                                 {{"TUNEBRIM_AUTOPLAY", "1"},
                                  {"TUNEBRIM_AUTOPLAY_ROUNDS", "2"},
                                  {"TUNEBRIM_AUTOPLAY_SHOT", shot.string()},
                                  {"BRIM_PCM_SINK", "wav:" + sound.string()}});
    // The game ends itself after its rounds; the patience covers a sanitizer build.
    const int status = waitForExit(pid, std::chrono::seconds(150));
    const std::string output = game.output();
    ASSERT_EQ(status, 0) << output;

    EXPECT_EQ(unexpectedLines(output), std::vector<std::string>{}) << output;

    const std::vector<Round> rounds = roundsIn(output);
    ASSERT_EQ(rounds.size(), 2u) << output;
    int totals[3] = {0, 0, 0};
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const Round& round = rounds[i];
        EXPECT_EQ(round.number, int(i) + 1);
        const int stake = round.bid << round.bombs;
        const int landlordSign = round.winner == round.landlord ? 1 : -1;
        for (int seat = 0; seat < 3; ++seat) {
            const bool landlord = seat + 1 == round.landlord;
            EXPECT_EQ(round.gains[seat], landlord ? 2 * stake * landlordSign : -stake * landlordSign)
                << "round " << round.number << " seat " << seat + 1;
            totals[seat] += round.gains[seat];
            EXPECT_EQ(round.scores[seat], totals[seat]) << "round " << round.number << " seat " << seat + 1;
        }
        EXPECT_EQ(round.gains[0] + round.gains[1] + round.gains[2], 0) << "round " << round.number;
    }

    // The music and the effects each leave sound in files of their own: the
    // music player's carry its MP3s' mono 22,050 Hz, the effects mixer's
    // stereo 44,100 Hz.
    bool music = false, effects = false;
    for (const auto& entry : fs::directory_iterator(game.root())) {
        if (entry.path().extension() != ".wav") continue;
        const Sound sound = soundIn(entry.path());
        EXPECT_GT(sound.peak, 1000) << entry.path();
        music = music || (sound.channels == 1 && sound.rate == 22050 && sound.peak > 1000);
        effects = effects || (sound.channels == 2 && sound.rate == 44100 && sound.peak > 1000);
    }
    EXPECT_TRUE(music) << output;
    EXPECT_TRUE(effects) << output;

    ASSERT_NE(output.find("screenshot written"), std::string::npos) << output;
    const Picture picture = readPng(shot);
    ASSERT_GT(picture.width, 0) << shot;
    // The middle of the three hidden cards, face up at the top of the table.
    EXPECT_GT(shareIn(picture, 550, 535, 36, 50, cardWhite), 0.6);
    // The score line at the top left: gold letters on the felt.
    const double letters = shareIn(picture, 16, 600, 380, 24, goldText);
    EXPECT_GT(letters, 0.03);
    EXPECT_LT(letters, 0.6);
    EXPECT_GT(shareIn(picture, 16, 600, 380, 24, felt), 0.3);
    // An empty stretch of felt between the seats.
    EXPECT_GT(shareIn(picture, 540, 360, 56, 30, felt), 0.95);
}

// What you may play is judged through the "ai" module: one kind of hand when
// you lead, a higher one of the same kind (or a bomb) when you answer, a
// pass only when you answer. The game's rules module is required as the
// game does, by an entry script that writes one line per wrong answer.
const char kRulesScript[] = R"(
local rules = require "src.rules"
local marker = io.open(os.getenv("HOST_TEST_MARKER"), "a")
local function table_with(lastSeat, lastCards)
  local round = rules.deal(1, 1)
  round.hands = {{0, 4, 8, 9, 12, 16, 20, 21, 22, 24, 28, 29, 30, 31, 32, 41, 45},
                 {1, 5, 13, 25, 33, 36, 37}, {3, 7, 11, 15, 19, 2, 6, 10, 14, 26}}
  round.played, round.roles, round.landlord = {}, {1, 2, 2}, 1
  round.lastSeat, round.lastCards = lastSeat, lastCards
  return round
end
local cases = {
  -- last seat, its cards, your cards, legal, kind (10: bomb)
  {0, {}, {8, 9}, true, 2}, {0, {}, {0, 4}, false}, {0, {}, {}, false},
  {0, {}, {0, 4, 8, 12, 16}, true, 5}, {0, {}, {20, 21, 22, 0}, true, 4}, {0, {}, {28, 29, 30, 31}, true, 10},
  {3, {2}, {8}, true, 1}, {3, {14}, {8}, false}, {3, {14, 15}, {28, 29, 30, 31}, true, 10},
  {3, {14, 15}, {}, true}, {3, {14, 15}, {8, 9}, false}, {3, {14, 15}, {20, 21}, true, 2},
  {3, {3, 7, 11, 15, 19}, {4, 8, 12, 16, 20}, true, 5}, {3, {3, 7, 11, 15, 19}, {4, 8, 12, 16, 24}, false},
}
local wrong = 0
for _, case in ipairs(cases) do
  local legal, kind = rules.isLegal(table_with(case[1], case[2]), 1, case[3])
  if legal ~= case[4] or (case[5] and kind ~= case[5]) then
    wrong = wrong + 1
    marker:write(string.format("after {%s} the play {%s} is %s, kind %s\n", table.concat(case[2], " "),
                               table.concat(case[3], " "), tostring(legal), tostring(kind)))
  end
end
marker:write("checked ", #cases, " plays, ", wrong, " wrong\n")
marker:close()
cc.Director:getInstance():endToLua()
)";

TEST(SampleGame, YourPlaysAreJudgedThroughTheAiModule) {
    GameFolder game;
    fs::copy(BRIM_SAMPLE_GAME, game.folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    game.write("src/main.lua", kRulesScript);
    const int status = waitForExit(game.start(), std::chrono::seconds(60));
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_EQ(game.markerLines(), std::vector<std::string>{"checked 14 plays, 0 wrong"}) << game.output();
}

// The past-rounds list keeps its heading and the last 20 rounds: a long
// session's list does not grow forever. The table's own code fills it, in
// a scene of the entry script's.
const char kHistoryScript[] = R"(
local tableScene = require "src.table"
local marker = io.open(os.getenv("HOST_TEST_MARKER"), "a")
local scene = cc.Scene:create()
cc.Director:getInstance():runWithScene(scene)
local table = setmetatable({layer = cc.Layer:create()}, {__index = tableScene})
scene:addChild(table.layer)
table:addHistory()
for round = 1, 25 do table:addHistoryLine("round " .. round) end
local items = table.history:getItems()
marker:write(#items, " items: ", items[1]:getString(), ", ", items[2]:getString(), " .. ",
             items[#items]:getString(), "\n")
marker:close()
cc.Director:getInstance():endToLua()
)";

TEST(SampleGame, ThePastRoundsListKeepsTheLastTwentyRounds) {
    GameFolder game;
    fs::copy(BRIM_SAMPLE_GAME, game.folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    game.write("src/main.lua", kHistoryScript);
    const int status = waitForExit(game.start(), std::chrono::seconds(60));
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_EQ(game.markerLines(), std::vector<std::string>{"21 items: Past rounds, round 6 .. round 25"})
        << game.output();
}

TEST(SampleGame, F5InARoundStartsTheGameAgainFromItsTitle) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready()) << "no display";
    GameFolder game;
    fs::copy(BRIM_SAMPLE_GAME, game.folder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const pid_t pid = game.start(nullptr, "output.txt",
                                 {{"TUNEBRIM_AUTOPLAY", "1"},
                                  {"TUNEBRIM_AUTOPLAY_ROUNDS", "1"},
                                  {"BRIM_PCM_SINK", "wav:" + (game.root() / "sound.wav").string()}});
    const std::string ready = "TuneBrim sample ready";
    auto count = [&](const std::string& text) {
        const std::string output = game.output();
        std::size_t found = 0;
        for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++found;
        return found;
    };
    ASSERT_TRUE(waitUntil([&] { return count(ready) == 1; }, std::chrono::seconds(60))) << game.output();
    // Into the table scene, where the deal and the bids run on actions.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Window window = desktop.windowOf(pid);
    ASSERT_NE(window, 0u);
    desktop.press(window, XK_F5);
    const int status = waitForExit(pid, std::chrono::seconds(150));
    const std::string output = game.output();
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(count(ready), 2u) << output;
    const std::vector<Round> rounds = roundsIn(output);
    ASSERT_FALSE(rounds.empty()) << output;
    EXPECT_EQ(rounds.back().number, 1) << "the restarted game counts from its first round\n" << output;
    EXPECT_EQ(unexpectedLines(output), std::vector<std::string>{}) << output;
}

}  // namespace
