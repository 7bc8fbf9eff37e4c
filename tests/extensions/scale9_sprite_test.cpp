/*
 * Checks how a sprite cut into nine parts picks its texture rectangles, scales them to a content
 * size and draws them. The tests mostly build one from a 90 x 60 image whose corners, edges and
 * centre differ in colour, then read the parts' rectangles and scales. Others cover rebuilding
 * after an inset change, the empty sprite, and images or frame names that can't be found. The last
 * test renders a stretched sprite into a texture and compares single pixels, which needs a
 * temporary larger window.
 */
#include "extensions/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../effects/effects_test_context.h"
#include "../support/LogCapture.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

namespace brim {
namespace extension {
namespace {

using testing::Colour;

// No two of these colours are equal, so a part cut from the wrong cell shows up as a wrong pixel
// in the rendering test.
const Colour kTopLeft{255, 0, 0, 255};
const Colour kTopRight{0, 255, 0, 255};
const Colour kBottomLeft{0, 0, 255, 255};
const Colour kBottomRight{255, 255, 0, 255};
const Colour kEdge{0, 255, 255, 255};
const Colour kCentre{255, 0, 255, 255};

class Scale9SpriteTest : public testing::EffectsTestContext {
protected:
    // A 90 x 60 image: 30 x 20 corners of four colours, edges of one colour,
    // the centre cell of another (rows from the top, as images are stored).
    static Texture2D* cornersImage() {
        // The whole image gets the edge colour first. The centre and the four corners are painted
        // over it, and what stays uncovered is the four edge cells.
        testing::Rgba pixels = solid(90, 60, testing::rgba(kEdge));
        paint(pixels, 90, 30, 20, 30, 20, testing::rgba(kCentre));
        paint(pixels, 90, 0, 0, 30, 20, testing::rgba(kTopLeft));
        paint(pixels, 90, 60, 0, 30, 20, testing::rgba(kTopRight));
        paint(pixels, 90, 0, 40, 30, 20, testing::rgba(kBottomLeft));
        paint(pixels, 90, 60, 40, 30, 20, testing::rgba(kBottomRight));
        Texture2D* image = texture(90, 60, pixels);
        // Without smoothing between texels, a stretched cell keeps one flat colour up to its
        // border. Blending would mix neighbouring cells there and spoil the pixel comparison.
        image->setAliasTexParameters();
        // Hands the reference from the texture's creation to the autorelease pool, so callers get
        // an image they don't have to release.
        image->autorelease();
        return image;
    }

    // The frame has no offset and its original size equals the rectangle's, so no trimmed border
    // enters the sums. For a rotated frame the rectangle still carries the unturned width and
    // height.
    static Scale9Sprite* ofTexture(Texture2D* image, const Rect& rect, bool rotated, const Rect& capInsets) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(image, rect, rotated, Vec2::ZERO, rect.size);
        return Scale9Sprite::createWithSpriteFrame(frame, capInsets);
    }

    // Passes the dirty flag so that the node treats its transform as changed. Tests call it after
    // setting a size and before reading part scales or rendering.
    static void visit(Node* node) { node->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY); }
};

TEST_F(Scale9SpriteTest, ZeroInsetsCutTheRectangleIntoThirds) {
    Scale9Sprite* sprite = ofTexture(cornersImage(), Rect(0, 0, 90, 60), false, Rect::ZERO);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getOriginalSize(), Size(90, 60));
    EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getCapInsets(), Rect::ZERO) << "the caller's insets, not the thirds";
    // Thirds of 90 x 60 are cells of 30 x 20, so columns start at x 0, 30 and 60 and rows at y 0,
    // 20 and 40. The rectangles count y from the top, so the top row has y 0.
    struct Part {
        const char* name;
        Sprite* sprite;
        Rect texel;
    } parts[] = {
        {"top left", sprite->getTopLeft(), Rect(0, 0, 30, 20)},
        {"top", sprite->getTop(), Rect(30, 0, 30, 20)},
        {"top right", sprite->getTopRight(), Rect(60, 0, 30, 20)},
        {"left", sprite->getLeft(), Rect(0, 20, 30, 20)},
        {"centre", sprite->getCentre(), Rect(30, 20, 30, 20)},
        {"right", sprite->getRight(), Rect(60, 20, 30, 20)},
        {"bottom left", sprite->getBottomLeft(), Rect(0, 40, 30, 20)},
        {"bottom", sprite->getBottom(), Rect(30, 40, 30, 20)},
        {"bottom right", sprite->getBottomRight(), Rect(60, 40, 30, 20)},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        ASSERT_NE(part.sprite, nullptr);
        EXPECT_EQ(part.sprite->getTextureRect(), part.texel);
        // The parts hang directly under the sprite, not under its batch node.
        EXPECT_EQ(part.sprite->getParent(), sprite);
    }
}

TEST_F(Scale9SpriteTest, ARotatedFrameCutsInTheTurnedRectangle) {
    testing::Rgba pixels = solid(128, 128, testing::rgba(testing::kWhite));
    Texture2D* image = texture(128, 128, pixels);
    image->autorelease();
    // Turned, the 90 x 60 frame covers 60 x 90 texels: x 10 to 70, y 20 to 110. The top left cell
    // takes 20 texels across from the right end, so its x is 70 - 20 = 50. The bottom right cell
    // starts 60 texels down, at y 20 + 60 = 80, and ends up at x 10. Each rectangle keeps the
    // unturned size of 30 x 20.
    Scale9Sprite* sprite = ofTexture(image, Rect(10, 20, 90, 60), true, Rect(30, 20, 30, 20));
    ASSERT_NE(sprite, nullptr);
    // The image's left column runs along the top of the turned rectangle, from its right end.
    EXPECT_EQ(sprite->getTopLeft()->getTextureRect(), Rect(50, 20, 30, 20));
    EXPECT_TRUE(sprite->getTopLeft()->isTextureRectRotated());
    EXPECT_EQ(sprite->getBottomRight()->getTextureRect(), Rect(10, 80, 30, 20));
    EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
}

TEST_F(Scale9SpriteTest, TheCentreAndEdgesScaleToTheContentSize) {
    // At 300 x 200 the corners keep 30 x 20, which leaves 240 x 160 for a centre of 30 x 20: a
    // scale of 8 both ways. With insets of (45, 30, 0, 0) the corners take the whole image, and
    // the 210 left over would have to be divided by a centre width of 0.
    struct Case {
        const char* name;
        Rect capInsets;
        Size size;
        float horizontal;
        float vertical;
    } cases[] = {
        {"original size", Rect::ZERO, Size(90, 60), 1.0f, 1.0f},
        {"stretched", Rect::ZERO, Size(300, 200), 8.0f, 8.0f},
        // No division by zero: the empty centre and its edges get no size.
        {"empty centre", Rect(45, 30, 0, 0), Size(300, 200), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scale9Sprite* sprite = ofTexture(cornersImage(), Rect(0, 0, 90, 60), false, c.capInsets);
        sprite->setContentSize(c.size);
        visit(sprite);
        EXPECT_FLOAT_EQ(sprite->getCentre()->getScaleX(), c.horizontal);
        EXPECT_FLOAT_EQ(sprite->getCentre()->getScaleY(), c.vertical);
        // The top edge shares the centre's horizontal scale and the left edge its vertical one; a
        // corner stays at 1 even when the centre is empty.
        EXPECT_FLOAT_EQ(sprite->getTop()->getScaleX(), c.horizontal);
        EXPECT_FLOAT_EQ(sprite->getLeft()->getScaleY(), c.vertical);
        EXPECT_FLOAT_EQ(sprite->getTopLeft()->getScaleX(), 1.0f);
    }
}

TEST_F(Scale9SpriteTest, AnInsetChangeRebuildsThePartsAndKeepsSizeColourAndOpacity) {
    Scale9Sprite* sprite = ofTexture(cornersImage(), Rect(0, 0, 90, 60), false, Rect::ZERO);
    // Size, colour and opacity are set before the inset changes, so the checks below show that
    // they reach the newly made parts.
    sprite->setPreferredSize(Size(300, 200));
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setOpacity(100);
    sprite->addChild(Node::create());
    Node* scriptChild = Sprite::create();
    sprite->addChild(scriptChild);

    // One inset other than zero ends the cut into thirds, and the three left at zero then count as
    // real zeros. The sums use the original 90 x 60, not the preferred size: the centre is 90 - 10
    // = 80 wide and 60 high.
    sprite->setInsetLeft(10);
    // Left 10, no top row, the rest of the width is centre.
    EXPECT_EQ(sprite->getTopLeft()->getTextureRect(), Rect(0, 0, 10, 0));
    EXPECT_EQ(sprite->getCentre()->getTextureRect(), Rect(10, 0, 80, 60));
    EXPECT_EQ(sprite->getContentSize(), Size(300, 200));
    EXPECT_EQ(sprite->getOriginalSize(), Size(90, 60));
    EXPECT_EQ(scriptChild->getParent(), nullptr) << "a rebuild drops every child but the parts";
    EXPECT_EQ(sprite->getChildrenCount(), 10u) << "nine parts and the batch node";
    EXPECT_EQ(sprite->getCentre()->getDisplayedColor(), Color3B(255, 128, 0));
    EXPECT_EQ(sprite->getCentre()->getDisplayedOpacity(), 100);

    // All four back to zero: the thirds again.
    sprite->setInsetLeft(0);
    EXPECT_EQ(sprite->getCentre()->getTextureRect(), Rect(30, 20, 30, 20));
}

TEST_F(Scale9SpriteTest, AnEmptySpriteDrawsNothingAndIgnoresColour) {
    Scale9Sprite* sprite = Scale9Sprite::create();
    ASSERT_NE(sprite, nullptr);
    // With no parts to pass them to, these setters leave the defaults in place: white, 255 and
    // false.
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setOpacity(10);
    sprite->setOpacityModifyRGB(true);
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    // Gives the sprite an area around the pixel that is checked, so a black result there means
    // that nothing was drawn, not that the sprite had no size or lay elsewhere.
    sprite->setContentSize(Size(64, 64));
    sprite->setPosition(Vec2(32, 32));
    frame(sprite);
    EXPECT_TRUE(shows(32, 32, testing::kBlack));
}

TEST_F(Scale9SpriteTest, AnImageThatCannotBeLoadedGivesNoSprite) {
    testing::LogCapture log;
    EXPECT_EQ(Scale9Sprite::create(folder.path() + "missing.png"), nullptr);
    // take() also empties the capture, so each later check sees just the lines logged since the
    // one before.
    std::vector<std::string> lines = log.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("missing.png"), std::string::npos) << lines.front();

    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests how the line
    // begins.
    EXPECT_EQ(lines.front().rfind("Could not allocate Scale9Sprite()", 0), 0u);
    // The overload with explicit insets returns null as well, but logs nothing.
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("nowhere.png", Rect(1, 1, 1, 1)), nullptr);
    EXPECT_TRUE(log.take().empty());

    // An empty sprite given a missing file keeps nothing of a texture.
    Scale9Sprite* sprite = Scale9Sprite::create();
    EXPECT_FALSE(sprite->initWithFile(folder.path() + "missing.png"));
    EXPECT_EQ(sprite->getCentre(), nullptr);
}

TEST_F(Scale9SpriteTest, AFileImageAndAFrameNameWork) {
    testing::Rgba pixels = solid(90, 60, testing::rgba(testing::kWhite));
    const std::string file = folder.path() + "panel.png";
    savePng(file, 90, 60, pixels);
    // The insets are measured inside the 60 x 30 rectangle. The right column is 60 - 10 - 40 = 10
    // wide and starts at x 50; the bottom row is 30 - 10 - 10 = 10 high and starts at y 20.
    Scale9Sprite* fromFile = Scale9Sprite::create(file, Rect(0, 0, 60, 30), Rect(10, 10, 40, 10));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getOriginalSize(), Size(60, 30));
    EXPECT_EQ(fromFile->getBottomRight()->getTextureRect(), Rect(50, 20, 10, 10));

    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(cornersImage(), Rect(0, 0, 90, 60)),
                                                    "corners");
    Scale9Sprite* fromFrame = Scale9Sprite::createWithSpriteFrameName("corners");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getOriginalSize(), Size(90, 60));
}

// While it lives the Director sees a window of the given size, so that
// nothing drawn into a target that large is culled.
class DirectorWindow {
public:
    // The old view is retained before it is replaced, because the Director may hold its last
    // reference. Releasing the new view gives up the reference from its construction and leaves
    // the view to the Director.
    explicit DirectorWindow(const Size& size) : _previous(Director::getInstance()->getOpenGLView()) {
        _previous->retain();
        auto* view = new testing::FakeGLView(size);
        Director::getInstance()->setOpenGLView(view);
        view->release();
    }
    // The old view goes back to the Director before the extra reference is dropped, so it can't be
    // destroyed in between.
    ~DirectorWindow() {
        Director::getInstance()->setOpenGLView(_previous);
        _previous->release();
    }

private:
    GLView* _previous;
};

// The image stretched to 300 x 200 in a target of that size: each corner
// stays a 30 x 20 block in its corner, the edges and the centre stretch.
TEST_F(Scale9SpriteTest, StretchedTheCornersKeepTheirSizeAndTheRestStretches) {
    DirectorWindow window(Size(300, 200));
    Scale9Sprite* sprite = ofTexture(cornersImage(), Rect(0, 0, 90, 60), false, Rect::ZERO);
    sprite->setPreferredSize(Size(300, 200));
    // With the anchor in the middle, this position makes the sprite cover the target exactly, from
    // (0, 0) to (300, 200).
    sprite->setPosition(Vec2(150, 100));
    RenderTexture* target = RenderTexture::create(300, 200);
    target->beginWithClear(0, 0, 0, 1);
    visit(sprite);
    target->end();
    // The visit just queues draw commands; they run here, so the image has to be read after this
    // call.
    renderer()->render();
    // Asks for the image unflipped, so row 0 is the bottom row and the points below can be given
    // with y up.
    Image* image = target->newImage(false);
    ASSERT_NE(image, nullptr);
    auto at = [&](int x, int y) {
        const unsigned char* p = image->getData() + (std::size_t(y) * image->getWidth() + x) * 4;
        return Colour{p[0], p[1], p[2], p[3]};
    };
    // The points lie 3 pixels or less from a cell border where it matters: (27, 17) is still in
    // the 30 x 20 corner, (33, 10) is already on the bottom edge. A border that moved by more than
    // that gives the wrong colour.
    struct Point {
        int x;
        int y;
        Colour expected;
    } points[] = {
        // Corner blocks, near their inner edges (GL rows: y up).
        {2, 2, kBottomLeft},    {27, 17, kBottomLeft},  {272, 2, kBottomRight}, {297, 17, kBottomRight},
        {2, 182, kTopLeft},     {27, 197, kTopLeft},    {272, 197, kTopRight},  {297, 182, kTopRight},
        // Just past the corners: the stretched edges.
        {33, 10, kEdge},        {267, 190, kEdge},      {15, 23, kEdge},        {285, 177, kEdge},
        {150, 10, kEdge},       {150, 190, kEdge},      {15, 100, kEdge},       {285, 100, kEdge},
        // The centre cell spans 30..270 by 20..180.
        {33, 23, kCentre},      {150, 100, kCentre},    {267, 177, kCentre},
    };
    for (const Point& point : points) {
        EXPECT_TRUE(testing::colourNear(at(point.x, point.y), point.expected, 2))
            << "at (" << point.x << ", " << point.y << ")";
    }
    // newImage hands over a reference that the test has to give back.
    image->release();
}

}  // namespace
}  // namespace extension
}  // namespace brim
