#pragma once

#include <string>

#include "renderer/TTFConfig.h"

namespace brim {

/** Distance-field fonts render at one size and are scaled to the asked one. */
constexpr float kDistanceFieldFontSize = 50.0f;

class FontAtlas;
class Texture2D;
class Vec2;

/**
 * The font atlases in use, shared by key (the font's file and settings).
 * The cache holds no reference of its own: every atlas it hands out is
 * owed back through releaseFontAtlas, and the last return erases it.
 * Main thread only.
 */
class FontAtlasCache {
public:
    FontAtlasCache() = delete;

    /** Null when the font cannot be made. */
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFile, const Vec2& imageOffset);
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(const std::string& imageFile, int itemWidth, int itemHeight,
                                          int startCharacter);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharacter);

    /** Gives one reference back; false (and nothing released) for an atlas not in the cache. */
    static bool releaseFontAtlas(FontAtlas* atlas);
    /** Asks every cached atlas to drop its glyph pages. */
    static void purgeCachedData();

    /** File, collection tag, "df" with distance fields, then the size. */
    static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection collection,
                                        bool distanceField);
    /** The key of a TrueType request, with the size and distance field the font is made with. */
    static std::string keyForTTF(const TTFConfig& config);
};

}  // namespace brim
