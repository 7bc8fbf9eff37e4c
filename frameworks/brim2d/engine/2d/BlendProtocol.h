#pragma once

#include "foundation/Types.h"

namespace brim {

// The interface of objects drawn with a blend function.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual BlendFunc getBlendFunc() const = 0;
};

}  // namespace brim
