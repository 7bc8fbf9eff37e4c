#pragma once

#include "2d/BlendProtocol.h"

namespace brim {

class Texture2D;

// The interface of nodes drawn from one texture with a blend function.
class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override = default;
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

}  // namespace brim
