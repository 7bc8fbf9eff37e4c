#include "renderer/TextureCache.h"

#include <cstdio>

namespace brim {

void TextureCache::waitForQuit()
{
    // No background loader runs yet, so there is nothing to stop.
}

void TextureCache::removeUnusedTextures()
{
    // The cache holds no textures yet.
}

std::string TextureCache::getCachedTextureInfo() const
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  0L, 0UL, 0.0);
    return buffer;
}

}  // namespace brim
