/*
 * Drives the armature manager through real files in a test folder and checks which records, sprite
 * frames and per-file name lists each call leaves behind. Tests first write an export with
 * writeExport, or a sheet with writeSheet, then load it through addArmatureFileInfo or directly
 * through the loader's loadFile, and look the results up by name. Two pieces of state run through
 * the cases: the manager's records by name, and the loader's marks for paths it has already
 * handled. Removal has to keep both in step, or a later load of the same path would be skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "ArmatureFileTest.h"
#include "../support/StudioBinaryWriter.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

using ArmatureDataManagerTest = brim::testing::ArmatureFileTest;

TEST_F(ArmatureDataManagerTest, ReplacedRecordIsReleasedAndBothFilesListTheName)
{
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    auto* first = new ArmatureData();
    auto* second = new ArmatureData();
    manager()->addArmatureData("hero", first, "a.json");
    // The reference from new belongs to the test and the manager adds its own, which makes 2.
    // Replacing the record gives up only the manager's share, so the count falls back to 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    manager()->addArmatureData("hero", second, "b.json");
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(manager()->getArmatureData("hero"), second);
    // The list of a.json still holds the name although b.json's record took its place, so a listed
    // name alone does not prove that the file still owns the record.
    EXPECT_EQ(manager()->getConfigFileRecord("a.json")->_armatureNames, std::vector<std::string>{"hero"});
    EXPECT_EQ(manager()->getConfigFileRecord("b.json")->_armatureNames, std::vector<std::string>{"hero"});
    first->release();
    second->release();
}

TEST_F(ArmatureDataManagerTest, RemovingAFileLeavesNamesALaterFileTookOver)
{
    writeExport("a.json", "hero");
    writeExport("b.json", "hero");
    manager()->addArmatureFileInfo("a.json");
    ArmatureData* fromA = manager()->getArmatureData("hero");
    manager()->addArmatureFileInfo("b.json");
    ArmatureData* fromB = manager()->getArmatureData("hero");
    ASSERT_NE(fromB, nullptr);
    // Replacing the record may already have freed fromA, so only its address is compared and it is
    // never dereferenced.
    EXPECT_NE(fromA, fromB);

    // The list of a.json still names "hero", but the armature, animation and texture now come from
    // b.json, so removing a.json must leave all three.
    manager()->removeArmatureFileInfo("a.json");
    EXPECT_EQ(manager()->getArmatureData("hero"), fromB);
    EXPECT_NE(manager()->getAnimationData("hero"), nullptr);
    EXPECT_NE(manager()->getTextureData("hero"), nullptr);
    EXPECT_EQ(manager()->getConfigFileRecord("a.json"), nullptr);

    manager()->removeArmatureFileInfo("b.json");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("hero"), nullptr);
    EXPECT_EQ(manager()->getTextureData("hero"), nullptr);

    // A file never loaded changes nothing.
    manager()->removeArmatureFileInfo("never.json");
    EXPECT_EQ(manager()->getConfigFileRecord("never.json"), nullptr);
}

TEST_F(ArmatureDataManagerTest, APathDecodesOnceUntilItIsForgotten)
{
    writeExport("hero.json", "hero");
    DataReaderHelper* loader = DataReaderHelper::getInstance();
    EXPECT_TRUE(loader->loadFile("hero.json"));
    // This takes away the record but not the loader's mark for the path. The next loadFile
    // therefore returns true without decoding, which the missing record proves.
    manager()->removeArmatureData("hero");
    EXPECT_TRUE(loader->loadFile("hero.json"));
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr) << "not decoded a second time";

    DataReaderHelper::forgetFile("hero.json");
    EXPECT_TRUE(loader->loadFile("hero.json"));
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST_F(ArmatureDataManagerTest, OnlyTheExactJsonExtensionsLoad)
{
    brim::testing::LogCapture capture;
    // Each path doubles as the name inside its export, so the null lookup shows that nothing was
    // decoded. The files exist with proper content, which leaves the extension as the reason for
    // refusal.
    for (const char* path : {"hero.XML", "hero.txt", "hero.JSON", "hero"}) {
        writeExport(path, path);
        EXPECT_FALSE(DataReaderHelper::getInstance()->loadFile(path)) << path;
        EXPECT_EQ(manager()->getArmatureData(path), nullptr) << path;
        // A refused path is marked as loaded all the same, unlike one that cannot be read.
        EXPECT_TRUE(DataReaderHelper::isFileLoaded(path)) << path;
    }
    writeExport("hero.ExportJson", "exported");
    EXPECT_TRUE(DataReaderHelper::getInstance()->loadFile("hero.ExportJson"));
    EXPECT_NE(manager()->getArmatureData("exported"), nullptr);
    // One line for each of the four refused paths; the accepted .ExportJson adds none.
    EXPECT_EQ(capture.take().size(), 4u);
}

TEST_F(ArmatureDataManagerTest, XmlAndBinaryExportsLoadByTheirExtensions)
{
    folder.write("anim/hero.xml", R"(<skeleton><armatures><armature name="hero"/></armatures></skeleton>)");
    // A compressed container: bytes that text reading would spoil.
    folder.write("anim/boss.csb", brimtest::writeCsb(brimtest::csbTreeFromJson(R"({"armature_data": [
        {"__type": "", "version": 1.1, "name": "boss"}], "config_file_path": ["sheets/boss.png"]})"),
                                                     true));
    writeSheet("anim/sheets/boss", "boss1");
    manager()->addArmatureFileInfo("anim/hero.xml");
    manager()->addArmatureFileInfo("anim/boss.csb");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_NE(manager()->getArmatureData("boss"), nullptr);
    EXPECT_TRUE(hasFrame("boss1")) << "a binary export's sheets load beside it";
    // The entry "sheets/boss.png" is taken relative to the export's folder and recorded with the
    // plist extension: "anim/" plus "sheets/boss" plus ".plist".
    EXPECT_EQ(manager()->getConfigFileRecord("anim/boss.csb")->_plistFiles,
              std::vector<std::string>{"anim/sheets/boss.plist"});
}

TEST_F(ArmatureDataManagerTest, AFileThatCannotBeReadIsLoggedAndTriedAgain)
{
    brim::testing::LogCapture capture;
    manager()->addArmatureFileInfo("late.json");
    // A failed read must leave the path unmarked, otherwise the second attempt below would be
    // skipped as already done.
    EXPECT_FALSE(DataReaderHelper::isFileLoaded("late.json"));
    const std::vector<std::string> lines = capture.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("late.json"), std::string::npos) << lines.back();

    writeExport("late.json", "late");
    // The first attempt looked for a file that did not exist yet, so cached lookups are dropped
    // before trying again.
    FileUtils::getInstance()->purgeCachedEntries();
    manager()->addArmatureFileInfo("late.json");
    EXPECT_NE(manager()->getArmatureData("late"), nullptr);
}

TEST_F(ArmatureDataManagerTest, TheLastLoadFormSetsTheAutoLoadFlag)
{
    writeExport("a.json", "a");
    writeSheet("hero", "hero1");
    EXPECT_FALSE(manager()->isAutoLoadSpriteFile());
    manager()->addArmatureFileInfo("a.json");
    EXPECT_TRUE(manager()->isAutoLoadSpriteFile());
    // The path a.json is already loaded at this point, so the flag has to change even when there
    // is nothing left to decode.
    manager()->addArmatureFileInfo("hero.png", "hero.plist", "a.json");
    EXPECT_FALSE(manager()->isAutoLoadSpriteFile());
}

TEST_F(ArmatureDataManagerTest, ListedSheetsLoadBesideTheFileAndGoWithIt)
{
    writeExport("anim/hero.ExportJson", "hero", R"(["sheets/hero.png"])");
    writeSheet("anim/sheets/hero", "hero1");
    manager()->addArmatureFileInfo("anim/hero.ExportJson");
    EXPECT_TRUE(hasFrame("hero1"));
    EXPECT_EQ(manager()->getConfigFileRecord("anim/hero.ExportJson")->_plistFiles,
              std::vector<std::string>{"anim/sheets/hero.plist"});

    manager()->removeArmatureFileInfo("anim/hero.ExportJson");
    EXPECT_FALSE(hasFrame("hero1"));
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);

    // Loading works again only because the removal also cleared the loader's mark; with the mark
    // in place the armature would stay missing.
    manager()->addArmatureFileInfo("anim/hero.ExportJson");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr) << "decoded again";
    EXPECT_TRUE(hasFrame("hero1"));
}

TEST_F(ArmatureDataManagerTest, APathWithoutFolderLooksItsSheetsUpByBareName)
{
    writeExport("hero.json", "hero", R"(["hero.png"])");
    writeSheet("hero", "hero1");
    manager()->addArmatureFileInfo("hero.json");
    EXPECT_TRUE(hasFrame("hero1"));
    // Without a slash in the path the folder part is empty, so the recorded name is "hero.plist"
    // with no leading slash.
    EXPECT_EQ(manager()->getConfigFileRecord("hero.json")->_plistFiles, std::vector<std::string>{"hero.plist"});
}

TEST_F(ArmatureDataManagerTest, AGivenSheetStaysWhenItsFileIsRemoved)
{
    writeExport("hero.json", "hero", R"(["listed.png"])");
    writeSheet("hero", "hero1");
    // The listed sheet really exists on disk, so its missing frame shows that the list was ignored
    // and not that the file was absent.
    writeSheet("listed", "listed1");
    manager()->addArmatureFileInfo("hero.png", "hero.plist", "hero.json");
    EXPECT_TRUE(hasFrame("hero1"));
    EXPECT_FALSE(hasFrame("listed1")) << "the file's own list is not loaded";

    manager()->removeArmatureFileInfo("hero.json");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    // A sheet handed in by the caller is not among those that go with the file, so its frames
    // outlive the armature.
    EXPECT_TRUE(hasFrame("hero1"));
}

TEST_F(ArmatureDataManagerTest, DestroyedManagerComesBackEmptyAndLoadsAgain)
{
    writeExport("hero.json", "hero");
    manager()->addArmatureFileInfo("hero.json");
    ArmatureDataManager::destroyInstance();
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    EXPECT_FALSE(manager()->isAutoLoadSpriteFile());
    // Destroying the manager must clear the loader's marks as well, because a path still marked
    // would not be decoded for the new instance.
    manager()->addArmatureFileInfo("hero.json");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

}  // namespace
