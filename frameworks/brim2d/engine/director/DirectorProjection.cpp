// The Director's geometry: matrix stacks, projection, window sizes,
// coordinate conversion and the GL defaults.
#include "director/Director.h"

#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "foundation/Log.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "platform/GLView.h"
#include "renderer/GLStateCache.h"

#include <GL/gl.h>

#include <cmath>

namespace brim {

namespace {

// Screens have one to four pixels a point. Far past that a window's size in
// pixels, or a texture's in points, no longer fits the integers GL and the
// font renderer take.
constexpr float kContentScaleFactorLimit = 16.0f;

}  // namespace

// Null for a value outside the three kinds. The callers here test for it, so an unknown kind
// leaves every stack as it is.
std::vector<Mat4>* Director::stackFor(MatrixStackType type)
{
    switch (type) {
    case MatrixStackType::MATRIX_STACK_MODELVIEW:
        return &_modelViewMatrixStack;
    case MatrixStackType::MATRIX_STACK_PROJECTION:
        return &_projectionMatrixStack;
    case MatrixStackType::MATRIX_STACK_TEXTURE:
        return &_textureMatrixStack;
    }
    return nullptr;
}

void Director::pushMatrix(MatrixStackType type)
{
    if (std::vector<Mat4>* stack = stackFor(type); stack && !stack->empty()) {
        // push_back has to cope with a reference into its own vector, so copying back() holds even
        // when the stack grows.
        stack->push_back(stack->back());
    }
}

void Director::popMatrix(MatrixStackType type)
{
    std::vector<Mat4>* stack = stackFor(type);
    if (!stack) {
        return;
    }
    // The bottom matrix is the one every frame draws with: a pop without its
    // push would leave the next frame reading past the stack.
    if (stack->size() <= 1) {
        log("Director::popMatrix: matrix stack %d has nothing pushed; pop refused", static_cast<int>(type));
        return;
    }
    stack->pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type)
{
    loadMatrix(type, Mat4::IDENTITY);
}

void Director::loadMatrix(MatrixStackType type, const Mat4& mat)
{
    if (std::vector<Mat4>* stack = stackFor(type); stack && !stack->empty()) {
        stack->back() = mat;
    }
}

// Changes the top matrix in place. Matrix products depend on their order, so calls have to follow
// the order the product is written in.
void Director::multiplyMatrix(MatrixStackType type, const Mat4& mat)
{
    if (std::vector<Mat4>* stack = stackFor(type); stack && !stack->empty()) {
        stack->back().multiply(mat);
    }
}

Mat4 Director::getMatrix(MatrixStackType type) const
{
    const std::vector<Mat4>* stack = &_modelViewMatrixStack;  // unknown kinds read the model-view stack
    if (type == MatrixStackType::MATRIX_STACK_PROJECTION) {
        stack = &_projectionMatrixStack;
    } else if (type == MatrixStackType::MATRIX_STACK_TEXTURE) {
        stack = &_textureMatrixStack;
    }
    return stack->empty() ? Mat4::IDENTITY : stack->back();
}

// Leaves one identity on each stack. pushMatrix copies that bottom matrix, loadMatrix and
// multiplyMatrix write to it, and popMatrix refuses to remove it; on an empty stack the first
// three do nothing.
void Director::resetMatrixStack()
{
    for (std::vector<Mat4>* stack : {&_modelViewMatrixStack, &_projectionMatrixStack, &_textureMatrixStack}) {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
}

// Projection -----------------------------------------------------------------

void Director::setViewport()
{
    if (_openGLView) {
        _openGLView->setViewPortInPoints(0, 0, _winSize.width, _winSize.height);
    }
}

float Director::getZEye() const
{
    // At this distance the 60 degree view of setProjection spans almost exactly the window height
    // at z = 0. For a height of 640 the eye stands at about 553.3, and 2 * 553.3 * tan(30) is
    // about 639, so a point there covers about one point of the window.
    return _winSize.height / 1.1566f;
}

// Both built-in projections also reset the model-view top; any other value leaves the stacks
// alone. The event goes out even when the projection stays the same, so a call after a size change
// informs the listeners too.
void Director::setProjection(Projection projection)
{
    const float w = _winSize.width;
    const float h = _winSize.height;
    setViewport();

    switch (projection) {
    case Projection::_2D: {
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        Mat4 orthographic;
        Mat4::createOrthographicOffCenter(0, w, 0, h, -1024, 1024, &orthographic);
        multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthographic);
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        break;
    }
    case Projection::_3D: {
        const float zeye = getZEye();
        Mat4 perspective;
        Mat4 lookAt;
        // The far plane lies h / 2 behind z = 0 and the near plane 10 in front of the eye. With h
        // = 640, nodes show from about z = 543 down to z = -320.
        Mat4::createPerspective(60, w / h, 10, zeye + h / 2, &perspective);
        Mat4::createLookAt(Vec3(w / 2, h / 2, zeye), Vec3(w / 2, h / 2, 0), Vec3(0, 1, 0), &lookAt);
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        // The perspective goes in before the view matrix, so that a point passes through the view
        // first and the perspective second.
        multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, perspective);
        multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, lookAt);
        loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        break;
    }
    default:
        // A custom projection is set by whoever listens for the event.
        break;
    }

    // Stored before the event is sent, so a listener that asks for the projection gets the new
    // one.
    _projection = projection;
    GL::setProjectionMatrixDirty();
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

// Sizes and conversion ---------------------------------------------------------

Size Director::getWinSizeInPixels() const
{
    return Size(_winSize.width * _contentScaleFactor, _winSize.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2(0, 0);
}

Mat4 Director::computeGLToClipTransform() const
{
    Mat4 transform = getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    transform.multiply(getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW));
    return transform;
}

Vec2 Director::convertToGL(const Vec2& uiPoint) const
{
    if (!_openGLView) {
        log("Director: convertToGL needs a view; the point converts to zero");
        return Vec2::ZERO;
    }
    const Mat4 transform = computeGLToClipTransform();
    const Mat4 inverse = transform.getInversed();
    // The transform takes the origin to its fourth column, so this is the clip depth of z = 0. A
    // screen point has no depth of its own; this one puts the result on the plane the nodes lie
    // in.
    const float zClip = transform.m[14] / transform.m[15];

    const Size designSize = _openGLView->getDesignResolutionSize();
    // UI y grows downwards and clip y upwards, hence the swapped sign. In a 480 x 320 design,
    // (120, 80) becomes clip (-0.5, 0.5), which a 2D projection of that size turns into GL (120,
    // 240).
    const Vec4 clip(2.0f * uiPoint.x / designSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / designSize.height,
                    zClip, 1.0f);
    Vec4 glCoord;
    inverse.transformVector(clip, &glCoord);
    return Vec2(glCoord.x / glCoord.w, glCoord.y / glCoord.w);
}

// Takes the point to lie at z = 0, the plane convertToGL answers for. In a 480 x 320 design with a
// matching 2D projection, (120, 240) gives clip (-0.5, 0.5) and so UI (120, 80).
Vec2 Director::convertToUI(const Vec2& glPoint) const
{
    if (!_openGLView) {
        log("Director: convertToUI needs a view; the point converts to zero");
        return Vec2::ZERO;
    }
    const Mat4 transform = computeGLToClipTransform();
    Vec4 clip;
    transform.transformVector(Vec4(glPoint.x, glPoint.y, 0.0f, 1.0f), &clip);
    clip.x /= clip.w;
    clip.y /= clip.w;

    const Size designSize = _openGLView->getDesignResolutionSize();
    return Vec2((clip.x * 0.5f + 0.5f) * designSize.width, (0.5f - clip.y * 0.5f) * designSize.height);
}

// GL defaults ----------------------------------------------------------------

void Director::setAlphaBlending(bool on)
{
    // (GL_ONE, GL_ZERO) is plain copying: the state cache switches blending off.
    if (on) {
        // The source colour is added unscaled, which suits colours already multiplied by their
        // alpha.
        GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        GL::blendFunc(GL_ONE, GL_ZERO);
    }
}

void Director::setDepthTest(bool on)
{
    if (on) {
        glClearDepth(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so of two nodes in the same plane the one drawn later covers the
        // other.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Director::setGLDefaultValues()
{
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setContentScaleFactor(float scaleFactor)
{
    // Every size in points is divided by it: zero, a negative or a value
    // that is no finite number would make the whole scene undefined.
    if (!(scaleFactor >= 1.0f / kContentScaleFactorLimit && scaleFactor <= kContentScaleFactorLimit)) {
        log("Director: setContentScaleFactor(%g) takes a number from 1/%g to %g; the factor stays %g",
            double(scaleFactor), double(kContentScaleFactorLimit), double(kContentScaleFactorLimit),
            double(_contentScaleFactor));
        return;
    }
    if (scaleFactor != _contentScaleFactor) {
        _contentScaleFactor = scaleFactor;
        // The labels are scaled and spaced by the factor, so they have to be made again after it
        // is stored.
        makeStatisticsLabels();
    }
}

}  // namespace brim
