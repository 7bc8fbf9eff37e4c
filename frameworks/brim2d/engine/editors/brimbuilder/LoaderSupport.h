#pragma once

// Helpers of the loader classes' sources only.

#include <string>

#include "2d/Node.h"

namespace brim {

/** A new loader handed out autoreleased, as every loader's create does. */
template <typename Loader>
Loader* autoreleasedLoader(Loader* loader)
{
    loader->autorelease();
    return loader;
}

// The tint and blend that most node kinds take alike; false when the name is another.
inline bool applyOpacity(Node* node, const std::string& name, unsigned char value)
{
    if (name != "opacity") return false;
    node->setOpacity(value);
    return true;
}

inline bool applyColor(Node* node, const std::string& name, const Color3B& color)
{
    if (name != "color") return false;
    node->setColor(color);
    return true;
}

template <typename Blended>
bool applyBlend(Node* node, const std::string& name, const BlendFunc& blendFunc)
{
    if (name != "blendFunc") return false;
    static_cast<Blended*>(node)->setBlendFunc(blendFunc);
    return true;
}

}  // namespace brim
