/*
 * Drives a slider through touches, direct value changes, resizing, cloning and real drawing, and
 * checks the value, the renderers and the events that follow. The fixture builds one textured
 * slider, and most cases use a variant 100 wide, so that one percent is one unit of x. That
 * variant's listener appends each reported value to a vector in the fixture. A size change reaches
 * the renderers only through a fit or a drawn frame, so one of these comes before the geometry is
 * checked.
 */
#include "ui/Slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "extensions/Scale9Sprite.h"
#include "leaf_widget_context.h"

namespace brim {
namespace ui {
namespace {

using extension::Scale9Sprite;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;

class SliderTest : public testing::LeafWidgetContext {
protected:
    // A blue 32 x 8 bar, a red progress image of the same size and an 8 x 8 ball
    // (white, pressed green, disabled blue).
    Slider* slider() {
        Slider* s = Slider::create();
        s->loadBarTexture(image("bar.png", 32, 8, kBlue));
        s->loadProgressBarTexture(image("progress.png", 32, 8, kRed));
        s->loadSlidBallTextures(image("ball.png", 8, 8, kWhite), image("pressed.png", 8, 8, kGreen),
                                image("off.png", 8, 8, kBlue));
        // A zero anchor puts the lower left corner at the slider's position, so touch points read
        // as offsets along the bar.
        s->setAnchorPoint(Vec2::ZERO);
        return s;
    }

    // A 100 x 10 slider at the origin with the ball at 50: the ball covers x 46 to 54.
    Slider* hundredWide() {
        Slider* s = slider();
        fixedSize(s, Size(100, 10));
        fit(s);
        s->setPercent(50);
        // Added after the starting value is set, so the vector holds just what a test causes. The
        // lambda captures the fixture, not the slider, so a copied listener reports here as well.
        s->addEventListener([this](Ref* sender, Slider::EventType) {
            events.push_back(static_cast<Slider*>(sender)->getPercent());
        });
        return s;
    }

    std::vector<int> events;
};

TEST_F(SliderTest, OnlyATouchOnTheBallIsTakenAndItJumpsTheValueThere) {
    Slider* s = hundredWide();
    int moves = 0;
    s->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::MOVED) ++moves;
    });
    EXPECT_FALSE(began(s, Vec2(20, 5))) << "on the bar, away from the ball";
    EXPECT_EQ(s->getPercent(), 50);
    EXPECT_TRUE(events.empty());

    EXPECT_TRUE(began(s, Vec2(53.5f, 5)));
    // 53.5 of 100 is cut to 53, and the ball moves to the whole percent, not to the touched point.
    EXPECT_EQ(s->getPercent(), 53);
    EXPECT_FLOAT_EQ(s->getBallRenderer()->getPositionX(), 53.0f);
    EXPECT_TRUE(s->getBallPressedRenderer()->isVisible());

    // Each move sets the value and sends an event, also for the same value.
    for (const Vec2& at : {Vec2(-30, 5), Vec2(150, 40), Vec2(49.9f, 5), Vec2(49.9f, 5)}) moved(s, at);
    // The 53 comes from the touch that began. Then -30 is held at 0, 150 at 100, and 49.9 is cut
    // to 49 twice.
    EXPECT_EQ(events, (std::vector<int>{53, 0, 100, 49, 49}));
    EXPECT_EQ(moves, 0) << "dragging a slider sends no moved touch event";
    ended(s, Vec2(49.9f, 5));
    EXPECT_TRUE(s->getBallNormalRenderer()->isVisible());
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(SliderTest, PercentsAreClampedAndSurviveARefit) {
    Slider* s = hundredWide();
    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    EXPECT_EQ(s->getBallRenderer()->getPosition(), Vec2(100, 5));
    s->setPercent(-3);
    EXPECT_EQ(s->getPercent(), 0);

    s->setPercent(25);
    s->setContentSize(Size(200, 10));
    fit(s);
    // 25 percent of the new width 200 is x 50.
    EXPECT_EQ(s->getBallRenderer()->getPosition(), Vec2(50, 5));
    EXPECT_TRUE(events.empty()) << "setting the value sends nothing";
}

TEST_F(SliderTest, ANineSliceProgressReachesTheBallAndKeepsItsInsets) {
    Slider* s = hundredWide();
    s->setCapInsetsBarRenderer(Rect(1, 1, 6, 6));
    s->setCapInsetProgressBarRebderer(Rect(2, 2, 4, 4));
    // The insets were given while nine-slice mode was off, so they must be stored and applied by
    // this switch.
    s->setScale9Enabled(true);
    fit(s);
    auto* progress = static_cast<Scale9Sprite*>(s->getProgressBarRenderer());
    EXPECT_EQ(progress->getCapInsets(), Rect(2, 2, 4, 4));
    EXPECT_EQ(s->getCapInsetsProgressBarRebderer(), Rect(2, 2, 4, 4));
    EXPECT_EQ(static_cast<Scale9Sprite*>(s->getVirtualRenderer())->getCapInsets(), Rect(1, 1, 6, 6));
    EXPECT_EQ(progress->getPreferredSize(), Size(50, 10));
    s->setPercent(0);
    EXPECT_EQ(progress->getPreferredSize().width, 0.0f);
}

TEST_F(SliderTest, AClonedSliderHasTheImagesTheValueAndTheListener) {
    Slider* s = hundredWide();
    auto* clone = static_cast<Slider*>(s->clone());
    EXPECT_EQ(clone->getDescription(), "Slider");
    EXPECT_EQ(clone->getPercent(), 50);
    fit(clone);
    EXPECT_TRUE(began(clone, Vec2(50.5f, 5)));
    EXPECT_EQ(events, std::vector<int>{50});
}

TEST_F(SliderTest, TheProgressImageIsDrawnUpToTheBall) {
    Slider* s = slider();
    s->setPosition(Vec2(16, 28));  // the bar covers x 16 to 48
    s->setPercent(50);             // the ball covers x 28 to 36
    frame(s);
    EXPECT_TRUE(shows(18, 32, kRed));
    EXPECT_TRUE(shows(26, 32, kRed));
    EXPECT_TRUE(shows(32, 32, kWhite));
    EXPECT_TRUE(shows(38, 32, kBlue));
    EXPECT_TRUE(shows(46, 32, kBlue));
    EXPECT_TRUE(shows(12, 32, kBlack));

    s->setPercent(100);
    frame(s);
    EXPECT_TRUE(shows(38, 32, kRed));
    // At 100 the ball is centred on the bar's end at x 48.
    EXPECT_TRUE(shows(48, 32, kWhite));
}

}  // namespace
}  // namespace ui
}  // namespace brim
