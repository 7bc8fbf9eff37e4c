// The library batches of cmake/BrimHelpers.cmake, configured on a small
// fixture project: a source with compile flags of its own stays out of the
// batches and keeps its flags on its compile line, wherever the flags were
// set; the others still compile in a batch, a source shared by several
// libraries in each of them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <unistd.h>

#include "../support/FileText.h"

namespace {

namespace fs = std::filesystem;

// The fixture configured into a fresh folder: each compiled file's name
// (without its folder) and its compile line, and what each library
// compiles, its batches opened.
class LibraryBatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        _buildDir = fs::temp_directory_path() / ("brim-batching-" + std::to_string(::getpid()));
        fs::remove_all(_buildDir);
        const std::string command = std::string("\"") + BRIM_CMAKE + "\" -S \"" + BRIM_BATCHING_FIXTURE + "\" -B \"" +
                                    _buildDir.string() + "\" -G Ninja -DCMAKE_CXX_COMPILER=\"" + BRIM_CXX_COMPILER +
                                    "\" -DBRIM_HELPERS=\"" + BRIM_HELPERS + "\" > \"" + _buildDir.string() +
                                    ".log\" 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(_buildDir.string() + ".log");
        rapidjson::Document commands;
        commands.Parse(readFile(_buildDir / "compile_commands.json").c_str());
        ASSERT_TRUE(commands.IsArray());
        const std::regex object(" -o [^ ]*CMakeFiles/([a-z_]+)\\.dir/");
        const std::regex included("#include \"[^\"]*/([a-z_]+\\.cpp)\"");
        for (const auto& entry : commands.GetArray()) {
            const fs::path file = entry["file"].GetString();
            const std::string line = entry["command"].GetString();
            _lines[file.filename().string()] = line;
            std::smatch target;
            ASSERT_TRUE(std::regex_search(line, target, object)) << line;
            std::set<std::string>& compiled = _compiled[target[1]];
            if (file.filename().string().rfind("batch_", 0) != 0) {
                compiled.insert(file.filename().string());
                continue;
            }
            const std::string batch = readFile(file);
            for (std::sregex_iterator at(batch.begin(), batch.end(), included), end; at != end; ++at) {
                compiled.insert((*at)[1]);
            }
        }
    }

    void TearDown() override
    {
        fs::remove_all(_buildDir);
        fs::remove(_buildDir.string() + ".log");
    }

    fs::path _buildDir;
    std::map<std::string, std::string> _lines;
    std::map<std::string, std::set<std::string>> _compiled;
};

TEST_F(LibraryBatches, SourceWithItsOwnFlagsCompilesAloneWithThem)
{
    const struct {
        const char* file;
        const char* flag;
    } cases[] = {
        {"own_definition.cpp", "-DFIXTURE_OWN_DEFINITION"},    // set in the library's folder
        {"own_option.cpp", "-fno-sanitize=pointer-overflow"},  // set from another folder
    };
    for (const auto& c : cases) {
        ASSERT_EQ(_lines.count(c.file), 1u) << c.file << " is compiled in a batch";
        EXPECT_NE(_lines[c.file].find(c.flag), std::string::npos) << c.file << ": " << _lines[c.file];
    }
}

TEST_F(LibraryBatches, EveryLibraryCompilesEachOfItsSourcesAndThePlainOnesInBatches)
{
    using Names = std::set<std::string>;
    EXPECT_EQ(_compiled["fixture_library"],
              (Names{"plain_a.cpp", "plain_b.cpp", "plain_c.cpp", "own_definition.cpp", "own_option.cpp"}));
    // A source another library's batch made a header still compiles here.
    EXPECT_EQ(_compiled["fixture_sharing"], (Names{"plain_a.cpp", "sharing_only.cpp"}));
    EXPECT_EQ(_compiled["fixture_lone"], (Names{"plain_a.cpp"}));
    for (const char* plain : {"plain_a.cpp", "plain_b.cpp", "plain_c.cpp", "sharing_only.cpp"}) {
        EXPECT_EQ(_lines.count(plain), 0u) << plain << " is compiled on its own";
    }
}

}  // namespace
