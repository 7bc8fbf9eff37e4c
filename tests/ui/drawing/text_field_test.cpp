/*
 * Follows text from the keyboard or an input method into the field and out again as stored text,
 * shown text and events. Input goes through the dispatcher to whichever renderer is attached, so a
 * field has to be attached before anything is typed. On the way the text is cut to the maximum
 * length and, in password mode, masked. The field only collects what happened; its update hands
 * the events to the listener, which writes them to the fixture's vector. The dispatcher is a
 * singleton shared by the tests, so teardown lets the field go.
 */
#include "ui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "director/IMEDispatcher.h"
#include "director/Scheduler.h"
#include "leaf_widget_context.h"
#include "platform/GLView.h"
#include "ui/UICCTextField.h"

namespace brim {
namespace ui {
namespace {

using Events = std::vector<int>;

class TextFieldTest : public testing::LeafWidgetContext {
protected:
    void SetUp() override {
        LeafWidgetContext::SetUp();
        field = TextField::create();
        field->addEventListener([this](Ref* sender, TextField::EventType code) {
            // The clone test relies on the -1: it shows that an event came from a widget other
            // than this field.
            events.push_back(sender == field ? int(code) : -1);
        });
    }
    void TearDown() override {
        // Detaching comes before the base teardown, while the field can still be used. Otherwise
        // the dispatcher could go into the next test with this field's renderer attached.
        field->didNotSelectSelf();
        LeafWidgetContext::TearDown();
    }

    // Typed as the desktop view delivers it: one character per GLFW callback.
    static void type(const std::u32string& characters) {
        for (char32_t c : characters) GLView::onCharacter(nullptr, unsigned(c));
    }
    // A whole string at once, as an input method hands over a composition.
    static void compose(const std::string& text) { IMEDispatcher::getInstance()->dispatchInsertText(text.data(), text.size()); }
    static void backspace() { IMEDispatcher::getInstance()->dispatchDeleteBackward(); }

    // The events the next update delivers.
    Events nextFrame() {
        events.clear();
        // Calls the update directly, so the field need not be entered or known to the scheduler.
        // Clearing first leaves just the events of this one update in the result.
        field->update(0.016f);
        return events;
    }
    // The qualified call goes past any override in the field's renderer to the string the label
    // draws. In password mode that is the masks, while getStringValue gives the real text.
    std::string shown() const { return field->getTextFieldRenderer()->Label::getString(); }

    TextField* field = nullptr;
    Events events;
};

TEST_F(TextFieldTest, TheMaximumLengthCutsTypedInputByCharacters) {
    struct Case {
        const char* name;
        std::string before;
        std::string composed;  // handed over at once
        std::string after;
    };
    // The limit of 5 counts characters, not bytes: "abc", the three-byte character and "a" are
    // five characters in seven bytes. In the last row the stray byte counts with the "d", so "e"
    // is the fifth character and "f" is cut.
    const Case cases[] = {
        {"only what fits", "abc", "defg", "abcde"},
        {"a full field takes nothing", "abcde", "x", "abcde"},
        {"a three-byte character counts once", "abc", "\xe2\x82\xac" "ab", "abc\xe2\x82\xac" "a"},
        {"a four-byte character is never split", "abcd", "\xf0\x9f\x98\x80" "z", "abcd\xf0\x9f\x98\x80"},
        {"a stray continuation byte stays with its character", "abc", "d\x80" "ef", "abcd\x80" "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setMaxLengthEnabled(true);
        field->setMaxLength(5);
        field->setText(c.before);
        ASSERT_TRUE(field->getTextFieldRenderer()->attachWithIME());
        compose(c.composed);
        EXPECT_EQ(field->getStringValue(), c.after);
    }
}

TEST_F(TextFieldTest, KeysTypedThroughTheWindowStopAtTheLimitAndShowMasks) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    field->attachWithIME();
    type(U"abc");
    // Here each character meets the limit by itself: "d" and "e" fit, "f" and "g" are refused one
    // after the other.
    type(U"defg");
    EXPECT_EQ(field->getStringValue(), "abcde");
    type(U"h");
    EXPECT_EQ(field->getStringValue(), "abcde");
    EXPECT_EQ(shown(), "abcde");

    field->setPasswordEnabled(true);
    EXPECT_EQ(shown(), "abcde") << "the flag alone masks nothing";
    // The field is full, so the "i" is dropped, but the attempt rebuilds the shown string and the
    // masks appear.
    type(U"i");
    EXPECT_EQ(field->getStringValue(), "abcde");
    EXPECT_EQ(shown(), "*****");
    EXPECT_EQ(field->getStringLength(), 5);

    backspace();
    EXPECT_EQ(shown(), "****");
    type(U"\u20ac");
    EXPECT_EQ(field->getStringValue(), "abcd\xe2\x82\xac");
    EXPECT_EQ(shown(), "*****") << "one mask per character, not per byte";
}

TEST_F(TextFieldTest, ANewlineDetachesTheFieldAndInsertsNothing) {
    field->attachWithIME();
    type(U"ab");
    // Takes the attach and insert events out of the way, so that the last check sees the newline's
    // effect alone.
    nextFrame();
    type(U"\n");
    EXPECT_EQ(field->getStringValue(), "ab");
    EXPECT_FALSE(IMEDispatcher::getInstance()->isAttached(field->getTextFieldRenderer()));
    EXPECT_EQ(nextFrame(), Events{int(TextField::EventType::DETACH_WITH_IME)});
}

TEST_F(TextFieldTest, SetTextMasksAndReportsOnlyInPasswordMode) {
    field->setText("abc");
    EXPECT_EQ(shown(), "abc");
    EXPECT_TRUE(nextFrame().empty()) << "plain setText sends nothing";

    field->setPasswordEnabled(true);
    EXPECT_EQ(shown(), "abc");
    // The text has five bytes but three characters, hence three masks. In password mode the same
    // call also queues an insert event.
    field->setText("xy\xe2\x82\xac");
    EXPECT_EQ(field->getStringValue(), "xy\xe2\x82\xac");
    EXPECT_EQ(shown(), "***");
    EXPECT_EQ(nextFrame(), Events{int(TextField::EventType::INSERT_TEXT)});
}

TEST_F(TextFieldTest, SetTextAndANewMaximumCutOnCharacterBoundaries) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    // The first three characters take 1, 3 and 4 bytes, so eight bytes stay and "bc" is cut.
    field->setText("a\xe2\x82\xac\xf0\x9f\x98\x80" "bc");
    EXPECT_EQ(field->getStringValue(), "a\xe2\x82\xac\xf0\x9f\x98\x80");
    // Lowering the maximum trims the text already in the field, without another setText. A
    // negative maximum acts as zero and empties it.
    field->setMaxLength(2);
    EXPECT_EQ(field->getStringValue(), "a\xe2\x82\xac");
    field->setMaxLength(-1);
    EXPECT_EQ(field->getStringValue(), "");
}

TEST_F(TextFieldTest, ThePasswordStyleIsOnePrintableCharacter) {
    field->setPasswordEnabled(true);
    field->setText("abc");
    // Two characters, a blank, an empty text, a control character and a multi-byte one are all
    // refused as a mask. The asterisk stays in use, yet the getter returns what was given.
    for (const char* refused : {"ab", " ", "", "\x7f", "\xe2\x82\xac"}) {
        field->setPasswordStyleText(refused);
        EXPECT_EQ(shown(), "***") << refused;
        EXPECT_EQ(field->getPasswordStyleText(), refused);
    }
    // An accepted style replaces the masks already on show, with no new text set.
    field->setPasswordStyleText("#");
    EXPECT_EQ(shown(), "###");
}

TEST_F(TextFieldTest, EventsComeAtTheNextUpdateOneOfEachKindInAFixedOrder) {
    // This test goes through the scheduler instead of nextFrame, and the scheduler reaches the
    // field's update only once the field has been entered.
    field->onEnter();
    // Everything in one frame, in an order other than the delivery order.
    field->attachWithIME();
    backspace();
    type(U"xyz");
    backspace();
    field->didNotSelectSelf();
    EXPECT_TRUE(events.empty()) << "nothing before the update";

    Director::getInstance()->getScheduler()->update(0.016f);
    // Three letters and two backspaces shrink to one event of each kind. The detach came last but
    // is delivered second, so the order says nothing about when things happened within a frame.
    EXPECT_EQ(events, (Events{0, 1, 2, 3}));
    events.clear();
    Director::getInstance()->getScheduler()->update(0.016f);
    EXPECT_TRUE(events.empty());
    field->onExit();
}

TEST_F(TextFieldTest, ATouchOnTheFieldAttachesItAndATouchElsewhereDetachesIt) {
    fixedSize(field, Size(20, 10));
    field->setPosition(Vec2(32, 32));  // covers 22 to 42, 27 to 37
    EXPECT_TRUE(began(field, Vec2(30, 30)));
    EXPECT_TRUE(IMEDispatcher::getInstance()->isAttached(field->getTextFieldRenderer()));
    ended(field, Vec2(30, 30));
    EXPECT_FALSE(began(field, Vec2(5, 5)));
    EXPECT_FALSE(IMEDispatcher::getInstance()->isAttached(field->getTextFieldRenderer()));
    EXPECT_EQ(nextFrame(), (Events{0, 1}));

}

// The touch area is centred on the field's box, edges included, whatever
// the anchor: a larger area reaches past every side alike.
TEST_F(TextFieldTest, TheTouchAreaIsCentredOnTheField) {
    fixedSize(field, Size(20, 10));
    field->setTouchAreaEnabled(true);
    struct Point {
        Vec2 at;
        bool inside;
    };
    struct Case {
        Size area;
        std::vector<Point> points;
    };
    // Around the centre (32, 32) the first area covers 28 to 36 both ways, and the second 17 to 47
    // by 22 to 42. The point (22, 27) is a corner of the field itself and still misses the small
    // area: the touch area replaces the box.
    const Case cases[] = {
        {Size(8, 8), {{Vec2(32, 32), true}, {Vec2(28, 28), true}, {Vec2(36, 36), true}, {Vec2(27.9f, 32), false},
                      {Vec2(32, 36.1f), false}, {Vec2(22, 27), false}}},
        {Size(30, 20), {{Vec2(46, 32), true}, {Vec2(17, 22), true}, {Vec2(47, 42), true}, {Vec2(47.1f, 32), false},
                        {Vec2(32, 21.9f), false}}},
    };
    // Each anchor with the position that keeps the box at 22 to 42, 27 to 37.
    const std::pair<Vec2, Vec2> anchors[] = {
        {Vec2(0.5f, 0.5f), Vec2(32, 32)}, {Vec2(0, 0), Vec2(22, 27)}, {Vec2(1, 1), Vec2(42, 37)}};
    for (const auto& [anchor, position] : anchors) {
        field->setAnchorPoint(anchor);
        field->setPosition(position);
        for (const Case& c : cases) {
            field->setTouchSize(c.area);
            for (const Point& p : c.points) {
                EXPECT_EQ(field->hitTest(p.at), p.inside)
                    << "anchor " << anchor.x << "," << anchor.y << " area " << c.area.width << "x" << c.area.height
                    << " at " << p.at.x << "," << p.at.y;
            }
        }
    }
}

TEST_F(TextFieldTest, AFixedSizeFieldGivesItsRendererItsSize) {
    fixedSize(field, Size(80.7f, 24));
    fit(field);
    // Label dimensions are whole numbers, so 80.7 becomes 80. The position uses the uncut width:
    // 80.7 / 2 is 40.35.
    EXPECT_EQ(field->getTextFieldRenderer()->getDimensions(), Size(80, 24));
    EXPECT_EQ(field->getTextFieldRenderer()->getPosition(), Vec2(40.35f, 12));
}

TEST_F(TextFieldTest, AClonedFieldHasTheTextTheLimitsAndTheListener) {
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->setPasswordEnabled(true);
    // A style that is refused as a mask is chosen on purpose: the clone must carry over the given
    // text, not the mask in use.
    field->setPasswordStyleText("ab");
    field->setText("secret");
    field->setPlaceHolder("name");
    auto* clone = static_cast<TextField*>(field->clone());
    EXPECT_EQ(clone->getDescription(), "TextField");
    EXPECT_EQ(clone->getStringValue(), "secr");
    EXPECT_EQ(clone->getPlaceHolder(), "name");
    EXPECT_EQ(clone->getMaxLength(), 4);
    EXPECT_TRUE(clone->isPasswordEnabled());
    EXPECT_EQ(clone->getPasswordStyleText(), "ab");
    events.clear();
    clone->update(0);
    // Filling the clone in password mode leaves one event waiting in it. Its sender is not the
    // fixture's field, so the copied lambda records -1.
    EXPECT_EQ(events, Events{-1}) << "the copied listener hears the clone";
}

}  // namespace
}  // namespace ui
}  // namespace brim
