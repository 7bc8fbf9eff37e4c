#pragma once

#include <string>

#include "foundation/Types.h"
#include "foundation/math/Geometry.h"

namespace brim {

enum class TextHAlignment : int { LEFT = 0, CENTER = 1, RIGHT = 2 };

enum class TextVAlignment : int { TOP = 0, CENTER = 1, BOTTOM = 2 };

struct FontShadow {
    bool enabled = false;
    Size offset;
    float blur = 0.0f;
    float opacity = 0.0f;
};

struct FontStroke {
    bool enabled = false;
    Color3B color{0, 0, 0};
    float size = 0.0f;
};

/** How a system font renders a text: the font, the box it is laid out in and
 *  its effects. Plain data, copied by value. */
struct FontDefinition {
    std::string fontName;
    /** Pixels. */
    int fontSize = 0;
    TextHAlignment hAlignment = TextHAlignment::CENTER;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    /** 0 in either direction fits the text. */
    Size dimensions;
    Color3B fontFillColor{255, 255, 255};
    FontShadow shadow;
    FontStroke stroke;
};

}  // namespace brim
