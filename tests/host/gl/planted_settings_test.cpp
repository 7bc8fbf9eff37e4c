// The real executable without a home for its writable folder, where another
// user got to the shared temporary folder first: the game neither reads the
// settings planted there nor writes the player's into it, and says so once.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../support/GameProcess.h"
#include "platform/linux/FileUtilsLinux.h"

namespace {

using namespace gameprocess;

// The key is read before one is stored, so the first marker line shows what the settings held at
// start-up; the second names the folder the game settled on. os.exit(0) ends the process from the
// script, so the test waits for the exit without closing a window.
const char kSettingsScript[] = R"(
local settings = cc.UserDefault:getInstance()
local f = io.open(os.getenv("HOST_TEST_MARKER"), "a")
f:write("planted ", settings:getStringForKey("planted", "none"), "\n")
settings:setStringForKey("mine", "secret")
f:write("folder ", cc.FileUtils:getInstance():getWritablePath(), "\n")
f:close()
os.exit(0)
)";

// Advances by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa". An empty part would match at every position.
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(PlantedSettings, AGameFolderEveryoneMayWriteInIsNeitherReadNorWritten) {
    GameFolder game;
    game.write("src/main.lua", kSettingsScript);
    // A regular file cannot hold subfolders, so with XDG_DATA_HOME pointing at it no folder can be
    // created beneath it, not even by root.
    const fs::path blocker = game.root() / "blocker";
    std::ofstream(blocker) << "a file where the data home would be";
    const fs::path shared = game.root() / "tmp";
    const std::string part =
        brim::FileUtilsLinux::gameFolderPart(game.folder().string() + "/", TUNEBRIM_EXECUTABLE);
    ASSERT_FALSE(part.empty());
    const fs::path planted = shared / "tunebrim-games" / fs::path(part).parent_path();
    fs::create_directories(planted);
    // Set explicitly because the umask usually strips write access for others from newly created
    // directories.
    fs::permissions(planted, fs::perms::all);
    const std::string plantedSettings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot><planted>yes</planted></userDefaultRoot>\n";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the game starts.
    std::ofstream(planted / "UserDefault.xml") << plantedSettings;

    const pid_t pid = game.start(nullptr, "output.txt", {{"XDG_DATA_HOME", blocker.string()}, {"TMPDIR", shared.string()}});
    EXPECT_EQ(waitForExit(pid), 0);

    const std::vector<std::string> marks = game.markerLines();
    ASSERT_EQ(marks.size(), 2u) << game.output();
    EXPECT_EQ(marks[0], "planted none");
    EXPECT_NE(marks[1], "folder " + planted.string() + "/");
    EXPECT_EQ(readFile(planted / "UserDefault.xml"), plantedSettings) << "the player's settings stay out of it";
    const std::string output = game.output();
    EXPECT_EQ(countOf(output, "cannot create the writable folder"), 1u) << output;
    EXPECT_NE(output.find(planted.string() + "/: other users may write in it"), std::string::npos) << output;
}

}  // namespace
