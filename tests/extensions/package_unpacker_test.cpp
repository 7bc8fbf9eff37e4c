// The updater's unpack step over archives a server could send: what a good
// package gives, and the entries it refuses without writing anything outside
// its folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/ZipArchiveWriter.h"
#include "extensions/PackageUnpacker.h"

namespace brim {
namespace extension {
namespace {

namespace fs = std::filesystem;
using brimtest::ZipEntry;
using brimtest::zipArchive;

class PackageUnpackerTest : public ::testing::Test {
protected:
    // unpackPackage fails when its target folder is missing, so without this step the refusal
    // tests would pass for the wrong reason.
    void SetUp() override { fs::create_directories(storage()); }

    // Both paths end in a slash because the tests append entry names to them directly.
    std::string storage() const { return root.path() + "storage/"; }
    std::string outside() const { return root.path() + "outside/"; }

    // Puts the archive beside the storage folder, not in it, so checks on that folder see just
    // what unpacking left there.
    bool unpack(const std::vector<ZipEntry>& entries) {
        const std::string archive = root.write("package.zip", zipArchive(entries));
        return unpackPackage(archive, storage());
    }

    TempFolder root;
};

TEST_F(PackageUnpackerTest, UnpacksFilesAndFoldersMakingTheFoldersAnEntryNeeds) {
    // No entry names "deep/" or "deep/er/", so the unpacker has to make both from the file's path.
    ASSERT_TRUE(unpack({{"empty/", ""}, {"deep/er/file.txt", "inside"}, {"top.txt", "top"}}));
    EXPECT_TRUE(fs::is_directory(storage() + "empty"));
    EXPECT_EQ(root.read("storage/deep/er/file.txt"), "inside");
    EXPECT_EQ(root.read("storage/top.txt"), "top");
}

TEST_F(PackageUnpackerTest, ReplacesAFileOfAnEarlierUpdate) {
    // The old text is the longer one: writing "new" over it without cutting the file would leave
    // "new and longer".
    root.write("storage/top.txt", "old and longer");
    ASSERT_TRUE(unpack({{"top.txt", "new"}}));
    EXPECT_EQ(root.read("storage/top.txt"), "new");
}

TEST_F(PackageUnpackerTest, RefusesEntriesThatWouldLandOutsideOrAreNotWhatTheyDeclare) {
    // In the last two cases the third value of an entry is the size it declares: 400 for the 4
    // bytes of "four", then 4 for a text of 19 bytes.
    const std::string longName(600, 'n');
    const struct {
        const char* label;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"parent component", {{"../outside/evil.txt", "evil"}}},
        {"parent inside the name", {{"a/../../outside/evil.txt", "evil"}}},
        {"parent with a backslash", {{"a\\..\\..\\outside\\evil.txt", "evil"}}},
        {"absolute", {{root.path() + "outside/evil.txt", "evil"}}},
        {"drive", {{"C:/evil.txt", "evil"}}},
        {"empty name", {{"", "evil"}}},
        {"name longer than the buffer", {{longName, "evil"}}},
        {"declared larger than the data", {{"evil.txt", "four", 400}}},
        {"declared smaller than the data", {{"evil.txt", "four bytes and more", 4}}},
    };
    root.write("storage/kept.txt", "installed");
    for (const auto& c : cases) {
        // The folder exists and is empty before each case, so an escaping entry finds a place to
        // land and a file left by one case can't fail the next.
        fs::remove_all(outside());
        fs::create_directories(outside());
        // A good entry first: a refusal after it must not leave it installed.
        std::vector<ZipEntry> entries = {{"kept.txt", "half an update"}};
        entries.insert(entries.end(), c.entries.begin(), c.entries.end());
        EXPECT_FALSE(unpack(entries)) << c.label;
        EXPECT_FALSE(fs::exists(outside() + "evil.txt")) << c.label;
        EXPECT_FALSE(fs::exists(root.path() + "evil.txt")) << c.label;
        EXPECT_EQ(root.read("storage/kept.txt"), "installed") << c.label;
        EXPECT_FALSE(fs::exists(stagingFolderFor(storage()))) << c.label;
    }
}

TEST_F(PackageUnpackerTest, NeverWritesThroughASymbolicLink) {
    fs::create_directories(outside());
    fs::create_directory_symlink(outside(), storage() + "folder-link");
    TempFolder::writeTo(outside() + "target.txt", "kept");
    fs::create_symlink(outside() + "target.txt", storage() + "file-link");

    // These names hold no "..", so the links on disk have to be noticed, not just the text of the
    // name. In the second call the folder entry names the link itself, and the whole package is
    // refused with it.
    EXPECT_FALSE(unpack({{"folder-link/evil.txt", "evil"}}));
    EXPECT_FALSE(unpack({{"folder-link/", ""}, {"x.txt", "x"}}));
    EXPECT_FALSE(fs::exists(outside() + "evil.txt"));

    // A link in a file's place is replaced by the file; its target is untouched.
    ASSERT_TRUE(unpack({{"file-link", "new"}}));
    EXPECT_FALSE(fs::is_symlink(storage() + "file-link"));
    EXPECT_EQ(root.read("storage/file-link"), "new");
    EXPECT_EQ(root.read("outside/target.txt"), "kept");
}

TEST_F(PackageUnpackerTest, FailsOnWhatIsNoArchive) {
    // The text starts with the signature of a zip local file header, so matching the first four
    // bytes is not enough to accept a file.
    EXPECT_FALSE(unpackPackage(root.write("junk.zip", "PK\x03\x04 not really"), storage()));
    EXPECT_FALSE(unpackPackage(root.path() + "missing.zip", storage()));
    // The archive is a good one here, which leaves the missing folder as the reason to fail.
    EXPECT_FALSE(unpackPackage(root.write("good.zip", zipArchive({{"a.txt", "a"}})), root.path() + "no-such-folder/"));
}

}  // namespace
}  // namespace extension
}  // namespace brim
