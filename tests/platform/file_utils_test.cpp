/*
 * Exercises file lookup, file reading and the choice of the writable folder. The search tests use
 * a FileUtils subclass whose file system is a set of paths, so they can check which paths are
 * probed and in what order; the read tests go through the shared instance to real files. The
 * writable folder tests first check the static path functions of FileUtilsLinux, then drive
 * getWritablePath() by changing environment variables. The shared instance, the environment and
 * the working folder belong to the whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/LogCapture.h"
#include "TempFolder.h"
#include "foundation/Data.h"
#include "platform/FileUtils.h"
#include "platform/linux/FileUtilsLinux.h"

using brim::Data;
using brim::FileUtils;
using brim::FileUtilsLinux;
using brim::Value;
using brim::ValueMap;
using Strings = std::vector<std::string>;

namespace {

// The search logic over a pretend file system that records every path it is asked about.
class PretendFiles : public FileUtils {
public:
    // The root is assigned before init(), which sets up the starting search list: tests that never
    // call setSearchPaths() still search below this root.
    explicit PretendFiles(const std::string& root) {
        _defaultResRootPath = root;
        init();
    }
    std::string getWritablePath() const override { return "/tmp/"; }

    std::set<std::string> existing;
    // Mutable because the const lookup below fills it. Tests clear it to see the probes of a
    // single call.
    mutable Strings tried;

protected:
    // Matches the exact string, so the entries in existing have to be full paths spelled just as
    // the search builds them.
    bool isFileExistInternal(const std::string& path) const override {
        tried.push_back(path);
        return existing.count(path) != 0;
    }
};

TEST(FileUtilsSearch, CandidatesRunOverSearchPathsThenResolutionFolders) {
    PretendFiles files("/root/");
    files.setSearchPaths({"res"});
    files.setSearchResolutionsOrder({"hd", ""});
    // A relative entry gets the root in front and a slash behind, and the root itself follows as
    // the last place to look.
    EXPECT_EQ(files.getSearchPaths(), (Strings{"/root/res/", "/root/"}));
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"hd/", ""}));

    EXPECT_EQ(files.fullPathForFilename("ui/a.png"), "ui/a.png");  // not found: unchanged
    // The resolution folder goes between the folder part and the file name: /root/res/ + ui/ + hd/
    // + a.png. All resolutions of one search path are tried before the next search path.
    EXPECT_EQ(files.tried, (Strings{"/root/res/ui/hd/a.png", "/root/res/ui/a.png",
                                    "/root/ui/hd/a.png", "/root/ui/a.png"}));

    // A miss is not cached: the same name is searched again and found once its file exists. With
    // both candidates present, hd/ wins because it stands first in the order.
    files.existing = {"/root/ui/hd/a.png", "/root/ui/a.png"};
    EXPECT_EQ(files.fullPathForFilename("ui/a.png"), "/root/ui/hd/a.png");
}

TEST(FileUtilsSearch, SettingTheListsNormalisesTheirEntries) {
    PretendFiles files("/root/");
    files.setSearchPaths({"/abs", "/root/", "rel/"});
    // The default root is appended only when the list does not name it.
    EXPECT_EQ(files.getSearchPaths(), (Strings{"/abs/", "/root/", "/root/rel/"}));
    // An empty list still leaves the default root, so lookups never run without a place to search.
    files.setSearchPaths({});
    EXPECT_EQ(files.getSearchPaths(), (Strings{"/root/"}));
    // The flag puts the new path in front, so it is searched first; without it the path goes to
    // the end. Relative and absolute entries are normalised as in setSearchPaths().
    files.addSearchPath("front", true);
    files.addSearchPath("/back");
    EXPECT_EQ(files.getSearchPaths(), (Strings{"/root/front/", "/root/", "/back/"}));

    files.setSearchResolutionsOrder({"sd"});
    // The empty entry means no resolution folder at all. It is appended when the list lacks it, so
    // that files lying directly in their folder are still found.
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"sd/", ""}));
    files.addSearchResolutionsOrder("hd", true);
    EXPECT_EQ(files.getSearchResolutionsOrder(), (Strings{"hd/", "sd/", ""}));
}

TEST(FileUtilsSearch, AnswersComeFromTheCacheUntilItIsPurged) {
    PretendFiles files("/root/");
    files.existing = {"/root/a.png", "/root/front/a.png"};
    EXPECT_EQ(files.fullPathForFilename("a.png"), "/root/a.png");

    // Adding a path keeps the cache; the file vanishing does not matter either.
    files.addSearchPath("front", true);
    files.existing.clear();
    files.tried.clear();
    EXPECT_EQ(files.fullPathForFilename("a.png"), "/root/a.png");
    // The existence check resolves a relative name through the same cache, so it answers yes
    // without a single probe although the file is gone.
    EXPECT_TRUE(files.isFileExist("a.png"));
    EXPECT_TRUE(files.tried.empty());

    files.purgeCachedEntries();
    // After the purge the search really runs, finds nothing in the emptied set and hands the name
    // back unchanged.
    EXPECT_EQ(files.fullPathForFilename("a.png"), "a.png");
    EXPECT_FALSE(files.isFileExist("a.png"));
}

TEST(FileUtilsSearch, AbsoluteNamesBypassSearchAndCache) {
    PretendFiles files("/root/");
    EXPECT_EQ(files.fullPathForFilename("/x/y.png"), "/x/y.png");
    EXPECT_TRUE(files.tried.empty());
    // An empty name gives an empty path and counts as not existing, again without a probe.
    EXPECT_EQ(files.fullPathForFilename(""), "");
    EXPECT_FALSE(files.isFileExist(""));
    EXPECT_TRUE(files.tried.empty());

    files.existing = {"/x/y.png"};
    EXPECT_TRUE(files.isFileExist("/x/y.png"));
    // An absolute name is probed once, just as given, with no search path or resolution folder
    // added.
    EXPECT_EQ(files.tried, Strings{"/x/y.png"});

    // '\' is an ordinary character here: such names are relative.
    EXPECT_TRUE(files.isAbsolutePath("/cc_fps_images"));
    EXPECT_FALSE(files.isAbsolutePath("\\\\server\\share"));
    EXPECT_FALSE(files.isAbsolutePath("C:/game"));
    files.tried.clear();
    files.fullPathForFilename("a\\b.png");
    // The backslash does not split off a folder part, so the whole name is appended to the root as
    // one file name.
    EXPECT_EQ(files.tried.front(), "/root/a\\b.png");
}

TEST(FileUtilsSearch, LookupDictionaryRenamesWhatIsSearched) {
    PretendFiles files("/root/");
    files.existing = {"/root/new.png"};
    // The key is the name asked for and the value is the name searched instead.
    files.setFilenameLookupDictionary(ValueMap{{"old.png", Value("new.png")}});
    EXPECT_EQ(files.fullPathForFilename("old.png"), "/root/new.png");
    // The name is renamed first, then joined to the folder of the second argument: /maps/ +
    // new.png. Nothing checks that the result exists; the pretend file system knows only
    // /root/new.png.
    EXPECT_EQ(files.fullPathFromRelativeFile("old.png", "/maps/level.tmx"), "/maps/new.png");
    // A second argument without a slash has no folder to give, so the name stands alone.
    EXPECT_EQ(files.fullPathFromRelativeFile("b.png", "level.tmx"), "b.png");
}

TEST(FileUtilsSearch, LookupDictionaryFileIsTakenOnlyAtVersionOne) {
    TempFolder folder;
    PretendFiles files(folder.path());
    // The dictionary is read from the real disk, while the lookups that follow are answered by the
    // pretend set. That is why lookup.plist never has to appear in existing.
    auto dictionaryFile = [&](int version) {
        return folder.write("lookup.plist",
                            "<plist><dict><key>metadata</key><dict><key>version</key><integer>" +
                                std::to_string(version) +
                                "</integer></dict><key>filenames</key><dict><key>a.png</key>"
                                "<string>b.png</string></dict></dict></plist>");
    };
    files.loadFilenameLookupDictionaryFromFile(dictionaryFile(2));
    files.existing = {folder.path() + "b.png"};
    // The version 2 file was passed over: with its renaming in force, a.png would have led to the
    // b.png that exists.
    EXPECT_EQ(files.fullPathForFilename("a.png"), "a.png");

    files.loadFilenameLookupDictionaryFromFile(dictionaryFile(1));
    EXPECT_EQ(files.fullPathForFilename("a.png"), folder.path() + "b.png");

    // A missing file leaves the dictionary as it was.
    files.loadFilenameLookupDictionaryFromFile(folder.path() + "missing.plist");
    // Without the purge the path cached by the lookup above could answer, and the check would say
    // nothing about the dictionary.
    files.purgeCachedEntries();
    EXPECT_EQ(files.fullPathForFilename("a.png"), folder.path() + "b.png");
}

// --- reading real files ------------------------------------------------------

class FileUtilsRead : public ::testing::Test {
protected:
    // The folder member is built before SetUp() runs, so its path is ready here. The tests can
    // then name files relative to it.
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({folder.path()}); }
    // The shared instance outlives the test, while the folder is deleted with the fixture.
    // Resetting the list to the default root keeps later tests from searching a folder that is
    // gone.
    void TearDown() override { FileUtils::getInstance()->setSearchPaths({}); }
    FileUtils* files() { return FileUtils::getInstance(); }
    TempFolder folder;
};

TEST_F(FileUtilsRead, WholeFilesAsBytesAndAsText) {
    const std::string bytes("abc\0def", 7);
    folder.write("sub/with-zero.bin", bytes);
    folder.write("empty.txt", "");

    Data data = files()->getDataFromFile("sub/with-zero.bin");
    // Stops the test on a wrong size, because the next check reads seven bytes from the buffer.
    ASSERT_EQ(data.getSize(), 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.getBytes()), 7), bytes);
    EXPECT_EQ(files()->getStringFromFile("sub/with-zero.bin"), "abc");  // text ends at the 0 byte

    // An empty file gives null data just as a missing one does, so a caller that must tell them
    // apart needs isFileExist().
    EXPECT_TRUE(files()->getDataFromFile("empty.txt").isNull());
    EXPECT_EQ(files()->getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(files()->getDataFromFile("missing").isNull());
    EXPECT_TRUE(files()->getDataFromFile("").isNull());
    EXPECT_TRUE(files()->getDataFromFile("sub").isNull());  // a folder is not a file
    EXPECT_FALSE(files()->isFileExist("sub"));
    EXPECT_TRUE(files()->isFileExist("sub/with-zero.bin"));

    // The start value is one no read can give. After the second call, the 0 shows that a failed
    // read also writes the size and does not leave the earlier 7 standing.
    ssize_t size = -1;
    unsigned char* raw = files()->getFileData("sub/with-zero.bin", "rb", &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 7);
    // The buffer belongs to the caller and is released with free(), not delete[].
    std::free(raw);
    EXPECT_EQ(files()->getFileData("missing", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsRead, FilesWithoutASizeAreReadToTheirEnd) {
    // /proc files report a size of 0 but have content.
    EXPECT_FALSE(files()->getStringFromFile("/proc/self/status").empty());
}

TEST(FileUtilsInstance, DefaultRootIsTheStartingWorkingFolderForTheWholeProcess) {
    // Drops any instance left by earlier tests, so that the lists checked below are the ones a new
    // instance starts with.
    FileUtils::destroyInstance();
    // current_path() has no trailing slash, while the default root carries one.
    std::string cwd = std::filesystem::current_path().string() + "/";
    EXPECT_EQ(FileUtils::getInstance()->getDefaultResourceRootPath(), cwd);
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), Strings{cwd});
    EXPECT_EQ(FileUtils::getInstance()->getSearchResolutionsOrder(), Strings{""});

    TempFolder elsewhere;
    // The root is settled once for the process: an instance created after this move still answers
    // the old folder, since a later change of working folder must not move the game's resources.
    std::filesystem::current_path(elsewhere.path());
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getDefaultResourceRootPath(), cwd);
    // Goes back before the temporary folder is removed at the end of the test, which would leave
    // the process in a deleted working folder.
    std::filesystem::current_path(cwd);
}

// --- writable folder ---------------------------------------------------------

TEST(WritableFolder, FollowsTheDataHomeAndTheExecutableName) {
    // The base is an absolute data home, or else the home folder plus .local/share. The
    // executable's name without its last extension follows, then a slash: /x with
    // /opt/v1.2/card.x.y gives /x/card.x/. A leading dot does not start an extension, so .hidden
    // stays whole. Without a base or an executable name the answer is empty.
    const struct {
        const char* dataHome;
        const char* home;
        const char* exe;
        const char* expected;
    } cases[] = {
        {"/data", "/home/u", "/opt/game/card.bin", "/data/card/"},
        {"/data/", "/home/u", "/opt/game/card", "/data/card/"},
        {nullptr, "/home/u", "/opt/game/card", "/home/u/.local/share/card/"},
        {"", "/home/u/", "/opt/game/card", "/home/u/.local/share/card/"},
        // A relative data home is invalid and ignored.
        {"rel/data", "/home/u", "/opt/game/card", "/home/u/.local/share/card/"},
        // Only the file name loses its extension.
        {"/x/.local", "/home/u", "/opt/v1.2/card", "/x/.local/card/"},
        {"/x", nullptr, "/opt/v1.2/card.x.y", "/x/card.x/"},
        {"/x", nullptr, "/opt/.hidden", "/x/.hidden/"},
        {nullptr, nullptr, "/opt/game/card", ""},
        {"/x", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileUtilsLinux::writableFolderFor(c.dataHome, c.home, c.exe), c.expected)
            << (c.dataHome ? c.dataHome : "null") << " " << (c.home ? c.home : "null") << " "
            << c.exe;
    }
}

TEST(WritableFolder, EachGameFolderHasItsOwnAndTheSampleGameKeepsTheExecutables) {
    TempFolder tree;
    // In this tree the sample game is the folder game beside build, which holds bin/tunebrim. Its
    // part is empty, so it keeps the folder named after the executable. The folder other/game
    // shares only the name and is treated as another game.
    const std::string exe = tree.path() + "build/bin/tunebrim";
    const std::string sample = tree.path() + "game";
    std::filesystem::create_directories(sample);
    std::filesystem::create_directories(tree.path() + "other/game");
    EXPECT_EQ(FileUtilsLinux::gameFolderPart(sample, exe), "");
    EXPECT_EQ(FileUtilsLinux::gameFolderPart(sample + "/", exe), "") << "with its trailing slash";

    // Neither this folder nor third/game below is created, so a part can be worked out for a
    // folder that does not exist.
    const std::string mine = FileUtilsLinux::gameFolderPart(tree.path() + "my game", exe);
    const std::string other = FileUtilsLinux::gameFolderPart(tree.path() + "other/game", exe);
    // The blank becomes an underscore, and a suffix that depends on where the folder lies follows
    // the dash. The suffix keeps two folders both called game apart, while a trailing slash does
    // not change it.
    EXPECT_EQ(mine.rfind("my_game-", 0), 0u) << mine;
    EXPECT_EQ(other.rfind("game-", 0), 0u) << other;
    // The closing slash lets the part be appended to a base, and a file name to the part, with
    // nothing in between.
    EXPECT_EQ(mine.back(), '/');
    EXPECT_NE(other, FileUtilsLinux::gameFolderPart(tree.path() + "third/game", exe)) << "same name, other place";
    EXPECT_EQ(other, FileUtilsLinux::gameFolderPart(tree.path() + "other/game/", exe)) << "the same folder";
    // Names in other scripts keep their letters.
    const std::string cyrillic = FileUtilsLinux::gameFolderPart(tree.path() + "\u0438\u0433\u0440\u0430", exe);
    EXPECT_EQ(cyrillic.rfind("\u0438\u0433\u0440\u0430-", 0), 0u) << cyrillic;
}

TEST(WritableFolder, OtherGamesFoldersLieBesideTheSampleGamesNotBelowIt) {
    // An empty part leaves the base as it is. Otherwise -games is added to the base's last folder
    // name before the part: /data/tunebrim/ with cards-0123abcd/ gives
    // /data/tunebrim-games/cards-0123abcd/.
    const std::string sample = FileUtilsLinux::gameWritableFolder("/data/tunebrim/", "");
    const std::string other = FileUtilsLinux::gameWritableFolder("/data/tunebrim/", "cards-0123abcd/");
    EXPECT_EQ(sample, "/data/tunebrim/");
    EXPECT_EQ(other, "/data/tunebrim-games/cards-0123abcd/");
    // The slash at the end of sample matters here: the bare text /data/tunebrim does begin both
    // paths, but as a folder it contains only its own.
    EXPECT_NE(other.rfind(sample, 0), 0u);
    EXPECT_EQ(FileUtilsLinux::gameWritableFolder("", "cards-0123abcd/"), "") << "no base, no folder";
}

// This process's game folder is its working folder: not the sample game.
class WritableFolderOfThisGame : public ::testing::Test {
protected:
    void SetUp() override {
        exe = std::filesystem::read_symlink("/proc/self/exe").string();
        // This keeps an extension, while writableFolderFor() drops one. The paths expected below
        // therefore hold only while the test program's name has no dot in it.
        exeName = std::filesystem::path(exe).filename().string();
        part = FileUtilsLinux::gameFolderPart(FileUtils::getInstance()->getDefaultResourceRootPath(), exe);
        // An empty part would mean the tests run as the sample game, and the -games paths expected
        // below would be wrong.
        ASSERT_FALSE(part.empty());
        for (const char* name : {"XDG_DATA_HOME", "HOME", "TMPDIR"}) {
            const char* value = std::getenv(name);
            // An empty optional records that the variable was not set, which differs from being
            // set to an empty text. TearDown() needs that to unset it again.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // Sends the fallback folders into a folder that is removed with the fixture, so no test
        // leaves anything in the real temporary folder.
        setenv("TMPDIR", temporary.path().c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    std::string exe, exeName, part;
    // Both are created before SetUp() redirects TMPDIR, so they lie in the ordinary temporary
    // folder and side by side.
    TempFolder dataHome, temporary;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(WritableFolderOfThisGame, IsCreatedOnRequestBesideTheExecutablesFolder) {
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    EXPECT_EQ(writable, dataHome.path() + exeName + "-games/" + part);
    EXPECT_TRUE(std::filesystem::is_directory(writable));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), writable);  // an existing folder is fine
}

TEST_F(WritableFolderOfThisGame, SettingsWhereEarlierVersionsKeptThemMoveToTheGamesFolder) {
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    // The older place was below the executable's own folder, as games/ plus the part, instead of
    // beside it.
    dataHome.write(exeName + "/games/" + part + "UserDefault.xml", "<userDefaultRoot/>");
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    EXPECT_TRUE(std::filesystem::is_regular_file(writable + "UserDefault.xml"));
    // The old game folder is gone, so the settings were moved and not copied. A copy left behind
    // could be taken for the current settings later.
    EXPECT_FALSE(std::filesystem::exists(dataHome.path() + exeName + "/games/" + part));
}

// Without a home for the folder, each game falls back to its own folder
// under the temporary folder, named in one log line.
TEST_F(WritableFolderOfThisGame, FallsBackToItsOwnFolderUnderTheTemporaryFolderLoggedOnce) {
    // No folder can be created below a regular file, not even by the superuser, whom a folder
    // without write permission would not stop.
    const std::string blocker = dataHome.write("file", "x");
    const struct {
        const char* what;
        std::function<void()> setUp;
    } cases[] = {
        {"a data home that is a file", [&] { setenv("XDG_DATA_HOME", blocker.c_str(), 1); }},
        {"no home at all", [] { unsetenv("XDG_DATA_HOME"); unsetenv("HOME"); }},
    };
    const std::string fallback = temporary.path() + exeName + "-games/" + part;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        brim::testing::LogCapture log;
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), fallback);
        // The second call has to give the same folder without another log line; the counts below
        // cover both calls.
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), fallback);
        EXPECT_TRUE(std::filesystem::is_directory(fallback));
        const Strings lines = log.take();
        // The order of the cases matters: the first one logs the folder, and the second reaches
        // the same folder and has to stay silent, although its reason differs.
        if (&c == &cases[0]) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(fallback), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << "the same folder is named once";
        }
    }
}

// Every user shares the temporary folder: a folder there that another user
// owns, may write in or points elsewhere could hold settings planted for the
// game, or take the player's. Such a folder is refused, named once, and a
// fresh folder of this user's alone holds this run's settings; the player's
// own folder, made by an earlier run, is kept.
TEST_F(WritableFolderOfThisGame, UsesAFolderUnderTheTemporaryFolderOnlyWhenNoOtherUserCanReachIt) {
    // With neither variable set there is no place for a data folder, which leads straight to the
    // temporary folder.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // Prepares the shared temporary folder before the game looks at it. It receives the folder
        // of games, this game's folder inside it, and an unrelated folder for a link to point to.
        std::function<void(const fs::path& games, const fs::path& game, const fs::path& elsewhere)> plant;
        const char* reason;  // nullptr: the folder is used
        bool superuserOnly = false;  // only the superuser can give a folder away
    };
    const Case cases[] = {
        {"this user's folder from an earlier run",
         [](const fs::path&, const fs::path& game, const fs::path&) {
             fs::create_directories(game);
             // Sets the mode outright because create_directories() is subject to the umask. Others
             // may read and enter here but not write, and that is still accepted.
             fs::permissions(game, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
         },
         nullptr},
        {"a game folder everyone may write in",
         [](const fs::path&, const fs::path& game, const fs::path&) {
             fs::create_directories(game);
             fs::permissions(game, fs::perms::all);
         },
         "other users may write in it"},
        {"a folder of games everyone may write in",
         [](const fs::path& games, const fs::path& game, const fs::path&) {
             fs::create_directories(game);
             // The game folder itself is private here, so only a check of its parent can find the
             // fault. Whoever may write in the parent could rename this folder and put another in
             // its place.
             fs::permissions(game, fs::perms::owner_all);
             fs::permissions(games, fs::perms::all);
         },
         "other users may write in it"},
        {"a symbolic link to a folder elsewhere",
         [](const fs::path& games, const fs::path& game, const fs::path& elsewhere) {
             fs::create_directories(games);
             // The target is private and belongs to this user, so nothing but the link itself can
             // be the reason for refusing it.
             fs::permissions(elsewhere, fs::perms::owner_all);
             fs::create_directory_symlink(elsewhere, game);
         },
         "it is a symbolic link"},
        {"a game folder another user owns",
         [](const fs::path&, const fs::path& game, const fs::path&) {
             fs::create_directories(game);
             fs::permissions(game, fs::perms::owner_all);
             // A failed assertion leaves only this function, not the test around it.
             ASSERT_EQ(chown(game.c_str(), 65534, 65534), 0);  // nobody
         },
         "another user owns it", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.superuserOnly && geteuid() != 0) continue;
        // Points back at the fixture's folder first: TMPDIR still names the shared folder of the
        // previous case, which was deleted at the end of that pass, and the next line creates
        // folders below it.
        setenv("TMPDIR", temporary.path().c_str(), 1);
        TempFolder shared, elsewhere;
        // Each case gets a shared folder of its own. As a folder is named only once per process,
        // reusing one could silence the line that the later cases expect.
        setenv("TMPDIR", shared.path().c_str(), 1);
        const fs::path games = shared.path() + exeName + "-games";
        // The part ends in a slash, and parent_path() takes it off. The symbolic link has to be
        // created under a path without one.
        const fs::path game = games / fs::path(part).parent_path();
        c.plant(games, game, elsewhere.path());
        // Leaves settings in the planted folder; in the link case they land in the folder it
        // points to.
        TempFolder::writeTo((game / "UserDefault.xml").string(), "<userDefaultRoot><planted>1</planted></userDefaultRoot>");

        brim::testing::LogCapture log;
        const std::string writable = FileUtils::getInstance()->getWritablePath();
        // A fresh folder has a new name, so the choice has to be remembered: asking twice must not
        // split the settings over two folders.
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), writable) << "one folder for the whole run";
        const Strings lines = log.take();
        // Even the accepted folder costs one line, because falling back to the temporary folder is
        // itself reported.
        ASSERT_EQ(lines.size(), 1u);
        if (!c.reason) {
            EXPECT_EQ(writable, game.string() + "/");
            continue;
        }
        // The fresh folder lies directly in the shared folder and not below the refused one.
        EXPECT_EQ(writable.rfind(shared.path() + exeName + "-", 0), 0u) << writable;
        EXPECT_FALSE(fs::exists(writable + "UserDefault.xml")) << "the planted settings are not read";
        struct stat info;
        ASSERT_EQ(lstat(writable.c_str(), &info), 0) << writable;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, geteuid());
        // The mask keeps only the permission bits: the owner may do everything, group and others
        // nothing.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(writable), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("will not be kept"), std::string::npos) << lines[0];
    }
}

// Nowhere to write at all: the executable's folder, said once, and the line
// names why the first folder could not be made rather than an empty name.
TEST_F(WritableFolderOfThisGame, NoFolderAnywhereIsSaidOnce) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // A regular file in place of the temporary folder rules out both the usual fallback and a
    // fresh folder.
    setenv("TMPDIR", temporary.write("not-a-folder", "x").c_str(), 1);
    brim::testing::LogCapture log;
    // The added 1 keeps the slash, so that this answer ends in one like the other writable
    // folders.
    const std::string exeFolder = exe.substr(0, exe.rfind('/') + 1);
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), exeFolder);
    }
    const Strings lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot create the writable folder (no HOME nor absolute XDG_DATA_HOME)"),
              std::string::npos)
        << lines[0];
}

}  // namespace
