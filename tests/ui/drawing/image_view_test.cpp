/*
 * Checks how an image widget sizes, scales, slices, flips and clones the renderer that draws its
 * image. Each test starts from a view of a 20 x 10 red PNG, changes settings on it and reads the
 * renderer back. Size changes wait for the fit that runs when the widget is visited, so fit() or
 * frame() comes before any check that depends on a new size. Switching nine-slice drawing replaces
 * the renderer, so it is fetched again after each switch.
 */
#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "extensions/Scale9Sprite.h"
#include "leaf_widget_context.h"

namespace brim {
namespace ui {
namespace {

using extension::Scale9Sprite;
using testing::kBlack;
using testing::kRed;

class ImageViewTest : public testing::LeafWidgetContext {
protected:
    ImageView* view() { return ImageView::create(image("img.png", 20, 10, kRed)); }
};

TEST_F(ImageViewTest, APlainImageSizesTheViewAndIsScaledToAFixedSize) {
    ImageView* imageView = view();
    EXPECT_EQ(imageView->getContentSize(), Size(20, 10));
    EXPECT_EQ(imageView->getVirtualRendererSize(), Size(20, 10));

    // Each axis is scaled on its own: 40 / 20 = 2 across and 40 / 10 = 4 up, with the renderer at
    // the centre.
    fixedSize(imageView, Size(40, 40));
    fit(imageView);
    EXPECT_EQ(scaleOf(imageView->getVirtualRenderer()), Vec2(2, 4));
    EXPECT_EQ(imageView->getVirtualRenderer()->getPosition(), Vec2(20, 20));

    // The next fit scales by the cut rectangle; the stored image size stays.
    imageView->setTextureRect(Rect(0, 0, 10, 10));
    imageView->setContentSize(Size(40, 20));
    // The 10 x 10 cut gives 40 / 10 = 4 and 20 / 10 = 2; the stored 20 x 10 size would give (2,
    // 2).
    fit(imageView);
    EXPECT_EQ(scaleOf(imageView->getVirtualRenderer()), Vec2(4, 2));
    EXPECT_EQ(imageView->getVirtualRendererSize(), Size(20, 10));
}

TEST_F(ImageViewTest, NineSliceRefusesToIgnoreTheSizeAndToCutTheImage) {
    ImageView* imageView = view();
    // Set while a plain sprite is still the renderer, so the view has to keep the insets and hand
    // them to the nine-slice renderer later.
    imageView->setCapInsets(Rect(2, 2, 6, 6));
    ASSERT_TRUE(imageView->isIgnoreContentAdaptWithSize());
    imageView->setScale9Enabled(true);

    auto* nineSlice = dynamic_cast<Scale9Sprite*>(imageView->getVirtualRenderer());
    ASSERT_NE(nineSlice, nullptr);
    EXPECT_EQ(nineSlice->getOriginalSize(), Size(20, 10)) << "the stored image loaded again";
    EXPECT_EQ(nineSlice->getCapInsets(), Rect(2, 2, 6, 6));
    EXPECT_FALSE(imageView->isIgnoreContentAdaptWithSize());

    imageView->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(imageView->isIgnoreContentAdaptWithSize());
    imageView->setTextureRect(Rect(0, 0, 5, 5));
    // Still the full 20 x 10 image, so the 5 x 5 cut was refused.
    EXPECT_EQ(nineSlice->getOriginalSize(), Size(20, 10));

    imageView->setContentSize(Size(50, 30));
    fit(imageView);
    EXPECT_EQ(nineSlice->getPreferredSize(), Size(50, 30));
    EXPECT_EQ(nineSlice->getPosition(), Vec2(25, 15));

    imageView->setScale9Enabled(false);
    EXPECT_TRUE(imageView->isIgnoreContentAdaptWithSize()) << "the earlier setting comes back";
    // From here nineSlice points at the renderer that was replaced, so the new one is fetched.
    auto* sprite = dynamic_cast<Sprite*>(imageView->getVirtualRenderer());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_EQ(imageView->getCapInsets(), Rect(2, 2, 6, 6));
}

TEST_F(ImageViewTest, FlippingUsesTheSpriteFlagOrTheNineSliceScale) {
    ImageView* imageView = view();
    imageView->setFlippedX(true);
    EXPECT_TRUE(static_cast<Sprite*>(imageView->getVirtualRenderer())->isFlippedX());
    imageView->setScale9Enabled(true);
    // The flip was set on the sprite and has to carry over to the new renderer, which shows it as
    // a negative scale.
    EXPECT_EQ(imageView->getVirtualRenderer()->getScaleX(), -1.0f);
}

TEST_F(ImageViewTest, AMissingFileLeavesTheImageEmptyAndAnEmptyNameChangesNothing) {
    ImageView* imageView = view();
    imageView->loadTexture("");
    EXPECT_EQ(imageView->getFileName(), folder.path() + "img.png");
    EXPECT_EQ(imageView->getContentSize(), Size(20, 10));

    ImageView* empty = ImageView::create(folder.path() + "missing.png");
    EXPECT_EQ(empty->getVirtualRendererSize(), Size(0, 0));
    // An empty image has no size to divide 40 by, so the scale has to stay at 1.
    fixedSize(empty, Size(40, 40));
    fit(empty);
    EXPECT_EQ(scaleOf(empty->getVirtualRenderer()), Vec2(1, 1));
}

TEST_F(ImageViewTest, AClonedViewShowsTheSameImageTheSameWay) {
    ImageView* imageView = view();
    imageView->setScale9Enabled(true);
    imageView->setCapInsets(Rect(1, 1, 4, 4));
    auto* clone = static_cast<ImageView*>(imageView->clone());
    EXPECT_TRUE(clone->isScale9Enabled());
    EXPECT_EQ(clone->getFileName(), imageView->getFileName());
    EXPECT_EQ(static_cast<Scale9Sprite*>(clone->getVirtualRenderer())->getCapInsets(), Rect(1, 1, 4, 4));

    clone->setPosition(Vec2(32, 32));
    clone->setContentSize(Size(40, 20));
    frame(clone);
    // Centred on (32, 32), the 40 x 20 clone covers x 12 to 52 and y 22 to 42. The red samples lie
    // 2 pixels inside opposite corners, the black one 2 pixels outside the left edge.
    EXPECT_TRUE(shows(14, 24, kRed));
    EXPECT_TRUE(shows(50, 40, kRed));
    EXPECT_TRUE(shows(10, 32, kBlack));
}

}  // namespace
}  // namespace ui
}  // namespace brim
