#pragma once

#include "foundation/Types.h"
#include "foundation/math/Vec2.h"

#include <cstdint>

namespace brim {

class PointArray;

// Immediate-mode drawing: each call issues its own draw call at once with
// the Director's current matrices, so it belongs inside a command's drawing
// (a custom command's function, a script's draw callback). For debugging
// and simple overlays; DrawNode batches bulk geometry.
namespace DrawPrimitives {

/** The most segments a circle or curve is drawn with; more draws nothing, with a log line. */
constexpr unsigned int kMaxSegments = 1u << 20;

void init();
// Lets go of the shared program; the next draw fetches it again.
void free();

void drawPoint(const Vec2& point);
void drawPoints(const Vec2* points, unsigned int numberOfPoints);
void drawLine(const Vec2& origin, const Vec2& destination);
void drawRect(Vec2 origin, Vec2 destination);
void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
// Drawn in its own colour; the draw colour stays as it was.
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, Color4F color);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY);
void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY);
void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments);
// The curve through the array's points, in segments + 1 points; an empty array draws nothing.
void drawCardinalSpline(PointArray* config, float tension, unsigned int segments);
void drawCatmullRom(PointArray* points, unsigned int segments);

void drawColor4F(float r, float g, float b, float a);
void drawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// In points: scaled by the Director's content scale factor.
void setPointSize(float pointSize);

// The current draw colour and point size (pixels).
Color4F getDrawColor();
float getPointSize();

}  // namespace DrawPrimitives
}  // namespace brim
