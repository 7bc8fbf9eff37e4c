// The "Open" chooser: the mapping of ";"-separated filter patterns, and the
// real GTK chooser under the test display, driven with synthetic keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GtkDriver.h"
#include "platform/linux/dialogs/FileChooser.h"

namespace brim {
namespace platform {
namespace {

using Patterns = std::vector<std::string>;

// Splitting trims the blanks around a piece and drops empty pieces, so " *.wav ; ;*.aac;" yields
// two patterns, and an empty text yields an empty list rather than one empty pattern.
TEST(FilterPatternsTest, SplitAtSemicolonsWithStarDotStarMeaningEveryFile) {
    struct Case {
        const char* text;
        Patterns patterns;
    } cases[] = {
        {"*.mp3", {"*.mp3"}},
        {"*.mp3;*.ogg", {"*.mp3", "*.ogg"}},
        {"*.*", {"*"}},
        {" *.wav ; ;*.aac;", {"*.wav", "*.aac"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitFilterPatterns(c.text), c.patterns) << c.text;
}

class GtkFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::startGtkForTests()) << "the tests run under a display";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/chooser-XXXXXX";
        folder = mkdtemp(pattern);
        std::ofstream(folder + "/song.mp3") << "x";
        std::ofstream(folder + "/notes.txt") << "x";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The first step also notes what the chooser shows.
    std::vector<std::string> choose(std::vector<testing::DialogDriver::Step> steps) {
        // The caller's first step is copied out before its slot is overwritten: the wrapper must
        // call the copy, as steps itself is moved into the driver.
        const testing::DialogDriver::Step first = steps.front();
        steps.front() = [&, first](GtkWidget* dialog) {
            seenTitle = gtk_window_get_title(GTK_WINDOW(dialog));
            GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
            seenFilter = filter ? gtk_file_filter_get_name(filter) : "";
            seenMultiple = gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog));
            first(dialog);
        };
        // The driver has to be in place before the chooser opens, because chooseFilesToOpen comes
        // back only with the answer.
        testing::DialogDriver driver(std::move(steps));
        // Two filters are offered and the first, "Songs", is the one expected to be active at the
        // start; the final true asks for multiple selection.
        FileChooserRequest request{"Pick a song", folder, {{"Songs", {"*.mp3"}}, {"All", {"*"}}}, true};
        std::vector<std::string> chosen = FileChooser::chooseFilesToOpen(request);
        EXPECT_TRUE(driver.acted());
        EXPECT_FALSE(driver.stuck()) << "the dialog did not answer the keys";
        return chosen;
    }

    std::string folder;
    std::string seenTitle;
    std::string seenFilter;
    bool seenMultiple = false;
};

TEST_F(GtkFileChooserTest, ATypedPathAndEnterChooseTheFile) {
    const std::string song = folder + "/song.mp3";
    // Ctrl+L brings up GTK's location entry, which takes the absolute path; Enter then accepts it.
    const std::vector<std::string> chosen = choose({
        [](GtkWidget* dialog) { testing::sendKey(dialog, GDK_KEY_l, GDK_CONTROL_MASK); },
        [&](GtkWidget* dialog) { testing::typeText(dialog, song); },
        [](GtkWidget* dialog) { testing::sendKey(dialog, GDK_KEY_Return); },
    });
    EXPECT_EQ(seenTitle, "Pick a song");
    EXPECT_EQ(seenFilter, "Songs");
    EXPECT_TRUE(seenMultiple);
    EXPECT_EQ(chosen, std::vector<std::string>{song});
}

// Escape is not an error: cancelling shows up as an empty list.
TEST_F(GtkFileChooserTest, EscapeChoosesNothing) {
    EXPECT_TRUE(choose({[](GtkWidget* dialog) { testing::sendKey(dialog, GDK_KEY_Escape); }}).empty());
}

}  // namespace
}  // namespace platform
}  // namespace brim
