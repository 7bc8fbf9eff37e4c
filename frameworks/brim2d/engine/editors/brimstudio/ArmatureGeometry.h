#pragma once

#include "foundation/math/Vec2.h"

namespace brim {

class Sprite;

namespace brimstudio {

// Curve points and hit tests for armature motion and touches. Pure
// functions, safe on the background loader too (the hit tests excepted:
// they read a node).

/** The quadratic Bezier point at t. */
Vec2 bezierPoint(float t, const Vec2& p1, const Vec2& p2, const Vec2& p3);
/** The cubic Bezier point at t. */
Vec2 bezierPoint(float t, const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4);
/** The point at t along an arc from fromAngle through angleSpan (radians). */
Vec2 circlePoint(float t, const Vec2& center, float radius, float fromAngle, float angleSpan);

/** Whether the world point lies in the sprite's content rectangle, bounds included; outPoint gets it in node space. */
bool isSpriteContainPoint(const Sprite* sprite, const Vec2& worldPoint, Vec2& outPoint);
bool isSpriteContainPoint(const Sprite* sprite, const Vec2& worldPoint);

}  // namespace brimstudio
}  // namespace brim
