#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/PixelFormat.h"
#include "foundation/Ref.h"

namespace brim {

class Font;
class FontFreeType;
class Texture2D;

/** Where one letter lies in its atlas page and how it moves the pen. Copied by value. */
struct LetterDefinition {
    char16_t character = 0;
    /** Left and top edge of the image in its page, points. */
    float u = 0;
    float v = 0;
    /** Image size, points. */
    float width = 0;
    float height = 0;
    /** From the pen to the image's left edge, and from the line's top to the image's top, pixels. */
    float offsetX = 0;
    float offsetY = 0;
    int page = 0;
    /** Drawable, or at least advancing the pen. */
    bool valid = false;
    /** Pixels. */
    int advance = 0;
    /** From the image's bottom (padding included) to the line's bottom, pixels; TrueType letters only. */
    int bottomMargin = 0;
};

/**
 * Packs glyph images left to right in rows on square pages: a glyph that
 * would cross the right edge starts a row, a row that would leave less
 * than a line below it, or a glyph taller than the rows left, starts a
 * page. Positions in pixels.
 */
class GlyphShelf {
public:
    static constexpr int kPageSize = 512;

    enum class Placement { SAME_ROW, NEW_ROW, NEW_PAGE, TOO_LARGE };

    explicit GlyphShelf(float lineHeight = 0) : _lineHeight(lineHeight) {}

    /**
     * Finds the place of a width x height image, which nextX()/nextY()
     * then report, and which advance() moves past. TOO_LARGE: it fits no
     * page, and nothing moves.
     */
    Placement place(float width, float height);
    /** Moves past the image just placed, with the one-pixel gap. */
    void advance(float width, float height);
    /** Moves one pixel on, for a letter without image. */
    void skipPixel() { _nextX += 1; }
    void reset();

    float nextX() const { return _nextX; }
    float nextY() const { return _nextY; }
    float lineHeight() const { return _lineHeight; }
    void setLineHeight(float lineHeight) { _lineHeight = lineHeight; }

private:
    float rowHeight() const;

    float _lineHeight;
    float _nextX = 0;
    float _nextY = 0;
    /** The tallest image of the current row: a row is never lower than its images. */
    float _rowTallest = 0;
};

/**
 * The glyph store of one font: letter definitions by UTF-16 code unit and
 * the numbered page textures holding their images. TrueType fonts fill it
 * on demand, rendering into a page buffer that is uploaded to the current
 * page; BMFont and char-map fonts fill it once over their own image.
 * Main thread only.
 */
class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = GlyphShelf::kPageSize;
    /** Sent with the atlas as user data when its pages were dropped. */
    static const char* const kPurgeTexturesEvent;

    /** Retains the font; a TrueType font gets its page buffer and page 0. */
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /** Renders the letters of the text not yet in the atlas; false unless the font is TrueType. */
    bool fillLetters(const std::u16string& text);
    /** Replaces any definition of the same character. */
    void addLetter(const LetterDefinition& letter);
    /** False, with outLetter.valid cleared and its other fields untouched, for an unknown letter. */
    bool findLetter(char16_t character, LetterDefinition& outLetter) const;

    /** Retains the texture. */
    void setPageTexture(Texture2D* texture, int page);
    /** Null for a page that does not exist. */
    Texture2D* pageTexture(int page) const;
    const std::unordered_map<int, Texture2D*>& pageTextures() const { return _pageTextures; }
    const std::unordered_map<char16_t, LetterDefinition>& letterDefinitions() const { return _letters; }

    void setLineHeight(float lineHeight);
    /** Pixels. */
    float lineHeight() const { return _shelf.lineHeight(); }
    Font* sourceFont() const { return _font; }
    int currentPage() const { return _currentPage; }
    PixelFormat pagePixelFormat() const { return _pixelFormat; }
    float letterPadding() const { return _letterPadding; }

    /** TrueType atlases of several pages only: back to an empty page 0, then the purge event. */
    void purgeGlyphPages();
    /** Any TrueType atlas: the same; fills made during the event rebuild the page texture whole. */
    void rebuildGlyphPages();

    void useNearestFilter();
    void useLinearFilter();

private:
    void clearGlyphPages();
    void releasePages();
    /** A page texture made from the buffer as it is, stored under the page. */
    void makePageTexture(int page, bool applyFilter);
    void uploadRows(int firstRow, int rowCount);
    void addGlyph(char16_t character);
    /** Moves to the next page when the image needs it; false when it fits no page. */
    bool placeImage(float width, float height);
    unsigned char* pageBufferRow(int row) const;

    std::unordered_map<int, Texture2D*> _pageTextures;  // each retained
    std::unordered_map<char16_t, LetterDefinition> _letters;
    Font* _font;  // retained
    FontFreeType* _freeTypeFont = nullptr;  // _font when it is TrueType
    int _currentPage = 0;
    std::unique_ptr<unsigned char[]> _pageBuffer;
    int _pageBufferSize = 0;
    int _bytesPerPixel = 1;
    PixelFormat _pixelFormat = PixelFormat::A8;
    GlyphShelf _shelf;
    float _letterPadding = 0;
    int _ascender = 0;
    bool _linearFilter = true;
    bool _rebuildingPages = false;
    /** The first row the current fill touched on the current page, and the lowest it drew into. */
    int _fillStartRow = 0;
    int _filledBottom = 0;
};

}  // namespace brim
