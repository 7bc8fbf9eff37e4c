/*
 * Checks how a bone's skin reaches the screen, from the corners it computes to the pixels and
 * batches drawn. The armatures are put together by hand with showing(), not read from an export,
 * so each test sets the bone's display and placement itself. A change to tween data takes effect
 * through the armature's update, and drawing then combines the bone's transform with the
 * armature's own. Two tests skip the renderer and read the quad or the atlas memory directly.
 */
#include "ArmatureBoneFixture.h"

#include <cstring>

#include "2d/Sprite.h"
#include "editors/brimstudio/BatchNode.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "RenderColours.h"

using namespace brim;
using namespace brim::brimstudio;
using brim::testing::rgba;
using brim::testing::Rgba;

namespace {

// A 96 x 32 sheet of three 32 x 32 frames, "red.png", "green.png" and
// "blue.png", written as an image and a property list and loaded as a game would.
class ArmatureSkinRenderTest : public brim::testing::ArmatureBoneFixture {
protected:
    void SetUp() override
    {
        ArmatureBoneFixture::SetUp();
        // One red image with its second and third 32-pixel columns painted over, so each frame's
        // index times 32 is its left edge.
        Rgba pixels = solid(96, 32, rgba(kRed));
        paint(pixels, 96, 32, 0, 32, 32, rgba(kGreen));
        paint(pixels, 96, 64, 0, 32, 32, rgba(kBlue));
        savePng(folder.path() + "sheet.png", 96, 32, pixels);
        ValueMap frames;
        const char* names[] = {"red.png", "green.png", "blue.png"};
        for (int index = 0; index < 3; ++index) {
            frames[names[index]] = Value(ValueMap{{"x", Value(index * 32)}, {"y", Value(0)}, {"width", Value(32)},
                                                  {"height", Value(32)}, {"originalWidth", Value(32)},
                                                  {"originalHeight", Value(32)}});
        }
        savePlist(folder.path() + "sheet.plist", ValueMap{{"frames", Value(frames)}});
        SpriteFrameCache::getInstance()->addSpriteFrames(folder.path() + "sheet.plist");
        // Stops here if the list or its image did not load, before a test asks for a sprite by
        // name.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->getSpriteFrame("blue.png"));
    }

    // An armature whose one bone stands at (x, y) showing the frame.
    Armature* showing(const std::string& frame, float x, float y)
    {
        Armature* owner = armature();
        Bone* bone = addBone(owner, "bone");
        bone->addDisplay(spriteDisplay(frame), 0);
        bone->changeDisplayWithIndex(0, false);
        bone->getTweenData()->_x = x;
        bone->getTweenData()->_y = y;
        // Needed before drawing: it turns the x and y written above into the bone's transform,
        // with no time passing.
        owner->update(0);
        return owner;
    }

    static void drawFrame(Node* node)
    {
        clearScreen();
        // Clears the counts so the batch and vertex checks concern this frame alone.
        renderer()->clearDrawStats();
        node->visit(renderer(), Mat4(), Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }
};

TEST_F(ArmatureSkinRenderTest, ABonesSkinIsDrawnWhereTheBoneAndTheArmaturePlaceIt)
{
    Armature* owner = showing("red.png", 16, 16);
    drawFrame(owner);
    EXPECT_EQ(pixelAt(16, 16), kRed);
    // The square spans 0 to 32 on both axes, so (4, 4) tests a point near its corner and (40, 16)
    // one beyond its edge.
    EXPECT_EQ(pixelAt(4, 4), kRed);
    EXPECT_EQ(pixelAt(40, 16), kBlack);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), 6); // One quad: two triangles.

    // The skin draws with the model-view its armature loaded.
    owner->setPosition(32, 32);
    // No armature update comes between, so the bone's transform is unchanged and the move to a
    // centre of (48, 48) comes from the armature's position alone.
    drawFrame(owner);
    EXPECT_EQ(pixelAt(16, 16), kBlack);
    EXPECT_EQ(pixelAt(48, 48), kRed);
}

TEST_F(ArmatureSkinRenderTest, ABatchNodeDrawsItsArmaturesInGroupsAroundOtherChildren)
{
    auto* batch = BatchNode::create();
    Sprite* between = Sprite::createWithSpriteFrameName("green.png");
    ASSERT_TRUE(between);
    between->setPosition(32, 32);
    // The squares overlap in a row: red spans x 0 to 32, green 16 to 48 and blue 32 to 64.
    Armature* first = showing("red.png", 16, 32);
    Armature* last = showing("blue.png", 48, 32);
    batch->addChild(first);
    batch->addChild(between);
    batch->addChild(last);
    EXPECT_EQ(first->getBatchNode(), batch);
    drawFrame(batch);
    // Child order is drawing order: each armature's group draws in its place.
    EXPECT_EQ(pixelAt(8, 32), kRed);
    // (24, 32) is covered by red and green, (40, 32) by green and blue. Drawing both armatures
    // before the sprite would turn the second green, and drawing both after it would turn the
    // first red.
    EXPECT_EQ(pixelAt(24, 32), kGreen);
    EXPECT_EQ(pixelAt(40, 32), kBlue);
    EXPECT_EQ(pixelAt(56, 32), kBlue);

    batch->removeChild(last, true);
    // The link set when the child was added must go with it, or the armature would keep pointing
    // at a batch it no longer belongs to.
    EXPECT_EQ(last->getBatchNode(), nullptr);
}

TEST_F(ArmatureSkinRenderTest, SkinCornersComeFromTheBoneTransformAndCollapseWhileHidden)
{
    Armature* owner = showing("red.png", 10, 20);
    Bone* bone = owner->getBone("bone");
    auto* skin = dynamic_cast<Skin*>(bone->getDisplayRenderNode());
    ASSERT_TRUE(skin);
    // The placement is taken again so the new anchor enters the skin's matrix.
    skin->setAnchorPoint(Vec2::ZERO);
    skin->setSkinTransformData(skin->getSkinTransformData());
    bone->getTweenData()->_scaleX = 2;
    // The scale was written straight into a field, so the bone has to be told that its transform
    // is out of date.
    bone->setTransformDirty(true);
    owner->update(0);
    skin->updateTransform();
    // With the anchor at the lower left corner, the doubled width runs from 10 to 10 + 2 * 32 = 74
    // and the plain height from 20 to 52.
    const V3F_C4B_T2F_Quad& quad = skin->getQuad();
    EXPECT_EQ(quad.bl.vertices, Vec3(10, 20, 0));
    EXPECT_EQ(quad.br.vertices, Vec3(74, 20, 0));
    EXPECT_EQ(quad.tl.vertices, Vec3(10, 52, 0));
    EXPECT_EQ(quad.tr.vertices, Vec3(74, 52, 0));

    skin->setVisible(false);
    skin->updateTransform();
    // All corners at one point leave a quad with no area, so a hidden skin covers no pixels.
    EXPECT_EQ(skin->getQuad().tr.vertices, Vec3(0, 0, 0));
}

TEST_F(ArmatureSkinRenderTest, ASkinNeverWritesIntoASpriteBatchAtlas)
{
    Skin* skin = Skin::createWithSpriteFrameName("red.png");
    ASSERT_TRUE(skin);
    // Room for one quad, so slot 0 exists to be compared even though the atlas counts none.
    TextureAtlas* atlas = TextureAtlas::createWithTexture(skin->getTexture(), 1);
    const V3F_C4B_T2F_Quad before = atlas->getQuads()[0];
    skin->setTextureAtlas(atlas);
    // Well past the capacity of one: a skin that wrote to its atlas slot would miss the buffer.
    skin->setAtlasIndex(5);
    skin->setPosition(3, 3);
    skin->updateTransform();
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    // Compares the raw bytes with the copy taken before, since a write could change the slot
    // without raising the quad count.
    EXPECT_EQ(std::memcmp(&atlas->getQuads()[0], &before, sizeof before), 0);
}

}  // namespace
