// "fileinfo_debug.json": what a load keeps of the file, how records change,
// and the compact text written back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "../support/FileSizeLimit.h"
#include "../support/LogCapture.h"
#include "FileInfoRecords.h"
#include "RootConfinedWriter.h"

namespace {

namespace fs = std::filesystem;
using runtime::FileInfoRecords;
using runtime::RootConfinedWriter;

// Each test has its own folder, and the records reach their file through _writer. Tests also write
// and read the file directly, to check what is really on disk.
class FileInfoRecordsTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/file-info-XXXXXX";
        _root = mkdtemp(pattern);
        ASSERT_TRUE(_writer.openRoot(_root.string()));
    }
    void TearDown() override { fs::remove_all(_root); }

    fs::path file() const { return _root / FileInfoRecords::kFileName; }
    // Reads the bytes unchanged, so a comparison sees every space and line end. A missing file
    // gives an empty string.
    std::string fileText() const
    {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path _root;
    RootConfinedWriter _writer;
};

TEST_F(FileInfoRecordsTest, LoadKeepsStringRecordsOfAnObjectOnly)
{
    // Has to live as long as the table below, which keeps only a pointer to its text.
    const std::string deep(300000, '[');
    // An entry whose value is not a string is dropped alone and its neighbours stay. A text that
    // is no object, is cut short or is empty gives no records.
    const struct {
        const char* file;
        const char* records;
    } cases[] = {
        {R"({"a.lua":"12", "b/c.png":"34"})", R"({"a.lua":"12","b/c.png":"34"})"},
        {R"({"a.lua":12, "b.lua":"5", "c":{}})", R"({"b.lua":"5"})"},
        {R"(["a.lua","12"])", "{}"},
        {"\"text\"", "{}"},
        {"{\"a\":", "{}"},
        {"", "{}"},
        // Deep nesting used to overflow the parser's stack at start.
        {deep.c_str(), "{}"},
    };
    for (const auto& c : cases) {
        // The stream closes at the end of this statement, before the load reads the file, and
        // opening it wipes the text of the row before.
        std::ofstream(file()) << c.file;
        FileInfoRecords records;
        records.load(_writer);
        EXPECT_EQ(records.toJson(), c.records) << c.file;
    }
}

TEST_F(FileInfoRecordsTest, RecordsChangeInMemoryAndAreWrittenCompactly)
{
    FileInfoRecords records;
    records.set("early.lua", 1);  // an upload before the load survives it
    std::ofstream(file()) << R"({ "old.lua" : "7", "early.lua": "0" })";
    records.load(_writer);
    records.set("src/main.lua", 18446744073709551615ull);
    records.set("old.lua", 8);  // replaced, and moved to the end
    // Removing an unknown name changes nothing. Removing early.lua must also keep the "0" from the
    // loaded file from returning in the written text.
    records.remove("missing.lua");
    records.remove("early.lua");
    ASSERT_TRUE(records.write());
    EXPECT_EQ(fileText(), R"({"src/main.lua":"18446744073709551615","old.lua":"8"})");

    FileInfoRecords reread;
    reread.load(_writer);
    EXPECT_EQ(reread.toJson(), fileText());
}

TEST_F(FileInfoRecordsTest, WithoutARootNothingIsWritten)
{
    FileInfoRecords records;
    // This writer has no open root. The records still work in memory, and only write() reports
    // failure.
    records.load(RootConfinedWriter());
    records.set("a.lua", 1);
    EXPECT_FALSE(records.write());
    EXPECT_EQ(records.toJson(), R"({"a.lua":"1"})");
}

TEST_F(FileInfoRecordsTest, AWriteThatDoesNotFitKeepsTheOldRecords)
{
    FileInfoRecords records;
    records.load(_writer);
    records.set("src/main.lua", 1);
    ASSERT_TRUE(records.write());
    const std::string before = fileText();
    records.set("src/" + std::string(4096, 'x') + ".lua", 2);
    brim::testing::LogCapture log;
    {
        // The old text {"src/main.lua":"1"} has 20 bytes, so the limit is 28, while the new name
        // alone takes over 4096. The limit holds only inside this block and is gone before the
        // files are checked.
        brim::testing::FileSizeLimit fullDisk(before.size() + 8);
        EXPECT_FALSE(records.write());
    }
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file().string()), std::string::npos) << lines[0];
    EXPECT_EQ(fileText(), before);
    // The failed write must not leave its partly written ".saving" file behind.
    EXPECT_FALSE(fs::exists(file().string() + ".saving"));
}

TEST_F(FileInfoRecordsTest, UploadThreadAndMainThreadShareTheRecords)
{
    FileInfoRecords records;
    records.load(_writer);
    // The thread keeps setting the same 50 names that the main thread removes, writes out and
    // walks through, so both work on the same entries. No particular content is expected in
    // between; the calls only have to get along.
    std::thread uploads([&records] {
        for (int i = 0; i < 2000; ++i) {
            records.set("f" + std::to_string(i % 50), static_cast<std::uint64_t>(i));
        }
    });
    for (int i = 0; i < 200; ++i) {
        records.write();
        records.remove("f" + std::to_string(i % 50));
        records.forEachRecord([](const std::string&, const std::string&) {});
    }
    // The thread uses records by reference, so it has to end before records goes out of scope.
    uploads.join();
    EXPECT_TRUE(records.write());
}

TEST_F(FileInfoRecordsTest, ALinkInPlaceOfTheFileIsNeitherReadNorWrittenThrough)
{
    char pattern[] = "/tmp/file-info-outside-XXXXXX";
    const fs::path outside = mkdtemp(pattern);
    const fs::path target = outside / "precious.json";
    std::ofstream(target) << R"({"stolen.lua":"1"})";
    // The link leads to a well-formed records file. Following it would show as stolen.lua in the
    // records or as changed text in the target.
    fs::create_symlink(target, file());

    brim::testing::LogCapture log;
    FileInfoRecords records;
    records.load(_writer);
    records.set("a.lua", 2);
    EXPECT_FALSE(records.write());
    EXPECT_FALSE(records.write());
    EXPECT_EQ(records.toJson(), R"({"a.lua":"2"})");
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              R"({"stolen.lua":"1"})");
    // One line for the refused read, one for the first refused write only.
    EXPECT_EQ(log.take().size(), 2u);
    fs::remove_all(outside);
}

}  // namespace
