#pragma once

#include <initializer_list>
#include <string>

#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Node;
class Sprite;

namespace extension {

/** Hue in degrees (0 to 360; -1 for black, not a number for a grey), saturation and value 0 to 1. */
struct HSV {
    double h = 0.0;
    double s = 0.0;
    double v = 0.0;
};

/** Channels 0 to 1. */
struct RGBA {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
};

/** The colour conversions and layout helpers the controls share. */
class ControlUtils {
public:
    static HSV HSVfromRGB(RGBA value);
    /** The alpha of the result is 1. */
    static RGBA RGBfromHSV(HSV value);
    /** The smallest rectangle holding both. */
    static Rect RectUnion(const Rect& a, const Rect& b);
    /** A sprite of the cached frame, placed and added to the target; null without such a frame. */
    static Sprite* addSpriteToTargetWithPosAndAnchor(const std::string& frameName, Node* target, Vec2 pos,
                                                     Vec2 anchor);
};

/** The image file as a sprite; null, with a log line naming the control and the file, when it cannot be loaded. */
Sprite* loadControlSprite(const std::string& file, const char* control);

/** Takes the sprites (null ones skipped) out of their parent again, for an initialiser that fails halfway. */
void removeFromTarget(std::initializer_list<Sprite*> sprites);

}  // namespace extension
}  // namespace brim
