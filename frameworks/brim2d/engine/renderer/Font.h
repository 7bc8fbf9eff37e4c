#pragma once

#include <memory>
#include <string>

#include "foundation/Ref.h"
#include "renderer/TTFConfig.h"

namespace brim {

class FontAtlas;

/**
 * Base of the font kinds labels draw with (TrueType, BMFont, char map):
 * each builds the glyph atlas of its letters and answers kerning queries.
 * The base keeps which characters a font prepares before any text asks.
 */
class Font : public Ref {
public:
    Font();
    ~Font() override;

    /** A new atlas over this font, or null. */
    virtual FontAtlas* createFontAtlas() = 0;
    /**
     * One kerning amount per code unit of the text (see each kind for which
     * pair entry i belongs to), or null for an empty text. `outLetterCount`
     * receives the text's length.
     */
    virtual std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                    int& outLetterCount) const = 0;
    /** UTF-8: the custom characters when set, else the built-in set, or null (dynamic). */
    virtual const char* getCurrentGlyphCollection() const;
    virtual int getFontMaxHeight() const { return 0; }

    /** The built-in sets take no copy; any other collection copies the given characters. */
    void setCurrentGlyphCollection(GlyphCollection collection, const char* customGlyphs = nullptr);
    GlyphCollection getGlyphCollection() const { return _glyphCollection; }

    /** "!" to "~" and a space: 95 characters. */
    static const char* neheGlyphs();
    /** '"', '!', '#' to '~', U+00A1 to U+00FE and a space: 189 characters. */
    static const char* asciiGlyphs();

private:
    GlyphCollection _glyphCollection = GlyphCollection::ASCII;
    std::unique_ptr<char[]> _customGlyphs;
};

}  // namespace brim
