/*
 * Builds LabelAtlas labels, most of them from a ten-digit image, and checks their quads, sizes and
 * colours, then the drawn pixels. A character's code minus the first character's gives its cell,
 * and the cell gives column and row in the image; the character's index in the text gives its
 * place on screen. texRect and digitCell bring actual and expected quads to the same four numbers.
 * The drawing test compares a rendered frame with one painted on the CPU.
 */
#include "ExpectedFrame.h"
#include "LabelFixtures.h"

#include <string>

#include "../support/LogCapture.h"
#include "2d/labels/LabelAtlas.h"
#include "renderer/TextureAtlas.h"

namespace brim {
namespace {

using testing::DigitCells;

class LabelAtlasTest : public testing::LabelTestContext {
protected:
    // The digit image: 5 cells of 8 x 12 to a row, "0" to "4" on the first, "5" to "9" on the second.
    LabelAtlas* digits(const std::string& text)
    {
        // Writes the image anew on each call, so a test needs no setup of its own. With '0' as
        // first character, a digit's value is its cell number.
        return LabelAtlas::create(text, writeDigitImage(), DigitCells::kCellWidth, DigitCells::kCellHeight, '0');
    }

    // The texture rectangle of a quad, as (left, top, right, bottom).
    static std::array<float, 4> texRect(const V3F_C4B_T2F_Quad& quad)
    {
        return {quad.tl.texCoords.u, quad.tl.texCoords.v, quad.br.texCoords.u, quad.br.texCoords.v};
    }

    // The texture rectangle of cell (column, row) of the 40 x 24 digit image.
    static std::array<float, 4> digitCell(int column, int row)
    {
        // A cell is 8 / 40 = 0.2 wide and 12 / 24 = 0.5 high, so cell (1, 0) is (0.2, 0, 0.4,
        // 0.5). The tests compare these floats exactly, so regrouping the arithmetic could make
        // them fail in the last bit.
        const float w = float(DigitCells::kCellWidth) / DigitCells::kImageWidth;
        const float h = float(DigitCells::kCellHeight) / DigitCells::kImageHeight;
        return {column * w, row * h, (column + 1) * w, (row + 1) * h};
    }
};

TEST_F(LabelAtlasTest, EachCharacterIsTheQuadOfItsCell)
{
    LabelAtlas* label = digits("15");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemsPerRow(), 5);
    EXPECT_EQ(label->getContentSize(), Size(2 * DigitCells::kCellWidth, DigitCells::kCellHeight));
    EXPECT_EQ(label->getQuadsToDraw(), 2);

    const V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    // '1' is cell 1, column 1 of row 0. '5' is cell 5: 5 % 5 = 0 and 5 / 5 = 1, so it opens the
    // second row.
    EXPECT_EQ(texRect(quads[0]), digitCell(1, 0));
    EXPECT_EQ(texRect(quads[1]), digitCell(0, 1));
    // The second letter stands one cell to the right of the first, from the baseline up.
    EXPECT_EQ(quads[1].bl.vertices, Vec3(8, 0, 0));
    EXPECT_EQ(quads[1].tr.vertices, Vec3(16, 12, 0));
    // texRect reads only two opposite corners; these two lines tie the other corners to them.
    EXPECT_EQ(quads[1].tl.texCoords.u, quads[1].bl.texCoords.u);
    EXPECT_EQ(quads[1].tl.texCoords.v, quads[1].tr.texCoords.v);
}

TEST_F(LabelAtlasTest, CharactersBelowTheFirstWrapThroughEightBits)
{
    // '/' is one below '0': cell 255, row 51 and column 0 of a 5-wide map.
    LabelAtlas* label = digits("/");
    ASSERT_NE(label, nullptr);
    // Row 51 starts at v = 25.5, far below the image, which ends at 1. The quad is still made,
    // with its coordinates unclamped.
    EXPECT_EQ(texRect(label->getTextureAtlas()->getQuads()[0]), digitCell(0, 51));
}

TEST_F(LabelAtlasTest, TheAtlasGrowsWithTheTextAndKeepsItsQuadsWhenItShrinks)
{
    LabelAtlas* label = digits("123");
    ASSERT_NE(label, nullptr);
    // The atlas is fetched once and used after each setString, so growing has to happen inside the
    // same object. The quads are fetched again each time, since growth may move them.
    TextureAtlas* atlas = label->getTextureAtlas();

    label->setString("12345678");
    EXPECT_EQ(atlas->getCapacity(), 8);
    EXPECT_EQ(atlas->getTotalQuads(), 8);
    EXPECT_EQ(texRect(atlas->getQuads()[7]), digitCell(3, 1)) << "the eighth letter, '8', is written";

    label->setString("9");
    EXPECT_EQ(atlas->getCapacity(), 8);
    EXPECT_EQ(atlas->getTotalQuads(), 8);
    // Shrinking leaves 8 quads in the atlas, so getQuadsToDraw, not getTotalQuads, tells how many
    // belong to the text.
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_EQ(label->getContentSize(), Size(8, 12));
    EXPECT_EQ(label->getString(), "9");

    label->setString("");
    EXPECT_EQ(label->getQuadsToDraw(), 0);
    // An empty text has no width but keeps the height of one cell.
    EXPECT_EQ(label->getContentSize(), Size(0, 12));
}

TEST_F(LabelAtlasTest, AnEmptyFirstTextStillMakesALabel)
{
    LabelAtlas* label = digits("");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    label->setString("42");
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(texRect(label->getTextureAtlas()->getQuads()[1]), digitCell(2, 0));
}

TEST_F(LabelAtlasTest, PlistCellSizesArePixelsAtTheContentScale)
{
    // Two 32 x 24 pixel cells side by side, read at content scale 2.
    savePng(folder.path() + "hd/cells.png", 64, 24, solid(64, 24, {255, 255, 255, 255}));
    const std::string plist = folder.path() + "hd/cells.plist";
    savePlist(plist, ValueMap{{"textureFilename", Value("cells.png")},
                              {"itemWidth", Value(32)},
                              {"itemHeight", Value(24)},
                              {"firstChar", Value(48)}});
    // Set before the label is created, so that the sizes in the plist are converted with it: 32 x
    // 24 pixels become 16 x 12 points.
    Director::getInstance()->setContentScaleFactor(2.0f);

    LabelAtlas* label = LabelAtlas::create("01", plist);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemWidth(), 16);
    EXPECT_EQ(label->getItemHeight(), 12);
    EXPECT_EQ(label->getContentSize(), Size(32, 12));
    const V3F_C4B_T2F_Quad& second = label->getTextureAtlas()->getQuads()[1];
    // Texture coordinates stay in pixels: the second cell runs from 32 / 64 = 0.5 to 1. Dividing
    // by the 16-point width instead would pick half a cell.
    EXPECT_EQ(texRect(second), (std::array<float, 4>{0.5f, 0.0f, 1.0f, 1.0f})) << "32-pixel cells";
    EXPECT_EQ(second.br.vertices, Vec3(32, 0, 0)) << "16-point letters";
}

TEST_F(LabelAtlasTest, LabelsThatCannotBeMadeAreNullWithALogLine)
{
    const std::string image = writeDigitImage();
    const std::string noKeys = folder.path() + "digits/empty.plist";
    savePlist(noKeys, ValueMap{{"textureFilename", Value("digits.png")}});
    const std::string noImage = folder.path() + "digits/noimage.plist";
    savePlist(noImage, ValueMap{{"itemWidth", Value(8)}, {"itemHeight", Value(12)}, {"firstChar", Value(48)}});

    // Capturing starts once the files are written, so that only the create calls below count
    // towards the five lines.
    testing::LogCapture log;
    EXPECT_EQ(LabelAtlas::create("1", image, 0, 12, '0'), nullptr) << "no width";
    EXPECT_EQ(LabelAtlas::create("1", image, 8, 0, '0'), nullptr) << "no height";
    EXPECT_EQ(LabelAtlas::create("1", noKeys), nullptr) << "a plist without the cell size";
    EXPECT_EQ(LabelAtlas::create("1", noImage), nullptr) << "a plist without the image";
    EXPECT_EQ(LabelAtlas::create("1", folder.path() + "missing.png", 8, 12, '0'), nullptr);
    EXPECT_GE(log.take().size(), 5u);
}

TEST_F(LabelAtlasTest, QuadColoursFollowTheDisplayedColourAndOpacity)
{
    LabelAtlas* label = digits("12");
    ASSERT_NE(label, nullptr);
    // With this off, opacity goes into the alpha byte alone and the colour stays 200, 100, 50. No
    // text is set afterwards, so the setters themselves have to update the existing quads.
    label->setOpacityModifyRGB(false);
    label->setColor(Color3B(200, 100, 50));
    label->setOpacity(128);
    for (int i = 0; i < 2; ++i) {
        const V3F_C4B_T2F_Quad& quad = label->getTextureAtlas()->getQuads()[i];
        for (const V3F_C4B_T2F* corner : {&quad.tl, &quad.tr, &quad.bl, &quad.br}) {
            EXPECT_EQ(corner->colors, Color4B(200, 100, 50, 128));
        }
    }
}

TEST_F(LabelAtlasTest, TheDescriptionCarriesTagAndText)
{
    LabelAtlas* label = digits("120");
    ASSERT_NE(label, nullptr);
    label->setTag(3);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = 3, Label = '120'>");
}

TEST_F(LabelAtlasTest, DrawsItsCellsTintedByTheNode)
{
    const Color3B node(255, 128, 200);
    LabelAtlas* label = digits("3917");
    ASSERT_NE(label, nullptr);
    // Four letters of 8 pixels cover x 5 to 36 and y 30 to 41, inside the 64-pixel frame. The text
    // uses cells from both rows of the image.
    label->setPosition(5, 30);
    label->setColor(node);
    drawFrame(label);
    // All four letters must go out in a single batch.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);

    // CharMapImage holds only a reference to these pixels, so they have to outlive it.
    const testing::Rgba cells = DigitCells::image();
    testing::ExpectedFrame expected;
    testing::CharMapImage{cells, DigitCells::kImageWidth, DigitCells::kImageHeight, DigitCells::kCellWidth,
                          DigitCells::kCellHeight, '0'}
        .paint(expected, "3917", 5, 30, node);
    // The tolerance of 1 absorbs rounding: green of '3' is 179 * 128 / 255 = 89.85, which the
    // integer tint cuts to 89 while the GPU may give 90. Pixels on colour edges are left out.
    EXPECT_EQ(expected.mismatches(readFrame(), 1, true), 0);
}

}  // namespace
}  // namespace brim
