/*
 * Exercises the settings store against a real XML file in a temp folder: values go in through
 * typed setters and are checked through the getters and in the file's text. The data home is set
 * once, before the first path lookup, and the fixture deletes the settings file and its .corrupt
 * copy before each test. Several tests replace or delete the file under a live instance and expect
 * the next call to see the change, so the store must not answer from values it remembers.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/FileSizeLimit.h"
#include "../support/LogCapture.h"
#include "TempFolder.h"
#include "foundation/Data.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"

using brim::Data;
using brim::UserDefault;

namespace {

// The settings path is fixed for the process on first use, so the data home
// is pointed at a temp folder before anything asks for it.
class Settings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dataHome = std::make_unique<TempFolder>();
        // The last argument makes this replace a value already in the environment, so a
        // developer's own settings folder is not used.
        setenv("XDG_DATA_HOME", dataHome->path().c_str(), 1);
    }
    static void TearDownTestSuite() {
        // The instance goes first, while the folder holding its file still exists.
        UserDefault::destroyInstance();
        dataHome.reset();
    }
    void SetUp() override {
        // Only files are removed here. An instance left by an earlier test is not destroyed, so it
        // has to notice that its file is gone.
        std::filesystem::remove(UserDefault::getXMLFilePath());
        std::filesystem::remove(UserDefault::getXMLFilePath() + ".corrupt");
        settings = UserDefault::getInstance();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the pointer without checking it.
        ASSERT_NE(settings, nullptr);
    }

    static std::string fileText() {
        return brim::FileUtils::getInstance()->getStringFromFile(UserDefault::getXMLFilePath());
    }
    static void writeFile(const std::string& text) {
        std::filesystem::path path = UserDefault::getXMLFilePath();
        TempFolder::writeTo(path.string(), text);
    }
    static std::string settingsFile(const std::string& children) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + children +
               "</userDefaultRoot>\n";
    }

    static std::unique_ptr<TempFolder> dataHome;
    // Borrowed from the singleton and not to be used after destroyInstance(); tests that destroy
    // the instance call getInstance() again instead.
    UserDefault* settings = nullptr;
};

std::unique_ptr<TempFolder> Settings::dataHome;

TEST_F(Settings, LivesInTheWritableFolder) {
    EXPECT_EQ(UserDefault::getXMLFilePath(),
              brim::FileUtils::getInstance()->getWritablePath() + "UserDefault.xml");
    // rfind at position 0 tests for a prefix: the path must start with the temp folder.
    EXPECT_EQ(UserDefault::getXMLFilePath().rfind(dataHome->path(), 0), 0u);
    EXPECT_TRUE(UserDefault::isXMLFileExist());
}

TEST_F(Settings, TypedValuesAreStoredAsTextAndReadBack) {
    settings->setBoolForKey("flag", true);
    settings->setIntegerForKey("count", -12);
    settings->setDoubleForKey("ratio", 0.1);
    settings->setFloatForKey("speed", 0.1f);
    // In fixed notation this number has 301 digits before the point, so it checks that long values
    // are not cut short.
    settings->setDoubleForKey("huge", 1e300);
    settings->setStringForKey("name", "a <b> & \"c\"");
    const unsigned char abc[] = {'a', 'b', 'c'};
    Data data;
    data.copy(abc, 3);
    settings->setDataForKey("blob", data);

    EXPECT_TRUE(settings->getBoolForKey("flag"));
    EXPECT_EQ(settings->getIntegerForKey("count"), -12);
    EXPECT_DOUBLE_EQ(settings->getDoubleForKey("ratio"), 0.1);
    EXPECT_FLOAT_EQ(settings->getFloatForKey("speed"), 0.1f);
    EXPECT_DOUBLE_EQ(settings->getDoubleForKey("huge"), 1e300);
    EXPECT_EQ(settings->getStringForKey("name"), "a <b> & \"c\"");
    Data read = settings->getDataForKey("blob");
    ASSERT_EQ(read.getSize(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.getBytes()), 3), "abc");

    const std::string text = fileText();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    // Fractions are stored with six decimals, so 0.1 becomes 0.100000 for double and float alike.
    // Binary data is stored as base64: the three bytes "abc" become the four characters YWJj.
    for (const char* stored : {"<userDefaultRoot>", "<flag>true</flag>", "<count>-12</count>",
                               "<ratio>0.100000</ratio>", "<speed>0.100000</speed>",
                               "<blob>YWJj</blob>"}) {
        EXPECT_NE(text.find(stored), std::string::npos) << stored;
    }
}

TEST_F(Settings, MissingKeysAndEmptyElementsGiveTheDefault) {
    writeFile(settingsFile("<empty></empty><other>1</other>"));
    EXPECT_FALSE(settings->getBoolForKey("missing"));
    EXPECT_TRUE(settings->getBoolForKey("missing", true));
    // The element exists but holds no text, which counts as having no value, so the default 7
    // comes back rather than 0.
    EXPECT_EQ(settings->getIntegerForKey("empty", 7), 7);
    EXPECT_EQ(settings->getStringForKey("missing", "dflt"), "dflt");
    EXPECT_DOUBLE_EQ(settings->getDoubleForKey("missing", 2.5), 2.5);
    EXPECT_TRUE(settings->getDataForKey("missing").isNull());
    EXPECT_EQ(settings->getStringForKey(nullptr, "dflt"), "dflt");
}

TEST_F(Settings, StoredTextIsConvertedStrictly) {
    writeFile(settingsFile("<upper>TRUE</upper><one>1</one><yes>true</yes><num>12abc</num>"));
    // The default is true on purpose: a false result shows that the text was found and judged, not
    // that the default was returned. Only the lower-case word counts as true.
    EXPECT_FALSE(settings->getBoolForKey("upper", true));
    EXPECT_FALSE(settings->getBoolForKey("one", true));
    EXPECT_TRUE(settings->getBoolForKey("yes"));
    // Conversion takes the leading digits and stops at the first other character, so 12abc reads
    // as 12 and not as the default.
    EXPECT_EQ(settings->getIntegerForKey("num"), 12);
}

TEST_F(Settings, SettingAKeyReplacesTheFirstElementInPlace) {
    // The key a appears twice. Setting it must change the first element where it stands, leave the
    // second at 3, and put the new key c after all the others.
    writeFile(settingsFile("<a>1</a><b>2</b><a>3</a>"));
    settings->setIntegerForKey("a", 9);
    settings->setIntegerForKey("c", 4);
    EXPECT_EQ(settings->getIntegerForKey("a"), 9);

    const std::string text = fileText();
    const size_t a = text.find("<a>9</a>"), b = text.find("<b>2</b>"), a2 = text.find("<a>3</a>"),
                 c = text.find("<c>4</c>");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, a2);
    EXPECT_LT(a2, c);
}

TEST_F(Settings, KeysThatAreNotElementNamesAreIgnored) {
    settings->setIntegerForKey("kept", 1);
    // Comparing the whole file afterwards shows that rejected keys changed nothing. Written as a
    // tag, a key such as "a<b" would make the document unparsable and endanger the other settings.
    const std::string before = fileText();
    for (const char* key : {"", "1st", "two words", "a<b", "a/b", "-x", "a&b"}) {
        settings->setStringForKey(key, "value");
        settings->setIntegerForKey(key, 5);
        EXPECT_EQ(settings->getStringForKey(key, "dflt"), "dflt") << key;
    }
    settings->setStringForKey(nullptr, "value");
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(settings->getIntegerForKey("kept"), 1);

    // Names XML allows are fine, including non-ASCII ones.
    for (const char* key : {"_a", "a.b-c_1", "ns:key", "pièce"}) {
        settings->setStringForKey(key, "ok");
        EXPECT_EQ(settings->getStringForKey(key), "ok") << key;
    }
}

TEST_F(Settings, ADeletedFileIsRecreatedEmpty) {
    settings->setIntegerForKey("a", 1);
    std::filesystem::remove(UserDefault::getXMLFilePath());
    // The getter must return the default 3, not the 1 set before the file vanished, and it
    // recreates the file as a side effect.
    EXPECT_EQ(settings->getIntegerForKey("a", 3), 3);
    EXPECT_TRUE(UserDefault::isXMLFileExist());
    EXPECT_NE(fileText().find("<userDefaultRoot/>"), std::string::npos);
}

TEST_F(Settings, ADamagedFileIsKeptAsideAndSettingsStartAfresh) {
    // The closing tag is cut off, so the document does not parse. The value 1 is still legible in
    // it but must not be used; the getter gives the default 5.
    writeFile("<userDefaultRoot><a>1</a");
    EXPECT_EQ(settings->getIntegerForKey("a", 5), 5);
    settings->setIntegerForKey("b", 2);
    EXPECT_EQ(settings->getIntegerForKey("b"), 2);
    EXPECT_EQ(brim::FileUtils::getInstance()->getStringFromFile(UserDefault::getXMLFilePath() +
                                                                ".corrupt"),
              "<userDefaultRoot><a>1</a");

    // A file of zero bytes has no root element either, and a setter must still be able to store
    // into it.
    writeFile("");
    settings->setIntegerForKey("c", 3);
    EXPECT_EQ(settings->getIntegerForKey("c"), 3);
}

TEST_F(Settings, ASaveThatDoesNotFitKeepsTheSettingsOnDisk) {
    settings->setIntegerForKey("level", 7);
    const std::string before = fileText();
    brim::testing::LogCapture log;
    {
        // Leaves room for the old file plus 8 bytes, while the new value alone needs 4096, so the
        // save fails partway. The block confines the limit to this one save, as the later one has
        // to succeed.
        brim::testing::FileSizeLimit fullDisk(before.size() + 8);
        settings->setStringForKey("story", std::string(4096, 'x'));
    }
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(UserDefault::getXMLFilePath()), std::string::npos) << lines[0];

    EXPECT_EQ(fileText(), before);
    // A failed save must leave neither a partial .saving file on disk nor the new value visible to
    // getters.
    EXPECT_FALSE(std::filesystem::exists(UserDefault::getXMLFilePath() + ".saving"));
    EXPECT_EQ(settings->getStringForKey("story", "none"), "none");
    // The next save builds on the old settings rather than starting afresh.
    settings->setIntegerForKey("lives", 3);
    EXPECT_EQ(settings->getIntegerForKey("level"), 7);
    EXPECT_EQ(settings->getIntegerForKey("lives"), 3);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(Settings, ValuesOutliveTheInstance) {
    settings->setStringForKey("kept", "across restarts");
    UserDefault::destroyInstance();

    // Reading the file with the XML library directly shows that the value is on disk in
    // well-formed XML, whatever the store itself might remember.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(UserDefault::getXMLFilePath().c_str()), tinyxml2::XML_SUCCESS);
    ASSERT_NE(doc.FirstChildElement("userDefaultRoot"), nullptr);
    EXPECT_STREQ(doc.FirstChildElement("userDefaultRoot")->FirstChildElement("kept")->GetText(),
                 "across restarts");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("kept"), "across restarts");
}

TEST_F(Settings, NoInstanceWhenTheFileCannotBeCreated) {
    // Without this the existing instance would be returned and no file would have to be created.
    UserDefault::destroyInstance();
    const std::filesystem::path folder =
        std::filesystem::path(UserDefault::getXMLFilePath()).parent_path();
    std::filesystem::remove_all(folder);
    // A regular file in the folder's place makes creating anything below it fail, even for root,
    // whom permission bits would not stop.
    TempFolder::writeTo(folder.string(), "a file where the folder was");
    EXPECT_EQ(UserDefault::getInstance(), nullptr);
    std::filesystem::remove(folder);
    // The path stays the same for the whole process, so the folder must come back for the tests
    // that follow.
    std::filesystem::create_directories(folder);
    EXPECT_NE(UserDefault::getInstance(), nullptr);
}

}  // namespace
