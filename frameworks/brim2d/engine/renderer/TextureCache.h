#pragma once

#include "foundation/Ref.h"

#include <string>

namespace brim {

// The Director's texture cache. Holds no textures yet; the Director's purge
// and cache clearing already go through it.
class TextureCache : public Ref {
public:
    TextureCache() = default;

    // Stops and joins the background loader, when one runs.
    void waitForQuit();
    // Releases every texture held by the cache alone.
    void removeUnusedTextures();
    std::string getCachedTextureInfo() const;
};

}  // namespace brim
