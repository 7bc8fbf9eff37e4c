#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/math/Geometry.h"
#include "renderer/Font.h"

// FreeType's handles, without its headers.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;

namespace brim {

/** One rendered character: its image (if any), where it sits and how far it moves the pen. */
struct GlyphBitmap {
    /** One byte a pixel, or two (outline, then body) for outlined fonts; null for no image. */
    const unsigned char* pixels = nullptr;
    /** Set when `pixels` is the font's own copy rather than FreeType's slot. */
    std::unique_ptr<unsigned char[]> ownedPixels;
    int width = 0;
    int height = 0;
    /** Origin: from the pen to the image's left edge and from the baseline up to its top (negated). */
    Rect rect;
    int advance = 0;
};

/**
 * A TrueType (any FreeType-readable) font at one size: renders characters
 * into 8-bit images, outlined or as distance fields, and answers kerning
 * and line metrics. The file's bytes are read once per name and shared by
 * every size and style made from it. Main thread only.
 */
class FontFreeType : public Font {
public:
    /** Border around each distance-field glyph, pixels. */
    static constexpr int kDistanceMapSpread = 3;
    /**
     * Widest outline, pixels: a quarter of an atlas page, so an outlined
     * glyph still fits one page and no glyph image is sized by a script.
     */
    static constexpr int kMaxOutlineSize = 128;

    /**
     * Null when the file cannot be read or FreeType refuses the face, its
     * Unicode char map or the size. Not autoreleased: createFontAtlas hands
     * the creation reference to the atlas.
     */
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outlineSize);

    /** A new atlas, holding the collection's letters already; the atlas then owns the font. */
    FontAtlas* createFontAtlas() override;
    /** Entry i is the kerning of the pair ending at letter i; entry 0 is 0. */
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                            int& outLetterCount) const override;
    /** Line height, pixels. */
    int getFontMaxHeight() const override;
    virtual int getFontAscender() const;

    /** False (and `out` empty) for a character the face lacks or cannot render. */
    bool getGlyphBitmap(char16_t character, GlyphBitmap& out) const;
    /** The pixels renderCharAt writes for the bitmap: distance maps add the spread on each side. */
    void imageSize(const GlyphBitmap& bitmap, int& width, int& height) const;
    /**
     * Copies the image into a page of pageSize x pageSize pixels at (x, y),
     * as a distance map when the font renders those. Nothing lands outside.
     */
    void renderCharAt(unsigned char* page, int pageSize, int x, int y, const GlyphBitmap& bitmap) const;
    /** Remembered per pair: FreeType's lookup costs hundreds of instructions a pair. */
    int getHorizontalKerningForChars(char16_t first, char16_t second) const;

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    /** Pixels, after the content scale factor; 0 for none. */
    float getOutlineSize() const { return _outlineSize; }
    const std::string& getFontName() const { return _fontName; }

    /**
     * The signed distance field of a width x height coverage image, with the
     * spread around it: (width + 6) x (height + 6) bytes, 128 on the edge.
     */
    static std::unique_ptr<unsigned char[]> makeDistanceMap(const unsigned char* bitmap, int width,
                                                            int height);

    static bool initFreeType();
    static FT_Library getFTLibrary();
    /** Every font must be gone first: faces belong to the library. */
    static void shutdownFreeType();

    ~FontFreeType() override;

private:
    FontFreeType(bool distanceFieldEnabled, int outlineSize);
    bool createFontObject(const std::string& fontName, int fontSize);
    bool renderOutlined(char16_t character, GlyphBitmap& glyph) const;
    std::unique_ptr<unsigned char[]> renderOutline(char16_t character, int& width, int& height,
                                                   Rect& box) const;

    /**
     * Pairs remembered before the table starts afresh: a script showing
     * endless different text must not grow it without end, and labels that
     * change every frame use far fewer pairs.
     */
    static constexpr std::size_t kMaxRememberedKerningPairs = 1 << 16;

    int lookUpKerning(char16_t first, char16_t second) const;

    FT_Face _face = nullptr;
    FT_Stroker _stroker = nullptr;
    /** Kerning in pixels by pair, the first letter in the high half. */
    mutable std::unordered_map<uint32_t, int> _kerningByPair;
    std::string _fontName;
    bool _distanceFieldEnabled;
    float _outlineSize;
    /** Whether this font holds a count on its name's cached file bytes. */
    bool _holdsFontData = false;
};

}  // namespace brim
