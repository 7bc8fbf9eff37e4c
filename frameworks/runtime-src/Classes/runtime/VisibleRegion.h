#pragma once
// Points of the view's visible rectangle, read afresh on every call.

#include "foundation/math/Geometry.h"

namespace runtime {

class VisibleRegion {
public:
    static brim::Rect getRect();
    static brim::Vec2 center();
    static brim::Vec2 topLeft();
    static brim::Vec2 topCenter();
    static brim::Vec2 topRight();
    static brim::Vec2 leftCenter();
    static brim::Vec2 rightCenter();
    static brim::Vec2 bottomLeft();
    static brim::Vec2 bottomCenter();
    static brim::Vec2 bottomRight();

private:
    // The rectangle's point at the fractions of its width and height.
    static brim::Vec2 at(float across, float up);
};

}  // namespace runtime
