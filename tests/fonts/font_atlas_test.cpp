/*
 * Checks how glyphs are packed into square texture pages and how an atlas fills, uploads and drops
 * those pages. The shelf cases work on plain numbers, while the atlas cases read textures back
 * from GL, so they judge what was really uploaded. A fixture makes the atlases from a DejaVu font
 * and releases them at teardown. Letters go in through fillLetters and come back from findLetter
 * as rectangles, which are then searched for ink. Wiping a page in GL between two fills shows
 * whether the second fill uploaded anything.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/LogCapture.h"
#include "../textures/TextureTestContext.h"
#include "FontFixtures.h"
#include "director/Director.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerCustom.h"
#include "foundation/UnicodeText.h"
#include "renderer/FontAtlas.h"
#include "renderer/FontFreeType.h"
#include "renderer/Texture2D.h"

using namespace brim;
using brim::testing::dejaVuSans;
using brim::testing::LogCapture;
using brim::testing::TextureTestContext;
using Placement = GlyphShelf::Placement;

namespace {

// Closes rows with page-wide glyphs of the line height until the next row starts at `rows` line heights.
void fillRows(GlyphShelf& shelf, int rows)
{
    // A row closes only when the next glyph does not fit, so after n turns the pen stands at the
    // end of row n - 1. With 23 rows of 20 that is the row at y 440, and the caller's next glyph
    // opens the one at 460.
    for (int i = 0; i < rows; ++i) {
        // place moves the pen to where the glyph goes and advance steps past it, so the two are
        // called in pairs with the same size.
        shelf.place(GlyphShelf::kPageSize, shelf.lineHeight());
        shelf.advance(GlyphShelf::kPageSize, shelf.lineHeight());
    }
}

TEST(GlyphShelf, PacksRowsAndPages)
{
    // x and y are the pen after the last place. For TOO_LARGE they stay at 100 and 0: a glyph that
    // fits no page uses up no room.
    struct Case {
        const char* what;
        int rowsBefore;
        float width;
        float height;
        Placement placement;
        float x;
        float y;
    };
    // Line height 20; a first glyph 99 wide leaves the pen at x 100.
    const Case cases[] = {
        {"ends exactly at 512", 0, 412, 20, Placement::SAME_ROW, 100, 0},
        {"would end at 512.5", 0, 412.5f, 20, Placement::NEW_ROW, 0, 20},
        {"a row that leaves a line below", 23, 500, 20, Placement::NEW_ROW, 0, 480},
        {"a row that does not", 24, 500, 20, Placement::NEW_PAGE, 0, 0},
        {"taller than the rows left", 24, 10, 40, Placement::NEW_PAGE, 0, 0},
        {"wider than a page", 0, 513, 20, Placement::TOO_LARGE, 100, 0},
        {"taller than a page", 0, 10, 513, Placement::TOO_LARGE, 100, 0},
    };
    for (const Case& c : cases) {
        // With 24 rows before, the row in use starts at 24 * 20 = 480. Another would run from 500
        // to 520, past 512, so a new page begins; a glyph 40 high at 480 would end at 520 as well.
        // With 23 rows before, the next row runs from 480 to 500 and fits.
        GlyphShelf shelf(20);
        fillRows(shelf, c.rowsBefore);
        shelf.place(99, 20);
        shelf.advance(99, 20);
        // No advance follows, so nextX and nextY still give the position of this glyph and not the
        // one after it.
        EXPECT_EQ(shelf.place(c.width, c.height), c.placement) << c.what;
        EXPECT_EQ(shelf.nextX(), c.x) << c.what;
        EXPECT_EQ(shelf.nextY(), c.y) << c.what;
    }

    GlyphShelf shelf(20);
    shelf.place(10, 35);
    shelf.advance(10, 35);
    // A page-wide glyph cannot share the row, so it opens the next one: at 35, not at the line
    // height of 20.
    shelf.place(GlyphShelf::kPageSize, 20);
    EXPECT_EQ(shelf.nextY(), 35) << "a row is as low as its tallest glyph";
}

class FontAtlasTest : public TextureTestContext {
protected:
    void SetUp() override
    {
        TextureTestContext::SetUp();
        // The purge test depends on listeners being called, which needs an enabled dispatcher.
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }

    void TearDown() override
    {
        // The atlases go first, while what the base fixture set up for their textures still
        // stands.
        for (FontAtlas* atlas : _atlases) {
            atlas->release();
        }
        TextureTestContext::TearDown();
    }

    // The caller borrows the atlas, since TearDown releases it. The font is not released here; it
    // stays reachable through the atlas, see fontOf.
    FontAtlas* atlasOf(int size, int outline = 0, bool distanceField = false)
    {
        FontFreeType* font =
            FontFreeType::create(dejaVuSans(), size, GlyphCollection::DYNAMIC, nullptr, distanceField, outline);
        EXPECT_NE(font, nullptr);
        FontAtlas* atlas = font->createFontAtlas();
        _atlases.push_back(atlas);
        return atlas;
    }

    // Large letters of the whole ASCII set: several pages.
    FontAtlas* multiPageAtlas()
    {
        FontAtlas* atlas = atlasOf(100);
        // The fixture keeps the text in fill order, because the page-order check walks it again.
        EXPECT_TRUE(utf8ToUtf16(Font::asciiGlyphs(), _ascii));
        EXPECT_TRUE(atlas->fillLetters(_ascii));
        return atlas;
    }

    // The cast holds because atlasOf makes its fonts with FontFreeType::create.
    static FontFreeType* fontOf(FontAtlas* atlas) { return static_cast<FontFreeType*>(atlas->sourceFont()); }

    // The first channel of every pixel of the page as GL holds it.
    static std::vector<uint8_t> pageBytes(const Texture2D* page)
    {
        GL::bindTexture2D(page->getName());
        std::vector<uint8_t> bytes(FontAtlas::kPageSize * FontAtlas::kPageSize);
        // Tight rows put pixel (x, y) at byte y * kPageSize + x, the index inkIn uses.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // An A8 page has only alpha; a two-channel page yields its first channel as luminance.
        // Both come back as one byte a pixel.
        glGetTexImage(GL_TEXTURE_2D, 0, page->getPixelFormat() == PixelFormat::A8 ? GL_ALPHA : GL_LUMINANCE,
                      GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    // Counts the non-zero pixels in the letter's rectangle. The u and v of a definition are pixels
    // of the page, not fractions, and the right and bottom edges are exclusive.
    static int inkIn(const std::vector<uint8_t>& page, const LetterDefinition& letter)
    {
        int ink = 0;
        for (int y = int(letter.v); y < int(letter.v + letter.height); ++y) {
            for (int x = int(letter.u); x < int(letter.u + letter.width); ++x) {
                ink += page[y * FontAtlas::kPageSize + x] > 0;
            }
        }
        return ink;
    }

    // Clears the texture in GL behind the atlas's back. The atlas keeps its definitions, so ink
    // found afterwards must come from a later upload.
    static void wipe(const Texture2D* page)
    {
        // Two bytes a pixel are enough for either format; an A8 page reads only the first half.
        const std::vector<uint8_t> zeros(FontAtlas::kPageSize * FontAtlas::kPageSize * 2, 0);
        GL::bindTexture2D(page->getName());
        const GLenum format = page->getPixelFormat() == PixelFormat::A8 ? GL_ALPHA : GL_LUMINANCE_ALPHA;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::kPageSize, FontAtlas::kPageSize, format,
                        GL_UNSIGNED_BYTE, zeros.data());
    }

    static bool anyInk(const std::vector<uint8_t>& page)
    {
        return std::any_of(page.begin(), page.end(), [](uint8_t b) { return b != 0; });
    }

    std::vector<FontAtlas*> _atlases;
    std::u16string _ascii;
};

TEST_F(FontAtlasTest, FillsEachLetterOnceAndUploadsOnlyNewOnes)
{
    FontAtlas* atlas = atlasOf(24);
    ASSERT_EQ(atlas->pageTextures().size(), 1u);
    EXPECT_EQ(atlas->lineHeight(), 28.0f);
    // Three times the same letter and one other must leave two definitions.
    ASSERT_TRUE(atlas->fillLetters(u"aaab"));
    EXPECT_EQ(atlas->letterDefinitions().size(), 2u);

    LetterDefinition a;
    ASSERT_TRUE(atlas->findLetter(u'a', a));
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.page, 0);
    Texture2D* page = atlas->pageTexture(0);
    EXPECT_GT(inkIn(pageBytes(page), a), 20);

    wipe(page);
    ASSERT_TRUE(atlas->fillLetters(u"ba"));
    EXPECT_FALSE(anyInk(pageBytes(page))) << "a repeated fill uploads nothing";
    ASSERT_TRUE(atlas->fillLetters(u"c"));
    EXPECT_TRUE(anyInk(pageBytes(page)));

    // For a letter that was never filled, findLetter returns false and clears valid but leaves the
    // other fields alone, so the 5 put in beforehand survives.
    LetterDefinition unknown;
    unknown.advance = 5;
    unknown.valid = true;
    EXPECT_FALSE(atlas->findLetter(u'z', unknown));
    EXPECT_FALSE(unknown.valid);
    EXPECT_EQ(unknown.advance, 5);
}

TEST_F(FontAtlasTest, BlanksAdvanceAndMissingCharactersAreInvalid)
{
    FontAtlas* atlas = atlasOf(24);
    // The second character is one DejaVu Sans has no glyph for. The fill still succeeds and stores
    // a definition for it, so findLetter returns true and only valid tells that it cannot be
    // drawn.
    ASSERT_TRUE(atlas->fillLetters(u" \u4E2D"));
    LetterDefinition space;
    ASSERT_TRUE(atlas->findLetter(u' ', space));
    EXPECT_TRUE(space.valid);
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.width, 0.0f);
    EXPECT_EQ(space.page, 0);
    LetterDefinition missing;
    ASSERT_TRUE(atlas->findLetter(u'\u4E2D', missing));
    EXPECT_FALSE(missing.valid);
}

TEST_F(FontAtlasTest, PageFormatsFollowTheOutline)
{
    FontAtlas* plain = atlasOf(20);
    EXPECT_EQ(plain->pagePixelFormat(), PixelFormat::A8);
    EXPECT_EQ(plain->pageTexture(0)->getPixelFormat(), PixelFormat::A8);
    FontAtlas* outlined = atlasOf(20, 2);
    EXPECT_EQ(outlined->pagePixelFormat(), PixelFormat::AI88);
    ASSERT_TRUE(outlined->fillLetters(u"O"));
    LetterDefinition o;
    ASSERT_TRUE(outlined->findLetter(u'O', o));
    // On a two-channel page the ink counted is that of the first channel, which carries the
    // outline.
    EXPECT_GT(inkIn(pageBytes(outlined->pageTexture(0)), o), 20);

    plain->useNearestFilter();
    EXPECT_EQ(texParameter(plain->pageTexture(0), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    plain->useLinearFilter();
    EXPECT_EQ(texParameter(plain->pageTexture(0), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(FontAtlasTest, DistanceFieldLettersArePadded)
{
    FontAtlas* atlas = atlasOf(30, 0, true);
    // Three pixels of spread on each side make 6 in all, the amount added to width and height
    // below.
    EXPECT_EQ(atlas->letterPadding(), 6.0f);
    ASSERT_TRUE(atlas->fillLetters(u"A"));
    GlyphBitmap glyph;
    ASSERT_TRUE(fontOf(atlas)->getGlyphBitmap(u'A', glyph));
    LetterDefinition a;
    ASSERT_TRUE(atlas->findLetter(u'A', a));
    EXPECT_EQ(a.width, glyph.rect.size.width + 6);
    EXPECT_EQ(a.height, glyph.rect.size.height + 6);
    EXPECT_EQ(a.offsetX, glyph.rect.origin.x + 3);
    // The bitmap's origin.y is measured from the baseline and negative above it. Adding the
    // ascender turns it into a distance from the top of the line, and the 3 makes room for the
    // upper padding.
    EXPECT_EQ(a.offsetY, float(fontOf(atlas)->getFontAscender()) + glyph.rect.origin.y - 3);
    // The map's edge level runs along the glyph's outline, inside the padding.
    const std::vector<uint8_t> page = pageBytes(atlas->pageTexture(0));
    // The rectangle's first pixel is a corner of the padding, outside the letter, so its value has
    // to lie below the half-way level of 128.
    EXPECT_LT(page[int(a.v) * FontAtlas::kPageSize + int(a.u)], 100);
}

TEST_F(FontAtlasTest, NewPagesKeepEarlierLettersWhereTheyAre)
{
    FontAtlas* atlas = multiPageAtlas();
    // An index above 1 means at least three pages, so at least two were finished and left behind.
    ASSERT_GT(atlas->currentPage(), 1);
    EXPECT_EQ(atlas->pageTextures().size(), size_t(atlas->currentPage() + 1));

    int lastPage = 0;
    for (char16_t c : _ascii) {
        LetterDefinition letter;
        ASSERT_TRUE(atlas->findLetter(c, letter));
        if (letter.width == 0) {
            continue;  // the space: no image, no page
        }
        EXPECT_GE(letter.page, lastPage) << "pages only grow along the text";
        lastPage = letter.page;
        EXPECT_LE(letter.u + letter.width, FontAtlas::kPageSize) << int(c);
        EXPECT_LE(letter.v + letter.height, FontAtlas::kPageSize) << int(c);
    }
    // The quote is the first character of the set, so it sits on page 0, which the atlas left long
    // ago. Its ink shows that moving to a new page does not lose letters still waiting for upload.
    LetterDefinition quote;
    ASSERT_TRUE(atlas->findLetter(u'"', quote));
    EXPECT_EQ(quote.page, 0);
    EXPECT_GT(inkIn(pageBytes(atlas->pageTexture(0)), quote), 20) << "the finished page was uploaded";
    LetterDefinition last;
    ASSERT_TRUE(atlas->findLetter(u'\u00FE', last));
    EXPECT_EQ(last.page, atlas->currentPage());
    EXPECT_GT(inkIn(pageBytes(atlas->pageTexture(last.page)), last), 20);
}

TEST_F(FontAtlasTest, AGlyphFittingNoPageKeepsItsAdvanceOnly)
{
    FontAtlas* atlas = atlasOf(900);
    // Capturing starts after the atlas is made, so the single line expected below can only come
    // from the fill.
    LogCapture log;
    ASSERT_TRUE(atlas->fillLetters(u"W."));
    LetterDefinition w;
    ASSERT_TRUE(atlas->findLetter(u'W', w));
    // The W stays valid with an advance and no image, so text after it is still placed correctly.
    // One log line names it, and the full stop behind it is filled as usual.
    EXPECT_TRUE(w.valid);
    EXPECT_GT(w.advance, 500);
    EXPECT_EQ(w.width, 0.0f);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("U+0057"), std::string::npos) << lines[0];
    LetterDefinition dot;
    ASSERT_TRUE(atlas->findLetter(u'.', dot));
    EXPECT_GT(dot.width, 0.0f);
    EXPECT_GT(inkIn(pageBytes(atlas->pageTexture(0)), dot), 100);
}

TEST_F(FontAtlasTest, PurgingDropsPagesAndTellsTheListeners)
{
    std::vector<void*> told;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The listener writes into a local vector by reference, so it has to be removed before the
    // test ends.
    auto* listener = EventListenerCustom::create(FontAtlas::kPurgeTexturesEvent,
                                                 [&told](EventCustom* event) { told.push_back(event->getUserData()); });
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    FontAtlas* single = atlasOf(20);
    single->fillLetters(u"abc");
    single->purgeGlyphPages();
    EXPECT_TRUE(told.empty()) << "one page: nothing to purge";
    EXPECT_EQ(single->letterDefinitions().size(), 3u);

    FontAtlas* several = multiPageAtlas();
    Texture2D* firstPage = several->pageTexture(0);
    several->purgeGlyphPages();
    EXPECT_EQ(told, std::vector<void*>{several});
    EXPECT_EQ(several->pageTextures().size(), 1u);
    // The first page keeps its texture object; only the later pages and the letter definitions go.
    EXPECT_EQ(several->pageTexture(0), firstPage);
    EXPECT_TRUE(several->letterDefinitions().empty());
    EXPECT_EQ(several->currentPage(), 0);

    // A rebuild tells even for one page; what the listeners fill goes up whole.
    dispatcher->removeEventListener(listener);
    auto* refill = EventListenerCustom::create(FontAtlas::kPurgeTexturesEvent, [single](EventCustom*) {
        single->fillLetters(u"xyz");
    });
    dispatcher->addEventListenerWithFixedPriority(refill, 1);
    // With the old ink wiped, the ink found for x at the end must have been uploaded by the
    // rebuild.
    wipe(single->pageTexture(0));
    single->rebuildGlyphPages();
    dispatcher->removeEventListener(refill);
    // Three and not six: the rebuild dropped a, b and c, and it did so before the event, or the
    // letters filled by the listener would be gone too.
    EXPECT_EQ(single->letterDefinitions().size(), 3u);
    LetterDefinition x;
    ASSERT_TRUE(single->findLetter(u'x', x));
    EXPECT_GT(inkIn(pageBytes(single->pageTexture(0)), x), 10);
}

}  // namespace
