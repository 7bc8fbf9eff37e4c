// Files below the runtime's root, and nowhere else.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RootConfinedWriter.h"
#include "../support/FileText.h"

namespace {

namespace fs = std::filesystem;
using runtime::RootConfinedWriter;

// A root folder with a sibling "outside" that nothing may reach.
class ConfinedWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name go into the folder name, so test processes running at
        // the same time keep apart.
        _base = fs::temp_directory_path() / ("confined-writer-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an aborted run may have left a folder of this name; the
        // emptiness checks below need a clean start.
        fs::remove_all(_base);
        fs::create_directories(root());
        fs::create_directories(outside());
        // A fatal failure here makes gtest skip the test body but still call TearDown, so the
        // folders are removed either way.
        ASSERT_TRUE(_writer.openRoot(root().string()));
    }
    // remove_all deletes a symbolic link itself, not what it points to, so links planted in the
    // root need no special care.
    void TearDown() override { fs::remove_all(_base); }

    fs::path root() const { return _base / "root"; }
    fs::path outside() const { return _base / "outside"; }

    fs::path _base;
    RootConfinedWriter _writer;
};

TEST(UploadPathRules, RefusesWhatCouldLeaveTheRoot)
{
    struct Case {
        std::string path;
        bool accepted;
    };
    // The rule works on each component, not on the resolved path: "a/.." is refused although it
    // would stay inside, while "..a" and "b.." pass because only an exact ".." counts. The length
    // limit is per component too, 255 bytes accepted and 256 refused, even in the middle of a
    // path. The case with a zero byte passes its length of 3, since a plain literal would end at
    // "a".
    const Case cases[] = {
        {"a.txt", true},
        {"src/app/main.lua", true},
        {"with space/and-punct!(1).lua", true},
        {"m\xC3\xBCsik/\xE6\x97\xA5\xE6\x9C\xAC.png", true},
        {"a//b.txt", true},
        {"..a/b..", true},
        {std::string(255, 'x'), true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"./a", false},
        {"a/./b", false},
        {std::string("a\0b", 3), false},
        {std::string(256, 'x'), false},
        {"ok/" + std::string(256, 'y') + "/z", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runtime::isAcceptedRelativePath(c.path), c.accepted) << c.path;
    }
}

TEST_F(ConfinedWriterTest, CreatesFoldersAndTruncatesOrAppends)
{
    ASSERT_TRUE(_writer.write("a/b/c.txt", RootConfinedWriter::Mode::Truncate, "hello").ok());
    ASSERT_TRUE(_writer.write("a/b/c.txt", RootConfinedWriter::Mode::Append, "!").ok());
    EXPECT_EQ(readFile(root() / "a/b/c.txt"), "hello!");
    // Truncating with no content must leave an existing file of zero bytes, not skip the write or
    // remove the file.
    ASSERT_TRUE(_writer.write("a/b/c.txt", RootConfinedWriter::Mode::Truncate, "").ok());
    EXPECT_EQ(readFile(root() / "a/b/c.txt"), "");
    EXPECT_TRUE(fs::is_regular_file(root() / "a/b/c.txt"));
}

TEST_F(ConfinedWriterTest, RefusedPathsFailWithAccessErrorAndCreateNothing)
{
    // From the root, "new/../../outside/x.txt" steps into new, back to the root, up to the base
    // and into the sibling folder, so it would land in outside if it were resolved.
    for (const std::string path : {"../outside/x.txt", "new/../../outside/x.txt", "/tmp/x.txt", ""}) {
        const RootConfinedWriter::Result result = _writer.write(path, RootConfinedWriter::Mode::Truncate, "x");
        EXPECT_EQ(result.stage, RootConfinedWriter::Stage::Open) << path;
        EXPECT_EQ(result.error, EACCES) << path;
    }
    // This also catches a writer that makes the folder "new" before it refuses the rest of the
    // path.
    EXPECT_TRUE(fs::is_empty(root()));
    EXPECT_TRUE(fs::is_empty(outside()));
}

TEST_F(ConfinedWriterTest, SymbolicLinksInsideTheRootAreNotFollowed)
{
    fs::create_directory_symlink(outside(), root() / "escape");
    // The target does not exist, so an open that followed the link and created the file would
    // leave target.txt in outside, where the last check finds it.
    fs::create_symlink(outside() / "target.txt", root() / "file-link.txt");

    const auto throughFolder = _writer.write("escape/x.txt", RootConfinedWriter::Mode::Truncate, "x");
    EXPECT_EQ(throughFolder.stage, RootConfinedWriter::Stage::Open);
    // A link met where a folder is needed can give ELOOP or ENOTDIR, depending on platform and
    // open flags, so just a nonzero error is required.
    EXPECT_NE(throughFolder.error, 0);
    // Here a folder is missing behind the link; creating it would already change outside, even if
    // the file itself were then refused.
    const auto deeper = _writer.write("escape/new/x.txt", RootConfinedWriter::Mode::Truncate, "x");
    EXPECT_EQ(deeper.stage, RootConfinedWriter::Stage::Open);
    const auto throughFile = _writer.write("file-link.txt", RootConfinedWriter::Mode::Append, "x");
    EXPECT_EQ(throughFile.stage, RootConfinedWriter::Stage::Open);
    EXPECT_EQ(throughFile.error, ELOOP);

    EXPECT_TRUE(fs::is_empty(outside()));
}

TEST_F(ConfinedWriterTest, OpenFailuresReportTheSystemError)
{
    // The temporary stream is destroyed at the end of the statement, so the file is closed before
    // the writer runs.
    std::ofstream(root() / "plain") << "x";
    struct Case {
        std::string path;
        int error;
    };
    // EISDIR instead of EACCES shows that a trailing slash is not handled as a refused path.
    const Case cases[] = {
        {"plain/inner.txt", ENOTDIR},  // a file where a folder is needed
        {"folder/", EISDIR},           // names a folder, not a file
    };
    for (const Case& c : cases) {
        const auto result = _writer.write(c.path, RootConfinedWriter::Mode::Truncate, "x");
        EXPECT_EQ(result.stage, RootConfinedWriter::Stage::Open) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
}

TEST_F(ConfinedWriterTest, AShortWriteIsReportedAtTheWriteStage)
{
    // A file size limit of 4 bytes: the first write stops short, the next
    // one fails with EFBIG (its signal ignored).
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // This must come before the limit is lowered: by default SIGXFSZ ends the process, and the
    // whole test run with it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Of the 11 bytes, "hell" fits and the other 7 do not. The limit holds for the whole process,
    // so it is restored before any expectation can print or write a report.
    const auto result = _writer.write("big.txt", RootConfinedWriter::Mode::Truncate, "hello world");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.stage, RootConfinedWriter::Stage::Write);
    EXPECT_EQ(result.error, EFBIG);
}

TEST_F(ConfinedWriterTest, FilesThatAreNotRegularAreRefusedWithoutBlocking)
{
    // Opening a pipe for writing normally waits until a reader appears, and none ever does here,
    // so a blocking open would show up as a hanging test.
    ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0644), 0);
    const auto result = _writer.write("pipe", RootConfinedWriter::Mode::Append, "x");
    EXPECT_EQ(result.stage, RootConfinedWriter::Stage::Open);
    EXPECT_NE(result.error, 0);
}

TEST(ConfinedWriterRoot, MustBeAnExistingFolder)
{
    RootConfinedWriter writer;
    EXPECT_FALSE(writer.openRoot(""));
    EXPECT_FALSE(writer.openRoot("/nonexistent/folder/for/sure"));
    // An ordinary file where a folder is expected; on a system without it the path is simply
    // missing, and the refusal still holds.
    EXPECT_FALSE(writer.openRoot("/etc/hostname"));
    EXPECT_FALSE(writer.isOpen());
    // Without a root, even an acceptable path must fail at the open stage.
    EXPECT_EQ(writer.write("a.txt", RootConfinedWriter::Mode::Truncate, "x").stage, RootConfinedWriter::Stage::Open);
}

}  // namespace
