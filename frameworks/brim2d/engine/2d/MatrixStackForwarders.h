#pragma once

#include "foundation/Types.h"
#include "foundation/math/Vec2.h"

#include <cstdint>

namespace brim {

class Mat4;
class PointArray;

// The older global matrix-stack interface, acting on the Director's stacks.
// Only kmGLMatrixMode changes the current stack (model-view at start).
constexpr unsigned int KM_GL_MODELVIEW = 0x1700;
constexpr unsigned int KM_GL_PROJECTION = 0x1701;
constexpr unsigned int KM_GL_TEXTURE = 0x1702;

void kmGLFreeAll();
void kmGLPushMatrix();
void kmGLPopMatrix();
// Other modes keep the current selection.
void kmGLMatrixMode(unsigned int mode);
void kmGLLoadIdentity();
void kmGLLoadMatrix(const Mat4* matrix);
void kmGLMultMatrix(const Mat4* matrix);
void kmGLTranslatef(float x, float y, float z);
// The angle goes to Mat4::createRotation unchanged, in radians.
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
// Copies the top of the mode's stack; other modes write nothing.
void kmGLGetMatrix(unsigned int mode, Mat4* matrix);

// The older drawing names, forwarding to DrawPrimitives.
void ccDrawInit();
void ccDrawFree();
void ccDrawPoint(const Vec2& point);
void ccDrawPoints(const Vec2* points, unsigned int numberOfPoints);
void ccDrawLine(const Vec2& origin, const Vec2& destination);
void ccDrawRect(Vec2 origin, Vec2 destination);
void ccDrawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
void ccDrawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon);
void ccDrawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, Color4F color);
void ccDrawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY);
void ccDrawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void ccDrawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                       float scaleY);
void ccDrawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments);
void ccDrawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments);
void ccDrawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                       unsigned int segments);
void ccDrawCardinalSpline(PointArray* config, float tension, unsigned int segments);
void ccDrawCatmullRom(PointArray* points, unsigned int segments);
void ccDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void ccDrawColor4F(float r, float g, float b, float a);
void ccPointSize(float pointSize);

}  // namespace brim
