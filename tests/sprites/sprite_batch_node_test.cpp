/*
 * Tests how a batch node keeps its sprites' quads in one texture atlas. Adding, removing and
 * reordering sprites changes both the list of descendants and the atlas, and the two must stay in
 * the same order, with a sprite's atlas index naming its place in both. The sorting by z happens
 * when the batch is visited, so the tests draw once before they look at the final order. Sprites
 * get different widths, which lets a test read that order back from the quads alone. The last
 * tests cover the limits: a full atlas, a foreign texture, raw quad room and null sprites.
 */
#include "sprite_test_context.h"

#include <functional>
#include <string>
#include <vector>

#include "../support/LogCapture.h"

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"

namespace brim {
namespace {

class SpriteBatchNodeTest : public testing::SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        sheet = texture(32, 32, solid(32, 32, {255, 255, 255, 255}));
        // Asks for a capacity of 0, which gives the default the first test checks.
        batch = SpriteBatchNode::createWithTexture(sheet, 0);
    }
    void TearDown() override
    {
        SpriteTestContext::TearDown();
        sheet->release();
    }

    // Sprites share the sheet's texture, since the batch refuses one with another texture.
    Sprite* sprite(int width = 4) { return Sprite::createWithTexture(sheet, Rect(0, 0, float(width), 4)); }

    // The sprites' quad widths in atlas order tell them apart.
    std::vector<int> atlasWidths() const
    {
        std::vector<int> widths;
        const V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
        for (std::ptrdiff_t i = 0; i < batch->getTextureAtlas()->getTotalQuads(); ++i) {
            // The difference of two corners does not depend on where the sprite stands. Adding 0.5
            // before the cut to int rounds it, so 2.999 counts as 3.
            widths.push_back(int(quads[i].br.vertices.x - quads[i].bl.vertices.x + 0.5f));
        }
        return widths;
    }

    // The visit settles the order and updates the quads, and render then carries out the drawing
    // it queued. Both are needed before the renderer's counters mean anything.
    void drawOnce()
    {
        batch->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    }

    Texture2D* sheet = nullptr;
    SpriteBatchNode* batch = nullptr;
};

TEST_F(SpriteBatchNodeTest, CapacityStartsAtTwentyNineAndGrowsByAThird)
{
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    for (int i = 0; i < 30; ++i) {
        batch->addChild(sprite());
    }
    // The 30th sprite is the first that does not fit into 29 slots. Capacity and use are separate
    // numbers: 40 slots, 30 quads.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
}

TEST_F(SpriteBatchNodeTest, SubtreesTakeConsecutiveSlotsInDrawingOrder)
{
    Sprite* parent = sprite(1);
    parent->addChild(sprite(2), -1);
    parent->addChild(sprite(3), 1);
    batch->addChild(parent);
    // Adding puts the parent first and leaves sorting for later; after the draw below its index is
    // 1, behind the child with z -1.
    EXPECT_EQ(parent->getAtlasIndex(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3) << "appended with both children";

    drawOnce();
    EXPECT_EQ(atlasWidths(), (std::vector<int>{2, 1, 3})) << "negative z before the parent";
    // The invariant that removal and reordering rely on: position in the list equals index in the
    // atlas.
    for (std::size_t i = 0; i < batch->getDescendants().size(); ++i) {
        EXPECT_EQ(batch->getDescendants()[i]->getAtlasIndex(), int(i));
    }
    EXPECT_EQ(parent->getAtlasIndex(), 1);

    // A child added to a batched sprite joins the batch.
    parent->addChild(sprite(4), 2);
    drawOnce();
    EXPECT_EQ(atlasWidths(), (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteClosesItsGapAndReturnsItToSelfRendering)
{
    // The sprite at position i has width i + 1, so the one removed below is the one of width 2.
    std::vector<Sprite*> sprites;
    for (int width = 1; width <= 4; ++width) {
        sprites.push_back(sprite(width));
        batch->addChild(sprites.back());
    }
    drawOnce();
    Sprite* removed = sprites[1];
    // The batch gives up its reference on removal, and the sprite is still read after that.
    removed->retain();
    batch->removeChild(removed, true);
    // Read without drawing first, so the gap has to be closed by the removal itself.
    EXPECT_EQ(atlasWidths(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(sprites[2]->getAtlasIndex(), 1);
    EXPECT_EQ(sprites[3]->getAtlasIndex(), 2);
    EXPECT_EQ(removed->getBatchNode(), nullptr);
    EXPECT_EQ(removed->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    removed->release();

    batch->getTextureAtlas()->setDirty(false);
    batch->reorderChild(sprites[2], sprites[2]->getLocalZOrder());
    drawOnce();
    EXPECT_EQ(atlasWidths(), (std::vector<int>{1, 3, 4})) << "reordering to the same z changes nothing";

    // The sprites must forget the batch as well; an old index would point at a slot that is no
    // longer theirs.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_EQ(sprites[0]->getBatchNode(), nullptr);
    EXPECT_EQ(sprites[0]->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
}

TEST_F(SpriteBatchNodeTest, ChildrenOfAnInvisibleSpriteWriteZeroPositions)
{
    Sprite* parent = sprite(2);
    Sprite* child = sprite(3);
    // Away from the origin, so zero corners cannot come from the child's own position. The child
    // itself stays visible; only its parent is hidden.
    child->setPosition(Vec2(5, 5));
    parent->addChild(child);
    batch->addChild(parent);
    parent->setVisible(false);
    drawOnce();
    // The index is read after the draw, because sorting may have moved the child. The quad keeps
    // its slot and collapses to a point.
    const V3F_C4B_T2F_Quad& quad = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()];
    for (const V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        EXPECT_EQ(corner->vertices, Vec3(0, 0, 0));
    }
}

TEST_F(SpriteBatchNodeTest, ManySpritesDrawInOneCallWithTheTexturesBlend)
{
    for (int i = 0; i < 200; ++i) {
        Sprite* s = sprite();
        // Lays the sprites out in rows of 60, so number 125 stands at x 5, y 2.
        s->setPosition(Vec2(float(i % 60), float(i / 60)));
        batch->addChild(s);
    }
    drawOnce();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    // A quad is drawn as two triangles, which makes six vertices for each sprite and 1200 in
    // total.
    EXPECT_EQ(renderer()->getDrawnVertices(), 200 * 6);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(SpriteBatchNodeTest, SpritesPastTheIndexLimitOrOnAnotherTextureAreRefused)
{
    Texture2D* other = texture(2, 2, solid(2, 2, {0, 0, 0, 255}));
    // Refusal leaves the sprite without a parent and the batch without a child, so the loop below
    // starts from an empty batch.
    batch->addChild(Sprite::createWithTexture(other));
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    other->release();

    // Fills the atlas to its limit one sprite at a time, growing on the way; the capacity must
    // stop at the limit exactly.
    for (int i = 0; i < TextureAtlas::kMaxQuads; ++i) {
        batch->addChild(sprite());
    }
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), TextureAtlas::kMaxQuads);
    Sprite* extra = sprite();
    batch->addChild(extra);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), TextureAtlas::kMaxQuads);
    // The child goes to a sprite inside the batch and not to the batch itself, so the limit has to
    // hold on that path too.
    Sprite* last = static_cast<Sprite*>(batch->getChildren().back());
    last->addChild(sprite());
    EXPECT_EQ(last->getChildrenCount(), 0u) << "a batched sprite's child past the limit is refused too";
}

// Room for quads their owner writes: all of them or none, so that the owner
// can add as many as fit one by one, and nothing moves when none fit.
TEST_F(SpriteBatchNodeTest, RoomForQuadsGrowsTheAtlasOnceOrIsRefusedWhole)
{
    TextureAtlas* atlas = batch->getTextureAtlas();
    // Forty is more than the 29 slots at the start, so this call has to grow the atlas. With no
    // quads before it, the room begins at the first slot.
    V3F_C4B_T2F_Quad* room = batch->appendQuads(40);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room, atlas->getQuads()) << "the room starts after the last quad";
    EXPECT_EQ(atlas->getTotalQuads(), 40);
    EXPECT_GE(atlas->getCapacity(), 40);
    // Marks the last quad of the room, so that the check at the end can tell whether later calls
    // kept its contents.
    room[39].bl.vertices.x = 7;
    // The atlas may grow, and move, to make the room: read it after.
    V3F_C4B_T2F_Quad* next = batch->appendQuads(1);
    EXPECT_EQ(next, atlas->getQuads() + 40);

    brim::testing::LogCapture log;
    const std::ptrdiff_t capacity = atlas->getCapacity();
    // With 41 quads in use, a request for the full limit cannot fit, although the number alone is
    // within range. Nothing may be handed out in part.
    for (const ssize_t count : {ssize_t(0), ssize_t(-1), ssize_t(TextureAtlas::kMaxQuads)}) {
        EXPECT_EQ(batch->appendQuads(count), nullptr) << count;
    }
    EXPECT_EQ(atlas->getTotalQuads(), 41);
    EXPECT_EQ(atlas->getCapacity(), capacity);
    EXPECT_EQ(atlas->getQuads()[39].bl.vertices.x, 7);
    EXPECT_TRUE(log.take().empty()) << "the owner's one-by-one adding says what does not fit";
}

TEST_F(SpriteBatchNodeTest, NullSpritesAreRefusedWithALogLineAndLeaveTheAtlasAlone)
{
    Sprite* parent = sprite(1);
    parent->addChild(sprite(2), -1);
    batch->addChild(parent);
    batch->addChild(sprite(3));
    // Settles the order first, so that the widths 2, 1, 3 are the state to compare with and not
    // one that the next draw would change.
    drawOnce();
    const std::vector<int> widths = atlasWidths();
    const std::vector<Sprite*> descendants = batch->getDescendants();

    // Holds the exact log line with its line break, the call, and the value returned when there is
    // no sprite. Calls without a result return 0 from their lambda so that they fit the same type.
    struct Case {
        std::string refusal;
        std::function<ssize_t()> call;
        ssize_t neutral;
    };
    const std::string byBatch = "SpriteBatchNode: ";
    const std::string needs = " needs a sprite; nothing changes\n";
    // The neutral values follow from the calls: rebuilding from index 7 hands back 7, and the
    // lookups for the highest and lowest index give -1. The one-argument addChild and the sprite's
    // reorderChild report under Node instead of SpriteBatchNode.
    const std::vector<Case> cases = {
        {byBatch + "appendChild" + needs, [&] { return ssize_t(batch->appendChild(nullptr)); }, 0},
        {byBatch + "removeSpriteFromAtlas" + needs,
         [&] {
             batch->removeSpriteFromAtlas(nullptr);
             return ssize_t(0);
         },
         0},
        {byBatch + "rebuildIndexInOrder" + needs, [&] { return batch->rebuildIndexInOrder(nullptr, 7); }, 7},
        {byBatch + "highestAtlasIndexInChild" + needs, [&] { return batch->highestAtlasIndexInChild(nullptr); }, -1},
        {byBatch + "lowestAtlasIndexInChild" + needs, [&] { return batch->lowestAtlasIndexInChild(nullptr); }, -1},
        {byBatch + "atlasIndexForChild" + needs, [&] { return batch->atlasIndexForChild(nullptr, 1); }, 0},
        {byBatch + "removeChild" + needs, [&] { batch->removeChild(nullptr, true); return ssize_t(0); }, 0},
        {byBatch + "reorderChild" + needs, [&] { batch->reorderChild(nullptr, 4); return ssize_t(0); }, 0},
        {"Node: addChild needs a child; nothing changes\n", [&] { batch->addChild(nullptr); return ssize_t(0); }, 0},
        {"Node: reorderChild needs a child; nothing changes\n",
         [&] {
             parent->reorderChild(nullptr, 4);
             return ssize_t(0);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        testing::LogCapture log;
        EXPECT_EQ(c.call(), c.neutral);
        EXPECT_EQ(log.take(), std::vector<std::string>{c.refusal});
        // Draws again before comparing, so that damage that shows up when the batch sorts or
        // updates is caught too.
        drawOnce();
        EXPECT_EQ(atlasWidths(), widths);
        EXPECT_EQ(batch->getDescendants(), descendants);
    }
}

}  // namespace
}  // namespace brim
