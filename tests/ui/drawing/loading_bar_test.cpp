/*
 * Checks how a progress bar turns a percentage into the visible part of its image. A plain bar
 * cuts the texture rectangle to that share of the image, while a nine-slice bar sets its preferred
 * width to that share of the widget's length. The tests read these widths back from the renderer,
 * and the last one draws the bar and samples it. The 32 x 8 image has four bands of different
 * colours, so a sample tells which part of the image is shown and whether it is flipped.
 */
#include "ui/LoadingBar.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "2d/Sprite.h"
#include "extensions/Scale9Sprite.h"
#include "leaf_widget_context.h"

namespace brim {
namespace ui {
namespace {

using extension::Scale9Sprite;
using testing::Colour;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;

class LoadingBarTest : public testing::LeafWidgetContext {
protected:
    // 32 x 8 in four bands of 8 pixels: red, green, blue, white from the left.
    std::string bands() {
        // The whole image starts red and three bands are painted over it, which leaves columns 0
        // to 7 red.
        testing::Rgba pixels = solid(32, 8, testing::rgba(kRed));
        paint(pixels, 32, 8, 0, 8, 8, testing::rgba(kGreen));
        paint(pixels, 32, 16, 0, 8, 8, testing::rgba(kBlue));
        paint(pixels, 32, 24, 0, 8, 8, testing::rgba(kWhite));
        const std::string path = folder.path() + "bands.png";
        savePng(path, 32, 8, pixels);
        return path;
    }

    static float shownWidth(LoadingBar* bar) {
        // The width is in image pixels, before any scaling to the widget. The cast is unchecked,
        // so this may only be called while the bar draws a plain sprite.
        return static_cast<Sprite*>(bar->getVirtualRenderer())->getTextureRect().size.width;
    }
};

TEST_F(LoadingBarTest, PercentsOutsideTheRangeChangeNothing) {
    LoadingBar* bar = LoadingBar::create(bands(), 40);
    // Values out of range are refused, not clamped: 101 leaves 40 in place, where clamping would
    // give 100. The width stays at 0.4 x 32 = 12.8. Both ends of the range, 0 and 100, are
    // accepted below.
    for (float percent : {-1.0f, 101.0f, -0.01f, 1000.0f}) {
        bar->setPercent(percent);
        EXPECT_EQ(bar->getPercent(), 40.0f) << percent;
        EXPECT_FLOAT_EQ(shownWidth(bar), 12.8f) << percent;
    }
    bar->setPercent(0);
    EXPECT_EQ(shownWidth(bar), 0.0f);
    bar->setPercent(100);
    EXPECT_EQ(shownWidth(bar), 32.0f);
}

TEST_F(LoadingBarTest, APercentSetBeforeTheBarHasALengthIsShownAtTheFirstFit) {
    LoadingBar* bar = LoadingBar::create();
    bar->setPercent(25);
    bar->setPercent(120);
    EXPECT_EQ(bar->getPercent(), 25.0f);
    bar->loadTexture(bands());
    // 25 % of 32 pixels. The percentage was stored before there was an image, and the refused 120
    // did not replace it.
    EXPECT_EQ(shownWidth(bar), 8.0f);

    LoadingBar* fixed = LoadingBar::create();
    fixed->setScale9Enabled(true);
    fixed->setPercent(50);
    fixed->loadTexture(bands());
    fixed->setContentSize(Size(60, 10));
    fit(fixed);
    // Half of the length 60 is 30; the height is always the full one.
    EXPECT_EQ(static_cast<Scale9Sprite*>(fixed->getVirtualRenderer())->getPreferredSize(), Size(30, 10));
}

TEST_F(LoadingBarTest, ANineSliceBarTakesItsShareOfTheLengthAndKeepsThePercentWhenSwitched) {
    LoadingBar* bar = LoadingBar::create(bands(), 60);
    bar->setCapInsets(Rect(2, 2, 4, 4));
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize()) << "refused with nine-slice drawing";
    bar->setContentSize(Size(100, 12));
    fit(bar);
    auto* nineSlice = static_cast<Scale9Sprite*>(bar->getVirtualRenderer());
    EXPECT_EQ(bar->getPercent(), 60.0f);
    // The share is of the widget's length, 0.6 x 100, not of the 32 pixel image.
    EXPECT_FLOAT_EQ(nineSlice->getPreferredSize().width, 60.0f);
    EXPECT_EQ(nineSlice->getPreferredSize().height, 12.0f);
    EXPECT_EQ(nineSlice->getCapInsets(), Rect(2, 2, 4, 4));
    // No fit() follows: a change of percentage reaches the renderer at once when the bar already
    // has its length.
    bar->setPercent(0);
    EXPECT_EQ(nineSlice->getPreferredSize().width, 0.0f);

    bar->setPercent(50);
    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize()) << "the earlier setting comes back";
    EXPECT_EQ(bar->getPercent(), 50.0f);
    // Back to a share of the image, 0.5 x 32 = 16. nineSlice must not be used here any more, as
    // the renderer was replaced.
    EXPECT_EQ(shownWidth(bar), 16.0f);
}

TEST_F(LoadingBarTest, AFixedSizePlainBarIsScaledAndPlacedAtItsGrowingEdge) {
    LoadingBar* bar = LoadingBar::create(bands(), 50);
    fixedSize(bar, Size(64, 16));
    fit(bar);
    Node* sprite = bar->getVirtualRenderer();
    // The scale comes from the whole image, 64 / 32 and 16 / 8. Taking the 16 pixels shown at 50 %
    // instead would give 4 across and fill the bar.
    EXPECT_EQ(scaleOf(sprite), Vec2(2, 2));
    EXPECT_EQ(sprite->getPosition(), Vec2(0, 8));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0.5f));

    // A bar that grows from the right is anchored at its right edge, x = 64, and its sprite is
    // mirrored. The change applies without another fit.
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_TRUE(static_cast<Sprite*>(sprite)->isFlippedX());
    EXPECT_EQ(sprite->getPosition(), Vec2(64, 8));

    auto* clone = static_cast<LoadingBar*>(bar->clone());
    EXPECT_EQ(clone->getDescription(), "LoadingBar");
    EXPECT_EQ(clone->getPercent(), 50.0f);
    EXPECT_EQ(clone->getDirection(), LoadingBar::Direction::RIGHT);
}

TEST_F(LoadingBarTest, TheBarShowsItsShareFromTheGrowingEdge) {
    // The bar covers x 16 to 48 and y 28 to 36; pixels are sampled mid-band.
    struct Case {
        const char* name;
        float percent;
        LoadingBar::Direction direction;
        std::vector<Colour> bands;  // at x 20, 28, 36, 44
    };
    const Case cases[] = {
        {"25 %", 25, LoadingBar::Direction::LEFT, {kRed, kBlack, kBlack, kBlack}},
        {"50 %", 50, LoadingBar::Direction::LEFT, {kRed, kGreen, kBlack, kBlack}},
        {"100 %", 100, LoadingBar::Direction::LEFT, {kRed, kGreen, kBlue, kWhite}},
        {"50 % from the right", 50, LoadingBar::Direction::RIGHT, {kBlack, kBlack, kGreen, kRed}},
    };
    const std::string file = bands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case, so no percentage or direction carries over.
        LoadingBar* bar = LoadingBar::create(file, c.percent);
        bar->setDirection(c.direction);
        bar->setPosition(Vec2(32, 32));
        frame(bar);
        // The samples at 20, 28, 36 and 44 are band centres. At 50 % from the right the red and
        // green half is mirrored into x 32 to 48, so green shows at 36 and red at the outer edge,
        // 44.
        for (int band = 0; band < 4; ++band) EXPECT_TRUE(shows(20 + 8 * band, 32, c.bands[band]));
        EXPECT_TRUE(shows(12, 32, kBlack));
    }
}

}  // namespace
}  // namespace ui
}  // namespace brim
