/*
 * Checks what a sprite computes from its texture, frame and flags: quad texture coordinates and
 * vertices, trim offsets, blend mode, vertex colours and whether it draws at all. Most tests build
 * a sprite on a shared 128 x 128 white sheet and read the results back through its getters,
 * without rendering; the last one goes through the renderer to see culling. The fixture owns one
 * reference to the sheet for the length of a test, while the base class resets the caches and the
 * content scale afterwards.
 */
#include "sprite_test_context.h"

#include <string>

#include "2d/Animation.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace {

class SpriteTest : public testing::SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        sheet = texture(128, 128, solid(128, 128, {255, 255, 255, 255}));
    }
    void TearDown() override
    {
        SpriteTestContext::TearDown();
        // The fixture's own reference goes last, after the base class has emptied the frame caches
        // and the autorelease pool, whose objects may still use the sheet.
        sheet->release();
    }

    // Flattens the quad in the order bl, br, tl, tr, which the expected lists in the cases below
    // must follow.
    static std::vector<float> texCoords(const Sprite* sprite)
    {
        const V3F_C4B_T2F_Quad& q = sprite->getQuad();
        return {q.bl.texCoords.u, q.bl.texCoords.v, q.br.texCoords.u, q.br.texCoords.v,
                q.tl.texCoords.u, q.tl.texCoords.v, q.tr.texCoords.u, q.tr.texCoords.v};
    }

    Texture2D* sheet = nullptr;
};

TEST_F(SpriteTest, ABareSpriteShowsTheWhiteTextureWithAnEmptyRect)
{
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture(),
              Director::getInstance()->getTextureCache()->getTextureForKey("/cc_2x2_white_image"));
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A missing file or frame name gives no sprite at all, unlike create() without arguments,
    // which falls back to the white texture.
    EXPECT_EQ(Sprite::create(folder.path() + "missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing"), nullptr);
}

TEST_F(SpriteTest, TextureCoordinatesFollowRotationAndFlips)
{
    // Edges are texels divided by the sheet size. Dividing by 128, a power of two, is exact in
    // float, which is why the lists can be compared with plain equality.
    const float l = 10 / 128.0f;
    struct Case {
        const char* name;
        bool rotated;
        bool flipX;
        bool flipY;
        std::vector<float> uv;  // bl, br, tl, tr as (u, v)
    };
    // A 20 x 40 rect at (10, 0): stored turned, it spans 40 across and 20 down.
    const float r = 30 / 128.0f;
    const float b = 40 / 128.0f;
    // Stored turned, the rect runs from 10 to 10 + 40 = 50 across and from 0 to 20 down. The
    // sprite's x axis then follows v, so flipping x swaps 0 and rb, while flipping y swaps l and
    // rr.
    const float rr = 50 / 128.0f;
    const float rb = 20 / 128.0f;
    const Case cases[] = {
        {"upright", false, false, false, {l, b, r, b, l, 0, r, 0}},
        {"upright, flipped x", false, true, false, {r, b, l, b, r, 0, l, 0}},
        {"upright, flipped y", false, false, true, {l, 0, r, 0, l, b, r, b}},
        {"rotated", true, false, false, {l, 0, l, rb, rr, 0, rr, rb}},
        {"rotated, flipped x", true, true, false, {l, rb, l, 0, rr, rb, rr, 0}},
        {"rotated, flipped y", true, false, true, {rr, 0, rr, rb, l, 0, l, rb}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(sheet, Rect(10, 0, 20, 40), c.rotated);
        const std::vector<float> before = texCoords(sprite);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        EXPECT_EQ(texCoords(sprite), c.uv) << c.name;
        sprite->setFlippedX(false);
        sprite->setFlippedY(false);
        EXPECT_EQ(texCoords(sprite), before) << c.name << ": flipping back restores the coordinates";
    }
}

// The rect is in points: 8 to 24 becomes texels 16 to 48 at a scale of 2, while the vertices stay
// in points and end at 16. TearDown puts the scale back to 1.
TEST_F(SpriteTest, AContentScaleOfTwoDoublesThePixelRectButNotThePositions)
{
    Director::getInstance()->setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::createWithTexture(sheet, Rect(8, 8, 16, 16));
    const V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, 16 / 128.0f);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.u, 48 / 128.0f);
    EXPECT_FLOAT_EQ(quad.tr.vertices.x, 16.0f);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 16.0f);
}

TEST_F(SpriteTest, TrimmedFramesSitInsideTheUntrimmedBoxAndMirrorWhenFlipped)
{
    // A 10 x 10 picture trimmed to 4 x 4, its centre 2 right of the picture's.
    SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(0, 0, 4, 4), false, Vec2(2, 0), Size(10, 10));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    // The margin on each side is (10 - 4) / 2 = 3, and the frame's offset is added to it: 3 + 2 =
    // 5 across and 3 + 0 = 3 up.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5, 3));
    sprite->setFlippedX(true);
    // Flipping negates the horizontal offset, 3 - 2 = 1, so the trimmed picture mirrors within the
    // full 10 x 10 box and not just in place.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, 3));
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.x, 1.0f);

    sprite->setFlippedX(false);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // Compared field by field, because the sprite need not hand back the same frame object it was
    // given.
    SpriteFrame* described = sprite->getSpriteFrame();
    EXPECT_EQ(described->getRect(), frame->getRect());
    EXPECT_EQ(described->getOffset(), frame->getOffset());
    EXPECT_EQ(described->getOriginalSize(), frame->getOriginalSize());
}

TEST_F(SpriteTest, BlendAndPremultiplicationComeFromTheTexture)
{
    Sprite* plain = Sprite::createWithTexture(sheet);
    EXPECT_EQ(plain->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(plain->isOpacityModifyRGB());
    plain->setOpacity(128);
    // Without premultiplied alpha, opacity goes into the alpha byte alone and the colour bytes
    // stay at 255.
    EXPECT_EQ(plain->getQuad().tl.colors, Color4B(255, 255, 255, 128));

    // PNG files decode premultiplied.
    const std::string file = folder.path() + "premultiplied.png";
    savePng(file, 4, 4, solid(4, 4, {255, 255, 255, 200}));
    Sprite* premultiplied = Sprite::create(file);
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(premultiplied->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());
    premultiplied->setOpacity(128);
    // With premultiplied alpha the colour is scaled as well: 255 * 128 / 255 = 128 in all four
    // bytes. The image's own alpha of 200 plays no part in the vertex colour.
    EXPECT_EQ(premultiplied->getQuad().br.colors, Color4B(128, 128, 128, 128));

    // A blend mode set by hand must survive setting the texture the sprite already has; the mode
    // is not derived afresh from it.
    premultiplied->setBlendFunc(BlendFunc::ADDITIVE);
    premultiplied->setTexture(premultiplied->getTexture());
    EXPECT_EQ(premultiplied->getBlendFunc(), BlendFunc::ADDITIVE) << "the same texture changes nothing";
}

TEST_F(SpriteTest, UnknownFrameAndAnimationNamesChangeNothing)
{
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 8, 8)), "a");
    Vector<SpriteFrame*> frames;
    frames.pushBack(SpriteFrame::createWithTexture(sheet, Rect(8, 8, 16, 16)));
    AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), "blink");

    Sprite* sprite = Sprite::createWithSpriteFrameName("a");
    ASSERT_NE(sprite, nullptr);
    sprite->setSpriteFrame("unknown");
    // The cast selects the overload that takes a frame rather than a name.
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    sprite->setDisplayFrameWithAnimationName("unknown", 0);
    // "blink" has a single frame, so 0 is its only valid index; 1 and -1 fall just outside on
    // either side.
    sprite->setDisplayFrameWithAnimationName("blink", 1);
    sprite->setDisplayFrameWithAnimationName("blink", -1);
    // Still the rect of frame "a" after five calls that had nothing to show.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 8, 8));

    sprite->setDisplayFrameWithAnimationName("blink", 0);
    EXPECT_EQ(sprite->getTextureRect(), Rect(8, 8, 16, 16));
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
}

TEST_F(SpriteTest, DrawingQueuesOneQuadCommandOnlyWhileOnScreen)
{
    Sprite* sprite = Sprite::createWithTexture(sheet, Rect(0, 0, 8, 8));
    sprite->setPosition(Vec2(20, 20));
    renderer()->clean();
    sprite->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);

    // Far outside the 64 x 64 view that the base class gives the Director, which is the area
    // culling tests against.
    sprite->setPosition(Vec2(500, 500));
    sprite->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    // The count starts again with each render(), otherwise the batch from the first draw would
    // still show here.
    EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "culled off screen";
}

}  // namespace
}  // namespace brim
