// "config.json": defaults, the values it sets and the values it ignores.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "ConfigReader.h"

namespace {

// Feeds configuration texts straight to the one shared ConfigReader and checks what its getters
// return and what it logs. No file is opened: where a path matters it is passed along as a name
// for the log line. The reader outlives each test and reading adds to the screen sizes it already
// holds, so it is reset around every test and between the rows of a table.
class ConfigText : public testing::Test {
protected:
    void SetUp() override { reader()->reset(); }
    void TearDown() override { reader()->reset(); }
    static ConfigReader* reader() { return ConfigReader::getInstance(); }
};

// An empty text stands for a missing file: the reader still counts as initialised and every getter
// answers with its default.
TEST_F(ConfigText, DefaultsWithoutAFile) {
    reader()->readConfigText("");
    EXPECT_TRUE(reader()->isInit());
    // The default size stays upright although landscape is on. Only a size read from the text is
    // turned, as the first row of the next test shows.
    EXPECT_EQ(reader()->getInitViewSize().width, 640);
    EXPECT_EQ(reader()->getInitViewSize().height, 1136);
    EXPECT_EQ(reader()->getInitViewName(), "TuneBrim");
    EXPECT_EQ(reader()->getEntryFile(), "src/main.lua");
    EXPECT_TRUE(reader()->isLandscape());
    EXPECT_EQ(reader()->getConsolePort(), 6010);
    EXPECT_EQ(reader()->getScreenSizeCount(), 0);
}

TEST_F(ConfigText, InitValuesAndTypeRules) {
    struct Case {
        const char* text;
        // Sizes read from the text come back with the longer side first, even when isLandscape is
        // false: 640 x 960 becomes 960 x 640. If either side is absent, negative or not an
        // integer, both fall back to the defaults. 2147483520 is 2^31 - 128, the largest float
        // below 2^31, so the comparison is exact.
        float width, height;
        const char* name;
        const char* entry;
        bool landscape;
        int port;
    };
    const std::vector<Case> cases = {
        {R"({"init_cfg":{"width":640,"height":960,"isLandscape":false}})", 960, 640, "TuneBrim", "src/main.lua", false, 6010},
        {R"({"init_cfg":{"width":960,"height":640}})", 960, 640, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"width":960}})", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"width":-5,"height":640}})", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"width":800.5,"height":600}})", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        // 2^31 would read as a negative int; the largest int is still a size (the view fits it to the display).
        {R"({"init_cfg":{"width":2147483648,"height":600}})", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"width":2147483520,"height":100000}})", 2147483520, 100000, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"isLandscape":"false","name":7,"entry":true,"consolePort":"1"}})", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"name":"Game","entry":"src/boot.lua","consolePort":7000}})", 640, 1136, "Game", "src/boot.lua", true, 7000},
        {R"({"init_cfg":[1,2]})", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        {R"([{"init_cfg":{"name":"Game"}}])", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
        {R"({"init_cfg":{"name":"Ga)", 640, 1136, "TuneBrim", "src/main.lua", true, 6010},
    };
    for (const Case& c : cases) {
        // Keeps one row's values from reaching the next: the row that sets port 7000 is followed
        // by rows that expect 6010.
        reader()->reset();
        reader()->readConfigText(c.text);
        EXPECT_EQ(reader()->getInitViewSize().width, c.width) << c.text;
        EXPECT_EQ(reader()->getInitViewSize().height, c.height) << c.text;
        EXPECT_EQ(reader()->getInitViewName(), c.name) << c.text;
        EXPECT_EQ(reader()->getEntryFile(), c.entry) << c.text;
        EXPECT_EQ(reader()->isLandscape(), c.landscape) << c.text;
        EXPECT_EQ(reader()->getConsolePort(), c.port) << c.text;
    }
}

// An entry counts only with a string title and two integer sizes that fit an int, so two of the
// six remain. In 32 bits 4294967295 would wrap to -1.
TEST_F(ConfigText, ScreenSizesKeepOrderAndSkipIncompleteEntries) {
    const char* text = R"({"simulator_screen_size":[
        {"title":"iPhone","width":960,"height":640},
        {"width":1,"height":2},
        "not an object",
        {"title":"Tall","width":640,"height":1136},
        {"title":"Bad","width":"640","height":1136},
        {"title":"Wrapping","width":4294967295,"height":2147483648}]})";
    reader()->readConfigText(text);
    ASSERT_EQ(reader()->getScreenSizeCount(), 2);
    EXPECT_EQ(reader()->getScreenSize(0).title, "iPhone");
    EXPECT_EQ(reader()->getScreenSize(1).title, "Tall");
    EXPECT_EQ(reader()->getScreenSize(1).width, 640);  // not reordered
    EXPECT_EQ(reader()->getScreenSize(1).height, 1136);
    // Two entries have the indexes 0 and 1, so index 2 is already out of range and must throw.
    EXPECT_THROW(reader()->getScreenSize(2), std::out_of_range);

    // A second read without a reset appends its two valid entries to the two already held.
    reader()->readConfigText(text);
    EXPECT_EQ(reader()->getScreenSizeCount(), 4);
}

// A file that does not parse or holds values of the wrong type gets one line
// naming the file, what is wrong and that defaults stand in; a good file or
// no file gets none, and list entries that do not fit are skipped silently.
TEST_F(ConfigText, ProblemsAreLoggedInOneLineNamingTheFile) {
    // A row below keeps only a pointer into this string, so it has to live as long as the table.
    const std::string deep(100000, '[');
    struct Case {
        const char* text;
        std::vector<std::string> expected;  // empty: nothing is logged
    };
    // Offsets count from 0. The cut-off text is 23 characters long, so its error sits at the very
    // end; in the next row offset 25 is the brace after the comma. With 1024 levels allowed, the
    // bracket at offset 1024 is the first one too many. The row with six wrong values expects all
    // six in a single line.
    const std::vector<Case> cases = {
        {R"({"init_cfg":{"name":"Ga)", {"is not valid JSON (", "Missing a closing quotation mark in string. at offset 23", "default configuration"}},
        {R"({"init_cfg":{"width":640,}})", {"is not valid JSON (Missing a name for object member. at offset 25)"}},
        {R"([{"init_cfg":{}}])", {"holds an array, not an object", "default configuration"}},
        {R"({"init_cfg":[1,2]})", {"\"init_cfg\" is an array, not an object", "defaults"}},
        {R"({"init_cfg":{"width":"640","height":-2,"isLandscape":"false","name":7,"entry":null,"consolePort":80.5}})",
         {"in \"init_cfg\"", "\"width\" is the string \"640\", not a non-negative integer",
          "\"height\" is the number -2, not a non-negative integer", "\"isLandscape\" is the string \"false\", not a boolean",
          "\"name\" is the number 7, not a string", "\"entry\" is null, not a string",
          "\"consolePort\" is the number 80.5, not a non-negative integer", "defaults"}},
        {R"({"init_cfg":{"width":960,"height":640,"name":"Game"},"simulator_screen_size":[{"title":1}]})", {}},
        {"", {}},
        // Deep nesting used to overflow the parser's stack at launch.
        {deep.c_str(), {"is not valid JSON (nested deeper than 1024 levels at offset 1024)", "default configuration"}},
    };
    brim::testing::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reader()->reset();
        reader()->readConfigText(c.text, "/games/cards/config.json");
        const std::vector<std::string> lines = log.take();
        if (c.expected.empty()) {
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        // Has to be an ASSERT, since the checks below read lines[0].
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests that the line begins
        // with the path.
        EXPECT_EQ(lines[0].rfind("/games/cards/config.json", 0), 0u) << lines[0];
        for (const std::string& part : c.expected) EXPECT_NE(lines[0].find(part), std::string::npos) << part << "\n" << lines[0];
    }
}

// The log level: a level's name sets it; another value keeps none and is
// named in the one problem line.
TEST_F(ConfigText, LogLevelIsReadByName) {
    // Starts at a level other than the one in the text, so the check shows that the getter wrote
    // to it.
    brim::LogLevel level = brim::LogLevel::kInfo;
    reader()->readConfigText(R"({"init_cfg":{"logLevel":"debug"}})");
    ASSERT_TRUE(reader()->getLogLevel(&level));
    EXPECT_EQ(level, brim::LogLevel::kDebug);

    brim::testing::LogCapture log;
    for (const char* text : {R"({"init_cfg":{"logLevel":"loud"}})", R"({"init_cfg":{"logLevel":3}})"}) {
        reader()->reset();
        reader()->readConfigText(text);
        EXPECT_FALSE(reader()->getLogLevel(&level)) << text;
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u) << text;
        // The part shared by both wordings, which go on with the kind of value found: a string in
        // one case, a number in the other.
        EXPECT_NE(lines[0].find("\"logLevel\" is the"), std::string::npos) << lines[0];
    }
}

}  // namespace
