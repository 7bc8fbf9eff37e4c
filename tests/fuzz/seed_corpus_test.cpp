// Every fuzz target of an area, run once over a few fixed inputs, each
// file of its seed corpus and each input kept from fuzzing, as the libFuzzer build would start it. A target
// that no longer builds fails the build; one that crashes, over-reads (in
// the sanitizer build) or hangs on its seeds fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzEntries.h"

namespace {

namespace fs = std::filesystem;
using brimfuzz::FuzzEntry;

std::string repeated(const std::string& unit, size_t times)
{
    std::string text;
    text.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
}

// Nesting far past what any reader takes, in each of the tree-building
// syntaxes (JSON arrays, JSON objects, XML elements): a reader that
// recursed once per level would overflow its stack on any of them.
std::vector<std::string> deepNesting()
{
    constexpr size_t kLevels = 100000;
    return {repeated("[", kLevels), repeated("{\"a\":", kLevels), "<?xml version=\"1.0\"?>" + repeated("<a>", kLevels),
            "{\"children\":" + repeated("[{\"children\":", kLevels)};
}

// What a fuzzer tries first: nothing, a byte, short runs of text and
// binary, so a target without seeds still runs its entry point, and the
// deep nestings above.
std::vector<std::string> fixedInputs()
{
    std::vector<std::string> inputs = {"", std::string(1, '\0'), "{}", "<?xml version=\"1.0\"?><a/>",
                                       std::string(64, '\xFF'), std::string(300, 'a')};
    for (std::string& deep : deepNesting()) inputs.push_back(std::move(deep));
    return inputs;
}

std::vector<fs::path> seedFiles(const std::string& corpus)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An exactly sized copy, as libFuzzer hands it: a read past the input is
// then a heap over-read the sanitizer build stops at. Like libFuzzer's, the
// pointer is not null even for the empty input.
void runOnce(const FuzzEntry& entry, const std::string& input, const std::string& what)
{
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[input.size()]);
    std::copy(input.begin(), input.end(), bytes.get());
    const int result = entry.run(bytes.get(), input.size());
    // libFuzzer accepts 0, and -1 for an input kept out of the corpus.
    EXPECT_TRUE(result == 0 || result == -1) << entry.name << " on " << what << " returned " << result;
}

class SeedCorpus : public ::testing::TestWithParam<FuzzEntry> {};

TEST_P(SeedCorpus, RunsEachFixedInputAndSeedOnce)
{
    const FuzzEntry& entry = GetParam();
    const std::vector<std::string> inputs = fixedInputs();
    for (size_t i = 0; i < inputs.size(); ++i) runOnce(entry, inputs[i], "fixed input " + std::to_string(i));
    for (const char* folder : {entry.corpus, entry.kept}) {
        if (!*folder) continue;
        ASSERT_TRUE(fs::is_directory(folder)) << "no seed folder " << folder;
        const std::vector<fs::path> seeds = seedFiles(folder);
        EXPECT_FALSE(seeds.empty()) << "no seeds in " << folder;
        for (const fs::path& seed : seeds) runOnce(entry, readFile(seed), seed.string());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SeedCorpus, ::testing::ValuesIn(brimfuzz::fuzzEntries()),
                         [](const ::testing::TestParamInfo<FuzzEntry>& info) { return std::string(info.param.name); });

}  // namespace
