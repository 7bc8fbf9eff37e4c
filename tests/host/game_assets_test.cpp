// The sample game's generated assets are kept in the repository: they must
// be what tools/make_game_assets.py writes now, and its check must see a
// file that drifted.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the asset script's check through the shell, once on the repository's folder and once on a
// copy with one altered file, and reads its error output for the names.
const fs::path kRoot = BRIM_SOURCE_DIR;

int checkAssets(const fs::path& folder, const fs::path& messages) {
    // Single quotes keep a path with spaces together as one shell argument.
    auto quoted = [](const fs::path& path) { return "'" + path.string() + "'"; };
    const std::string command = std::string(BRIM_SYSTEM_PYTHON) + " " + quoted(kRoot / "tools/make_game_assets.py") +
                                " --check " + quoted(folder) + " 2> " + quoted(messages);
    // On Linux this is a wait status and not the plain exit code, so callers only compare it with
    // 0.
    return std::system(command.c_str());
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameAssets, TheKeptFilesAreWhatTheScriptWritesAndADriftedOneIsNamed) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("game-assets-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    EXPECT_EQ(checkAssets(kRoot / "game/res", scratch / "kept.txt"), 0) << readText(scratch / "kept.txt");

    fs::copy(kRoot / "game/res", scratch / "res", fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the extra newline is written
    // before the check reads the file.
    std::ofstream(scratch / "res/cards.plist", std::ios::app) << "\n";
    EXPECT_NE(checkAssets(scratch / "res", scratch / "drifted.txt"), 0);
    const std::string messages = readText(scratch / "drifted.txt");
    EXPECT_NE(messages.find("cards.plist is not what the script writes"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("cards.png"), std::string::npos) << messages;
    fs::remove_all(scratch);
}

}  // namespace
