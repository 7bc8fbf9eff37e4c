/*
 * Offers free functions in the old OpenGL style on top of the Director's matrix stacks and the
 * DrawPrimitives functions. The matrix calls act on whichever stack kmGLMatrixMode last selected,
 * a choice held in one variable shared by all callers. The drawing calls keep no state here and
 * pass their arguments straight on.
 */
#include "2d/MatrixStackForwarders.h"

#include "2d/DrawPrimitives.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"

namespace brim {

namespace {

// Model-view is the selection until kmGLMatrixMode changes it. The choice outlives each call, so
// code that switches to another stack must switch back for those that follow.
MatrixStackType s_currentStack = MatrixStackType::MATRIX_STACK_MODELVIEW;

// Writes the type just when the mode is known. On an unknown mode it returns false and leaves the
// target untouched, and both callers depend on that.
bool stackForMode(unsigned int mode, MatrixStackType* type)
{
    switch (mode) {
    case KM_GL_MODELVIEW:
        *type = MatrixStackType::MATRIX_STACK_MODELVIEW;
        return true;
    case KM_GL_PROJECTION:
        *type = MatrixStackType::MATRIX_STACK_PROJECTION;
        return true;
    case KM_GL_TEXTURE:
        *type = MatrixStackType::MATRIX_STACK_TEXTURE;
        return true;
    default:
        return false;
    }
}

Director* director()
{
    return Director::getInstance();
}

}  // namespace

void kmGLFreeAll()
{
    // Resets the stacks but not the selection, so later calls still act on the stack chosen
    // before.
    director()->resetMatrixStack();
}

void kmGLPushMatrix()
{
    // Push and pop use the stack selected at the moment of the call. A mode change between them
    // would pop a different stack from the one pushed, so a pair has to run under the same mode.
    director()->pushMatrix(s_currentStack);
}

void kmGLPopMatrix()
{
    director()->popMatrix(s_currentStack);
}

void kmGLMatrixMode(unsigned int mode)
{
    // The result can be ignored because an unknown mode leaves the selection as it was. After
    // selecting projection, for example, a bad mode still leaves projection selected.
    stackForMode(mode, &s_currentStack);
}

void kmGLLoadIdentity()
{
    director()->loadIdentityMatrix(s_currentStack);
}

void kmGLLoadMatrix(const Mat4* matrix)
{
    // The Director takes a reference, so a null pointer is stopped here and the top matrix stays
    // unchanged.
    if (matrix) {
        director()->loadMatrix(s_currentStack, *matrix);
    }
}

void kmGLMultMatrix(const Mat4* matrix)
{
    if (matrix) {
        director()->multiplyMatrix(s_currentStack, *matrix);
    }
}

void kmGLTranslatef(float x, float y, float z)
{
    // Translation, rotation and scaling work alike: build a matrix for the one step, then multiply
    // it into the selected stack. They therefore add to what is there, and calling them in another
    // order gives another result.
    Mat4 translation;
    Mat4::createTranslation(x, y, z, &translation);
    director()->multiplyMatrix(s_currentStack, translation);
}

void kmGLRotatef(float angle, float x, float y, float z)
{
    Mat4 rotation;
    // The angle goes through unconverted, so it must be in the unit Mat4::createRotation takes.
    Mat4::createRotation(Vec3(x, y, z), angle, &rotation);
    director()->multiplyMatrix(s_currentStack, rotation);
}

void kmGLScalef(float x, float y, float z)
{
    Mat4 scale;
    Mat4::createScale(x, y, z, &scale);
    director()->multiplyMatrix(s_currentStack, scale);
}

void kmGLGetMatrix(unsigned int mode, Mat4* matrix)
{
    MatrixStackType type;
    // The stack read here comes from the mode argument, so a query leaves the current selection
    // alone. With an unknown mode or a null target nothing is written, and the caller's matrix
    // keeps its former contents.
    if (matrix && stackForMode(mode, &type)) {
        *matrix = director()->getMatrix(type);
    }
}

void ccDrawInit() { DrawPrimitives::init(); }
void ccDrawFree() { DrawPrimitives::free(); }
void ccDrawPoint(const Vec2& point) { DrawPrimitives::drawPoint(point); }
void ccDrawPoints(const Vec2* points, unsigned int numberOfPoints) { DrawPrimitives::drawPoints(points, numberOfPoints); }
void ccDrawLine(const Vec2& origin, const Vec2& destination) { DrawPrimitives::drawLine(origin, destination); }
void ccDrawRect(Vec2 origin, Vec2 destination) { DrawPrimitives::drawRect(origin, destination); }
// The solid shapes take their fill colour as an argument, while the outline calls have no colour
// parameter.
void ccDrawSolidRect(Vec2 origin, Vec2 destination, Color4F color)
{
    DrawPrimitives::drawSolidRect(origin, destination, color);
}
void ccDrawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon)
{
    DrawPrimitives::drawPoly(vertices, numberOfPoints, closePolygon);
}
void ccDrawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, Color4F color)
{
    DrawPrimitives::drawSolidPoly(vertices, numberOfPoints, color);
}
void ccDrawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY)
{
    DrawPrimitives::drawCircle(center, radius, angle, segments, drawLineToCenter, scaleX, scaleY);
}
// Forwards to the overload without scale factors, so the scale used is whatever DrawPrimitives
// settles on, not a value chosen here.
void ccDrawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    DrawPrimitives::drawCircle(center, radius, angle, segments, drawLineToCenter);
}
void ccDrawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                       float scaleY)
{
    DrawPrimitives::drawSolidCircle(center, radius, angle, segments, scaleX, scaleY);
}
void ccDrawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments)
{
    DrawPrimitives::drawSolidCircle(center, radius, angle, segments);
}
void ccDrawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments)
{
    DrawPrimitives::drawQuadBezier(origin, control, destination, segments);
}
void ccDrawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                       unsigned int segments)
{
    DrawPrimitives::drawCubicBezier(origin, control1, control2, destination, segments);
}
void ccDrawCardinalSpline(PointArray* config, float tension, unsigned int segments)
{
    DrawPrimitives::drawCardinalSpline(config, tension, segments);
}
void ccDrawCatmullRom(PointArray* points, unsigned int segments) { DrawPrimitives::drawCatmullRom(points, segments); }
void ccDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { DrawPrimitives::drawColor4B(r, g, b, a); }
void ccDrawColor4F(float r, float g, float b, float a) { DrawPrimitives::drawColor4F(r, g, b, a); }
void ccPointSize(float pointSize) { DrawPrimitives::setPointSize(pointSize); }

}  // namespace brim
