/*
 * Checks the fonts themselves, without an atlas: the built-in glyph sets, loading and refusing
 * font files, line metrics, kerning, and the bitmaps for plain, outlined and distance field
 * glyphs. A small handle releases each font at the end of its scope, and a null font stands for a
 * refused file. Expected values come from fixed numbers, from a second font made without the
 * option under test, or from the text of captured log lines. Some cases depend on order, above all
 * the one that deletes a font file while fonts read from it are still alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include <fstream>
#include <iterator>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "FontFixtures.h"
#include "foundation/UnicodeText.h"
#include "renderer/Font.h"
#include "renderer/FontFreeType.h"

using namespace brim;
using brim::testing::dejaVuSans;
using brim::testing::dejaVuSansMono;

namespace {

// Fonts made here are released by the test (no atlas takes them).
struct FontHandle {
    explicit FontHandle(FontFreeType* made) : font(made) {}
    // A null font is allowed, so a failed creation or a font released by hand ends the scope
    // without a second release.
    ~FontHandle()
    {
        if (font) {
            font->release();
        }
    }
    FontFreeType* operator->() const { return font; }
    FontFreeType* font;
};

// Returns null when the file is refused. Otherwise the caller holds a reference and must release
// it, by hand or through a FontHandle.
FontFreeType* plainFont(const std::string& path, int size, int outline = 0, bool distanceField = false)
{
    return FontFreeType::create(path, size, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
}

// A font that only counts what the base keeps.
class BareFont : public Font {
public:
    // Stubs that make the class complete; the test calls neither.
    FontAtlas* createFontAtlas() override { return nullptr; }
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string&, int&) const override
    {
        return nullptr;
    }
};

TEST(GlyphCollections, BuiltInSetsAndCustomCopies)
{
    std::u16string nehe;
    ASSERT_TRUE(utf8ToUtf16(Font::neheGlyphs(), nehe));
    EXPECT_EQ(nehe.size(), 95u);
    EXPECT_EQ(nehe.front(), u'!');
    EXPECT_EQ(nehe.back(), u' ');

    std::u16string ascii;
    ASSERT_TRUE(utf8ToUtf16(Font::asciiGlyphs(), ascii));
    // The numbers agree with 95 one-byte characters and 94 two-byte ones: 95 + 94 = 189 characters
    // and 95 + 2 * 94 = 283 bytes. The 94 match the range U+00A1 to U+00FE, whose neighbours on
    // both sides are ruled out below.
    EXPECT_EQ(std::strlen(Font::asciiGlyphs()), 283u);
    EXPECT_EQ(ascii.size(), 189u);
    EXPECT_EQ(ascii.substr(0, 3), u"\"!#");
    EXPECT_EQ(ascii.find(u'\u00A0'), std::u16string::npos);
    EXPECT_EQ(ascii.find(u'\u00FF'), std::u16string::npos);
    EXPECT_EQ(ascii[ascii.size() - 2], u'\u00FE');

    BareFont* font = new BareFont();
    // A new font starts with the ASCII set, before any collection is chosen.
    EXPECT_STREQ(font->getCurrentGlyphCollection(), Font::asciiGlyphs());
    std::string custom = "abc";
    font->setCurrentGlyphCollection(GlyphCollection::CUSTOM, custom.c_str());
    custom[0] = 'x';  // the font holds its own copy
    EXPECT_STREQ(font->getCurrentGlyphCollection(), "abc");
    // A built-in collection disregards the string passed with it.
    font->setCurrentGlyphCollection(GlyphCollection::NEHE, "ignored");
    EXPECT_STREQ(font->getCurrentGlyphCollection(), Font::neheGlyphs());
    font->setCurrentGlyphCollection(GlyphCollection::DYNAMIC);
    // Without a string, DYNAMIC yields null and not the "abc" kept earlier; with one, it yields
    // that string.
    EXPECT_EQ(font->getCurrentGlyphCollection(), nullptr);
    font->setCurrentGlyphCollection(GlyphCollection::DYNAMIC, "xy");
    EXPECT_STREQ(font->getCurrentGlyphCollection(), "xy");
    font->release();
}

TEST(FontFreeType, SizesOfOneFileShareOneReadFreedWithTheLast)
{
    TempFolder folder;
    const std::string path = folder.path() + "shared.ttf";
    std::filesystem::copy_file(dejaVuSans(), path);
    FontFreeType* small = plainFont(path, 12);
    ASSERT_NE(small, nullptr);
    // With the file gone, later fonts of this path can only come from bytes held in memory.
    std::filesystem::remove(path);
    FontFreeType* large = plainFont(path, 40);  // from the bytes read for the first
    ASSERT_NE(large, nullptr);
    EXPECT_GT(large->getFontMaxHeight(), small->getFontMaxHeight());
    small->release();
    // The first font is released by now, so the bytes must live as long as any font of the file
    // does, not just the one that read them.
    FontHandle third(plainFont(path, 20));
    EXPECT_NE(third.font, nullptr);
    large->release();
    third.font->release();
    // Clearing the pointer keeps the handle from releasing the font a second time.
    third.font = nullptr;
    EXPECT_EQ(plainFont(path, 20), nullptr);  // every font gone: the bytes went with them
}

// Each refusal says once which file and why, so a label that stays empty
// can be traced to its font.
TEST(FontFreeType, RefusesWhatFreeTypeCannotOpenInOneLineNamingTheFile)
{
    TempFolder folder;
    std::ifstream in(dejaVuSans(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string sans((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        std::string path;
        const char* problem;
    };
    // An empty file counts as unreadable, the same as a missing one. The cut file keeps a genuine
    // start, but 40 bytes end inside the table directory: 12 bytes of header, one entry of 16 and
    // 12 bytes of the second.
    const std::vector<Case> cases = {
        {folder.path() + "missing.ttf", "cannot read the font file"},
        {folder.write("junk.ttf", std::string(600, 'x')), "is no font FreeType can open"},
        {folder.write("empty.ttf", ""), "cannot read the font file"},
        {folder.write("cut.ttf", sans.substr(0, 40)), "is no font FreeType can open"},
    };
    brim::testing::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(plainFont(c.path, 12), nullptr) << c.path;
        // Taking the lines on each turn empties the capture, so the count of one holds for this
        // file alone.
        const std::vector<std::string> lines = log.take();
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
    }
}

// A colour emoji font has bitmap strikes of one size only: it opens, but no
// label can draw it at the size asked for.
TEST(FontFreeType, ABitmapOnlyFontIsRefusedNamingWhy)
{
    const std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    // A missing emoji font fails the test instead of skipping it, and the message says how to
    // install it.
    ASSERT_TRUE(std::filesystem::exists(emoji)) << "tools/setup.sh installs fonts-noto-color-emoji";
    brim::testing::LogCapture log;
    EXPECT_EQ(plainFont(emoji, 20), nullptr);
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(emoji + " cannot be drawn at size 20: it has bitmap strikes only"), std::string::npos)
        << lines[0];
}

// Kerning is remembered per pair; a text of more pairs than the font keeps
// starts the table afresh without changing a value.
TEST(FontFreeType, RememberedKerningStaysFreeTypesPastTheTablesBound)
{
    FontHandle sans(plainFont(dejaVuSans(), 24));
    // This second font never sees the flood of pairs below, so its values serve as the reference.
    FontHandle fresh(plainFont(dejaVuSans(), 24));
    ASSERT_NE(sans.font, nullptr);
    ASSERT_NE(fresh.font, nullptr);
    const int av = sans->getHorizontalKerningForChars(u'A', u'V');
    EXPECT_LT(av, 0);
    // Asked again, the pair must give the same value from the table as it did when first worked
    // out.
    EXPECT_EQ(sans->getHorizontalKerningForChars(u'A', u'V'), av);
    for (char16_t first = u'a'; first <= u'z'; ++first) {
        // 26 first letters times 3000 second ones make 78,000 different pairs, enough to push A
        // and V out of the table. The results do not matter here.
        for (char16_t second = 0x4E00; second < 0x4E00 + 3000; ++second) {
            sans->getHorizontalKerningForChars(first, second);
        }
    }
    EXPECT_EQ(sans->getHorizontalKerningForChars(u'A', u'V'), av);
    EXPECT_EQ(sans->getHorizontalKerningForChars(u'V', u'A'), fresh->getHorizontalKerningForChars(u'V', u'A'));
    EXPECT_EQ(sans->getHorizontalKerningForChars(u'T', u'o'), fresh->getHorizontalKerningForChars(u'T', u'o'));
}

TEST(FontFreeType, LineMetricsAndKerning)
{
    FontHandle sans(plainFont(dejaVuSans(), 24));
    ASSERT_NE(sans.font, nullptr);
    // The atlas tests expect the same 28 as the line height at this size.
    EXPECT_EQ(sans->getFontMaxHeight(), 28);
    EXPECT_EQ(sans->getFontAscender(), 23);

    // Starting at -1 shows that the call itself writes 0 for an empty text, where it returns no
    // array.
    int count = -1;
    EXPECT_EQ(sans->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(count, 0);
    auto one = sans->getHorizontalKerningForTextUTF16(u"A", count);
    ASSERT_TRUE(one);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one[0], 0);

    const int pair = sans->getHorizontalKerningForChars(u'A', u'V');
    EXPECT_LT(pair, 0);
    // Entry i holds the kerning between letters i - 1 and i, and entry 0 is 0 as nothing comes
    // before it. For AVA that gives 0, the value of AV and the value of VA.
    auto av = sans->getHorizontalKerningForTextUTF16(u"AVA", count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(av[0], 0);
    EXPECT_EQ(av[1], pair);  // the pair that ends at letter 1
    EXPECT_EQ(av[2], sans->getHorizontalKerningForChars(u'V', u'A'));
    EXPECT_EQ(sans->getHorizontalKerningForChars(u'A', u'\u4E2D'), 0);

    FontHandle mono(plainFont(dejaVuSansMono(), 24));  // no kerning table
    auto flat = mono->getHorizontalKerningForTextUTF16(u"AVAV", count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(flat[i], 0);
    }
}

TEST(FontFreeType, GlyphsBlanksAndMissingCharacters)
{
    FontHandle sans(plainFont(dejaVuSans(), 24));
    GlyphBitmap a;
    ASSERT_TRUE(sans->getGlyphBitmap(u'A', a));
    ASSERT_NE(a.pixels, nullptr);
    EXPECT_GT(a.width, 10);
    // Here y grows downwards from the baseline, so a top edge above it is negative.
    EXPECT_LT(a.rect.origin.y, -15.0f);  // the top of a capital, above the baseline
    EXPECT_GT(a.advance, 0);

    GlyphBitmap space;
    // A blank is a success without pixels: callers must check the pointer, not just the result.
    EXPECT_TRUE(sans->getGlyphBitmap(u' ', space));
    EXPECT_EQ(space.pixels, nullptr);
    EXPECT_GT(space.advance, 0);

    GlyphBitmap missing;
    // The 7 shows that a failed call resets the bitmap and does not leave old values in it.
    missing.advance = 7;
    EXPECT_FALSE(sans->getGlyphBitmap(u'\u4E2D', missing));
    EXPECT_EQ(missing.pixels, nullptr);
    EXPECT_EQ(missing.advance, 0);
    EXPECT_EQ(missing.rect.size, Size(0, 0));
}

TEST(FontFreeType, OutlineWidensGlyphsAndAdvancesByTwiceItsSize)
{
    FontHandle plain(plainFont(dejaVuSans(), 30));
    FontHandle outlined(plainFont(dejaVuSans(), 30, 2));
    ASSERT_NE(outlined.font, nullptr);
    EXPECT_EQ(outlined->getOutlineSize(), 2.0f);
    GlyphBitmap body;
    ASSERT_TRUE(plain->getGlyphBitmap(u'O', body));
    const int bodyWidth = body.width;
    const int bodyHeight = body.height;
    const int bodyAdvance = body.advance;

    GlyphBitmap ring;
    ASSERT_TRUE(outlined->getGlyphBitmap(u'O', ring));
    // An outline of 2 adds 2 pixels on each side, so the advance grows by exactly 4. The image
    // size may differ by one, since edges fall on whole pixels.
    EXPECT_EQ(ring.advance, bodyAdvance + 4);
    // A stroke radius of 2 pixels on each side.
    EXPECT_NEAR(ring.width, bodyWidth + 4, 1);
    EXPECT_NEAR(ring.height, bodyHeight + 4, 1);
    EXPECT_EQ(ring.rect.size.width, float(ring.width));
    // Two bytes a pixel: the outline reaches the left edge, the body, centred, does not.
    const int middle = ring.height / 2;
    int outlineLeft = ring.width;
    int bodyLeft = ring.width;
    // Scanning from right to left leaves each variable at the leftmost x whose coverage is above
    // 128, or at ring.width if there is none. Half-way up, the side of the O is nearly upright, so
    // the outline's 2 pixels lie flat between the two edges.
    for (int x = ring.width - 1; x >= 0; --x) {
        const unsigned char* pixel = ring.pixels + (middle * ring.width + x) * 2;
        outlineLeft = pixel[0] > 128 ? x : outlineLeft;
        bodyLeft = pixel[1] > 128 ? x : bodyLeft;
    }
    EXPECT_LE(outlineLeft, 1);
    EXPECT_GE(bodyLeft, 2);

    // A blank still moves the pen, outline included.
    GlyphBitmap plainSpace;
    plain->getGlyphBitmap(u' ', plainSpace);
    const int plainSpaceAdvance = plainSpace.advance;
    GlyphBitmap space;
    EXPECT_TRUE(outlined->getGlyphBitmap(u' ', space));
    EXPECT_EQ(space.advance, plainSpaceAdvance + 4);
}

TEST(DistanceMap, PutsTheGlyphInsideTheSpreadOnEverySide)
{
    // A solid 10 x 12 glyph.
    const std::vector<unsigned char> solid(10 * 12, 255);
    // The map comes without its size. The caller has to add 3 pixels of spread on each side: 10 +
    // 6 = 16 wide and 12 + 6 = 18 high.
    const auto map = FontFreeType::makeDistanceMap(solid.data(), 10, 12);
    const int w = 16;
    const int h = 18;
    auto at = [&](int x, int y) { return int(map[y * w + x]); };
    EXPECT_GT(at(8, 9), 128);   // inside
    EXPECT_LT(at(0, 0), 128);   // the corner of the border
    EXPECT_LT(at(8, 1), 128);
    // As far above the glyph as below it, as far left as right.
    for (int d = 0; d < 3; ++d) {
        // Row d of the upper border is compared with row 17 - d of the lower one. A map shifted by
        // a single pixel would fail here.
        EXPECT_EQ(at(8, d), at(8, h - 1 - d)) << d;
        EXPECT_EQ(at(d, 9), at(w - 1 - d, 9)) << d;
    }
    // The edge itself sits half-way.
    EXPECT_NEAR(at(8, 3), 128 + 8, 9);
    // Row 3 is the glyph's first and row 2 the border's last, so their centres lie half a pixel on
    // either side of the edge. That gives about 136 inside and 120 outside.
    EXPECT_NEAR(at(8, 2), 128 - 8, 9);
}

TEST(FontFreeType, DistanceFieldImagesGrowBySpreadOnEachSide)
{
    FontHandle field(plainFont(dejaVuSans(), 24, 0, true));
    ASSERT_TRUE(field->isDistanceFieldEnabled());
    GlyphBitmap a;
    ASSERT_TRUE(field->getGlyphBitmap(u'A', a));
    int width = 0;
    int height = 0;
    // imageSize gives the size that is drawn, spread included, while the bitmap keeps the size of
    // the bare glyph.
    field->imageSize(a, width, height);
    EXPECT_EQ(width, a.width + 6);
    EXPECT_EQ(height, a.height + 6);

    // Cut at the page's edge: the bytes after the page stay untouched.
    std::vector<unsigned char> page(64 * 64 + 4096, 0);
    // The image is more than 16 pixels wide, so from x 50 it runs past the page's edge at 64.
    // Uncut, the right part would wrap into the next row and the lower part would land in the 4096
    // spare bytes.
    field->renderCharAt(page.data(), 64, 50, 50, a);
    // Pixel (60, 55) lies 10 across and 5 down in the image and still on the page, so the part
    // that fits is drawn.
    EXPECT_GT(page[55 * 64 + 60], 0);
    EXPECT_EQ(std::count(page.begin() + 64 * 64, page.end(), 0), 4096);

    // Asked for both, the font keeps the outline and turns the distance field off.
    FontHandle outlined(plainFont(dejaVuSans(), 24, 1, true));
    EXPECT_FALSE(outlined->isDistanceFieldEnabled());
}

}  // namespace
