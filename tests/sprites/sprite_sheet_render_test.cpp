/*
 * Draws sprites cut from a generated sprite sheet into a 64 x 64 frame and compares the pixels
 * read back with an image painted on the CPU. The fixture writes a PNG and a plist into its
 * temporary folder, the frame cache loads them, and the test draws a turned and an upright frame
 * as plain sprites, then the turned one again through a batch node. ExpectedImage holds the same
 * layout as plain rectangles, so a wrong position, scale or rotation shows up as differing pixels.
 */
#include "sprite_test_context.h"

#include <array>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "renderer/Renderer.h"

namespace brim {
namespace {

using Colour = std::array<int, 4>;

const Colour kBlack{0, 0, 0, 255};
const Colour kRed{255, 0, 0, 255};
const Colour kGreen{0, 255, 0, 255};
const Colour kYellow{255, 255, 0, 255};
const Colour kBlue{0, 0, 255, 255};
const Colour kMagenta{255, 0, 255, 255};

using testing::rgba;

// What the frame should show: rectangles in window pixels (origin bottom left).
class ExpectedImage {
public:
    ExpectedImage() { _pixels.fill(kBlack); }

    // The far edges are excluded, so fill(40, 4, 16, 16, ...) covers columns 40 to 55 and rows 4
    // to 19. Nothing is clipped: callers must keep the rectangle within 0 to 63 both ways.
    void fill(int x, int y, int width, int height, const Colour& colour)
    {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                _pixels[std::size_t(row * kSize + column)] = colour;
            }
        }
    }

    const Colour& at(int x, int y) const { return _pixels[std::size_t(y * kSize + x)]; }

    // Pixels on an edge between two colours depend on the rasteriser's rounding.
    bool isInterior(int x, int y) const
    {
        return testing::isInteriorPixel(x, y, kSize, [this](int px, int py) { return at(px, py); });
    }

    static constexpr int kSize = 64;

private:
    // Row by row from the bottom, the order glReadPixels returns, so one index formula serves both
    // images.
    std::array<Colour, kSize * kSize> _pixels;
};

class SpriteSheetRenderTest : public testing::SpriteTestContext {
protected:
    // A 32 x 32 sheet: "red" upright at (0, 0), 8 x 8; "turned", an 8 x 4
    // picture stored rotated at (8, 0), so it covers 4 x 8 texels and its
    // width runs down the texture. Its quarters (left/right, bottom/top as
    // shown) are green, yellow, blue and magenta.
    std::string writeSheet()
    {
        testing::Rgba pixels = solid(32, 32, rgba(kBlack));
        paint(pixels, 32, 0, 0, 8, 8, rgba(kRed));
        // The picture is stored turned clockwise: its left half is in the upper four rows and its
        // top half in the right-hand two columns.
        paint(pixels, 32, 8, 0, 2, 4, rgba(kGreen));     // shown left, bottom
        paint(pixels, 32, 10, 0, 2, 4, rgba(kYellow));   // shown left, top
        paint(pixels, 32, 8, 4, 2, 4, rgba(kBlue));      // shown right, bottom
        paint(pixels, 32, 10, 4, 2, 4, rgba(kMagenta));  // shown right, top
        savePng(folder.path() + "sheet.png", 32, 32, pixels);

        // The turned frame gives its upright size, 8 x 4, although it covers 4 x 8 texels; the
        // rotated flag accounts for the swapped sides.
        const ValueMap frames{
            {"red.png", Value(ValueMap{{"frame", Value("{{0,0},{8,8}}")},
                                       {"offset", Value("{0,0}")},
                                       {"sourceSize", Value("{8,8}")},
                                       {"rotated", Value(false)}})},
            {"turned.png", Value(ValueMap{{"frame", Value("{{8,0},{8,4}}")},
                                          {"offset", Value("{0,0}")},
                                          {"sourceSize", Value("{8,4}")},
                                          {"rotated", Value(true)}})},
        };
        const std::string plist = folder.path() + "sheet.plist";
        savePlist(plist, ValueMap{{"frames", Value(frames)},
                                  {"metadata", Value(ValueMap{{"format", Value(2)},
                                                              {"textureFileName", Value("sheet.png")}})}});
        return plist;
    }

    // Returns the sprite so that the call nests inside addChild. The position is the sprite's
    // centre: red, 8 x 8 at scale 2 on (48, 12), covers x 40 to 55 and y 4 to 19.
    static Sprite* place(Sprite* sprite, float x, float y, float scale)
    {
        sprite->setPosition(Vec2(x, y));
        sprite->setScale(scale);
        return sprite;
    }

    // The turned frame at 4x: 32 x 16 pixels centred on (x, y).
    static void expectTurned(ExpectedImage& expected, int x, int y)
    {
        expected.fill(x - 16, y - 8, 16, 8, kGreen);
        expected.fill(x - 16, y, 16, 8, kYellow);
        expected.fill(x, y - 8, 16, 8, kBlue);
        expected.fill(x, y, 16, 8, kMagenta);
    }
};

TEST_F(SpriteSheetRenderTest, SheetFramesDrawWhereAndHowTheSheetSays)
{
    SpriteFrameCache::getInstance()->addSpriteFrames(writeSheet());
    SpriteFrame* turned = SpriteFrameCache::getInstance()->getSpriteFrame("turned.png");
    ASSERT_NE(turned, nullptr);
    // At 4x, linear filtering would blend neighbouring texels and blur the quarters; nearest
    // sampling keeps their colours flat.
    turned->getTexture()->setAliasTexParameters();

    Node* root = Node::create();
    root->addChild(place(Sprite::createWithSpriteFrameName("turned.png"), 20, 40, 4));
    root->addChild(place(Sprite::createWithSpriteFrameName("red.png"), 48, 12, 2));
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(turned->getTexture());
    batch->addChild(place(Sprite::createWithSpriteFrame(turned), 20, 12, 4));
    root->addChild(batch);

    renderer()->clean();
    root->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    // Visiting only queues the draws, so the count means something only after render().
    EXPECT_EQ(renderer()->getDrawnBatches(), 2) << "the two sheet sprites share one draw, the batch node another";

    ExpectedImage expected;
    expectTurned(expected, 20, 40);
    expected.fill(40, 4, 16, 16, kRed);
    expectTurned(expected, 20, 12);

    std::vector<uint8_t> frame(ExpectedImage::kSize * ExpectedImage::kSize * 4);
    glFinish();
    // A row is 64 * 4 = 256 bytes, a multiple of GL's default pack alignment of 4, so the rows
    // arrive without padding.
    glReadPixels(0, 0, ExpectedImage::kSize, ExpectedImage::kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    int mismatches = 0;
    for (int y = 0; y < ExpectedImage::kSize; ++y) {
        for (int x = 0; x < ExpectedImage::kSize; ++x) {
            if (!expected.isInterior(x, y)) {
                continue;
            }
            const uint8_t* got = &frame[std::size_t((y * ExpectedImage::kSize + x) * 4)];
            const Colour actual{got[0], got[1], got[2], got[3]};
            // The counter sits behind the &&, so it rises only for a differing pixel. The first
            // five are reported one by one, and the rest only add to the total checked below.
            if (!testing::colourNear(actual, expected.at(x, y)) && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << testing::colourNear(actual, expected.at(x, y)).message();
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace brim
