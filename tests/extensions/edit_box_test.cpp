// The edit box shows its text (stars for a password) or its placeholder
// through its editor's labels, and a touch lifted inside it asks for a new
// text in the input dialog, answered here by a scripted dialog.

#include <gtest/gtest.h>

#include <string>

#include "ControlTestContext.h"
#include "ScriptedInputDialog.h"
#include "2d/SpriteFrame.h"
#include "extensions/EditBox.h"
#include "extensions/EditBoxDelegate.h"
#include "extensions/EditBoxImplLinux.h"
#include "2d/labels/Label.h"

namespace brim {
namespace extension {
namespace {

using testing::Colour;
using Flag = EditBox::InputFlag;

// Notes each editing step of the boxes it is the delegate of.
class StepJournal : public EditBoxDelegate {
public:
    void onEditingBegan(EditBox*) override { note("began"); }
    void onEditingEnded(EditBox*) override { note("ended"); }
    void onTextChanged(EditBox* box, const std::string& text) override {
        // The box must already hold the new text when the change is reported. Otherwise the entry
        // gets the suffix and no longer matches the expected list of steps.
        note("changed " + text + (text == box->getText() ? "" : " (not the box's text)"));
    }
    void onReturn(EditBox*) override { note("return"); }

    std::string steps;

private:
    void note(const std::string& step) { steps += (steps.empty() ? "" : ";") + step; }
};

class EditBoxTest : public testing::ControlTestContext {
protected:
    // A 200 x 40 box centred on (160, 120).
    EditBox* box() {
        EditBox* box = EditBox::create(Size(200, 40), background(testing::kBlue));
        box->setPosition(Vec2(160, 120));
        box->setDelegate(&journal);
        return box;
    }

    // The cast is unchecked, so this and the two label helpers hold only for a box whose editor is
    // the Linux one.
    static EditBoxImplLinux* editorOf(EditBox* box) { return static_cast<EditBoxImplLinux*>(box->getEditor()); }
    static Label* textLabel(EditBox* box) { return editorOf(box)->getTextLabel(); }
    static Label* placeholderLabel(EditBox* box) { return editorOf(box)->getPlaceholderLabel(); }

    testing::ScriptedInputDialog dialog;
    StepJournal journal;
};

TEST_F(EditBoxTest, ThePasswordFlagShowsOneStarPerCharacterAndKeepsTheText) {
    // The three characters take 2, 3 and 4 bytes in UTF-8, nine in all, so three stars show that
    // characters are counted and not bytes.
    struct Case {
        Flag flag;
        const char* shown;
    } cases[] = {{Flag::PASSWORD, "***"}, {Flag::SENSITIVE, "é€😀"}};
    for (const Case& c : cases) {
        EditBox* edit = box();
        // With a placeholder set, its being hidden is a result of the text and not of having
        // nothing to show.
        edit->setPlaceHolder("Name");
        edit->setInputFlag(c.flag);
        edit->setText("é€😀");
        EXPECT_EQ(textLabel(edit)->getString(), c.shown);
        EXPECT_STREQ(edit->getText(), "é€😀");
        EXPECT_FALSE(placeholderLabel(edit)->isVisible());
    }
}

TEST_F(EditBoxTest, AnEmptyTextShowsThePlaceholderAndANullTextChangesNothing) {
    EditBox* edit = box();
    edit->setText("Ann");
    edit->setPlaceHolder("Name");
    EXPECT_FALSE(placeholderLabel(edit)->isVisible()) << "a text hides the placeholder";
    // Null is ignored and Ann stays, while the empty string below does clear the text and brings
    // the placeholder back.
    edit->setText(nullptr);
    EXPECT_STREQ(edit->getText(), "Ann");
    edit->setText("");
    EXPECT_TRUE(placeholderLabel(edit)->isVisible());
    EXPECT_EQ(placeholderLabel(edit)->getString(), "Name");
    EXPECT_EQ(textLabel(edit)->getString(), "");
}

TEST_F(EditBoxTest, TheDialogAsksWithThePlaceholderOrEnterValueAndTheCurrentText) {
    EditBox* edit = box();
    edit->setText("Ann");
    // Each opening takes one queued answer. Both are cancelled, so the second request still starts
    // from Ann and only the prompt differs.
    dialog.willCancel();
    edit->openOnTouch(edit, Control::EventType::TOUCH_UP_INSIDE);
    edit->setPlaceHolder("Your name");
    dialog.willCancel();
    edit->openOnTouch(edit, Control::EventType::TOUCH_UP_INSIDE);
    // The test stops here if a request is missing, since the checks below index both of them.
    ASSERT_EQ(dialog.requests().size(), 2u);
    for (const auto& request : dialog.requests()) {
        EXPECT_EQ(request.title, "Input");
        EXPECT_EQ(request.initialText, "Ann");
        EXPECT_FALSE(request.multiline);
        EXPECT_FALSE(request.password);
    }
    EXPECT_EQ(dialog.requests()[0].prompt, "Enter value");
    EXPECT_EQ(dialog.requests()[1].prompt, "Your name");
}

TEST_F(EditBoxTest, APasswordBoxAsksForAMaskedEntry) {
    EditBox* edit = box();
    edit->setInputFlag(Flag::PASSWORD);
    edit->setText("secret");
    dialog.willAccept("better");
    edit->openOnTouch(edit, Control::EventType::TOUCH_UP_INSIDE);
    ASSERT_EQ(dialog.requests().size(), 1u);
    EXPECT_TRUE(dialog.requests()[0].password);
    EXPECT_STREQ(edit->getText(), "better");
    // The accepted text has six characters, so the label shows six stars: the mask applies to the
    // dialog's answer as it does to setText.
    EXPECT_EQ(textLabel(edit)->getString(), "******");
}

TEST_F(EditBoxTest, CancellingKeepsTheTextAndAcceptingTakesTheAnswer) {
    EditBox* edit = box();
    edit->setText("Ann");
    dialog.willCancel();
    edit->openOnTouch(edit, Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(journal.steps, "began;ended;return");
    EXPECT_STREQ(edit->getText(), "Ann");

    // Emptied so that the second list holds the accepted run alone.
    journal.steps.clear();
    dialog.willAccept("Bob");
    edit->openOnTouch(edit, Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(journal.steps, "began;changed Bob;ended;return");
    EXPECT_STREQ(edit->getText(), "Bob");
    EXPECT_EQ(textLabel(edit)->getString(), "Bob");
}

TEST_F(EditBoxTest, LongTextsAreCutTo99BytesOnACharacterBoundary) {
    std::string euros;
    for (int i = 0; i < 40; ++i) euros += "€";  // 120 bytes of 3-byte characters
    EditBox* edit = box();
    edit->setText(euros.c_str());
    // The answer is as long as the text already set, so the cut is checked on the way into the
    // dialog and on the way back.
    dialog.willAccept(euros);
    edit->openOnTouch(edit, Control::EventType::TOUCH_UP_INSIDE);
    ASSERT_EQ(dialog.requests().size(), 1u);
    // 99 bytes are exactly 33 of the 3-byte characters, so the expected prefix ends on a whole
    // character; one more would need 102 bytes.
    EXPECT_EQ(dialog.requests()[0].initialText, euros.substr(0, 99)) << "the current text is cut for the dialog";
    EXPECT_EQ(std::string(edit->getText()), euros.substr(0, 99));
}

TEST_F(EditBoxTest, AFontNameWaitsForAFontSizeAndTheOtherWayRound) {
    EditBox* edit = box();
    const std::string initialFont = textLabel(edit)->getSystemFontName();
    // A name alone is held back: the label keeps its first font until setFontSize supplies the
    // missing half, and then both take effect.
    edit->setFontName("DejaVu Serif");
    EXPECT_EQ(textLabel(edit)->getSystemFontName(), initialFont) << "no font size yet";
    edit->setFontSize(17);
    EXPECT_EQ(textLabel(edit)->getSystemFontName(), "DejaVu Serif");
    EXPECT_EQ(textLabel(edit)->getSystemFontSize(), 17);

    // The other way round, the size 11 waits for a name. Until then the placeholder shows the 17
    // it took from the box's own font.
    edit->setPlaceholderFontSize(11);
    EXPECT_EQ(placeholderLabel(edit)->getSystemFontSize(), 17) << "no placeholder font name yet";
    edit->setPlaceholderFontName("DejaVu Sans");
    EXPECT_EQ(placeholderLabel(edit)->getSystemFontName(), "DejaVu Sans");
    EXPECT_EQ(placeholderLabel(edit)->getSystemFontSize(), 11);
    EXPECT_EQ(textLabel(edit)->getSystemFontName(), "DejaVu Serif") << "the placeholder font is its own";
}

TEST_F(EditBoxTest, ATouchLiftedInsideOpensTheDialogAndADragOutDoesNot) {
    EditBox* edit = running(box());
    dialog.willAccept("Cy");
    // The box covers x 60 to 260 and y 100 to 140, so this press is inside it and the lift at
    // (300, 200) is outside.
    ASSERT_TRUE(press(edit, Vec2(160, 120)));
    move(edit, Vec2(300, 200));
    lift(edit, Vec2(300, 200));
    EXPECT_TRUE(dialog.requests().empty());
    EXPECT_EQ(journal.steps, "");

    // Press and lift differ but both lie inside the box, which is enough to open the dialog. The
    // answer queued before the drag is taken only now.
    ASSERT_TRUE(press(edit, Vec2(100, 110)));
    lift(edit, Vec2(110, 112));
    EXPECT_EQ(dialog.requests().size(), 1u);
    EXPECT_STREQ(edit->getText(), "Cy");
}

TEST_F(EditBoxTest, AMissingBackgroundMakesNoBox) {
    EXPECT_EQ(EditBox::create(Size(200, 40), nullptr), nullptr);
}

TEST_F(EditBoxTest, TheBoxDrawsItsBackgroundWithTheLabelsInkInside) {
    EditBox* edit = EditBox::create(Size(60, 30), background(testing::kBlue));
    edit->setPosition(Vec2(32, 32));
    edit->setText("HH");
    frame(edit);
    // 60 x 30 round (32, 32): columns 2 to 61, rows 17 to 46.
    EXPECT_TRUE(shows(59, 19, testing::kBlue)) << "the background away from the text";
    // Row 15 is just below the box and column 63 just to the right of it, so both must stay clear.
    EXPECT_TRUE(shows(32, 15, testing::kBlack));
    EXPECT_TRUE(shows(63, 32, testing::kBlack));
    // The exact glyph shapes depend on the font, so only a few bright pixels on the middle row are
    // asked for.
    int ink = 0;
    for (int x = 3; x < 40; ++x) {
        const Colour seen = pixelAt(x, 32);
        // White is strong in red and green while the blue background is not, so these two channels
        // tell the text from what lies behind it.
        if (seen[0] > 128 && seen[1] > 128) ++ink;
    }
    EXPECT_GT(ink, 2) << "the white text shows on the left of the box";
}

}  // namespace
}  // namespace extension
}  // namespace brim
