/*
 * Types into a text field through the view's character callback and deletes through the IME
 * dispatcher, then compares the text the field holds with the text it shows. The two differ while
 * the placeholder or bullets are on view: getString gives the input, shown() the label's string.
 * Input reaches the field only while it is attached, so tests that type attach it first. A
 * recording view logs the keyboard being opened and closed, and a recording delegate logs each
 * question and can refuse it.
 */
#include "ExpectedFrame.h"
#include "LabelFixtures.h"

#include <string>
#include <vector>

#include "2d/labels/TextFieldTTF.h"
#include "director/IMEDispatcher.h"

namespace brim {
namespace {

// One character in three UTF-8 bytes, so byte lengths of shown and typed text differ in secure
// mode.
constexpr const char* kBullet = "\xe2\x80\xa2";
const Color4B kGrey(127, 127, 127, 255);
const Color4B kWhite(255, 255, 255, 255);

// A window-less view that records the IME keyboard state asked of it.
class KeyboardView : public testing::FakeGLView {
public:
    KeyboardView() : FakeGLView(Size(testing::GLTestContext::kWidth, testing::GLTestContext::kHeight)) {}
    // Calls are appended, so a test can check their order and number, not just the last state.
    void setIMEKeyboardState(bool open) override { keyboard.push_back(open); }
    std::vector<bool> keyboard;
};

// Answers every question with its veto flag and records what it was asked.
class RecordingDelegate : public TextFieldDelegate {
public:
    // Returning true refuses the action: the field then does not attach, and the same holds for
    // the other questions.
    bool onAttachWithIME(TextFieldTTF*) override { return ask("attach", vetoAttach); }
    bool onDetachWithIME(TextFieldTTF*) override { return ask("detach", vetoDetach); }
    bool onInsertText(TextFieldTTF*, const char* text, std::size_t length) override
    {
        // Uses the length given, so it does not depend on a terminator after the inserted or
        // deleted part.
        return ask("insert " + std::string(text, length), vetoInsert);
    }
    bool onDeleteBackward(TextFieldTTF*, const char* text, std::size_t length) override
    {
        return ask("delete " + std::string(text, length), vetoDelete);
    }
    bool onFieldVisit(TextFieldTTF*, Renderer*, const Mat4&, uint32_t) override { return ask("visit", vetoVisit); }

    bool vetoAttach = false;
    bool vetoDetach = false;
    bool vetoInsert = false;
    bool vetoDelete = false;
    bool vetoVisit = false;
    std::vector<std::string> asked;

private:
    bool ask(const std::string& question, bool veto)
    {
        // Logged before the answer is given, so refused actions appear in the list too.
        asked.push_back(question);
        return veto;
    }
};

class TextFieldTest : public testing::LabelTestContext {
protected:
    void SetUp() override
    {
        LabelTestContext::SetUp();
        _suiteView = Director::getInstance()->getOpenGLView();
        // Keeps the suite's view alive while the Director holds another one, so that TearDown can
        // put it back.
        _suiteView->retain();
        view = new KeyboardView();
        Director::getInstance()->setOpenGLView(view);
        field = TextFieldTTF::createWithPlaceHolder("name", "DejaVu Sans", 20);
        ASSERT_NE(field, nullptr);
    }

    void TearDown() override
    {
        // A delegate local to a test body is already destroyed here, and it might also have
        // refused the detach, so it is removed before detachWithIME can ask it. The detach comes
        // before the views are swapped, while the recording view is still in place.
        field->setDelegate(nullptr);
        field->detachWithIME();
        Director::getInstance()->setOpenGLView(_suiteView);
        _suiteView->release();
        // Drops the reference from new, once the Director no longer uses this view.
        view->release();
        LabelTestContext::TearDown();
    }

    // Typed as the desktop view delivers it: one character per callback.
    static void type(const std::u32string& characters)
    {
        for (char32_t c : characters) {
            GLView::onCharacter(nullptr, unsigned(c));
        }
    }

    static void deleteBackward() { IMEDispatcher::getInstance()->dispatchDeleteBackward(); }

    // What the label shows, placeholder and bullets included.
    std::string shown() const { return field->Label::getString(); }

    KeyboardView* view = nullptr;
    TextFieldTTF* field = nullptr;

private:
    GLView* _suiteView = nullptr;
};

TEST_F(TextFieldTest, ThePlaceholderShowsInGreyUntilTextIsTyped)
{
    EXPECT_EQ(shown(), "name");
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getTextColor(), kGrey);
    EXPECT_EQ(field->getCharCount(), 0);

    ASSERT_TRUE(field->attachWithIME());
    type(U"a");
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(field->getString(), "a");
    EXPECT_EQ(field->getTextColor(), kWhite);
    EXPECT_EQ(field->getCharCount(), 1);

    // Removing the last character brings back both the placeholder and its grey.
    deleteBackward();
    EXPECT_EQ(shown(), "name");
    EXPECT_EQ(field->getTextColor(), kGrey);
    EXPECT_EQ(field->getCharCount(), 0);
}

TEST_F(TextFieldTest, ANewlineEndsTheInputAndClosesTheKeyboard)
{
    ASSERT_TRUE(field->attachWithIME());
    // The newline itself is not stored. It detaches the field, so "c" and "d" find no attached
    // field and are lost.
    type(U"ab\ncd");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_FALSE(IMEDispatcher::getInstance()->isAttached(field));
    EXPECT_EQ(view->keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, DeletingTakesTheWholeLastCharacter)
{
    ASSERT_TRUE(field->attachWithIME());
    // The characters take 1, 2 and 3 bytes: six bytes in all, but a count of 3. The first deletion
    // removes three bytes, the second two.
    type(U"a\u00e9\u20ac");
    EXPECT_EQ(field->getString(), "a\xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(field->getCharCount(), 3);
    deleteBackward();
    EXPECT_EQ(field->getString(), "a\xc3\xa9");
    deleteBackward();
    EXPECT_EQ(field->getString(), "a");
    EXPECT_EQ(field->getCharCount(), 1);

    // Stray continuation bytes have no lead byte to stop at: they go at once.
    field->setString("\x80\xbf\x80");
    // Continuation bytes are not counted as characters, so three bytes give a count of 0 although
    // the string is not empty.
    EXPECT_EQ(field->getCharCount(), 0);
    deleteBackward();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(shown(), "name");
    deleteBackward();  // nothing left to delete
    EXPECT_EQ(shown(), "name");
}

TEST_F(TextFieldTest, SecureTextShowsABulletPerByte)
{
    field->setSecureText(true);
    ASSERT_TRUE(field->attachWithIME());
    type(U"\u00e9");
    // The "é" is two bytes long, so it shows two bullets while the character count stays 1.
    EXPECT_EQ(shown(), std::string(kBullet) + kBullet);
    EXPECT_EQ(field->getString(), "\xc3\xa9");
    EXPECT_EQ(field->getCharCount(), 1);
    // Masking affects only what is shown, so the typed text reappears unchanged.
    field->setSecureText(false);
    EXPECT_EQ(shown(), "\xc3\xa9");
}

TEST_F(TextFieldTest, TheTextColourShowsAtOnceAlsoOverThePlaceholder)
{
    field->setTextColor(Color4B(0, 200, 0, 255));
    EXPECT_EQ(field->getTextColor(), Color4B(0, 200, 0, 255));
    field->setPlaceHolderColor(Color3B(1, 2, 3));
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(1, 2, 3, 255));
    field->setPlaceHolder("other");
    EXPECT_EQ(shown(), "other");
    EXPECT_EQ(field->getTextColor(), Color4B(1, 2, 3, 255));
    // Typed text returns to the green set at the start: the placeholder's colour is kept apart and
    // did not replace it.
    field->setString("x");
    EXPECT_EQ(field->getTextColor(), Color4B(0, 200, 0, 255));
    field->setPlaceHolder("ignored while text shows");
    EXPECT_EQ(shown(), "x");
}

// Takes each question in turn, first refused and, for attaching and inserting, then allowed. The
// list at the end proves that the delegate was asked each time and in this order.
TEST_F(TextFieldTest, EveryDelegateVetoHolds)
{
    RecordingDelegate delegate;
    field->setDelegate(&delegate);

    delegate.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    delegate.vetoAttach = false;
    ASSERT_TRUE(field->attachWithIME());

    delegate.vetoInsert = true;
    type(U"a");
    EXPECT_EQ(field->getString(), "");
    delegate.vetoInsert = false;
    type(U"b\u00e9");

    delegate.vetoDelete = true;
    // The delegate is offered the whole two-byte "é", not its last byte.
    deleteBackward();
    EXPECT_EQ(field->getString(), "b\xc3\xa9");

    delegate.vetoDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(IMEDispatcher::getInstance()->isAttached(field));
    // A newline is offered to the delegate as an insertion first. Refusing it ends the matter
    // there, which is why "detach" appears just once in the list although that veto is still on.
    delegate.vetoInsert = true;
    type(U"\n");
    EXPECT_TRUE(IMEDispatcher::getInstance()->isAttached(field)) << "the delegate took the newline";

    delegate.vetoVisit = true;
    // Drops commands queued earlier; together with the counter reset below, this makes a count of
    // 0 speak for this visit alone.
    renderer()->clean();
    field->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->clearDrawStats();
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "the delegate skipped the visit";

    EXPECT_EQ(delegate.asked,
              (std::vector<std::string>{"attach", "attach", "insert a", "insert b", "insert \xc3\xa9",
                                        "delete \xc3\xa9", "detach", "insert \n", "visit"}));
    EXPECT_EQ(view->keyboard, std::vector<bool>{true}) << "only the attach that happened opened the keyboard";
}

// Both display states draw white coverage, tinted by the node, inside the content.
TEST_F(TextFieldTest, PlaceholderAndInputDrawInsideTheContent)
{
    // With the anchor at zero, the content's lower left corner is at (4, 10), which gives the
    // bounds checked below.
    field->setAnchorPoint(Vec2::ZERO);
    field->setPosition(4, 10);
    field->setColor(Color3B(0, 255, 0));
    std::vector<int> widths;
    // The empty string leaves the placeholder on view, so the same checks run on both states.
    for (const char* input : {"", "iii"}) {
        field->setString(input);
        drawFrame(field);
        const Size size = field->getContentSize();
        const std::vector<uint8_t> frame = readFrame();
        const testing::Ink ink(frame);
        ASSERT_GE(ink.right, 0) << "something is drawn for '" << input << "'";
        EXPECT_GE(ink.left, 4);
        EXPECT_LE(ink.right, 4 + int(size.width));
        EXPECT_GE(ink.bottom, 10);
        EXPECT_LE(ink.top, 10 + int(size.height));
        int brightest = 0;
        // Four bytes per pixel: red at i, green at i + 1, blue at i + 2.
        for (std::size_t i = 0; i < frame.size(); i += 4) {
            EXPECT_LE(frame[i], 2) << "no red";
            EXPECT_LE(frame[i + 2], 2) << "no blue";
            brightest = std::max(brightest, int(frame[i + 1]));
        }
        // This holds for the placeholder too: its grey of 127 would halve the peak if it entered
        // the drawing here.
        EXPECT_GT(brightest, 250) << "white coverage times green";
        widths.push_back(ink.right - ink.left);
    }
    EXPECT_NE(widths[0], widths[1]) << "the input replaced the placeholder";
}

}  // namespace
}  // namespace brim
