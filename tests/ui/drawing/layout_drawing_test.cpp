/*
 * Checks what a layout draws behind its children and how it clips them, with the stencil buffer or
 * with the scissor rectangle. Most of the tests draw a small node tree into the 64 x 64 frame and
 * sample pixels on both sides of an expected edge; others look at the layout's renderers, stencil
 * node or clipping rectangle directly. The clipping tests fill the frame with one coloured layer,
 * so that whatever stays black was cut away by a layout. GL state is shared with the caller, so
 * the nested tests also check what a frame leaves behind.
 */
#include "ui/Layout.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../../effects/effects_test_context.h"
#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/SpriteBatchNode.h"
#include "2d/StencilClipping.h"
#include "extensions/Scale9Sprite.h"

namespace brim {
namespace ui {
namespace {

using testing::kBlack;
using testing::kGreen;
using testing::kRed;

// A full-screen layer of one colour, placed so that it covers the whole
// 64 x 64 frame whatever its parent's position.
LayerColor* fullScreen(const Color4B& colour, Node* parentAt) {
    LayerColor* layer = LayerColor::create(colour, 64, 64);
    // A parent whose origin is at world (16, 16) gets its layer at (-16, -16), which is world (0,
    // 0). The offset is taken once, so the parent must already be placed and attached, and a later
    // move of the parent carries the layer along. It only undoes a shift, not a scale or a
    // rotation.
    layer->setPosition(-parentAt->convertToWorldSpace(Vec2::ZERO));
    return layer;
}

const Color4B kGreen4(0, 255, 0, 255);
const Color4B kRed4(255, 0, 0, 255);

class LayoutDrawingTest : public testing::EffectsTestContext {
protected:
    // A clipping layout of size x size at `at` under `parent`.
    static Layout* clippingLayout(Layout::ClippingType type, float size, const Vec2& at, Node* parent) {
        // The position is the lower left corner: size 32 at (16, 16) covers 16 to 48 each way. The
        // parent holds the layout after addChild, so callers may keep the plain pointer while the
        // tree lives.
        Layout* layout = Layout::create();
        layout->setContentSize(Size(size, size));
        layout->setPosition(at);
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        parent->addChild(layout);
        return layout;
    }
};

// --- backgrounds --------------------------------------------------------------------------

TEST_F(LayoutDrawingTest, SolidAndGradientBackgroundsShowTheirColours) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(64, 64));
    // Setting the colour first means that the change of type has to pick up a colour stored
    // earlier.
    layout->setBackGroundColor(Color3B(255, 0, 0));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    frame(layout);
    EXPECT_TRUE(shows(32, 32, kRed));

    layout->setBackGroundColor(Color3B(0, 0, 255), Color3B(0, 255, 0));
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    frame(layout);
    // Along (0, -1): the start colour at the top, the end colour at the bottom.
    EXPECT_TRUE(testing::colourNear(pixelAt(32, 63), testing::kBlue, 8));
    // Pixel centres lie half a pixel inside the edge, so the blend is about 255 x 0.5 / 64 = 2
    // away from the pure colour, which the tolerance of 8 allows.
    EXPECT_TRUE(testing::colourNear(pixelAt(32, 0), kGreen, 8));

    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    frame(layout);
    EXPECT_TRUE(shows(32, 32, kBlack));
}

TEST_F(LayoutDrawingTest, SwitchingTheColourTypeLeavesOneRendererOfTheNewKind) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(20, 10));
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    int colourRenderers = 0;
    for (Node* child : layout->getProtectedChildren()) {
        // The count alone could not tell a leftover gradient from the solid layer, so each hit is
        // also checked against LayerGradient.
        if (dynamic_cast<LayerColor*>(child)) {
            ++colourRenderers;
            EXPECT_EQ(dynamic_cast<LayerGradient*>(child), nullptr);
            EXPECT_EQ(child->getContentSize(), Size(20, 10));
            // Protected children below zero are drawn before the layout itself, which keeps the
            // colour behind its content.
            EXPECT_EQ(child->getLocalZOrder(), -2);
        }
    }
    EXPECT_EQ(colourRenderers, 1);
    EXPECT_EQ(layout->getGradientRenderer(), nullptr);
}

TEST_F(LayoutDrawingTest, NineSliceSwapsTheImageSpriteForOneOfTheSameImage) {
    const std::string file = folder.path() + "panel.png";
    savePng(file, 16, 16, solid(16, 16, testing::rgba(kGreen)));
    Layout* layout = Layout::create();
    layout->setContentSize(Size(64, 64));
    // Centred in the layout, the 16 x 16 image covers only 24 to 40 each way, so (4, 4) stays
    // black until the image is stretched.
    layout->setBackGroundImage(file);
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(16, 16));
    frame(layout);
    EXPECT_TRUE(shows(32, 32, kGreen));
    EXPECT_TRUE(shows(4, 4, kBlack)) << "a plain image keeps its size";

    auto* plain = dynamic_cast<Sprite*>(layout->getBackGroundImageRenderer());
    ASSERT_NE(plain, nullptr);
    // Only the texture pointer is used after the switch, because the sprite itself is dropped.
    // Finding the same pointer in the nine-slice renderer shows that it draws the same texture.
    Texture2D* image = plain->getTexture();
    layout->setBackGroundImageScale9Enabled(true);
    auto* nineSlice = dynamic_cast<extension::Scale9Sprite*>(layout->getBackGroundImageRenderer());
    ASSERT_NE(nineSlice, nullptr);
    EXPECT_EQ(nineSlice->getBatchNode()->getTexture(), image);
    EXPECT_EQ(layout->getProtectedChildren().size(), 1u) << "the sprite is gone";
    frame(layout);
    EXPECT_TRUE(shows(4, 4, kGreen)) << "stretched to the layout";
    EXPECT_TRUE(shows(60, 60, kGreen));
}

// --- clipping ----------------------------------------------------------------------------------

TEST_F(LayoutDrawingTest, AStencilLayoutHidesWhatLiesOutsideIt) {
    Node* root = Node::create();
    // The layout covers 16 to 48 each way, so (17, 46) lies just inside its upper left corner and
    // (32, 50) just above its top edge.
    Layout* layout = clippingLayout(Layout::ClippingType::STENCIL, 32, Vec2(16, 16), root);
    layout->addChild(fullScreen(kGreen4, layout));
    frame(root);
    EXPECT_TRUE(shows(32, 32, kGreen));
    EXPECT_TRUE(shows(17, 46, kGreen));
    EXPECT_TRUE(shows(8, 8, kBlack));
    EXPECT_TRUE(shows(56, 32, kBlack));
    EXPECT_TRUE(shows(32, 50, kBlack)) << "the stencil shape itself never shows";
}

// A snapshot of the stencil settings and the depth write flag, taken before and after a frame to
// show that clipping put them all back. The stencil queries report the front-face values.
struct StencilState {
    GLboolean enabled;
    GLint function, reference, valueMask, writeMask, fail, depthFail, depthPass;
    GLboolean depthWrite;

    static StencilState read() {
        StencilState s{};
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_FUNC, &s.function);
        glGetIntegerv(GL_STENCIL_REF, &s.reference);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
        return s;
    }
    // One array lets a single EXPECT_EQ compare all nine values and print them on a mismatch; the
    // GLboolean fields widen to GLint without loss.
    std::array<GLint, 9> values() const {
        return {enabled, function, reference, valueMask, writeMask, fail, depthFail, depthPass, depthWrite};
    }
};

// Outer 0..32 square, inner 16..48: only 16..32 each way shows.
TEST_F(LayoutDrawingTest, NestedStencilLayoutsClipToTheOverlapAndRestoreTheStencilState) {
    Node* root = Node::create();
    Layout* outer = clippingLayout(Layout::ClippingType::STENCIL, 32, Vec2::ZERO, root);
    Layout* inner = clippingLayout(Layout::ClippingType::STENCIL, 32, Vec2(16, 16), outer);
    inner->addChild(fullScreen(kGreen4, inner));

    // An unusual state of the caller's, which the frame must hand back.
    glStencilFunc(GL_LEQUAL, 3, 0x0F);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glStencilMask(0xF0);
    const StencilState before = StencilState::read();
    // Nothing may change the stencil settings between the snapshot and this call, or the
    // comparison would blame the frame for it.
    frame(root);
    EXPECT_EQ(StencilState::read().values(), before.values());
    // No layer is left open: both nested layouts have closed theirs, or the next clipping node
    // would start at the wrong depth.
    EXPECT_EQ(StencilClipping::currentLayer(), -1);

    EXPECT_TRUE(shows(24, 24, kGreen));
    // Each black sample fails a different way: (40, 40) and the last two lie only in the inner
    // square, (8, 8) only in the outer one. Drawing either square alone would turn at least one of
    // them green.
    EXPECT_TRUE(shows(40, 40, kBlack));
    EXPECT_TRUE(shows(8, 8, kBlack));
    EXPECT_TRUE(shows(24, 40, kBlack));
    EXPECT_TRUE(shows(40, 24, kBlack));
    // Undoes the unusual state set above. The checks in between are EXPECT, which do not return,
    // so a failed one still gets here.
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFF);
}

TEST_F(LayoutDrawingTest, ScissorClippingReplacesTheStencilAndStaysOn) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(10, 10));
    layout->setClippingEnabled(true);
    ASSERT_NE(layout->getClippingStencil(), nullptr);
    DrawNode* stencil = layout->getClippingStencil();
    // Both objects are retained before the pool is cleared, since the layout has no parent and
    // would otherwise die there. Clearing the pool drops the pending autoreleases, so the count
    // below is exact: the layout's hold and the test's, then only the test's.
    stencil->retain();
    layout->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingStencil(), nullptr);
    EXPECT_EQ(stencil->getReferenceCount(), 1u) << "the layout let go of it";
    stencil->release();
    layout->setClippingType(Layout::ClippingType::STENCIL);
    EXPECT_NE(layout->getClippingStencil(), nullptr);
    // With the pool cleared and no parent, this gives up the test's own hold on the layout.
    layout->release();
}

// The outer layout covers 16..48 each way; the inner one, at (-8, 8) in
// it, would cover 8..40 across and 24..56 up. The outer layout's own red
// layer is drawn after the inner layout.
TEST_F(LayoutDrawingTest, ANestedScissorLayoutIsCutToItsParentAndLeavesTheParentsScissorOn) {
    Node* root = Node::create();
    Layout* outer = clippingLayout(Layout::ClippingType::SCISSOR, 32, Vec2(16, 16), root);
    Layout* inner = clippingLayout(Layout::ClippingType::SCISSOR, 32, Vec2(-8, 8), outer);
    inner->addChild(fullScreen(kGreen4, inner));
    // The z order of 1 draws the red layer after the inner layout, so it shows which scissor is in
    // force by then. It also covers the inner layout's green, which is why no sample expects
    // green.
    outer->addChild(fullScreen(kRed4, outer), 1);

    // The inner box starts at world (16 - 8, 16 + 8) = (8, 24). Cut to the outer 16 to 48, it
    // keeps x 16 to 40 and y 24 to 48, which is 24 x 24.
    EXPECT_EQ(inner->getClippingRect(), Rect(16, 24, 24, 24));
    frame(root);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    EXPECT_TRUE(shows(20, 20, kRed)) << "inside the outer layout, below the inner one";
    EXPECT_TRUE(shows(44, 44, kRed));
    EXPECT_TRUE(shows(4, 4, kBlack)) << "the outer layout still clips after the inner one";
    EXPECT_TRUE(shows(56, 56, kBlack));
    EXPECT_TRUE(shows(12, 30, kBlack));
}

TEST_F(LayoutDrawingTest, AScissorLayoutFollowsItsMovesAndItsParentsMoves) {
    Node* root = Node::create();
    Node* holder = Node::create();
    root->addChild(holder);
    Layout* layout = clippingLayout(Layout::ClippingType::SCISSOR, 16, Vec2::ZERO, holder);
    layout->addChild(fullScreen(kGreen4, layout));
    frame(root);
    EXPECT_TRUE(shows(8, 8, kGreen));
    EXPECT_EQ(layout->getClippingRect(), Rect(0, 0, 16, 16));

    holder->setPosition(Vec2(32, 32));
    // The child layer follows the layout; the green still fills the box.
    layout->getChildren().at(0)->setPosition(Vec2(-32, -32));
    frame(root);
    // Only the holder moved, so a rectangle kept from the first frame would still say (0, 0).
    EXPECT_EQ(layout->getClippingRect(), Rect(32, 32, 16, 16));
    EXPECT_TRUE(shows(40, 40, kGreen));
    EXPECT_TRUE(shows(8, 8, kBlack));

    layout->setPosition(Vec2(-32, -32));
    // The layout is back at world 32 - 32 = 0, so the layer needs no offset to start at the
    // frame's corner.
    layout->getChildren().at(0)->setPosition(Vec2::ZERO);
    frame(root);
    EXPECT_EQ(layout->getClippingRect(), Rect(0, 0, 16, 16));
}

}  // namespace
}  // namespace ui
}  // namespace brim
