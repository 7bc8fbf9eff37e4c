// README.md names only what is there: every file and folder it names (in
// code spans, links and command lines), every build option, every option
// of a script it runs, and every environment variable.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = BRIM_SOURCE_DIR;

// A file that can't be opened gives an empty text. The callers count on that: an empty README
// stops the test, and a script that isn't there contains no option.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** The code spans, the link targets and the lines of shell blocks. */
std::vector<std::string> namedSpans(const std::string& text) {
    std::vector<std::string> spans;
    // The dot does not match a line break in this grammar, hence the class of both kinds of
    // characters. The lazy repeat stops at the first closing fence instead of running on to the
    // last one.
    const std::regex block("```sh\n([\\s\\S]*?)```");
    std::string outside;
    const std::regex anyBlock("```[a-z]*\n[\\s\\S]*?```");
    // The index -1 yields the text between the matches, so fenced blocks of every language are cut
    // out. Otherwise their backticks would pair up with those of the code spans.
    std::sregex_token_iterator parts(text.begin(), text.end(), anyBlock, -1), end;
    for (; parts != end; ++parts) outside += parts->str();
    for (std::sregex_iterator it(text.begin(), text.end(), block), stop; it != stop; ++it) {
        std::istringstream lines((*it)[1].str());
        // Cuts a shell comment off; a line without a # is kept whole, as substr takes npos for the
        // rest.
        for (std::string line; std::getline(lines, line);) spans.push_back(line.substr(0, line.find('#')));
    }
    // The first pattern takes a code span within one line, the second a link target up to its
    // anchor: docs/events.md#top gives docs/events.md. A link that is only an anchor does not
    // match.
    for (const std::regex& pattern : {std::regex("`([^`\n]+)`"), std::regex("\\]\\(([^)#]+)[^)]*\\)")}) {
        for (std::sregex_iterator it(outside.begin(), outside.end(), pattern), stop; it != stop; ++it) {
            spans.push_back((*it)[1].str());
        }
    }
    return spans;
}

// README.md counts by its ending and tools/test by its slash, while a bare command such as bash or
// cmake is neither.
bool looksLikePath(const std::string& word) {
    static const std::regex file(".*\\.(sh|md|json|lua|py|png|txt|supp|cmake)$");
    return word.find('/') != std::string::npos || std::regex_match(word, file);
}

// A path of the repository, or of the sample game folder (scripts name
// paths inside a game folder); "build/" is the build tree.
bool pathExists(const std::string& word) {
    // The build tree may lie outside the source folder, so the 6 characters of the prefix are
    // dropped and the rest is looked up there.
    if (word.rfind("build/", 0) == 0) return fs::exists(fs::path(BRIM_BUILD_DIR) / word.substr(6));
    return fs::exists(kRoot / word) || fs::exists(kRoot / "game" / word);
}

bool declaredOption(const std::string& name) {
    std::string sources = readText(kRoot / "CMakeLists.txt");
    for (const auto& entry : fs::directory_iterator(kRoot / "cmake")) sources += readText(entry.path());
    // The word boundary keeps the beginning of a longer option from passing: BRIM_SANI is not
    // declared by a line for BRIM_SANITIZE.
    return std::regex_search(sources, std::regex("(option|set)\\(" + name + "\\b"));
}

// README.md lies outside these folders, so its own mention of a variable does not count as a use.
bool usedVariable(const std::string& name) {
    for (const auto& folder : {"tools", "cmake", "frameworks"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            if (entry.is_regular_file() && readText(entry.path()).find(name) != std::string::npos) return true;
        }
    }
    return false;
}

/** What the span names that is not there, one line each. */
std::vector<std::string> missingNames(const std::string& span) {
    std::vector<std::string> missing;
    std::istringstream words(span);
    // The script named last in this span; the options after it are looked up in its text. It
    // starts empty, so an option with no script before it is reported.
    fs::path script;
    for (std::string word; words >> word;) {
        // Home paths, placeholders in angle brackets and addresses with a scheme can't be checked
        // against the repository.
        if (word[0] == '~' || word.find('<') != std::string::npos || word.find("://") != std::string::npos) continue;
        if (word.rfind("-D", 0) == 0) {
            // Takes what stands between -D and the equals sign. Without that sign the count is
            // still larger than any word, so the whole rest is the name.
            const std::string name = word.substr(2, word.find('=') - 2);
            if (!declaredOption(name)) missing.push_back("build option " + name);
        } else if (word.rfind("--", 0) == 0) {
            if (script.empty() || readText(kRoot / script).find(word) == std::string::npos) {
                missing.push_back("option " + word + " of " + script.string());
            }
        } else if (const std::string name = word.substr(0, word.find('='));
                   std::regex_match(name, std::regex("[A-Z][A-Z0-9]*_[A-Z0-9_]+"))) {
            // Only capitals with an underscore get here, so PATH is not checked. An assignment is
            // looked up by the part before its equals sign.
            if (!usedVariable(name)) missing.push_back("variable " + name);
        } else if (looksLikePath(word) && word.find('(') == std::string::npos) {
            if (!pathExists(word)) missing.push_back("path " + word);
            // Remembered even when the file is missing; its options are then reported as well,
            // because its text reads as empty.
            if (fs::path(word).extension() == ".sh" || fs::path(word).extension() == ".py") script = word;
        }
    }
    return missing;
}

TEST(ReadmeNames, EveryNamedFileOptionCommandAndVariableExists) {
    const std::string readme = readText(kRoot / "README.md");
    // Without this an unreadable README would name nothing and the test would pass.
    ASSERT_FALSE(readme.empty());
    for (const std::string& span : namedSpans(readme)) {
        // A failure is added without stopping, so one run lists everything that is missing.
        for (const std::string& missing : missingNames(span)) ADD_FAILURE() << "README names " << missing;
    }
}

TEST(ReadmeNames, TheCheckFindsWhatIsNotThere) {
    const struct {
        const char* span;
        const char* missing;
    } cases[] = {
        {"bash tools/no-such-tool.sh", "path tools/no-such-tool.sh"},
        {"bash tools/test.sh --no-such-flag", "option --no-such-flag of tools/test.sh"},
        {"cmake -DBRIM_NO_SUCH_OPTION=ON", "build option BRIM_NO_SUCH_OPTION"},
        {"BRIM_NO_SUCH_VARIABLE=1", "variable BRIM_NO_SUCH_VARIABLE"},
        {"docs/no-such-guide.md", "path docs/no-such-guide.md"},
    };
    for (const auto& testCase : cases) {
        const std::vector<std::string> missing = missingNames(testCase.span);
        // The whole list is compared, so the sound words beside the wrong one, such as bash and
        // tools/test.sh, must not be reported either.
        EXPECT_EQ(missing, std::vector<std::string>{testCase.missing}) << testCase.span;
    }
    // The counterpart: a script, its option, a build option and a document that all exist give an
    // empty list.
    EXPECT_TRUE(missingNames("bash tools/test.sh --sanitize -DBRIM_SANITIZE=ON docs/events.md").empty());
}

}  // namespace
