/*
 * Drives a scroll view in a running scene with scripted touches and counted frames, then checks
 * the container's offset, the zoom scale and what the delegate was told. Views come from makeView,
 * which makes the fixture's Reports their delegate; fingers are fed in by id, and drag bundles a
 * press with its moves. A finger has to pass a threshold before the content follows, so many drags
 * spend their first step on that. Glides, bounces and animated moves advance as frames runs.
 * Reports gathers through a test, so it is cleared before the part to be measured.
 */
#include "extensions/ExtensionScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "ScrollingScene.h"

namespace brim {
namespace extension {
namespace {

using Direction = ScrollView::Direction;

// Notes every report with the offset and scale it saw.
class Reports : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override
    {
        ++scrolls;
        // Read inside the callback, so the list holds the offset as it was at each report and not
        // just the final one.
        offsets.push_back(view->getContentOffset());
    }
    void scrollViewDidZoom(ScrollView* view) override
    {
        ++zooms;
        scales.push_back(view->getZoomScale());
    }
    // Assigning a fresh object resets counts and lists but keeps the address, so the view's
    // delegate pointer stays good.
    void clear() { *this = Reports(); }

    int scrolls = 0;
    int zooms = 0;
    std::vector<Vec2> offsets;
    std::vector<float> scales;
};

// A 200 x 200 view with its origin at (100, 100) in a running scene, over a
// container of the given size.
class ExtensionScrollViewTest : public testing::ScrollingScene {
protected:
    // The delegate is attached after size and direction are set, so those steps leave no reports.
    // Without a parent the view goes straight into the scene.
    ScrollView* makeView(const Size& content, Direction direction = Direction::BOTH, Node* parent = nullptr)
    {
        ScrollView* made = ScrollView::create(Size(200, 200));
        made->setPosition(Vec2(100, 100));
        made->setContentSize(content);
        made->setDirection(direction);
        made->setDelegate(&reports);
        (parent ? parent : scene)->addChild(made);
        return made;
    }

    // Presses at `from` and moves the finger through the points, as one drag.
    void drag(const Vec2& from, const std::vector<Vec2>& path, int id = 1)
    {
        // The finger stays down at the end. Tests lift or cancel it themselves, because lifting is
        // what starts a glide.
        began(id, from);
        for (const Vec2& at : path) {
            moved(id, at);
        }
    }

    Reports reports;
    // The middle of the view in world coordinates, as it covers 100 to 300 both ways.
    const Vec2 kCentre{200, 200};
};

// --- claiming touches ------------------------------------------------------------------------

TEST_F(ExtensionScrollViewTest, AThirdTouchIsHeldWithoutEffectAndAFourthIsRefused)
{
    ScrollView* view = makeView(Size(400, 400));
    // The range is widened so that a pinch could zoom; otherwise a scale of 1 below would prove
    // nothing about the third finger.
    view->setMinScale(0.25f);
    view->setMaxScale(4.0f);
    began(1, Vec2(150, 150));
    began(2, Vec2(250, 250));
    began(3, Vec2(200, 150));
    began(4, Vec2(200, 250));
    EXPECT_EQ(view->getTouches().size(), 3u);

    reports.clear();
    moved(1, Vec2(110, 110));
    moved(2, Vec2(290, 290));
    moved(3, Vec2(150, 100));
    EXPECT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
    EXPECT_EQ(reports.scrolls + reports.zooms, 0);

    ended(3, Vec2(150, 100));
    // Finger 1 stays at 110 while finger 2 goes from 290 to 330, so the gap widens and the scale
    // must rise.
    moved(2, Vec2(330, 330));
    EXPECT_GT(view->getZoomScale(), 1.0f) << "two fingers pinch again once the third is gone";
}

TEST_F(ExtensionScrollViewTest, ASecondFingerAfterTheDragBeganIsRefused)
{
    ScrollView* view = makeView(Size(400, 400));
    // Five points are still short of the threshold, so the first finger has not yet become a drag.
    drag(kCentre, {kCentre + Vec2(0, 5)});
    began(2, Vec2(250, 250));
    EXPECT_EQ(view->getTouches().size(), 2u) << "before the threshold a second finger starts a pinch";
    EXPECT_FALSE(view->isDragging());
    // Both fingers are lifted so that the second half starts with no touch held.
    ended(2, Vec2(250, 250));
    ended(1, kCentre);

    drag(kCentre, {kCentre + Vec2(0, 20)});
    // The refusal below hangs on the drag having begun, so the test stops if these 20 points did
    // not start it.
    ASSERT_TRUE(view->isTouchMoved());
    began(2, Vec2(250, 250));
    EXPECT_EQ(view->getTouches().size(), 1u);
    EXPECT_TRUE(view->isDragging());
}

// The view's world rectangle after every ancestor's scale, mirrored ones too.
TEST_F(ExtensionScrollViewTest, OnlyTouchesInsideTheViewRectangleAreClaimed)
{
    // Each case places the parent and its scale, then gives one world point inside the view's
    // resulting rectangle and one outside. In the last case (250, 250) lies in the unscaled
    // rectangle, so a view that left the mirroring out would wrongly claim it.
    struct Case {
        const char* name;
        Vec2 parentAt;
        Vec2 parentScale;
        Vec2 inside;
        Vec2 outside;
    };
    const Case cases[] = {
        // The view covers (100..300, 100..300).
        {"plain", Vec2::ZERO, Vec2(1, 1), Vec2(299, 101), Vec2(301, 200)},
        // Doubled: (200..600, 200..600).
        {"scaled", Vec2::ZERO, Vec2(2, 2), Vec2(590, 590), Vec2(190, 400)},
        // Mirrored about x = 500: (200..400, 100..300).
        {"mirroredX", Vec2(500, 0), Vec2(-1, 1), Vec2(210, 200), Vec2(450, 200)},
        // Mirrored both ways about (600, 600): (300..500, 300..500).
        {"mirroredBoth", Vec2(600, 600), Vec2(-1, -1), Vec2(490, 310), Vec2(250, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view sits at (100, 100) in this parent. Mirrored about x = 500, its edges 100 and
        // 300 land at 400 and 200, so left and right change places.
        Node* parent = Node::create();
        parent->setPosition(c.parentAt);
        parent->setScale(c.parentScale.x, c.parentScale.y);
        scene->addChild(parent);
        ScrollView* view = makeView(Size(400, 400), Direction::BOTH, parent);
        began(1, c.outside);
        EXPECT_TRUE(view->getTouches().empty());
        ended(1, c.outside);
        began(1, c.inside);
        EXPECT_EQ(view->getTouches().size(), 1u);
        ended(1, c.inside);
        // Takes the view away with its parent, so that it cannot claim the touches of the next
        // case.
        parent->removeFromParent();
    }
}

TEST_F(ExtensionScrollViewTest, AnInvisibleOrTouchDisabledViewClaimsNothing)
{
    ScrollView* view = makeView(Size(400, 400));
    // Touches are claimed only while the view is both visible and enabled. Each condition is
    // broken alone, and the last press shows that restoring both is enough.
    view->setVisible(false);
    began(1, kCentre);
    ended(1, kCentre);
    view->setVisible(true);
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isTouchEnabled());
    began(1, kCentre);
    EXPECT_TRUE(view->getTouches().empty());
    ended(1, kCentre);
    view->setTouchEnabled(true);
    began(1, kCentre);
    EXPECT_EQ(view->getTouches().size(), 1u);
}

// --- dragging --------------------------------------------------------------------------------

TEST_F(ExtensionScrollViewTest, AShortDragNeverMovesAndTheStepPastTheThresholdMovesNothing)
{
    ScrollView* view = makeView(Size(400, 400));
    view->setContentOffset(Vec2(-100, -100));
    reports.clear();
    // 6.9 points away in total, in small steps: the start point stays the reference.
    drag(kCentre, {kCentre + Vec2(3, 0), kCentre + Vec2(5, 4), kCentre + Vec2(0, 6.9f)});
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(reports.scrolls, 0);
    ended(1, kCentre + Vec2(0, 6.9f));
    frames(3);
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100)) << "and no glide after it";

    // 7.5 points pass the threshold. This step only turns the touch into a drag, and the content
    // does not jump to catch up with it.
    drag(kCentre, {kCentre + Vec2(0, 7.5f)});
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -100));
    // From (0, 7.5) to (10, 17.5) is a step of (10, 10), which takes the offset from -100 to -90
    // on both axes.
    moved(1, kCentre + Vec2(10, 17.5f));
    EXPECT_NEAR(view->getContentOffset().distance(Vec2(-90, -90)), 0.0f, 1e-3f) << "later steps follow the finger";
}

TEST_F(ExtensionScrollViewTest, TheThresholdIsMeasuredAlongTheScrollAxis)
{
    ScrollView* view = makeView(Size(200, 600), Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -200));
    // The finger is 30 points away, but only 3 of them lie along the vertical axis.
    drag(kCentre, {kCentre + Vec2(30, 3)});
    EXPECT_FALSE(view->isTouchMoved()) << "a sideways move does not count";
    // Ten points along y start the drag without moving anything. The next step adds 20, so y goes
    // from -200 to -180 while x stays at 0.
    moved(1, kCentre + Vec2(30, 10));
    moved(1, kCentre + Vec2(60, 30));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -180)) << "only y follows";
}

// With bounce on the first step out of range is whole; from then on the
// container follows at 0.35 of the finger. With bounce off it never leaves
// the range, whichever way it is pushed.
TEST_F(ExtensionScrollViewTest, PastTheRangeTheContainerLagsOrStops)
{
    struct Case {
        const char* name;
        bool bounceable;
        float finger;  // the finger's step, up (+) or down (-)
        std::vector<float> offsets;
    };
    // Up with bounce: from -10 the first step of 10 reaches 0, the next starts in range and counts
    // whole to 10, and each later one adds 0.35 x 10 = 3.5, giving 13.5 and 17. Downwards it is
    // the same from -200.
    const Case cases[] = {
        {"bouncedAboveTheRange", true, 10, {0, 10, 13.5f, 17}},
        {"bouncedBelowTheRange", true, -10, {-200, -210, -213.5f, -217}},
        {"clampedAbove", false, 10, {0, 0, 0, 0}},
        {"clampedBelow", false, -10, {-200, -200, -200, -200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = makeView(Size(200, 400), Direction::VERTICAL);
        // Content of 400 in a view of 200 gives the range -200 to 0.
        view->setBounceable(c.bounceable);
        // One finger step inside either end of the range (-200 .. 0).
        view->setContentOffset(Vec2(0, c.finger > 0 ? -10.0f : -190.0f));
        drag(kCentre, {kCentre + Vec2(0, c.finger)});  // passes the threshold
        reports.clear();
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            // The drag above already used step 1 for the threshold, so these moves start at twice
            // the step.
            moved(1, kCentre + Vec2(0, c.finger * float(i + 2)));
            EXPECT_FLOAT_EQ(view->getContentOffset().y, c.offsets[i]) << "step " << i;
        }
        // A clamped step that changes nothing is reported as well.
        EXPECT_EQ(reports.scrolls, int(c.offsets.size())) << "every step is reported";
        cancelled(1, kCentre);
        view->removeFromParent();
    }
}

// --- gliding and bouncing back ---------------------------------------------------------------

// Per-frame steps of the glide from the offsets the delegate saw.
std::vector<float> stepsOf(const std::vector<Vec2>& offsets, float start)
{
    // Each step is measured from the offset before it, and the first from start. With start -1980,
    // the offsets -1960 and -1941 give the steps 20 and 19.
    std::vector<float> steps;
    for (const Vec2& offset : offsets) {
        steps.push_back(offset.y - start);
        start = offset.y;
    }
    return steps;
}

TEST_F(ExtensionScrollViewTest, ARaisedFingerLeavesAGlideThatSlowsByFivePercentAndStops)
{
    ScrollView* view = makeView(Size(200, 4000), Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -2000));
    // The first 10 points pass the threshold and move nothing. The next 20 take the offset from
    // -2000 to -1980 and set the speed of the glide.
    drag(kCentre, {kCentre + Vec2(0, 10), kCentre + Vec2(0, 30)});
    ended(1, kCentre + Vec2(0, 30));
    ASSERT_EQ(view->getContentOffset().y, -1980.0f);
    reports.clear();
    frames(100);

    const std::vector<float> steps = stepsOf(reports.offsets, -1980.0f);
    ASSERT_GT(steps.size(), 10u);
    EXPECT_FLOAT_EQ(steps[0], 20.0f) << "the first frame repeats the last drag step";
    std::size_t moving = 0;
    // A report may come without movement once the glide is over. Counting up to the first zero
    // step keeps the ratios below from dividing by zero.
    while (moving < steps.size() && steps[moving] != 0.0f) {
        ++moving;
    }
    for (std::size_t i = 1; i < moving; ++i) {
        EXPECT_NEAR(steps[i] / steps[i - 1], 0.95f, 1e-3f) << "frame " << i;
    }
    // From 20, the 59th step is about 1.02 and a 60th would be about 0.97, so the glide is over
    // well within the 100 frames.
    EXPECT_GT(steps[moving - 1], 1.0f);
    EXPECT_LE(steps[moving - 1] * 0.95f, 1.0f) << "it ends once the next step would be a point or less";
    const float rest = view->getContentOffset().y;
    frames(20);
    EXPECT_EQ(view->getContentOffset().y, rest) << "inside the range there is nothing to bounce back from";
}

TEST_F(ExtensionScrollViewTest, AGlideThatCrossesAnInsetStopsThereAndBouncesBackInAFewFrames)
{
    ScrollView* view = makeView(Size(200, 400), Direction::VERTICAL);
    // The drag moves 20 points, so the glide starts from -40 with a step of 20.
    view->setContentOffset(Vec2(0, -60));
    drag(kCentre, {kCentre + Vec2(0, 10), kCentre + Vec2(0, 30)});
    ended(1, kCentre + Vec2(0, 30));
    reports.clear();

    // The glide goes -20, -1, 17.05, 34.2 and 50.5, past the inset of 40.
    float highest = -60;
    int framesToRest = 0;
    // One frame at a time, so that the peak is not missed. On its way up the content passes from
    // -1 to 17.05 without landing near 0, so the loop ends only after the bounce; the limit of 60
    // stops a view that does not settle.
    for (; framesToRest < 60 && std::fabs(view->getContentOffset().y) > 1e-3f; ++framesToRest) {
        frames(1);
        highest = std::max(highest, view->getContentOffset().y);
    }
    // The steps 20, 19, 18.05, 17.15 and 16.29 add up to 90.49, and -40 plus that is 50.49.
    EXPECT_NEAR(highest, 50.49f, 0.05f);
    EXPECT_GT(highest, 40.0f);
    // At 60 frames a second 0.15 s is 9 frames, so the limits leave room for one frame less and
    // two more.
    EXPECT_LE(framesToRest, 5 + 11) << "five frames of glide, then 0.15 s back";
    EXPECT_GE(framesToRest, 5 + 8);
    ASSERT_FALSE(reports.offsets.empty());
    EXPECT_NEAR(reports.offsets.back().y, 0.0f, 1e-3f) << "the end of the bounce is reported";
}

TEST_F(ExtensionScrollViewTest, ATouchDuringTheGlideStopsIt)
{
    ScrollView* view = makeView(Size(200, 4000), Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -2000));
    drag(kCentre, {kCentre + Vec2(0, 10), kCentre + Vec2(0, 30)});
    ended(1, kCentre + Vec2(0, 30));
    // Far fewer frames than the glide would need, so it is still moving when the finger comes
    // down.
    frames(3);
    began(1, kCentre);
    // Read after the press, so any movement in the next ten frames would show.
    const Vec2 held = view->getContentOffset();
    frames(10);
    EXPECT_EQ(view->getContentOffset(), held);
}

// A vertical view that cannot bounce rests on its left edge all the time:
// that edge must not end a vertical glide.
TEST_F(ExtensionScrollViewTest, WithoutBounceAVerticalGlideRunsUntilItIsSlow)
{
    // Content as wide as the view leaves x no room at all: its lowest and highest offset are both
    // 0.
    ScrollView* view = makeView(Size(200, 4000), Direction::VERTICAL);
    view->setBounceable(false);
    view->setContentOffset(Vec2(0, -2000));
    drag(kCentre, {kCentre + Vec2(0, 10), kCentre + Vec2(0, 30)});
    ended(1, kCentre + Vec2(0, 30));
    frames(100);
    // Steps shrinking from 20 by 5 percent add up to about 380, so a full glide clears 300 while
    // one cut short does not. The range is 3800 long, so its end is not reached either.
    EXPECT_GT(view->getContentOffset().y, -1980.0f + 300.0f);
}

TEST_F(ExtensionScrollViewTest, AnAnimatedOffsetArrivesInADurationAndReportsEveryFrame)
{
    ScrollView* view = makeView(Size(400, 400));
    reports.clear();
    view->setContentOffset(Vec2(-100, -50), true);
    // The animated call returns before anything moves; the frames that follow do the moving.
    EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
    frames(12);
    EXPECT_NEAR(view->getContentOffset().distance(Vec2(-100, -50)), 0.0f, 1e-3f);
    EXPECT_GE(reports.scrolls, 9);
    EXPECT_NEAR(reports.offsets.back().distance(Vec2(-100, -50)), 0.0f, 1e-3f);
    reports.clear();
    // These frames run after the arrival, so a report here would mean that the per-frame reporting
    // was still going.
    frames(3);
    EXPECT_EQ(reports.scrolls, 0) << "the per-frame report ends with the move";
}

// --- zoom ------------------------------------------------------------------------------------

TEST_F(ExtensionScrollViewTest, ZoomStaysInTheScaleRangeAndStillReports)
{
    ScrollView* view = makeView(Size(400, 400));
    reports.clear();
    // The request is compared with the current scale before it is limited. Asking for 2 differs
    // from 1, so both callbacks come although the scale stays at 1; asking for 1 brings none.
    view->setZoomScale(2.0f);
    EXPECT_EQ(view->getZoomScale(), 1.0f) << "the range starts as 1 .. 1";
    EXPECT_EQ(reports.zooms, 1);
    EXPECT_EQ(reports.scrolls, 1);
    view->setZoomScale(1.0f);
    EXPECT_EQ(reports.zooms, 1) << "the scale it has already is no change";

    view->setMinScale(0.5f);
    view->setMaxScale(3.0f);
    struct Case {
        float asked;
        float scale;
    };
    // The cases run one after another on the same view, so each starts from the scale the last one
    // left. 5 is held to 3, 0.1 is raised to 0.5, and 1 then zooms in from 0.5.
    for (const Case c : {Case{2.0f, 2.0f}, Case{5.0f, 3.0f}, Case{0.1f, 0.5f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.asked);
        // The container point under the view's centre stays there.
        const Vec2 centre = view->convertToWorldSpace(Vec2(100, 100));
        // The container point is found before the zoom and mapped back to the world afterwards, so
        // any drift of the offset shows up as a distance.
        const Vec2 under = view->getContainer()->convertToNodeSpace(centre);
        view->setZoomScale(c.asked);
        EXPECT_FLOAT_EQ(view->getZoomScale(), c.scale);
        const Vec2 now = view->getContainer()->convertToWorldSpace(under);
        EXPECT_NEAR(now.x, centre.x, 1e-3f);
        EXPECT_NEAR(now.y, centre.y, 1e-3f);
    }
}

TEST_F(ExtensionScrollViewTest, TwoFingersPinchAboutTheirMidpoint)
{
    ScrollView* view = makeView(Size(400, 400));
    view->setContentOffset(Vec2(-100, -100));
    // Both fingers sit evenly about (200, 200). They are moved one at a time, so their midpoint is
    // back there only after the second move.
    began(1, Vec2(180, 180));
    began(2, Vec2(220, 220));
    moved(1, Vec2(160, 160));
    moved(2, Vec2(240, 240));
    EXPECT_EQ(view->getZoomScale(), 1.0f) << "held at 1 until the range is widened";

    view->setMaxScale(4.0f);
    // Taken before the fingers move on, while the scale is still 1.
    const Vec2 under = view->getContainer()->convertToNodeSpace(Vec2(200, 200));
    moved(1, Vec2(120, 120));
    moved(2, Vec2(280, 280));
    // 40 apart at the start, 160 now (the first move counted from 80 at scale 1).
    EXPECT_NEAR(view->getZoomScale(), 4.0f, 1e-4f);
    const Vec2 now = view->getContainer()->convertToWorldSpace(under);
    EXPECT_NEAR(now.x, 200.0f, 1e-2f);
    EXPECT_NEAR(now.y, 200.0f, 1e-2f);
    EXPECT_FALSE(view->isDragging());
}

// The pinch centre is a point of the view: it stays put wherever the view is.
TEST_F(ExtensionScrollViewTest, APinchInAViewAwayFromTheOriginKeepsThePointBetweenTheFingers)
{
    ScrollView* view = makeView(Size(400, 400));
    view->setMaxScale(4.0f);
    // The view now covers 300 to 500 by 200 to 400, so the midpoint (400, 300) is its centre.
    view->setPosition(Vec2(300, 200));
    began(1, Vec2(380, 280));
    began(2, Vec2(420, 320));
    const Vec2 under = view->getContainer()->convertToNodeSpace(Vec2(400, 300));
    moved(1, Vec2(360, 260));
    moved(2, Vec2(440, 340));
    // Along each axis the fingers go from 40 to 80 apart, which doubles the scale and stays under
    // the limit of 4.
    EXPECT_NEAR(view->getZoomScale(), 2.0f, 1e-4f);
    const Vec2 now = view->getContainer()->convertToWorldSpace(under);
    EXPECT_NEAR(now.x, 400.0f, 1e-2f);
    EXPECT_NEAR(now.y, 300.0f, 1e-2f);
}

TEST_F(ExtensionScrollViewTest, AnAnimatedZoomTweensToTheScale)
{
    ScrollView* view = makeView(Size(400, 400));
    view->setMaxScale(2.0f);
    view->setZoomScale(2.0f, true);
    EXPECT_EQ(view->getZoomScale(), 1.0f);
    // Few enough frames to catch the zoom on its way; a scale strictly between 1 and 2 shows that
    // it does not jump.
    frames(4);
    EXPECT_GT(view->getZoomScale(), 1.0f);
    EXPECT_LT(view->getZoomScale(), 2.0f);
    frames(10);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f);
}

// --- container -------------------------------------------------------------------------------

TEST_F(ExtensionScrollViewTest, ChildrenGoIntoTheContainerAndTheContentSizeIsItsSize)
{
    ScrollView* view = makeView(Size(300, 500));
    Node* container = view->getContainer();
    // The one child is the container. Nodes added through the view go into it, so this count stays
    // the same further down.
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->getContentSize(), Size(300, 500));
    EXPECT_EQ(container->getContentSize(), Size(300, 500));
    EXPECT_EQ(view->getViewSize(), Size(200, 200));
    EXPECT_EQ(view->getBoundingBox().size, Size(200, 200)) << "the view's own size is the view";

    Node* byTag = Node::create();
    Node* byName = Node::create();
    Node* plain = Node::create();
    view->addChild(byTag, 3, 7);
    view->addChild(byName, -1, "named");
    view->addChild(plain);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(container->getChildByTag(7), byTag);
    EXPECT_EQ(container->getChildByName("named"), byName);
    EXPECT_EQ(plain->getParent(), container);
    EXPECT_EQ(byName->getLocalZOrder(), -1);

    // Insets reach a fifth of the view past the range.
    view->setContentOffset(Vec2(-50, -300));
    // The lowest offset is the view's size less the content's: 200 - 300 and 200 - 500.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-100, -300));
    EXPECT_EQ(view->maxContainerOffset(), Vec2::ZERO);
    // At offset (-50, -300) the view shows the container from x 50 to 250 and y 300 to 500. The
    // node of 10 x 10 is outside that at (0, 0) and inside at (60, 310).
    byTag->setContentSize(Size(10, 10));
    byTag->setPosition(Vec2(0, 0));
    EXPECT_FALSE(view->isNodeVisible(byTag));
    byTag->setPosition(Vec2(60, 310));
    EXPECT_TRUE(view->isNodeVisible(byTag));
}

TEST_F(ExtensionScrollViewTest, ANewContainerReplacesTheOldOneAndTheSameOneSurvives)
{
    ScrollView* view = makeView(Size(300, 500));
    Layer* replacement = Layer::create();
    // A size unlike the old container's, so the content size below can come only from the new one.
    replacement->setContentSize(Size(50, 60));
    view->setContainer(replacement);
    EXPECT_EQ(view->getContainer(), replacement);
    // Still one child, so the old container was taken out and not left beside the new one.
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->getContentSize(), Size(50, 60));
    EXPECT_EQ(replacement->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FALSE(replacement->isIgnoreAnchorPointForPosition());

    // Only the view holds it: the re-add must not drop its last reference.
    replacement->addChild(Node::create());
    view->setContainer(view->getContainer());
    ASSERT_EQ(view->getContainer(), replacement);
    EXPECT_EQ(replacement->getParent(), view);
    EXPECT_EQ(replacement->getChildrenCount(), 1u);
    // Null is ignored, so the view is not left without a container.
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), replacement);

    // Taken out by other code, the container stays usable until the view goes.
    view->setContentOffset(Vec2(-5, -5), true);
    view->removeAllChildren();
    EXPECT_EQ(replacement->getParent(), nullptr);
    EXPECT_EQ(view->getContentSize(), Size(50, 60));
    view->removeFromParent();
    // Clearing the pool drops the references it still holds, so that the view and its detached
    // container are let go within the test.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace extension
}  // namespace brim
