#include "extensions/ControlUtils.h"

#include <algorithm>
#include <cmath>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "foundation/Log.h"

namespace brim {
namespace extension {

HSV ControlUtils::HSVfromRGB(RGBA value) {
    HSV out;
    const double max = std::max({value.r, value.g, value.b});
    const double min = std::min({value.r, value.g, value.b});
    out.v = max;
    if (max <= 0.0) {
        // Black has no hue.
        out.s = 0.0;
        out.h = -1.0;
        return out;
    }
    const double delta = max - min;
    out.s = delta / max;
    // A grey divides 0 by 0: its hue is not a number, which RGBfromHSV reads back as a grey.
    if (value.r >= max) {
        out.h = (value.g - value.b) / delta;
    } else if (value.g >= max) {
        out.h = 2.0 + (value.b - value.r) / delta;
    } else {
        out.h = 4.0 + (value.r - value.g) / delta;
    }
    out.h *= 60.0;
    if (out.h < 0.0) out.h += 360.0;
    return out;
}

RGBA ControlUtils::RGBfromHSV(HSV value) {
    RGBA out;
    out.a = 1.0;
    if (value.s <= 0.0) {
        const double grey = std::isnan(value.h) ? value.v : 0.0;
        out.r = out.g = out.b = grey;
        return out;
    }
    // A grey's hue (not a number) with a saturation picked later counts as
    // hue 0: converting it to a sector number would be undefined.
    const double hue = std::isnan(value.h) || value.h >= 360.0 ? 0.0 : value.h;
    const double hh = hue / 60.0;
    // Below -6 every sector number is one no case takes: -1 stands for them,
    // as converting a huge negative hue would be undefined.
    const long i = hh > -6.0 ? long(hh) : -1;
    const double f = hh - double(i);
    const double v = value.v;
    const double p = v * (1.0 - value.s);
    const double q = v * (1.0 - value.s * f);
    const double t = v * (1.0 - value.s * (1.0 - f));
    switch (i) {
    case 0: out.r = v, out.g = t, out.b = p; break;
    case 1: out.r = q, out.g = v, out.b = p; break;
    case 2: out.r = p, out.g = v, out.b = t; break;
    case 3: out.r = p, out.g = q, out.b = v; break;
    case 4: out.r = t, out.g = p, out.b = v; break;
    default: out.r = v, out.g = p, out.b = q; break;
    }
    return out;
}

Rect ControlUtils::RectUnion(const Rect& a, const Rect& b) {
    const float x = std::min(a.getMinX(), b.getMinX());
    const float y = std::min(a.getMinY(), b.getMinY());
    const float width = std::max(a.getMaxX(), b.getMaxX()) - x;
    const float height = std::max(a.getMaxY(), b.getMaxY()) - y;
    return Rect(x, y, width, height);
}

Sprite* ControlUtils::addSpriteToTargetWithPosAndAnchor(const std::string& frameName, Node* target, Vec2 pos,
                                                        Vec2 anchor) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) return nullptr;
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    target->addChild(sprite);
    return sprite;
}

Sprite* loadControlSprite(const std::string& file, const char* control) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) log("%s: cannot load the image \"%s\"", control, file.c_str());
    return sprite;
}

void removeFromTarget(std::initializer_list<Sprite*> sprites) {
    for (Sprite* sprite : sprites) {
        if (sprite) sprite->removeFromParent();
    }
}

}  // namespace extension
}  // namespace brim
