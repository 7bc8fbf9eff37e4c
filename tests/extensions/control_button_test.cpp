/*
 * Drives a button through creation, sizing, touches and state changes, and checks the size, title,
 * background and events that result. Titles of a fixed size turn the expected sizes into plain
 * arithmetic: the margins add 16 to the width and 4 to the height, so a 20 x 10 title gives a 36 x
 * 14 button. A touch changes the button's state, and the state selects the title, its colour and
 * the background, with the normal state standing in for what another state lacks. Events collect
 * in a journal, which is emptied each time it is taken.
 */
#include "extensions/ControlButton.h"

#include <gtest/gtest.h>

#include <string>

#include "2d/SpriteFrame.h"
#include "2d/labels/Label.h"
#include "ControlTestContext.h"

namespace brim {
namespace extension {
namespace {

using State = Control::State;
using testing::Colour;

// A title of a fixed size that draws nothing, so sizes do not depend on fonts.
class FixedLabel : public Node, public LabelProtocol {
public:
    // The label is returned autoreleased, so something must own it before the pool is cleared. Its
    // size is set only here: setString changes the text alone, and the label stays as large
    // whatever it shows.
    static FixedLabel* create(const std::string& text, const Size& size) {
        auto* label = new FixedLabel();
        label->init();
        label->setContentSize(size);
        label->_text = text;
        label->autorelease();
        return label;
    }
    void setString(const std::string& text) override { _text = text; }
    const std::string& getString() const override { return _text; }

private:
    std::string _text;
};

class ControlButtonTest : public testing::ControlTestContext {
protected:
    // Node and LabelProtocol are unrelated bases, so getting from one to the other takes a
    // dynamic_cast. The result is used unchecked: the button's label must implement LabelProtocol.
    static std::string shownTitle(ControlButton* button) {
        return dynamic_cast<LabelProtocol*>(button->getTitleLabel())->getString();
    }
};

TEST_F(ControlButtonTest, ATitledButtonGrowsAroundItsTitleByTheMargins) {
    ControlButton* button = ControlButton::create("Play", "Arial", 20);
    ASSERT_NE(button, nullptr);
    auto* label = dynamic_cast<Label*>(button->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Play");
    // The size of real text depends on the font, so it is measured from the label and the margins
    // are added to that.
    const Size title = label->getBoundingBox().size;
    ASSERT_GT(title.width, 0);
    EXPECT_EQ(button->getContentSize(), Size(title.width + 16, title.height + 4));
    EXPECT_EQ(button->getBackgroundSprite()->getContentSize(), Size(title.width + 16, title.height + 4));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(button->getTitleTTFForState(State::HIGHLIGHTED), "Arial") << "the NORMAL label stands in";
    EXPECT_EQ(button->getTitleTTFSizeForState(State::NORMAL), 20);
}

// A zero in the preferred size is replaced by the title's own measure without a margin: (100, 0)
// with a 40 x 30 title gives 100 x 30. Only when both parts are zero do the margins apply, giving
// 40 + 16 by 30 + 4.
TEST_F(ControlButtonTest, APreferredSizeTakesTheTitlesSizeWhereItIsZero) {
    struct Case {
        const char* name;
        Size preferred;
        Size background;
    } cases[] = {
        {"none: margins round the title", Size::ZERO, Size(56, 34)},
        {"width only", Size(100, 0), Size(100, 30)},
        {"height only", Size(0, 50), Size(40, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(40, 30)), background(testing::kRed));
        ASSERT_NE(button, nullptr);
        button->setPreferredSize(c.preferred);
        EXPECT_EQ(button->doesAdjustBackgroundImage(), c.preferred == Size::ZERO);
        EXPECT_EQ(button->getBackgroundSprite()->getContentSize(), c.background);
        EXPECT_EQ(button->getContentSize(), c.background) << "the union of the centred title and background";
    }
}

TEST_F(ControlButtonTest, APressZoomsInAndTheReleaseZoomsBackUnlessSelected) {
    // The zoom plays over time, so the button has to be running for advance to move it.
    ControlButton* button = running(ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed)));
    button->setPosition(Vec2(32, 32));
    ASSERT_TRUE(press(button, Vec2(32, 32)));
    EXPECT_EQ(button->getState(), State::HIGHLIGHTED);
    // Half of the zoom's time has passed, so the scale is still between its ends. The next advance
    // brings the total to 0.075 s, past the end, where the scale must rest at 1.1.
    advance(0.025f);
    EXPECT_GT(button->getScale(), 1.0f);
    EXPECT_LT(button->getScale(), 1.1f) << "the zoom takes 0.05 s";
    advance(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    lift(button, Vec2(32, 32));
    EXPECT_EQ(button->getState(), State::NORMAL);
    advance(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    button->setSelected(true);
    ASSERT_TRUE(press(button, Vec2(32, 32)));
    advance(0.1f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

// The button covers x from 14 to 50 and y from 25 to 39. Crossing that edge sends exit or enter in
// place of a plain drag event and changes the state: (60, 32) is the exit, the next two moves only
// drag outside, and (40, 30) enters again.
TEST_F(ControlButtonTest, DraggingOutAndBackSendsExitAndEnterOnce) {
    ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed));
    button->setZoomOnTouchDown(false);
    button->setPosition(Vec2(32, 32));  // 36 x 14 round the centre
    testing::EventJournal* journal = journalOf(button);
    ASSERT_TRUE(press(button, Vec2(32, 32)));
    move(button, Vec2(34, 33));
    move(button, Vec2(60, 32));
    EXPECT_EQ(button->getState(), State::NORMAL);
    move(button, Vec2(61, 32));
    move(button, Vec2(62, 32));
    move(button, Vec2(40, 30));
    EXPECT_EQ(button->getState(), State::HIGHLIGHTED);
    move(button, Vec2(41, 30));
    lift(button, Vec2(41, 30));
    EXPECT_EQ(journal->take(), "down;drag inside;drag exit;drag outside;drag outside;drag enter;drag inside;up inside");
    EXPECT_FALSE(button->isPushed());

    struct Ending {
        const char* name;
        bool cancelled;
        const char* events;
    } endings[] = {
        {"lifted outside", false, "down;drag exit;up outside"},
        {"cancelled", true, "down;drag exit;cancel"},
    };
    // Both endings must leave the button ready for another press, as the rounds share one button.
    // The point (2, 2) lies outside it, so the exit comes before either ending.
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_TRUE(press(button, Vec2(32, 32)));
        move(button, Vec2(2, 2));
        if (ending.cancelled) {
            cancel(button, Vec2(2, 2));
        } else {
            lift(button, Vec2(2, 2));
        }
        EXPECT_EQ(journal->take(), ending.events);
        EXPECT_EQ(button->getState(), State::NORMAL);
    }
}

TEST_F(ControlButtonTest, DisabledHiddenOrUnderAHiddenParentItClaimsNoTouch) {
    Node* parent = Node::create();
    ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed));
    button->setPosition(Vec2(32, 32));
    parent->addChild(button);
    button->setEnabled(false);
    EXPECT_EQ(button->getState(), State::DISABLED);
    EXPECT_FALSE(press(button, Vec2(32, 32)));
    button->setEnabled(true);
    // The button itself stays visible and enabled here, so the refusal comes from its parent. The
    // last press shows that the touch is claimed again once nothing stands in the way.
    parent->setVisible(false);
    EXPECT_FALSE(press(button, Vec2(32, 32)));
    parent->setVisible(true);
    EXPECT_TRUE(press(button, Vec2(32, 32)));
}

TEST_F(ControlButtonTest, AStateWithoutItsOwnTitleShowsTheNormalOne) {
    ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed));
    button->setZoomOnTouchDown(false);
    button->setPosition(Vec2(32, 32));
    // Nothing changes on screen yet, because the button is in the NORMAL state; the new title and
    // colour are kept until a press makes HIGHLIGHTED current.
    button->setTitleForState("Pressed", State::HIGHLIGHTED);
    button->setTitleColorForState(Color3B(1, 2, 3), State::HIGHLIGHTED);
    EXPECT_EQ(shownTitle(button), "Go");
    ASSERT_TRUE(press(button, Vec2(32, 32)));
    EXPECT_EQ(shownTitle(button), "Pressed");
    EXPECT_EQ(button->getCurrentTitleColor(), Color3B(1, 2, 3));

    // The button is still pressed, so removing the current state's title has to bring back the
    // normal one at once, without a change of state.
    button->setTitleForState("", State::HIGHLIGHTED);
    EXPECT_EQ(shownTitle(button), "Go") << "the empty title removed the state's own";
    EXPECT_EQ(button->getTitleForState(State::DISABLED), "Go");

    // The lift makes NORMAL current before its title is removed. NORMAL has no other state to fall
    // back on, so the lookup gives an empty string while the label keeps its old text.
    lift(button, Vec2(32, 32));
    button->setTitleForState("", State::NORMAL);
    EXPECT_EQ(button->getTitleForState(State::NORMAL), "");
    EXPECT_EQ(shownTitle(button), "Go") << "an empty current title is never written into the label";
}

TEST_F(ControlButtonTest, EachStateShowsItsBackgroundAtTheButtonsSize) {
    ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed));
    button->setZoomOnTouchDown(false);
    button->setPosition(Vec2(32, 32));
    button->setBackgroundSpriteForState(background(testing::kGreen), State::HIGHLIGHTED);
    ASSERT_EQ(button->getContentSize(), Size(36, 14));

    // 36 x 14 round (32, 32): columns 14 to 49, rows 25 to 38.
    struct Probe {
        int x;
        int y;
        bool on;
    } probes[] = {{32, 32, true}, {14, 25, true}, {49, 38, true}, {13, 32, false}, {50, 32, false}, {32, 39, false}};
    // Draws a new frame before sampling, as the pixels would otherwise show the previous state.
    // The centre probe sees the background because the title draws nothing, and the probes just
    // outside the edge must stay black.
    auto expectShown = [&](const Colour& colour) {
        frame(button);
        for (const Probe& probe : probes) {
            EXPECT_TRUE(shows(probe.x, probe.y, probe.on ? colour : testing::kBlack));
        }
    };
    {
        SCOPED_TRACE("normal: the highlighted background waits for a press");
        expectShown(testing::kRed);
    }
    ASSERT_TRUE(press(button, Vec2(32, 32)));
    {
        SCOPED_TRACE("pressed");
        expectShown(testing::kGreen);
    }
    lift(button, Vec2(32, 32));
    {
        SCOPED_TRACE("released");
        expectShown(testing::kRed);
    }
}

TEST_F(ControlButtonTest, ItNeedsALabelWithAStringAndABackground) {
    // A plain Node has no string to show, so creation refuses it just as it refuses a null
    // background. The call without arguments must still give a button.
    EXPECT_EQ(ControlButton::create(Node::create(), background(testing::kRed)), nullptr);
    EXPECT_EQ(ControlButton::create(FixedLabel::create("Go", Size(20, 10)), nullptr), nullptr);
    EXPECT_NE(ControlButton::create(), nullptr);

    ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed));
    Node* label = button->getTitleLabel();
    // The font has to load before the old label is given up, so a failure leaves the very same
    // label object in place and no font name for the state.
    button->setTitleBMFontForState(folder.path() + "missing.fnt", State::NORMAL);
    EXPECT_EQ(button->getTitleLabel(), label) << "a font that cannot be loaded changes nothing";
    EXPECT_EQ(button->getTitleBMFontForState(State::NORMAL), "");
}

// Passing in the object that a state already holds is the risky case: if the old one were released
// and removed before the new one was retained, the object would be destroyed while being set.
TEST_F(ControlButtonTest, SettingAStatesOwnLabelOrBackgroundAgainKeepsIt) {
    ControlButton* button = ControlButton::create(FixedLabel::create("Go", Size(20, 10)), background(testing::kRed));
    button->setTitleLabelForState(FixedLabel::create("Pressed", Size(30, 10)), State::HIGHLIGHTED);
    button->setBackgroundSpriteForState(background(testing::kGreen), State::HIGHLIGHTED);
    // Clearing the pool below drops the button's autoreleased reference as well; this one keeps it
    // alive until the release at the end.
    button->retain();
    // Not shown yet: the button's table and children hold the only references.
    PoolManager::getInstance()->getCurrentPool()->clear();
    Node* label = button->getTitleLabelForState(State::HIGHLIGHTED);
    Scale9Sprite* sprite = button->getBackgroundSpriteForState(State::HIGHLIGHTED);
    button->setTitleLabelForState(label, State::HIGHLIGHTED);
    button->setBackgroundSpriteForState(sprite, State::HIGHLIGHTED);
    EXPECT_EQ(label->getParent(), button);
    EXPECT_EQ(sprite->getParent(), button);
    button->setZoomOnTouchDown(false);
    // Switches the state without a touch, so the label and sprite set twice are now the ones
    // shown. The 30 x 10 title with its margins makes the button 46 x 14.
    button->setHighlighted(true);
    EXPECT_EQ(button->getTitleLabel(), label);
    EXPECT_EQ(button->getBackgroundSprite(), sprite);
    EXPECT_EQ(button->getContentSize(), Size(46, 14));
    button->release();
}

}  // namespace
}  // namespace extension
}  // namespace brim
