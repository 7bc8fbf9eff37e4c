/*
 * Checks how a page view lays out its pages, turns them by drag or by request, and keeps its page
 * list in order. The fixture puts three pages side by side and counts the view's events in turns;
 * tests then send touches, step the clock with frames() and compare the pages' x positions. A turn
 * takes time, so the current index is right at the release while the positions and the event need
 * more frames.
 */
#include "ui/PageView.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/AutoreleasePool.h"
#include "container_scene.h"
#include "ui/Button.h"

namespace brim {
namespace ui {
namespace {

// A page view 300 x 200 at (0, 100) with three pages, laid out once.
class PageViewTest : public testing::ContainerSceneTest {
protected:
    void SetUp() override {
        ContainerSceneTest::SetUp();
        pageView = PageView::create();
        pageView->setContentSize(Size(300, 200));
        pageView->setPosition(Vec2(0, 100));
        for (int i = 0; i < 3; ++i) pageView->addPage(Layout::create());
        pageView->addEventListener([this](Ref* sender, PageView::EventType) {
            EXPECT_EQ(pageView, sender);
            ++turns;
        });
        scene->addChild(pageView);
        pageView->doLayout();
    }

    std::vector<float> pageXs() {
        std::vector<float> xs;
        for (Layout* page : pageView->getPages()) xs.push_back(page->getPositionX());
        return xs;
    }

    // Within float rounding: turns add up many small steps.
    void expectPagesAt(const std::vector<float>& xs, float tolerance = 0.01f) {
        const std::vector<float> actual = pageXs();
        // Guards the indexing below. A failure here leaves this helper but not the test that
        // called it.
        ASSERT_EQ(xs.size(), actual.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], actual[i], tolerance) << "page " << i;
    }

    // A horizontal drag across the middle of the view, released where it ends.
    void dragBy(float dx) { drag(kCentre, kCentre + Vec2(dx, 0)); }

    PageView* pageView = nullptr;
    int turns = 0;
    const Vec2 kCentre{200, 200};
};

TEST_F(PageViewTest, PagesSitSideBySideAtTheViewsSize) {
    expectPagesAt({0, 300, 600});
    for (Layout* page : pageView->getPages()) EXPECT_EQ(Size(300, 200), page->getContentSize());
}

TEST_F(PageViewTest, AReleaseTurnsOrSpringsBackAndReportsTheTurnOnce) {
    struct Case {
        const char* name;
        float drag;
        ssize_t page;
        std::vector<float> halfWay;  // 0.1 s after the release
        std::vector<float> after;
    };
    // Half a page is 150 points. A drag of -160 goes on to -300, so half way the first page is at
    // -160 - 70 = -230; a drag of -100 returns to 0 by way of -50. Springing back counts as one
    // event too.
    const Case cases[] = {
        {"past half a page", -160, 1, {-230, 70, 370}, {-300, 0, 300}},
        {"less than half a page", -100, 0, {-50, 250, 550}, {0, 300, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        turns = 0;
        dragBy(c.drag);
        EXPECT_EQ(c.page, pageView->getCurPageIndex());
        frames(6);
        expectPagesAt(c.halfWay, 0.5f);
        EXPECT_EQ(0, turns);
        // 6 + 7 = 13 frames, one more than the 0.2 s a turn lasts, so rounding in the steps cannot
        // leave it unfinished.
        frames(7);
        expectPagesAt(c.after);
        EXPECT_EQ(1, turns);
        frames(5);
        EXPECT_EQ(1, turns);
        // Brings the first page back for the next case, which resets the event count itself.
        pageView->scrollToPage(0);
        frames(20);
    }
}

TEST_F(PageViewTest, NeitherEndPageLeavesItsEdge) {
    // The first page cannot go right of the view's left edge.
    began(kCentre);
    moved(kCentre + Vec2(120, 0));
    expectPagesAt({0, 300, 600});
    ended(kCentre + Vec2(120, 0));

    // Nor the last page left of its right edge.
    pageView->scrollToPage(2);
    frames(20);
    began(kCentre);
    moved(kCentre + Vec2(-120, 0));
    expectPagesAt({-600, -300, 0});
    ended(kCentre + Vec2(-120, 0));
}

TEST_F(PageViewTest, AnEndPageFoundPastHalfSnapsBackAtOnceWithoutAnEvent) {
    pageView->scrollToPage(2);
    frames(20);
    // Set to zero after the scroll, so that whatever the scroll reported is not counted below.
    turns = 0;
    // Drags stop the end page at its edge; moved by hand, it lies past half.
    for (Layout* page : pageView->getPages()) page->setPositionX(page->getPositionX() - 160);
    tap(kCentre);
    // The pages lay at -760, -460 and -160. With no page after the last, the release puts them
    // back before a single frame has run.
    expectPagesAt({-600, -300, 0});
    frames(20);
    EXPECT_EQ(0, turns);
    EXPECT_EQ(2, pageView->getCurPageIndex());
}

TEST_F(PageViewTest, PageListRequestsOutOfRangeChangeNothing) {
    pageView->scrollToPage(-1);
    pageView->scrollToPage(3);
    frames(20);
    EXPECT_EQ(0, turns);
    EXPECT_EQ(0, pageView->getCurPageIndex());

    Layout* first = pageView->getPage(0);
    // A page already in the view must not be added twice, so the count stays at three.
    pageView->addPage(first);
    pageView->insertPage(Layout::create(), -1);
    pageView->removePageAtIndex(7);
    EXPECT_EQ(3u, pageView->getPages().size());
    EXPECT_EQ(nullptr, pageView->getPage(3));

    pageView->removePage(pageView->getPage(2));
    Layout* appended = Layout::create();
    // Two pages are left, so index 10 is past the end and the page is appended at index 2.
    pageView->insertPage(appended, 10);
    EXPECT_EQ(appended, pageView->getPage(2));
    Layout* inserted = Layout::create();
    pageView->insertPage(inserted, 0);
    EXPECT_EQ(inserted, pageView->getPage(0));
    EXPECT_EQ(first, pageView->getPage(1));
}

TEST_F(PageViewTest, WidgetsGoToTheirPageOrToANewOne) {
    Widget* onSecond = Widget::create();
    pageView->addWidgetToPage(onSecond, 1, false);
    EXPECT_EQ(pageView->getPage(1), onSecond->getParent());

    Widget* refused = Widget::create();
    // Three pages end at index 2. The flag decides what index 3 means: refused when false, a new
    // page when true. The new page has the view's size without another layout pass.
    pageView->addWidgetToPage(refused, 3, false);
    EXPECT_EQ(nullptr, refused->getParent());
    pageView->addWidgetToPage(refused, 3, true);
    ASSERT_EQ(4u, pageView->getPages().size());
    EXPECT_EQ(pageView->getPage(3), refused->getParent());
    EXPECT_EQ(Size(300, 200), pageView->getPage(3)->getContentSize());
}

TEST_F(PageViewTest, ADragAfterTheLastPageWentAwayTouchesNoFreedPage) {
    // Only the view holds the pages now.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // With the pool emptied first, this removal frees the page. Otherwise the pool would keep it
    // alive and a stale pointer to it would go unnoticed.
    pageView->removePage(pageView->getPage(2));
    began(kCentre);
    moved(kCentre + Vec2(-100, 0));
    ended(kCentre + Vec2(-100, 0));
    // The drag above ran before this pass, while the view had not yet been laid out for two pages.
    pageView->doLayout();
    // 200 points are past half of 300, so the view turns to page 1, which is now the last.
    dragBy(-200);
    frames(20);
    EXPECT_EQ(1, pageView->getCurPageIndex());
}

TEST_F(PageViewTest, AButtonOnAPageKeepsItsPressUntilTheFingerMovesFivePointsSideways) {
    Button* button = Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100, 100));
    button->setPosition(Vec2(200, 100));  // shown at (200, 200)
    pageView->addWidgetToPage(button, 0, false);
    struct Case {
        const char* name;
        Vec2 move;
        bool pressed;
        float firstPageX;
    };
    // Just the sideways part counts: 40 points up with 3 across leave the button pressed and the
    // page still, while 6 across cancel the press and move the page by all 6.
    const Case cases[] = {
        {"up and a little sideways", {-3, 40}, true, 0},
        {"six points sideways", {-6, 0}, false, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        began(kCentre);
        moved(kCentre + c.move);
        EXPECT_EQ(c.pressed, button->isHighlighted());
        EXPECT_NEAR(c.firstPageX, pageXs()[0], 0.01f);
        ended(kCentre + c.move);
        frames(20);
    }
}

TEST_F(PageViewTest, AClonedViewHasItsOwnPages) {
    auto* copy = dynamic_cast<PageView*>(pageView->clone());
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(3u, copy->getPages().size());
    // As many children as pages: cloning must not add a page once as a child and again as a page.
    EXPECT_EQ(3u, copy->getChildrenCount());
    EXPECT_NE(pageView->getPage(0), copy->getPage(0));
    EXPECT_EQ(Layout::Type::ABSOLUTE, copy->getLayoutType());
}

}  // namespace
}  // namespace ui
}  // namespace brim
