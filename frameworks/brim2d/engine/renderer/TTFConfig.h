#pragma once

#include <string>
#include <utility>

namespace brim {

/** The characters a font prepares before any text asks for them. */
enum class GlyphCollection : int {
    /** None: letters are rendered as texts need them. */
    DYNAMIC = 0,
    NEHE = 1,
    ASCII = 2,
    /** The characters given with the collection. */
    CUSTOM = 3,
};

/** A TrueType font as labels ask the font cache for it. Plain data, copied by
 *  value; the custom characters are not owned and must outlive every copy. */
struct TTFConfig {
    /** Resolved through the file search paths by the font cache. */
    std::string fontFilePath;
    /** Points. */
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    /** UTF-8, or null. */
    const char* customGlyphs = nullptr;
    /** Glyphs rendered once as distance fields and scaled to the font size. */
    bool distanceFieldEnabled = false;
    /** Pixels; above 0 the glyphs are rendered outlined. */
    int outlineSize = 0;

    TTFConfig() = default;
    /** An outlined font renders no distance field, whatever is asked. */
    TTFConfig(std::string filePath, int size, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(std::move(filePath)),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(customGlyphCollection),
          distanceFieldEnabled(outline > 0 ? false : useDistanceField),
          outlineSize(outline) {}
};

}  // namespace brim
