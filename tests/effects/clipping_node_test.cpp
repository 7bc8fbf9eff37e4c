/*
 * Renders small trees of ClippingNode and reads pixels back to see where the stencil lets the
 * content through. The usual scene is a green layer behind a red square; frame clears, visits and
 * renders the tree, and shows compares one pixel with a colour. Other tests look at the GL state,
 * the log, the batch count or the stencil that the setter accepted. The nesting level is shared by
 * all clipping nodes, so several tests check that it is back at -1 once a frame is done.
 */
#include "effects_test_context.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/ClippingNode.h"
#include "2d/LayerColor.h"
#include "renderer/GLProgramCache.h"

namespace brim {
namespace {

using testing::kBlack;
using testing::kGreen;
using testing::kRed;

class ClippingTest : public testing::EffectsTestContext {
protected:
    // A full-screen green layer clipped by a red 16 x 16 sprite centred on (32, 32).
    static ClippingNode* clipOverGreen(bool inverted)
    {
        // The square covers 24 to 40 on both axes, and the sample points in the tests are chosen
        // by that.
        ClippingNode* clip = ClippingNode::create(solidSprite(16, 16, kRed, 32, 32));
        clip->setInverted(inverted);
        clip->addChild(greenLayer());
        return clip;
    }

    static LayerColor* greenLayer() { return LayerColor::create(Color4B(0, 255, 0, 255), 64, 64); }
};

// The two colours are those expected within and beyond the stencil square, whether or not the
// stencil is still attached.
struct ClipCase {
    const char* name;
    bool inverted;
    bool withStencil;
    testing::Colour inside;
    testing::Colour outside;
};

class ClipCases : public ClippingTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipCases, TheLayerShowsOnlyWhereTheStencilSays)
{
    const ClipCase& c = GetParam();
    ClippingNode* clip = clipOverGreen(c.inverted);
    if (!c.withStencil) {
        clip->setStencil(nullptr);
    }
    frame(clip);
    // (32, 32) and (26, 38) lie within the square from 24 to 40, the second only 2 pixels from its
    // edges. (8, 8) and (44, 32) lie beyond it.
    EXPECT_TRUE(shows(32, 32, c.inside));
    EXPECT_TRUE(shows(26, 38, c.inside));
    EXPECT_TRUE(shows(8, 8, c.outside));
    EXPECT_TRUE(shows(44, 32, c.outside));
}

INSTANTIATE_TEST_SUITE_P(
    Stencils, ClipCases,
    ::testing::Values(ClipCase{"Inside", false, true, kGreen, kBlack},
                      ClipCase{"InvertedOutside", true, true, kBlack, kGreen},
                      // Without a stencil nothing is inside it.
                      ClipCase{"NoStencilHidesTheContent", false, false, kBlack, kBlack},
                      ClipCase{"NoStencilInvertedShowsAll", true, false, kGreen, kGreen}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

TEST_F(ClippingTest, TheStencilNeverReachesTheColourBuffer)
{
    ClippingNode* clip = ClippingNode::create(solidSprite(16, 16, kRed, 32, 32));
    frame(clip);
    // With no content there is nothing to show, so red here would mean that the stencil sprite had
    // been drawn as an ordinary one.
    EXPECT_TRUE(shows(32, 32, kBlack));
    clip->addChild(greenLayer());
    frame(clip);
    EXPECT_TRUE(shows(32, 32, kGreen));
}

TEST_F(ClippingTest, TransparentStencilPartsDoNotClipInAboveTheThreshold)
{
    // Left half opaque, right half fully transparent.
    testing::Rgba pixels = solid(16, 16, {255, 0, 0, 0});
    // The opaque half ends up at x 24 to 32 on screen and the transparent half at 32 to 40, so x
    // 28 and x 36 sample one each.
    paint(pixels, 16, 0, 0, 8, 16, {255, 0, 0, 255});
    Sprite* stencil = spriteOf(16, 16, pixels, 32, 32);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(greenLayer());

    frame(clip);
    EXPECT_TRUE(shows(36, 32, kGreen)) << "threshold 1: every stencil pixel counts";

    clip->setAlphaThreshold(0.5f);
    frame(clip);
    EXPECT_TRUE(shows(28, 32, kGreen));
    EXPECT_TRUE(shows(36, 32, kBlack));
    // The alpha test is done by a program put on the stencil sprite itself, and the sprite still
    // has it after the frame.
    EXPECT_EQ(stencil->getGLProgram(), GLProgramCache::getInstance()->getGLProgram(
                                           GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV));
}

TEST_F(ClippingTest, NestedNodesDrawOnlyWhereBothStencilsAreAndBalanceTheLayer)
{
    // Outer stencil covers x 8..40, inner x 24..56, both y 16..48.
    ClippingNode* outer = ClippingNode::create(solidSprite(32, 32, kRed, 24, 32));
    ClippingNode* inner = ClippingNode::create(solidSprite(32, 32, kRed, 40, 32));
    inner->addChild(greenLayer());
    outer->addChild(inner);
    frame(outer);
    // The stencils overlap at x 24 to 40. 32 lies in both, 16 only in the outer one and 48 only in
    // the inner one.
    EXPECT_TRUE(shows(32, 32, kGreen));
    EXPECT_TRUE(shows(16, 32, kBlack));
    EXPECT_TRUE(shows(48, 32, kBlack));
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
}

TEST_F(ClippingTest, AFrameLeavesTheStencilAndDepthWriteStateAsItFoundIt)
{
    // Values far from the GL defaults, so a node that resets the state instead of restoring it is
    // caught.
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_LEQUAL, 3, 0x0F);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glStencilMask(0xAA);
    glDepthMask(GL_TRUE);
    const GLenum queries[] = {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_FAIL,
                              GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK};
    // Reads the values in a fixed order, so two snapshots can be compared as whole vectors.
    auto state = [&] {
        std::vector<GLint> values;
        for (GLenum query : queries) {
            GLint value = 0;
            glGetIntegerv(query, &value);
            values.push_back(value);
        }
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        values.push_back(depthMask);
        values.push_back(glIsEnabled(GL_STENCIL_TEST));
        return values;
    };
    const std::vector<GLint> before = state();
    frame(clipOverGreen(false));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
    // The context outlives this test, so the odd values are replaced by ones that neither reject
    // nor change anything.
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

TEST_F(ClippingTest, ALevelWithoutAStencilBitLogsOnceAndDrawsUnclipped)
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // Each nested level uses one stencil bit, so the eight levels below use up the buffer only if
    // it has exactly 8.
    ASSERT_EQ(bits, 8);
    // Eight levels clip to x 16..48; the ninth, whose stencil covers only
    // x 16..24, has no bit left and so does not clip.
    Node* root = Node::create();
    Node* parent = root;
    for (int level = 0; level < 8; ++level) {
        ClippingNode* clip = ClippingNode::create(solidSprite(32, 32, kRed, 32, 32));
        parent->addChild(clip);
        parent = clip;
    }
    ClippingNode* ninth = ClippingNode::create(solidSprite(8, 32, kRed, 20, 32));
    ninth->addChild(greenLayer());
    parent->addChild(ninth);

    testing::LogCapture logs;
    // Two frames, so that the single line counted below means once overall and not once per frame.
    frame(root);
    frame(root);
    // x 40 is inside the eight outer stencils but beyond the ninth, so green proves the ninth does
    // not clip; x 8 shows the others still do.
    EXPECT_TRUE(shows(40, 32, kGreen));
    EXPECT_TRUE(shows(8, 32, kBlack));
    EXPECT_EQ(ClippingNode::getCurrentStencilLayer(), -1);
    const std::vector<std::string> lines = logs.take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("no bit") != std::string::npos; }),
              1);
}

TEST_F(ClippingTest, AnInvisibleNodeQueuesNothing)
{
    // Inverted, the clip would paint (8, 8) green if it were drawn at all.
    ClippingNode* clip = clipOverGreen(true);
    clip->setVisible(false);
    frame(clip);
    EXPECT_TRUE(shows(8, 8, kBlack));
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

TEST_F(ClippingTest, ANodeCannotClipWithItselfAnAncestorOrAStencilCycle)
{
    Node* parent = Node::create();
    ClippingNode* clip = ClippingNode::create();
    parent->addChild(clip);
    // Either stencil would lead the visit back to this node without end, so both calls leave it
    // without one.
    clip->setStencil(clip);
    clip->setStencil(parent);
    EXPECT_EQ(clip->getStencil(), nullptr);
    ClippingNode* other = ClippingNode::create(clip);
    // other already uses clip as its stencil, so accepting this would close a loop of two.
    clip->setStencil(other);
    EXPECT_EQ(clip->getStencil(), nullptr) << "a cycle of stencils";
}

}  // namespace
}  // namespace brim
