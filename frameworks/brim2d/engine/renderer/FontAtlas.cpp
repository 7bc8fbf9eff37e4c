/*
 * Packs glyph images into page textures and records where each letter landed. For a FreeType font,
 * fillLetters renders missing characters into one page buffer in memory: GlyphShelf picks the
 * spot, placeImage changes page when needed, addGlyph draws and registers, and the touched rows
 * then go to the current texture. Fonts of other kinds get no buffer; their letters and pages come
 * in through addLetter and setPageTexture. Only the current page has its pixels in memory, so a
 * page must be uploaded before the next one begins.
 */
#include "renderer/FontAtlas.h"

#include <algorithm>
#include <cstring>

#include "director/EventDispatcher.h"
#include "foundation/Log.h"
#include "foundation/math/Geometry.h"
#include "renderer/Font.h"
#include "renderer/FontFreeType.h"
#include "renderer/Texture2D.h"

namespace brim {

const char* const FontAtlas::kPurgeTexturesEvent = "__cc_FontAtlasPurgeTextures";

// Packing ----------------------------------------------------------------------

float GlyphShelf::rowHeight() const { return std::max(_lineHeight, _rowTallest); }

// Moves the pen to where the box fits but does not reserve the space; the caller does that with
// advance. A box too large for any page leaves the shelf as it was.
GlyphShelf::Placement GlyphShelf::place(float width, float height)
{
    if (width > kPageSize || height > kPageSize) {
        return Placement::TOO_LARGE;
    }
    Placement placement = Placement::SAME_ROW;
    if (_nextX + width > kPageSize) {
        // The step down uses the finished row's height: with a line height of 20 and a tallest box
        // of 26 it is 26, so the next row clears the tall glyph.
        _nextY += rowHeight();
        _nextX = 0;
        _rowTallest = 0;
        placement = Placement::NEW_ROW;
        if (_nextY + _lineHeight >= kPageSize) {
            placement = Placement::NEW_PAGE;
        }
    }
    // A glyph taller than the rows left below must not run off the page.
    if (placement != Placement::NEW_PAGE && _nextY + height > kPageSize) {
        placement = Placement::NEW_PAGE;
    }
    if (placement == Placement::NEW_PAGE) {
        reset();
    }
    return placement;
}

void GlyphShelf::advance(float width, float height)
{
    // The extra pixel keeps a gap between neighbours in a row.
    _nextX += width + 1;
    _rowTallest = std::max(_rowTallest, height);
}

void GlyphShelf::reset()
{
    _nextX = 0;
    _nextY = 0;
    _rowTallest = 0;
}

// Life -------------------------------------------------------------------------

FontAtlas::FontAtlas(Font& font) : _font(&font)
{
    _font->retain();
    // The same object as _font under its own type, so the one retain covers both. It stays null
    // for other font kinds, and the glyph-rendering methods test for that.
    _freeTypeFont = dynamic_cast<FontFreeType*>(_font);
    if (!_freeTypeFont) {
        return;
    }
    _shelf.setLineHeight(static_cast<float>(_freeTypeFont->getFontMaxHeight()));
    _ascender = _freeTypeFont->getFontAscender();
    if (_freeTypeFont->isDistanceFieldEnabled()) {
        // The distance map adds its spread on both sides of the glyph, hence twice.
        _letterPadding = 2.0f * FontFreeType::kDistanceMapSpread;
    }
    if (_freeTypeFont->getOutlineSize() > 0) {
        _pixelFormat = PixelFormat::AI88;
        _bytesPerPixel = 2;
    }
    // The pixel size must be settled before this point, as the buffer and each page texture are
    // sized from it.
    _pageBufferSize = kPageSize * kPageSize * _bytesPerPixel;
    _pageBuffer.reset(new unsigned char[_pageBufferSize]());
    makePageTexture(0, false);
}

FontAtlas::~FontAtlas()
{
    _font->release();
    releasePages();
}

void FontAtlas::releasePages()
{
    for (auto& page : _pageTextures) {
        // A slot can hold null, for instance when clearGlyphPages found no page 0 to keep.
        if (page.second) {
            page.second->release();
        }
    }
    _pageTextures.clear();
}

// Pages ------------------------------------------------------------------------

void FontAtlas::setPageTexture(Texture2D* texture, int page)
{
    Texture2D*& slot = _pageTextures[page];
    assignRetained(slot, texture);
}

Texture2D* FontAtlas::pageTexture(int page) const
{
    auto found = _pageTextures.find(page);
    return found == _pageTextures.end() ? nullptr : found->second;
}

void FontAtlas::makePageTexture(int page, bool applyFilter)
{
    auto* texture = new Texture2D();
    if (applyFilter) {
        if (_linearFilter) {
            texture->setAntiAliasTexParameters();
        } else {
            texture->setAliasTexParameters();
        }
    }
    texture->initWithData(_pageBuffer.get(), _pageBufferSize, _pixelFormat, kPageSize, kPageSize,
                          Size(kPageSize, kPageSize));
    setPageTexture(texture, page);
    // The slot holds its own reference by now, so the one from new is given back.
    texture->release();
}

unsigned char* FontAtlas::pageBufferRow(int row) const
{
    return _pageBuffer.get() + static_cast<size_t>(row) * kPageSize * _bytesPerPixel;
}

void FontAtlas::uploadRows(int firstRow, int rowCount)
{
    // A last row may reach past the page's end; without this cut the upload would read beyond the
    // buffer.
    rowCount = std::min(rowCount, kPageSize - firstRow);
    Texture2D* page = pageTexture(_currentPage);
    if (page && rowCount > 0) {
        page->updateWithData(pageBufferRow(firstRow), 0, firstRow, kPageSize, rowCount);
    }
}

void FontAtlas::setLineHeight(float lineHeight) { _shelf.setLineHeight(lineHeight); }

// Letters ----------------------------------------------------------------------

void FontAtlas::addLetter(const LetterDefinition& letter) { _letters[letter.character] = letter; }

// True means the character has been registered, not that it can be drawn: a stored letter may
// itself have valid set to false. On a miss the other fields of outLetter are left alone.
bool FontAtlas::findLetter(char16_t character, LetterDefinition& outLetter) const
{
    auto found = _letters.find(character);
    if (found == _letters.end()) {
        outLetter.valid = false;
        return false;
    }
    outLetter = found->second;
    return true;
}

// Adds the text's missing characters and uploads what changed. False only says that this font does
// not render glyphs on demand.
bool FontAtlas::fillLetters(const std::u16string& text)
{
    if (!_freeTypeFont) {
        return false;
    }
    _fillStartRow = static_cast<int>(_shelf.nextY());
    _filledBottom = _fillStartRow;
    bool added = false;
    for (char16_t character : text) {
        // Blank and oversized glyphs are registered too, so repeats within the text and later
        // calls skip them.
        if (_letters.count(character)) {
            continue;
        }
        added = true;
        addGlyph(character);
    }
    if (!added) {
        return true;
    }
    // During a rebuild the page gets a new texture from the whole buffer, not a partial update of
    // the old one.
    if (_rebuildingPages) {
        makePageTexture(_currentPage, true);
    } else {
        // The upload reaches the lower of the line's bottom and the lowest image. With the start
        // and pen at row 40, a line height of 20 and a glyph 26 tall, max(60, 66) - 40 gives 26
        // rows.
        const int lineBottom = static_cast<int>(_shelf.nextY() + _shelf.lineHeight());
        uploadRows(_fillStartRow, std::max(lineBottom, _filledBottom) - _fillStartRow);
    }
    return true;
}

bool FontAtlas::placeImage(float width, float height)
{
    switch (_shelf.place(width, height)) {
    case GlyphShelf::Placement::TOO_LARGE:
        return false;
    case GlyphShelf::Placement::NEW_PAGE:
        // The finished page goes up whole from the first row this fill touched.
        uploadRows(_fillStartRow, kPageSize - _fillStartRow);
        _fillStartRow = 0;
        _filledBottom = 0;
        // Clearing the buffer and moving _currentPage on must both follow the upload, which sends
        // this buffer to the texture of _currentPage.
        std::memset(_pageBuffer.get(), 0, _pageBufferSize);
        ++_currentPage;
        makePageTexture(_currentPage, true);
        return true;
    default:
        return true;
    }
}

// Renders one character into the page buffer and registers its letter. Every path ends in
// addLetter, or the character would be tried again on each fill.
void FontAtlas::addGlyph(char16_t character)
{
    const float halfPadding = _letterPadding * 0.5f;
    const float scale = frameContext().contentScaleFactor();
    const int bottomHeight = static_cast<int>(_shelf.lineHeight() - static_cast<float>(_ascender));

    LetterDefinition letter;
    letter.character = character;
    GlyphBitmap bitmap;
    _freeTypeFont->getGlyphBitmap(character, bitmap);
    letter.advance = bitmap.advance;
    // A glyph without an image, such as a space, stays valid only if it moves the pen.
    if (!bitmap.pixels) {
        letter.valid = bitmap.advance != 0;
        _shelf.skipPixel();
        addLetter(letter);
        return;
    }

    const Rect& rect = bitmap.rect;
    const float width = rect.size.width + _letterPadding;
    const float height = rect.size.height + _letterPadding;
    // The pixels written may exceed the glyph's box by a pixel or so.
    int imageWidth = 0;
    int imageHeight = 0;
    _freeTypeFont->imageSize(bitmap, imageWidth, imageHeight);
    // The shelf reserves the larger of the padded box and the written image, so that no neighbour
    // is overdrawn; the letter itself keeps the box size.
    const float footprintWidth = std::max(width, static_cast<float>(imageWidth));
    const float footprintHeight = std::max(height, static_cast<float>(imageHeight));

    if (!placeImage(footprintWidth, footprintHeight)) {
        log("FontAtlas: the glyph U+%04X of %s (%d x %d pixels) fits no page, drawn as a blank",
            static_cast<unsigned int>(character), _freeTypeFont->getFontName().c_str(), imageWidth, imageHeight);
        letter.valid = bitmap.advance != 0;
        addLetter(letter);
        return;
    }
    // Read after placeImage, which may have moved the pen to a new row or page.
    const int x = static_cast<int>(_shelf.nextX());
    const int y = static_cast<int>(_shelf.nextY());
    _freeTypeFont->renderCharAt(_pageBuffer.get(), kPageSize, x, y, bitmap);
    _filledBottom = std::max(_filledBottom, y + static_cast<int>(footprintHeight));

    letter.valid = true;
    // Offsets stay in pixels, while u, v, width and height are divided by the scale: x = 64 at
    // scale 2 gives u = 32. Without padding, line height 40, ascender 30, origin.y -22 and height
    // 26 give offsetY 8 and bottomMargin 6, and 8 + 26 + 6 is the line height again.
    letter.offsetX = rect.origin.x + halfPadding;
    letter.offsetY = static_cast<float>(_ascender) + rect.origin.y - halfPadding;
    letter.bottomMargin = static_cast<int>(static_cast<float>(bottomHeight) - (rect.origin.y + height + halfPadding));
    letter.u = static_cast<float>(x) / scale;
    letter.v = static_cast<float>(y) / scale;
    letter.page = _currentPage;
    letter.width = width / scale;
    letter.height = height / scale;
    _shelf.advance(footprintWidth, footprintHeight);
    addLetter(letter);
}

// Purging ----------------------------------------------------------------------

void FontAtlas::clearGlyphPages()
{
    // Page 0 keeps its texture object; the extra retain carries it through releasePages. Letters,
    // buffer, shelf and page number are reset together, as stored letters would otherwise point at
    // places about to be reused.
    Texture2D* first = pageTexture(0);
    if (first) {
        first->retain();
    }
    releasePages();
    setPageTexture(first, 0);
    if (first) {
        first->release();
    }
    _letters.clear();
    std::memset(_pageBuffer.get(), 0, _pageBufferSize);
    _shelf.reset();
    _currentPage = 0;
}

void FontAtlas::purgeGlyphPages()
{
    // With a single page there is no further page to free, so its letters are kept.
    if (!_freeTypeFont || _pageTextures.size() <= 1) {
        return;
    }
    clearGlyphPages();
    // Sent after the clearing, so a listener that fills letters again starts on an empty page 0.
    frameContext().eventDispatcher()->dispatchCustomEvent(kPurgeTexturesEvent, this);
}

void FontAtlas::rebuildGlyphPages()
{
    if (!_freeTypeFont) {
        return;
    }
    clearGlyphPages();
    // Set only while the event is dispatched, so fills made by its listeners create new textures
    // and later ones go back to updating rows.
    _rebuildingPages = true;
    frameContext().eventDispatcher()->dispatchCustomEvent(kPurgeTexturesEvent, this);
    _rebuildingPages = false;
}

// Filtering --------------------------------------------------------------------

void FontAtlas::useNearestFilter()
{
    if (!_linearFilter) {
        return;
    }
    // The flag also decides the filter of pages made later.
    _linearFilter = false;
    for (auto& page : _pageTextures) {
        if (page.second) {
            page.second->setAliasTexParameters();
        }
    }
}

void FontAtlas::useLinearFilter()
{
    if (_linearFilter) {
        return;
    }
    _linearFilter = true;
    for (auto& page : _pageTextures) {
        if (page.second) {
            page.second->setAntiAliasTexParameters();
        }
    }
}

}  // namespace brim
