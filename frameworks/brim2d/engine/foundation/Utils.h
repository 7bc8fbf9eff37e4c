#pragma once

#include <string>

#include "foundation/math/Geometry.h"

namespace brim {

/** The smallest power of two >= x; 0 for x <= 0 and when the result would not fit an int. */
int ccNextPOT(int x);

/** "{x,y}" read as a point; ZERO when the text is malformed. Text outside the braces is ignored. */
Vec2 PointFromString(const std::string& text);
/** "{width,height}" read as a size; ZERO when the text is malformed. */
Size SizeFromString(const std::string& text);
/** "{{x,y},{width,height}}" read as a rectangle; ZERO when the text is malformed. */
Rect RectFromString(const std::string& text);

namespace utils {

/**
 * The engine's decimal reader: digits after the seventh decimal are ignored, so every
 * reader of data files rounds numbers the same way. Null reads as 0.
 */
double atof(const char* text);

}  // namespace utils
}  // namespace brim
