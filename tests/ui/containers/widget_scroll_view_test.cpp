/*
 * Checks a scroll view by the position of its inner container: jumps, timed scrolls, drags with
 * their glide and bounce, and cloning. The fixture shows 100 points of a container 300 high, so
 * most expectations are points on the way from y = -200 at the top to y = 0 at the bottom. Jumps
 * act at once, while timed scrolls, glides and bounces move on with the frames a test runs. Events
 * gather in a shared vector that tests count or clear.
 */
#include "ui/UIScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "container_scene.h"
#include "ui/Button.h"

namespace brim {
namespace ui {
namespace {

using ScrollEvent = ScrollView::EventType;

// A vertical view 100 x 100 at (100, 100) over a container 300 high, so the
// container rests between y = -200 (top shown) and y = 0 (bottom shown).
class WidgetScrollViewTest : public testing::ContainerSceneTest {
protected:
    void SetUp() override {
        ContainerSceneTest::SetUp();
        scrollView = ScrollView::create();
        scrollView->setContentSize(Size(100, 100));
        scrollView->setPosition(Vec2(100, 100));
        scrollView->setInnerContainerSize(Size(100, 300));
        scrollView->addEventListener([this](Ref*, ScrollEvent event) { events.push_back(event); });
        scene->addChild(scrollView);
    }

    float containerY() const { return scrollView->getInnerContainer()->getPositionY(); }

    // Each kind of event reported since the last call, once per report.
    int reported(ScrollEvent event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    ScrollView* scrollView = nullptr;
    // Grows with each report until a test clears it; reported() counts over all of it.
    std::vector<ScrollEvent> events;
    const Vec2 kCentre{150, 150};
};

TEST_F(WidgetScrollViewTest, StartsShowingTheTopOfItsContent) {
    EXPECT_FLOAT_EQ(-200.0f, containerY());
    EXPECT_EQ(Size(100, 300), scrollView->getInnerContainerSize());
}

TEST_F(WidgetScrollViewTest, JumpsPutTheContainerAtTheirTargets) {
    struct Case {
        const char* name;
        std::function<void(ScrollView*)> jump;
        float y;
    };
    // Percent runs from the top down over 200 points of travel: 50 gives -200 + 100 = -100. A
    // percent of -50 would give -300, which is held at -200.
    const Case cases[] = {
        {"bottom", [](ScrollView* v) { v->jumpToBottom(); }, 0.0f},
        {"top", [](ScrollView* v) { v->jumpToTop(); }, -200.0f},
        {"half way", [](ScrollView* v) { v->jumpToPercentVertical(50); }, -100.0f},
        {"percent 0 is the top", [](ScrollView* v) { v->jumpToPercentVertical(0); }, -200.0f},
        {"percent 100 is the bottom", [](ScrollView* v) { v->jumpToPercentVertical(100); }, 0.0f},
        {"past the top is clamped", [](ScrollView* v) { v->jumpToPercentVertical(-50); }, -200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 percent is y = -140, the target of none of the cases, so a jump that does nothing
        // cannot pass.
        scrollView->jumpToPercentVertical(30);
        c.jump(scrollView);
        EXPECT_FLOAT_EQ(c.y, containerY());
    }
}

TEST_F(WidgetScrollViewTest, CornerAndBothWayTargetsNeedAViewScrollingBothWays) {
    scrollView->jumpToPercentVertical(50);
    scrollView->jumpToTopLeft();
    scrollView->jumpToBottomRight();
    scrollView->jumpToPercentBothDirection(Vec2(0, 0));
    scrollView->scrollToTopLeft(0.5f, false);
    scrollView->scrollToPercentBothDirection(Vec2(100, 100), 0.5f, true);
    // One second, twice the length of the scrolls asked for, so one that had started by mistake
    // would show.
    frames(60);
    EXPECT_FLOAT_EQ(-100.0f, containerY());

    // Scrolling both ways, the same targets take the container there.
    scrollView->setDirection(ScrollView::Direction::BOTH);
    scrollView->setInnerContainerSize(Size(300, 300));
    scrollView->jumpToBottomRight();
    // The container is now 200 points larger than the view each way. Its right edge is in view at
    // x = 100 - 300 = -200 and its bottom at y = 0; 50 percent across is x = -100, and 0 percent
    // down is the top, y = -200.
    EXPECT_EQ(Vec2(-200, 0), scrollView->getInnerContainer()->getPosition());
    scrollView->jumpToPercentBothDirection(Vec2(50, 0));
    EXPECT_EQ(Vec2(-100, -200), scrollView->getInnerContainer()->getPosition());
}

TEST_F(WidgetScrollViewTest, TheContainerIsNeverSmallerThanTheView) {
    scrollView->setInnerContainerSize(Size(40, 60));
    // Both sides are raised to the view's 100, which leaves no room to scroll, so the container
    // rests at the origin.
    EXPECT_EQ(Size(100, 100), scrollView->getInnerContainerSize());
    EXPECT_EQ(Vec2::ZERO, scrollView->getInnerContainer()->getPosition());

    // Growing it again keeps the top in view.
    scrollView->setInnerContainerSize(Size(100, 250));
    EXPECT_FLOAT_EQ(-150.0f, containerY());
}

TEST_F(WidgetScrollViewTest, ChildrenLiveInTheContainer) {
    Widget* child = Widget::create();
    child->setTag(7);
    child->setName("child");
    scrollView->addChild(child);
    EXPECT_EQ(scrollView->getInnerContainer(), child->getParent());
    // Counts the content alone; the container that holds it is not counted as a child.
    EXPECT_EQ(1u, scrollView->getChildrenCount());
    EXPECT_EQ(child, scrollView->getChildByTag(7));
    EXPECT_EQ(child, scrollView->getChildByName("child"));
    scrollView->removeAllChildren();
    EXPECT_EQ(0u, scrollView->getInnerContainer()->getChildrenCount());
}

// --- timed scrolls ------------------------------------------------------------------------

TEST_F(WidgetScrollViewTest, AnAttenuatedScrollSlowsToRestAtItsTargetInTime) {
    scrollView->jumpToBottom();
    scrollView->scrollToTop(1.0f, true);
    frames(30);
    // Slowing evenly, three quarters of the way are behind it at half time.
    EXPECT_NEAR(-150.0f, containerY(), 0.5f);
    frames(30);
    EXPECT_NEAR(-200.0f, containerY(), 0.1f);
    const float arrived = containerY();
    // The scroll's second is over, so further frames must not push the container on.
    frames(10);
    EXPECT_FLOAT_EQ(arrived, containerY());
}

TEST_F(WidgetScrollViewTest, AScrollAtConstantSpeedStopsExactlyAtItsTarget) {
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        std::function<void(ScrollView*)> scroll;
        Vec2 halfTime;
        Vec2 target;
    };
    const Case cases[] = {
        {"vertical, to the middle", ScrollView::Direction::VERTICAL,
         [](ScrollView* v) { v->scrollToPercentVertical(50, 1.0f, false); }, {0, -50}, {0, -100}},
        // Down and to the left: the target lies short of both edges.
        {"both ways, to the middle", ScrollView::Direction::BOTH,
         [](ScrollView* v) { v->scrollToPercentBothDirection(Vec2(50, 50), 1.0f, false); }, {-50, -50},
         {-100, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setDirection(c.direction);
        scrollView->setInnerContainerSize(Size(300, 300));
        // Has to follow the resize, which can move the container to keep its top in view. From the
        // origin, both cases have 100 points to go on each axis they scroll.
        scrollView->getInnerContainer()->setPosition(Vec2::ZERO);
        c.scroll(scrollView);
        frames(30);
        EXPECT_NEAR(c.halfTime.x, scrollView->getInnerContainer()->getPositionX(), 0.5f);
        EXPECT_NEAR(c.halfTime.y, containerY(), 0.5f);
        // 65 frames in all, five more than the second needs. The last step must be cut to land on
        // the target, hence the exact comparison here and the tolerance at half time.
        frames(35);
        EXPECT_FLOAT_EQ(c.target.x, scrollView->getInnerContainer()->getPositionX());
        EXPECT_FLOAT_EQ(c.target.y, containerY());
    }
}

TEST_F(WidgetScrollViewTest, ATimedScrollWithoutTimeJumps) {
    scrollView->scrollToBottom(0.0f, true);
    // Checked before any frame has run: with no duration the container is there at once, even with
    // slowing asked for.
    EXPECT_FLOAT_EQ(0.0f, containerY());
    frames(3);
    EXPECT_FLOAT_EQ(0.0f, containerY());
}

// --- dragging -------------------------------------------------------------------------------

TEST_F(WidgetScrollViewTest, AReleaseWithSpeedGoesOnDecelerating) {
    struct Case {
        const char* name;
        float heldFor;
        float afterFirstStep;  // container y 0.1 s after the release
    };
    // 100 points in 0.5 s: 200 points/s, less 1000 points/s² x 0.05 s on average.
    const Case cases[] = {
        {"held half a second", 0.5f, -100.0f + 15.0f},
        {"released at once", 0.01f, -100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->jumpToTop();
        began(kCentre);
        // One long frame supplies the time between touch and move, from which the speed follows.
        // At 0.01 s the hold is too short to start a glide, so the container stays where the drag
        // left it.
        frames(1, c.heldFor);
        moved(kCentre + Vec2(0, 100));
        EXPECT_NEAR(-100.0f, containerY(), 0.01f);
        ended(kCentre + Vec2(0, 100));
        frames(1, 0.1f);
        EXPECT_NEAR(c.afterFirstStep, containerY(), 0.05f);
        // 200 points/s are spent after 0.2 s, 20 points on: it comes to rest.
        frames(30);
        const float rest = containerY();
        // From 200 points/s the glide covers at most 200 x 0.2 / 2 = 20 points, from -100 to -80.
        // Steps may add up to a little less, so just the limit is checked.
        EXPECT_LE(rest, -80.0f);
        frames(5);
        EXPECT_FLOAT_EQ(rest, containerY());
    }
}

TEST_F(WidgetScrollViewTest, WithBounceAnEdgePulledPastTheViewSpringsBack) {
    scrollView->setBounceEnabled(true);
    struct Case {
        const char* name;
        std::function<void(ScrollView*)> start;
        float pull;     // vertical drag
        float pulledY;  // a third of the view past the edge at most
        float restY;
        ScrollEvent bounce;
    };
    const float third = 100.0f / 3.0f;
    // Both pulls are 100 points, more than the third of the view allowed, so the container stops
    // 33.3 points past its edge: at -233.3 for the top and 33.3 for the bottom.
    const Case cases[] = {
        {"top pulled down", [](ScrollView* v) { v->jumpToTop(); }, -100, -200 - third, -200, ScrollEvent::BOUNCE_TOP},
        {"bottom pulled up", [](ScrollView* v) { v->jumpToBottom(); }, 100, third, 0, ScrollEvent::BOUNCE_BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(scrollView);
        began(kCentre);
        moved(kCentre + Vec2(0, c.pull));
        EXPECT_NEAR(c.pulledY, containerY(), 0.01f);
        ended(kCentre + Vec2(0, c.pull));
        // Drops what the drag itself reported, so the counts below cover the way back alone.
        events.clear();
        frames(6);  // 0.1 s: half way back at constant speed
        EXPECT_NEAR((c.pulledY + c.restY) / 2, containerY(), 0.5f);
        // The bounce is reported on arrival, not when the container sets off: still nothing half
        // way, then exactly one report.
        EXPECT_EQ(0, reported(c.bounce));
        frames(7);  // 0.2 s and a frame
        EXPECT_FLOAT_EQ(c.restY, containerY());
        EXPECT_EQ(1, reported(c.bounce));
        frames(5);
        EXPECT_EQ(1, reported(c.bounce));
    }
}

TEST_F(WidgetScrollViewTest, WithoutBounceDragsStopAtTheEdges) {
    began(kCentre);
    moved(kCentre + Vec2(0, -80));
    EXPECT_FLOAT_EQ(-200.0f, containerY());
    EXPECT_EQ(1, reported(ScrollEvent::SCROLL_TO_TOP));
    // 480 points up from the last touch, far more than the 200 there are to travel, and the
    // container still stops at the bottom edge.
    moved(kCentre + Vec2(0, 400));
    EXPECT_FLOAT_EQ(0.0f, containerY());
    EXPECT_EQ(1, reported(ScrollEvent::SCROLL_TO_BOTTOM));
    ended(kCentre + Vec2(0, 400));
}

TEST_F(WidgetScrollViewTest, AChildsTouchBecomesADragOnlyPastFivePoints) {
    // The button shows at (150, 150) while the top of the content is shown.
    Button* button = Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(40, 40));
    button->setPosition(Vec2(50, 250));
    scrollView->addChild(button);
    std::vector<Widget::TouchEventType> reports;
    button->addTouchEventListener([&](Ref*, Widget::TouchEventType type) { reports.push_back(type); });

    struct Case {
        const char* name;
        float drag;
        bool stillPressed;
        float containerY;
        Widget::TouchEventType release;
    };
    const Case cases[] = {
        {"three points", 3, true, -200, Widget::TouchEventType::ENDED},
        {"six points", 6, false, -197, Widget::TouchEventType::CANCELED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->jumpToTop();
        reports.clear();
        began(kCentre);
        moved(kCentre + Vec2(0, 3));
        // For the second case the first 3 points are still within the limit and move nothing.
        // Going on to 6 starts the drag, and the container follows this last step of 3 points,
        // from -200 to -197 rather than -194.
        moved(kCentre + Vec2(0, c.drag));
        EXPECT_EQ(c.stillPressed, button->isHighlighted());
        EXPECT_FLOAT_EQ(c.containerY, containerY());
        ended(kCentre + Vec2(0, c.drag));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(Widget::TouchEventType::BEGAN, reports.front());
        // A press that became a drag must end as canceled, so that the button does not take the
        // release for a click.
        EXPECT_EQ(c.release, reports.back());
    }
}

TEST_F(WidgetScrollViewTest, AClonedViewKeepsItsSettingsAndContent) {
    scrollView->setBounceEnabled(true);
    scrollView->setLayoutType(Layout::Type::VERTICAL);
    Widget* child = Widget::create();
    child->setName("child");
    scrollView->addChild(child);

    auto* copy = dynamic_cast<ScrollView*>(scrollView->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(Size(100, 300), copy->getInnerContainerSize());
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_EQ(Layout::Type::VERTICAL, copy->getLayoutType());
    // One child, as in the original: the copy has its own container, and the content must not be
    // added to it twice.
    ASSERT_EQ(1u, copy->getChildrenCount());
    EXPECT_EQ("child", copy->getChildren().at(0)->getName());
    EXPECT_NE(child, copy->getChildren().at(0));
}

}  // namespace
}  // namespace ui
}  // namespace brim
