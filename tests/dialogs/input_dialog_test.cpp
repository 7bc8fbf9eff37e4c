// The input dialog: texts cut on UTF-8 boundaries, and the real GTK dialog
// under the test display, driven with synthetic key events.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "GtkDriver.h"
#include "platform/linux/dialogs/GtkSession.h"
#include "platform/linux/dialogs/InputDialog.h"

namespace brim {
namespace platform {
namespace {

using testing::DialogDriver;

TEST(CutUtf8Test, CutsAtTheLastWholeCharacter) {
    struct Case {
        const char* text;
        std::size_t maxBytes;
        const char* kept;
    } cases[] = {
        {"abc", 5, "abc"},          {"abc", 3, "abc"},       {"abc", 2, "ab"},
        {"a\u20acb", 3, "a"},       {"a\u20acb", 4, "a\u20ac"}, {"\U0001F600x", 3, ""},
        {"\u00e9\u00e9", 3, "\u00e9"}, {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutUtf8(c.text, c.maxBytes), c.kept) << c.text << " to " << c.maxBytes;
    }
}

// What the dialog showed when the driver looked at it.
struct Seen {
    std::string title;
    std::string prompt;
    std::string entryText;
    bool masked = false;
};

// A widget that is not found leaves its fields at their defaults, so a missing entry or label
// shows up as a failed expectation and not as a null access.
Seen look(GtkWidget* dialog) {
    Seen seen;
    seen.title = gtk_window_get_title(GTK_WINDOW(dialog));
    GtkWidget* entry = testing::findWidget(dialog, [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
    GtkWidget* label = testing::findWidget(dialog, [](GtkWidget* w) { return GTK_IS_LABEL(w); });
    if (entry) {
        seen.entryText = gtk_entry_get_text(GTK_ENTRY(entry));
        // GTK stores the opposite flag: an entry whose visibility is off shows mask characters.
        seen.masked = !gtk_entry_get_visibility(GTK_ENTRY(entry));
    }
    if (label) seen.prompt = gtk_label_get_text(GTK_LABEL(label));
    return seen;
}

class GtkInputDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::startGtkForTests()) << "the tests run under a display"; }

    // Runs the dialog; the driver looks at it, types `typed` after the
    // current text (which the dialog opens selected) and ends it with `key`.
    InputDialogResult answer(const std::string& initial, bool password, const std::string& typed, guint key,
                             const std::string& prompt = "Name <b>please</b>") {
        // Declared before the dialog runs, since run() returns only once the dialog is answered.
        // The step executes during that call, so capturing the arguments by reference is enough.
        DialogDriver driver([&](GtkWidget* dialog) {
            seen = look(dialog);
            // End drops the selection and moves the cursor behind the text; without it the first
            // typed character would replace the selected initial text.
            testing::sendKey(dialog, GDK_KEY_End);
            testing::typeText(dialog, typed);
            testing::sendKey(dialog, key);
        });
        InputDialogResult result = InputDialog::run("Input", prompt, initial, 100, false, password);
        EXPECT_TRUE(driver.acted());
        EXPECT_FALSE(driver.stuck()) << "the dialog did not answer the keys";
        return result;
    }

    // Filled by the driver's step inside answer(), so it is meaningful only after that call.
    Seen seen;
};

TEST_F(GtkInputDialogTest, TypedTextAndEnterAcceptTheEntrysText) {
    const InputDialogResult result = answer("Ann", false, "e\u00e9", GDK_KEY_Return);
    EXPECT_EQ(seen.title, "Input");
    EXPECT_EQ(seen.prompt, "Name <b>please</b>") << "the prompt is plain text";
    EXPECT_EQ(seen.entryText, "Ann");
    EXPECT_FALSE(seen.masked);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.text, "Anne\u00e9");
}

// The typed "x" and the initial "Ann" are both dropped: a cancelled result carries an empty text.
TEST_F(GtkInputDialogTest, EscapeCancels) {
    const InputDialogResult result = answer("Ann", false, "x", GDK_KEY_Escape);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.text, "");
}

TEST_F(GtkInputDialogTest, APasswordEntryIsMaskedWithItsCurrentText) {
    const InputDialogResult result = answer("secret", true, "2", GDK_KEY_Return);
    EXPECT_TRUE(seen.masked);
    EXPECT_EQ(seen.entryText, "secret");
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.text, "secret2");
}

TEST_F(GtkInputDialogTest, ALongAnswerIsCutOnACharacterBoundary) {
    std::string typed;
    // Forty euro signs make 120 bytes against the limit of 100 that answer() passes. 33 signs take
    // 99 bytes and a 34th would end at 102, hence the 99 expected below.
    for (int i = 0; i < 40; ++i) typed += "\u20ac";
    const InputDialogResult result = answer("", false, typed, GDK_KEY_Return);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.text, typed.substr(0, 99));
}

// Number parsing follows the process locale: GTK must leave it as it is.
TEST(GtkSessionTest, StartingGtkKeepsTheProcessLocale) {
    // The threadsafe style runs the child as a fresh process, so GTK has not been started there by
    // an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // LC_ALL names another locale than "C", which a program starts in, so adopting the
    // environment's locale would change the name that setlocale reports and make the child exit
    // with 1.
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "C.UTF-8", 1);
            ensureGtk();
            std::exit(std::string(std::setlocale(LC_ALL, nullptr)) == "C" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(InputDialogWithoutDisplayTest, CancelsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With both display variables gone no dialog can open; run() must still return, and the child
    // exits with 0 only if the result is not accepted.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const InputDialogResult result = InputDialog::run("Input", "Enter value", "x", 100, false, false);
            std::exit(result.accepted ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
}  // namespace brim
