/*
 * Checks how FontAtlasCache names, shares and gives up atlases made from TrueType fonts, character
 * map images and BMFont descriptors, and where the letters land on their pages. Each successful
 * request takes one reference, which the test must return through releaseFontAtlas; the last
 * return erases the cache entry. Images and descriptors are written to a temporary folder first,
 * while the TrueType tests draw with DejaVu Sans. The final test shows that a purge through the
 * Director empties an atlas but leaves it cached.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "../textures/TextureTestContext.h"
#include "FontFixtures.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "foundation/UnicodeText.h"
#include "renderer/FontAtlas.h"
#include "renderer/FontAtlasCache.h"
#include "renderer/FontCharMap.h"
#include "renderer/FontFNT.h"
#include "renderer/FontFreeType.h"
#include "renderer/TextureCache.h"

using namespace brim;
using brim::testing::dejaVuSans;
using brim::testing::LogCapture;
using brim::testing::TextureTestContext;

namespace {

// Makes a plain white image as a string that TempFolder can write. The tests look only at sizes
// and cell positions, so the pixels do not matter. Building from a range keeps the zero bytes of
// the PNG.
std::string pngOf(int width, int height)
{
    const fixtures::Bytes png = fixtures::makeSolidRgbaPng(width, height, {255, 255, 255, 255});
    return std::string(png.begin(), png.end());
}

// Adds a folder for test files to the texture context. On the way out the cached descriptors are
// dropped first, while the base context has not yet been torn down.
class FontAtlasCacheTest : public TextureTestContext {
protected:
    void TearDown() override
    {
        FontFNT::purgeCachedData();
        TextureTestContext::TearDown();
    }

    // Gives back every reference the test took.
    static void giveBack(FontAtlas* atlas, int times = 1)
    {
        // Each return has to find the atlas still cached, so one return too many fails the test.
        // After the last one the pointer must not be used.
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
        }
    }

    TempFolder _folder;
};

TEST_F(FontAtlasCacheTest, TrueTypeKeys)
{
    struct Case {
        TTFConfig config;
        const char* key;
    };
    // A key is made of the path, the collection, the size and the outline. ASCII shares the
    // DYNAMIC key. A distance field puts df50 in place of the requested 24, and an outline turns
    // the distance field off, so the last case shows 24 again.
    const Case cases[] = {
        {TTFConfig("a.ttf", 24), "a.ttf_DYNAMIC_24_outline_0"},
        {TTFConfig("a.ttf", 24, GlyphCollection::ASCII), "a.ttf_DYNAMIC_24_outline_0"},
        {TTFConfig("a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, true), "a.ttf_DYNAMIC_df50_outline_0"},
        {TTFConfig("a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, true, 1), "a.ttf_DYNAMIC_24_outline_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontAtlasCache::keyForTTF(c.config), c.key);
    }
    // No size is set here, so the 12 in the key is the default of TTFConfig.
    TTFConfig forced;
    forced.fontFilePath = "a.ttf";
    forced.distanceFieldEnabled = true;
    forced.outlineSize = 2;  // set field by field: the cache still drops the distance field
    EXPECT_EQ(FontAtlasCache::keyForTTF(forced), "a.ttf_DYNAMIC_12_outline_2");
    EXPECT_EQ(FontAtlasCache::generateFontName("f.fnt", 0, GlyphCollection::CUSTOM, false), "f.fnt_CUSTOM_0");
    EXPECT_EQ(FontAtlasCache::generateFontName("f", 9, GlyphCollection::NEHE, true), "f_NEHE_df9");
    // A value outside the named collections loses its whole part of the name, underscores
    // included, so the size follows the file name directly.
    EXPECT_EQ(FontAtlasCache::generateFontName("f", 9, static_cast<GlyphCollection>(7), false), "f9");
}

TEST_F(FontAtlasCacheTest, HoldersShareAnAtlasAndTheLastReturnErasesIt)
{
    // The count goes from 1 to 2 with the second request, back to 1, up to 2 with the third, and
    // to 0 with the double return, which removes the entry.
    const TTFConfig config(dejaVuSans(), 18, GlyphCollection::NEHE);
    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->letterDefinitions().size(), 95u) << "the collection is filled at once";
    FontAtlas* second = FontAtlasCache::getFontAtlasTTF(config);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->getReferenceCount(), 2u);

    giveBack(first);
    FontAtlas* again = FontAtlasCache::getFontAtlasTTF(config);
    EXPECT_EQ(again, first) << "one holder left: still cached";
    giveBack(first, 2);

    // The test looks at the count and not at the address, since a new atlas may well be placed
    // where the old one was.
    FontAtlas* fresh = FontAtlasCache::getFontAtlasTTF(config);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getReferenceCount(), 1u) << "the last return erased the entry";
    giveBack(fresh);

    // This atlas is made without the cache. The cache must refuse it and leave its count alone, so
    // the test releases it directly.
    FontAtlas* stray =
        FontFreeType::create(dejaVuSans(), 18, GlyphCollection::DYNAMIC, nullptr, false, 0)->createFontAtlas();
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(stray));
    EXPECT_EQ(stray->getReferenceCount(), 1u);
    stray->release();
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig(_folder.path() + "none.ttf", 12)), nullptr);
}

TEST_F(FontAtlasCacheTest, CharMapCutsTheImageRowByRow)
{
    const std::string image = _folder.write("digits.png", pngOf(256, 64));
    // Cells of 16 by 16 cut the 256 by 64 image into 16 columns and 4 rows, giving 64 letters that
    // run from code 32 to code 95.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(image, 16, 16, 32);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->letterDefinitions().size(), 64u);
    EXPECT_EQ(atlas->lineHeight(), 16.0f);
    LetterDefinition cell;
    // Code 50 is cell 18 counted from 32, which is row 1, column 2, so it starts at u = 2 * 16 =
    // 32 and v = 16.
    ASSERT_TRUE(atlas->findLetter(char16_t(32 + 16 + 2), cell));
    EXPECT_EQ(cell.u, 32.0f);
    EXPECT_EQ(cell.v, 16.0f);
    EXPECT_EQ(cell.advance, 16);
    EXPECT_TRUE(atlas->findLetter(u'_', cell));  // 95, the last cell
    EXPECT_FALSE(atlas->findLetter(u'`', cell));
    // The page is the very texture the texture cache hands out for that path, not a second copy of
    // the image.
    EXPECT_EQ(atlas->pageTexture(0), Director::getInstance()->getTextureCache()->addImage(image));
    EXPECT_FALSE(atlas->fillLetters(u"a")) << "only TrueType atlases fill on demand";

    // A character map carries no kerning, yet the result still has one entry for each of the three
    // letters.
    int count = 0;
    auto kernings = atlas->sourceFont()->getHorizontalKerningForTextUTF16(u"ABC", count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(kernings[0] + kernings[1] + kernings[2], 0);

    // The same image in cells of 32 gives 8 columns and 2 rows, so 16 letters.
    FontAtlas* otherGrid = FontAtlasCache::getFontAtlasCharMap(image, 32, 32, 32);
    ASSERT_NE(otherGrid, nullptr);
    EXPECT_NE(otherGrid, atlas) << "the grid is part of the key";
    EXPECT_EQ(otherGrid->letterDefinitions().size(), 16u);
    giveBack(atlas);
    giveBack(otherGrid);

    LogCapture log;
    // A cell width of zero cannot divide the image, so it is refused with one log line.
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(image, 0, 16, 32), nullptr);
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(FontAtlasCacheTest, CharMapFromAPropertyListAndFromATexture)
{
    _folder.write("maps/cells.png", pngOf(64, 32));
    // The image is named without a folder and is found beside the property list in maps/. A 64 by
    // 32 image in cells of 16 gives 4 columns and 2 rows, so the letters run from code 48, '0', to
    // '7'.
    const std::string plist = _folder.write(
        "maps/cells.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>textureFilename</key><string>cells.png</string>"
        "<key>itemWidth</key><integer>16</integer><key>itemHeight</key><integer>16</integer>"
        "<key>firstChar</key><integer>48</integer></dict></plist>\n");
    FontAtlas* fromList = FontAtlasCache::getFontAtlasCharMap(plist);
    ASSERT_NE(fromList, nullptr);
    EXPECT_EQ(fromList->letterDefinitions().size(), 8u);
    LetterDefinition seven;
    ASSERT_TRUE(fromList->findLetter(u'7', seven));
    // '7' is cell 7, the last one: column 3 of row 1, so u = 3 * 16 = 48 and v = 16.
    EXPECT_EQ(seven.u, 48.0f);
    EXPECT_EQ(seven.v, 16.0f);

    // The texture is borrowed from the first atlas, which is therefore given back last. In cells
    // of 32 it holds just two letters, and asking again with the same texture and grid returns the
    // same atlas, hence the two returns.
    Texture2D* texture = fromList->pageTexture(0);
    FontAtlas* fromTexture = FontAtlasCache::getFontAtlasCharMap(texture, 32, 32, 65);
    ASSERT_NE(fromTexture, nullptr);
    EXPECT_EQ(fromTexture->letterDefinitions().size(), 2u);
    EXPECT_EQ(FontAtlasCache::getFontAtlasCharMap(texture, 32, 32, 65), fromTexture);
    giveBack(fromTexture, 2);
    giveBack(fromList);
}

TEST_F(FontAtlasCacheTest, BMFontAtlasAndKerning)
{
    _folder.write("fnt/page.png", pngOf(128, 64));
    const std::string fnt = _folder.write("fnt/font.fnt",
                                          "common lineHeight=32 base=26 scaleW=128 scaleH=64 pages=1\r\n"
                                          "page id=0 file=\"page.png\"\r\n"
                                          "char id=65 x=2 y=4 width=20 height=24 xoffset=1 yoffset=3 xadvance=21\r\n"
                                          "char id=86 x=30 y=4 width=18 height=24 xoffset=0 yoffset=3 xadvance=19\r\n"
                                          "kerning first=65 second=86 amount=-2\r\n");
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(fnt, Vec2(10, 0));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->lineHeight(), 32.0f);
    LetterDefinition a;
    ASSERT_TRUE(atlas->findLetter(u'A', a));
    // The glyph's x of 2 plus the offset of 10 gives 12, while v stays at 4 because the offset has
    // no vertical part.
    EXPECT_EQ(a.u, 12.0f);  // the image offset moves the letters
    EXPECT_EQ(a.v, 4.0f);
    EXPECT_EQ(a.width, 20.0f);
    EXPECT_EQ(a.offsetY, 3.0f);
    EXPECT_EQ(a.advance, 21);
    EXPECT_TRUE(a.valid);
    ASSERT_NE(atlas->pageTexture(0), nullptr);

    int count = 0;
    auto kernings = atlas->sourceFont()->getHorizontalKerningForTextUTF16(u"AV", count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(kernings[0], -2);  // the pair that starts at letter 0
    EXPECT_EQ(kernings[1], 0);
    // The image offset is not part of the key: asking with (0, 0) returns the atlas already made
    // with (10, 0), and its letters stay where they are.
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(fnt, Vec2(0, 0)), atlas);
    giveBack(atlas, 2);

    // A descriptor whose page image is missing stays cached, but gives no font.
    const std::string orphan = _folder.write("fnt/orphan.fnt", "common lineHeight=32\npage id=0 file=\"gone.png\"\n");
    EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(orphan, Vec2(0, 0)), nullptr);
    EXPECT_EQ(FontFNT::create(orphan), nullptr);
}

TEST_F(FontAtlasCacheTest, AMultiPageBMFontCutsEachGlyphFromItsOwnPage)
{
    // The two pages differ in size so that their widths, 64 and 32, show that each texture sits at
    // its own page index.
    _folder.write("fnt/multi_0.png", pngOf(64, 32));
    _folder.write("fnt/multi_1.png", pngOf(32, 16));
    const std::string pages = "common lineHeight=16 pages=2\n"
                              "page id=0 file=\"multi_0.png\"\n"
                              "page id=1 file=\"multi_1.png\"\n"
                              "char id=65 x=0 y=0 width=8 height=8 xadvance=8 page=0\n"
                              "char id=66 x=8 y=0 width=8 height=8 xadvance=8 page=1\n"
                              "char id=67 x=8 y=0 width=8 height=8 xadvance=8 page=7\n";
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(_folder.write("fnt/multi.fnt", pages), Vec2(0, 0));
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pageTextures().size(), 2u);
    EXPECT_EQ(atlas->pageTexture(0)->getPixelsWide(), 64);
    EXPECT_EQ(atlas->pageTexture(1)->getPixelsWide(), 32);
    LetterDefinition a, b, c;
    ASSERT_TRUE(atlas->findLetter(u'A', a));
    ASSERT_TRUE(atlas->findLetter(u'B', b));
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(b.page, 1);
    EXPECT_TRUE(a.valid && b.valid);
    // Either outcome will do for 'C', whose page 7 has no image: not found at all, or found but
    // marked as not valid.
    EXPECT_TRUE(!atlas->findLetter(u'C', c) || !c.valid) << "a page the font never names draws nothing";
    giveBack(atlas);

    // A second page that cannot be read, and no page at all: no font, one line each.
    const struct {
        const char* name;
        std::string text;
    } broken[] = {
        {"fnt/half.fnt", "common lineHeight=16\npage id=0 file=\"multi_0.png\"\npage id=1 file=\"gone.png\"\n"
                         "char id=65 x=0 y=0 width=8 height=8 xadvance=8 page=1\n"},
        {"fnt/pageless.fnt", "common lineHeight=16\nchar id=65 x=0 y=0 width=8 height=8 xadvance=8\n"},
    };
    for (const auto& font : broken) {
        const std::string path = _folder.write(font.name, font.text);
        // Each font gets its own capture, begun after its file is written, so the lines from one
        // cannot stand in for those of the other.
        LogCapture log;
        EXPECT_EQ(FontAtlasCache::getFontAtlasFNT(path, Vec2(0, 0)), nullptr) << font.name;
        const std::vector<std::string> lines = log.take();
        EXPECT_FALSE(lines.empty()) << font.name;
    }
}

TEST_F(FontAtlasCacheTest, DirectorPurgeDropsGlyphPagesOfCachedAtlases)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(dejaVuSans(), 100, GlyphCollection::ASCII));
    ASSERT_NE(atlas, nullptr);
    // The glyphs have to spill over to a second page at this size, or the drop to one page below
    // would prove nothing.
    ASSERT_GT(atlas->pageTextures().size(), 1u);
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(atlas->pageTextures().size(), 1u);
    EXPECT_TRUE(atlas->letterDefinitions().empty());
    // This return succeeds only because the purge left the atlas in the cache, without its
    // letters.
    giveBack(atlas);
}

}  // namespace
