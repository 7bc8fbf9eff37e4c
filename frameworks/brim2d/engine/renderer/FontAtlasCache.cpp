/*
 * Hands out shared font atlases by a string key built from the font's source and settings. Each
 * getter builds its key and passes findOrCreate a closure that makes the font and its atlas, run
 * just on a miss. The map stores plain pointers with no reference of its own, so each successful
 * get must be matched by one releaseFontAtlas, which drops the entry together with the last
 * reference.
 */
#include "renderer/FontAtlasCache.h"

#include <functional>
#include <unordered_map>

#include "renderer/ContentScale.h"
#include "foundation/math/Vec2.h"
#include "renderer/FontAtlas.h"
#include "renderer/FontCharMap.h"
#include "renderer/FontFNT.h"
#include "renderer/FontFreeType.h"
#include "renderer/Texture2D.h"

namespace brim {

namespace {


std::unordered_map<std::string, FontAtlas*>& atlases()
{
    static std::unordered_map<std::string, FontAtlas*> cached;
    return cached;
}

// An outline rules distance fields out. FontFreeType's constructor applies the same test, so the
// key and the font agree.
bool usesDistanceField(const TTFConfig& config) { return config.distanceFieldEnabled && config.outlineSize <= 0; }

// With a content scale of 2 a distance-field request gives 50 / 2 = 25, and FontFreeType
// multiplies by the scale again to reach 50 pixels. Requests for sizes 20 and 40 of one file thus
// share an atlas.
int effectiveSize(const TTFConfig& config)
{
    if (!usesDistanceField(config)) {
        return config.fontSize;
    }
    return static_cast<int>(kDistanceFieldFontSize / contentScaleFactor());
}

/** A hit gains a reference for the caller; a miss makes the atlas, whose creation reference is the caller's. */
FontAtlas* findOrCreate(const std::string& key, const std::function<FontAtlas*()>& create)
{
    auto& cached = atlases();
    auto found = cached.find(key);
    if (found != cached.end()) {
        found->second->retain();
        return found->second;
    }
    FontAtlas* atlas = create();
    // A failed creation is not remembered, so the next request for the key tries again.
    if (atlas) {
        cached.emplace(key, atlas);
    }
    return atlas;
}

std::string charMapKey(const std::string& name) { return FontAtlasCache::generateFontName(name, 0, GlyphCollection::CUSTOM, false); }

/** The grid is part of a char map's identity: one image cut two ways makes two fonts. */
std::string gridName(const std::string& name, int itemWidth, int itemHeight, int startCharacter)
{
    return name + "_" + std::to_string(itemWidth) + "_" + std::to_string(itemHeight) + "_" +
           std::to_string(startCharacter);
}

FontAtlas* atlasOf(Font* font) { return font ? font->createFontAtlas() : nullptr; }

}  // namespace

std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphCollection collection,
                                             bool distanceField)
{
    std::string name = fontFileName;
    switch (collection) {
    case GlyphCollection::DYNAMIC: name += "_DYNAMIC_"; break;
    case GlyphCollection::NEHE: name += "_NEHE_"; break;
    case GlyphCollection::ASCII: name += "_ASCII_"; break;
    case GlyphCollection::CUSTOM: name += "_CUSTOM_"; break;
    }
    if (distanceField) {
        name += "df";
    }
    return name + std::to_string(size);
}

std::string FontAtlasCache::keyForTTF(const TTFConfig& config)
{
    // For a.ttf with distance fields, no outline and a scale of 2 the key is
    // "a.ttf_DYNAMIC_df25_outline_0".
    return generateFontName(config.fontFilePath, effectiveSize(config), GlyphCollection::DYNAMIC,
                            usesDistanceField(config)) +
           "_outline_" + std::to_string(config.outlineSize);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config)
{
    return findOrCreate(keyForTTF(config), [&config] {
        return atlasOf(FontFreeType::create(config.fontFilePath, effectiveSize(config), config.glyphs,
                                            config.customGlyphs, usesDistanceField(config), config.outlineSize));
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFile, const Vec2& imageOffset)
{
    return findOrCreate(charMapKey(fontFile), [&] { return atlasOf(FontFNT::create(fontFile, imageOffset)); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile)
{
    return findOrCreate(charMapKey(plistFile), [&] { return atlasOf(FontCharMap::create(plistFile)); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& imageFile, int itemWidth, int itemHeight,
                                               int startCharacter)
{
    return findOrCreate(charMapKey(gridName(imageFile, itemWidth, itemHeight, startCharacter)), [&] {
        return atlasOf(FontCharMap::create(imageFile, itemWidth, itemHeight, startCharacter));
    });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startCharacter)
{
    if (!texture) {
        return nullptr;
    }
    // The texture's getName() number stands where a file name would, as in "name:7_16_16_32".
    const std::string name = gridName("name:" + std::to_string(texture->getName()), itemWidth, itemHeight,
                                      startCharacter);
    return findOrCreate(charMapKey(name), [&] {
        return atlasOf(FontCharMap::create(texture, itemWidth, itemHeight, startCharacter));
    });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas) {
        return false;
    }
    auto& cached = atlases();
    for (auto it = cached.begin(); it != cached.end(); ++it) {
        if (it->second != atlas) {
            continue;
        }
        // A count of 1 is the caller's own reference, so the release below destroys the atlas. The
        // entry goes first, so that the map never keeps a dead pointer.
        if (atlas->getReferenceCount() == 1) {
            cached.erase(it);
        }
        atlas->release();
        return true;
    }
    return false;
}

void FontAtlasCache::purgeCachedData()
{
    // The atlases stay in the map and no reference is given back here.
    for (auto& entry : atlases()) {
        entry.second->purgeGlyphPages();
    }
}

}  // namespace brim
