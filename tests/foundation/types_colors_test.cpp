/*
 * Checks the colour, blend and vertex record types by exact value. The colour tests cover the
 * named constants, then conversion between the byte and float forms, then equality across forms,
 * which rests on those conversions. The last two tests fix numbers that must match GL: blend
 * factors and byte offsets inside vertex records. No test shares state with another.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "foundation/Types.h"

using namespace brim;

TEST(ColorConstants, TheNineColoursInEachForm) {
  struct Case {
    const char* name;
    const Color3B& c3;
    const Color4B& c4;
    const Color4F& cf;
    Color3B bytes;
    Color4F floats;
  };
  // The expected bytes and floats are written out separately because one does not always follow
  // from the other. Gray's 0.65 * 255 is 165.75, which truncates to 165, yet its byte form is 166.
  const Case cases[] = {
      {"white", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, {255, 255, 255}, {1, 1, 1, 1}},
      {"yellow", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, {255, 255, 0}, {1, 1, 0, 1}},
      {"blue", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, {0, 0, 255}, {0, 0, 1, 1}},
      {"green", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, {0, 255, 0}, {0, 1, 0, 1}},
      {"red", Color3B::RED, Color4B::RED, Color4F::RED, {255, 0, 0}, {1, 0, 0, 1}},
      {"magenta", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, {255, 0, 255},
       {1, 0, 1, 1}},
      {"black", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, {0, 0, 0}, {0, 0, 0, 1}},
      {"orange", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, {255, 127, 0},
       {1, 0.5f, 0, 1}},
      {"gray", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, {166, 166, 166},
       {0.65f, 0.65f, 0.65f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.c3, c.bytes);
    EXPECT_EQ(c.c4, Color4B(c.bytes.r, c.bytes.g, c.bytes.b, 255));
    EXPECT_EQ(c.cf, c.floats);
  }
}

// Float channels scale by 255 and drop the fraction: 0.5 gives 127.5 and so 127, 0.999 gives
// 254.745 and so 254. The other way divides by 255, so 51 becomes 0.2. A form without alpha
// converts to an opaque colour.
TEST(ColorConversion, TruncatesFloatChannels) {
  EXPECT_EQ(Color3B(Color4F(0.5f, 0.5f, 0.5f, 1)), Color3B(127, 127, 127));
  EXPECT_EQ(Color4B(Color4F(1, 0.999f, 0, 0.5f)), Color4B(255, 254, 0, 127));
  EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
  EXPECT_EQ(Color4B(Color3B(1, 2, 3)), Color4B(1, 2, 3, 255));
  EXPECT_EQ(Color4F(Color3B(255, 0, 51)), Color4F(1, 0, 0.2f, 1));
  EXPECT_EQ(Color4F(Color4B(0, 255, 0, 51)), Color4F(0, 1, 0, 0.2f));
}

// Converting an out-of-range float or a NaN to an integer type is undefined in C++, so the limits
// must apply before the cast. NaN ends up as 0.
TEST(ColorConversion, OutOfRangeFloatsClampToByteRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Color4B(Color4F(2.0f, -1.0f, nan, 1e30f)), Color4B(255, 0, 0, 255));
}

TEST(ColorEquality, AcrossTheThreeForms) {
  struct Case {
    const char* name;
    bool equal;
  };
  // The left operand's form decides how the two are compared, so equality is not symmetric. A byte
  // colour on the left truncates 0.5 to 127 and matches; a float colour on the left sees 127/255,
  // about 0.498, and differs from 0.5.
  const Case cases[] = {
      {"3B == 4B opaque", Color3B(1, 2, 3) == Color4B(1, 2, 3, 255)},
      {"3B == 4B translucent", !(Color3B(1, 2, 3) == Color4B(1, 2, 3, 254))},
      {"4B == 3B opaque", Color4B(1, 2, 3, 255) == Color3B(1, 2, 3)},
      {"4B != 3B translucent", Color4B(1, 2, 3, 0) != Color3B(1, 2, 3)},
      {"3B == 4F opaque", Color3B(255, 0, 255) == Color4F(1, 0, 1, 1)},
      {"3B != 4F translucent", Color3B(255, 0, 255) != Color4F(1, 0, 1, 0.5f)},
      {"4F == 3B truncates", Color4F(0.5f, 0.5f, 0.5f, 1) == Color3B(127, 127, 127)},
      {"4F != 3B translucent", Color4F(1, 1, 1, 0.99f) != Color3B(255, 255, 255)},
      {"4B == 4F truncates", Color4B(127, 0, 0, 255) == Color4F(0.5f, 0, 0, 1)},
      {"4F == 4B exact", Color4F(Color4B(10, 20, 30, 40)) == Color4B(10, 20, 30, 40)},
      {"4F != 4B inexact", Color4F(0.5f, 0, 0, 1) != Color4B(127, 0, 0, 255)},
      {"4F exact compare", Color4F(1, 1, 1, 1) != Color4F(1, 1, 1, 0.9999999f)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.equal) << c.name;
}

// In GL, 0 is GL_ZERO, 1 is GL_ONE, 770 is GL_SRC_ALPHA and 771 is GL_ONE_MINUS_SRC_ALPHA; each
// pair is source, then destination.
TEST(BlendFunc, ConstantsAreTheGLFactors) {
  EXPECT_EQ(BlendFunc::DISABLE, BlendFunc(1, 0));
  EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc(1, 771));
  EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc(770, 771));
  EXPECT_EQ(BlendFunc::ADDITIVE, BlendFunc(770, 1));
  EXPECT_NE(BlendFunc::ADDITIVE, BlendFunc::DISABLE);
}

TEST(VertexRecords, LayoutMatchesTheGLAttributeOffsets) {
  EXPECT_EQ(offsetof(V2F_C4B_T2F, vertices), 0u);
  EXPECT_EQ(offsetof(V2F_C4B_T2F, colors), 8u);
  EXPECT_EQ(offsetof(V2F_C4B_T2F, texCoords), 12u);
  EXPECT_EQ(offsetof(V3F_C4B_T2F, vertices), 0u);
  EXPECT_EQ(offsetof(V3F_C4B_T2F, colors), 12u);
  EXPECT_EQ(offsetof(V3F_C4B_T2F, texCoords), 16u);
  // One vertex takes 12 bytes of position, 4 of colour and 8 of texture coordinates, so corners
  // lie 24 bytes apart, in the order tl, bl, tr, br.
  EXPECT_EQ(offsetof(V3F_C4B_T2F_Quad, tl), 0u);
  EXPECT_EQ(offsetof(V3F_C4B_T2F_Quad, bl), 24u);
  EXPECT_EQ(offsetof(V3F_C4B_T2F_Quad, tr), 48u);
  EXPECT_EQ(offsetof(V3F_C4B_T2F_Quad, br), 72u);
  const V3F_C4B_T2F_Quad quad{};
  EXPECT_EQ(quad.br.colors, Color4B(0, 0, 0, 0));
  EXPECT_EQ(quad.tl.vertices, Vec3::ZERO);
}
