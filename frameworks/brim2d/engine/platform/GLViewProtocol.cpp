/*
 * Fits a design area into the window's frame and converts between the two. The frame size, design
 * size and policy go in, and updateDesignResolutionSize turns them into two scales and a centred
 * viewport rectangle. The later conversions read just that result: boxes for GL go from design
 * units to frame pixels, while touches and the scissor box go the other way. A frame size set
 * under a policy therefore needs a design resolution set after it, or the conversions keep working
 * with the earlier scales.
 */
#include "platform/GLViewProtocol.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "platform/GLView.h"
#include "platform/InputSink.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace brim {

void GLViewProtocol::setFrameSize(float width, float height)
{
    _frameSize = Size(width, height);
    _designResolutionSize = _frameSize;
    // Without a policy the design area is the whole frame, and so is the
    // viewport: scripts read it as where the scene is drawn.
    if (_resolutionPolicy == ResolutionPolicy::UNSET) {
        _viewPortRect.setRect(0.0f, 0.0f, width, height);
    }
}

Size GLViewProtocol::getVisibleSize() const
{
    // Under COVER the design area can be larger than the frame, so the visible part is the frame
    // measured in design units. A 1000x500 frame with a 500x500 design has scales 2 and 1 and uses
    // 2: the visible size is 500x250 and its origin (0, 125).
    if (_resolutionPolicy == ResolutionPolicy::COVER) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLViewProtocol::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::COVER) {
        return Vec2((_designResolutionSize.width - _frameSize.width / _scaleX) * 0.5f,
                    (_designResolutionSize.height - _frameSize.height / _scaleY) * 0.5f);
    }
    return Vec2(0, 0);
}

Rect GLViewProtocol::getVisibleRect() const
{
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    _designResolutionSize = Size(width, height);
    // Size and policy are both stored before the update, which reads them from the members.
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLViewProtocol::updateDesignResolutionSize()
{
    // Written as a negated list of positive tests so that a NaN size is turned away along with
    // zero and negative ones. It also keeps the divisions below from dividing by zero; the
    // previous scales and viewport then stay.
    if (!(_frameSize.width > 0 && _frameSize.height > 0 && _designResolutionSize.width > 0 &&
          _designResolutionSize.height > 0)) {
        return;
    }
    _scaleX = _frameSize.width / _designResolutionSize.width;
    _scaleY = _frameSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
    case ResolutionPolicy::COVER:
        _scaleX = _scaleY = _scaleY > _scaleX ? _scaleY : _scaleX;
        break;
    case ResolutionPolicy::CONTAIN:
        _scaleX = _scaleY = _scaleX > _scaleY ? _scaleY : _scaleX;
        break;
    case ResolutionPolicy::FIT_HEIGHT:
        _scaleX = _scaleY;
        // Rounding up keeps the viewport from falling short of the frame. A 1000x600 frame with a
        // design height of 320 has scale 1.875, and 533.33 becomes 534; the viewport is then
        // 1001.25 wide and starts at -0.625.
        _designResolutionSize.width = std::ceil(_frameSize.width / _scaleY);
        break;
    case ResolutionPolicy::FIT_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_frameSize.height / _scaleX);
        break;
    default:
        break;
    }
    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    // Centring gives borders or overhang of equal width on both sides. For CONTAIN, an 800x600
    // frame and a 400x400 design share scale 1.5, so the viewport is 600x600 at (100, 0); under
    // COVER an origin can be negative.
    _viewPortRect.setRect((_frameSize.width - viewPortW) * 0.5f, (_frameSize.height - viewPortH) * 0.5f, viewPortW,
                          viewPortH);
    // Comes last so that whatever is read from this view during the call is already the new state.
    applyDesignSizeToDirector();
}

void GLViewProtocol::applyDesignSizeToDirector()
{
    Director* director = Director::getInstance();
    GLView* installed = director->getOpenGLView();
    // A view that is not the Director's own has no say over its window size.
    if (installed && static_cast<GLViewProtocol*>(installed) == this) {
        director->updateDesignResolutionSize();
    }
}

Rect GLViewProtocol::boxInFramePixels(float x, float y, float w, float h) const
{
    // The viewport offset applies to the origin but not to the size. With scale 1.5 and a viewport
    // at (100, 0), the box (10, 10, 100, 100) becomes (115, 15, 150, 150).
    return Rect(x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y, w * _scaleX,
                h * _scaleY);
}

bool GLViewProtocol::wholePixelBox(const Rect& box, float factor, const char* call, int (&pixels)[4])
{
    const double values[4] = {double(box.origin.x * factor), double(box.origin.y * factor),
                              double(box.size.width * factor), double(box.size.height * factor)};
    // All four values are tested before the first one is written, so pixels is untouched when this
    // returns false.
    for (const double value : values) {
        if (std::isnan(value)) {
            // A clipping node or camera with such a box asks for it every frame.
            static std::set<std::string> reported;
            if (reported.insert(call).second) {
                log("GLView: %s gets a box of (%g, %g, %g, %g) pixels, which is no box; it is ignored", call,
                    values[0], values[1], values[2], values[3]);
            }
            return false;
        }
    }
    // Past an int's range GL would clamp the box anyway.
    for (int i = 0; i < 4; ++i) {
        pixels[i] = clampToInt(values[i]);
    }
    return true;
}

void GLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    int box[4];
    if (wholePixelBox(boxInFramePixels(x, y, w, h), 1.0f, "setViewPortInPoints", box)) {
        glViewport(box[0], box[1], box[2], box[3]);
    }
}

void GLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    int box[4];
    if (wholePixelBox(boxInFramePixels(x, y, w, h), 1.0f, "setScissorInPoints", box)) {
        glScissor(box[0], box[1], box[2], box[3]);
    }
}

bool GLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

Rect GLViewProtocol::getScissorRect() const
{
    // Asks GL instead of remembering the last call, so a box set by other code is seen too. Boxes
    // were made whole pixels on the way in, so the result can differ by a fraction from what
    // setScissorInPoints was given.
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

// Touches ------------------------------------------------------------------

Vec2 GLViewProtocol::toViewCoordinates(float x, float y) const
{
    // Positions are not clamped: with a viewport at x 100 and scale 1.5, a touch at x 40 in the
    // border gives -40.
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (y - _viewPortRect.origin.y) / _scaleY);
}

void GLViewProtocol::handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    sendTouches(InputSink::TouchPhase::kBegan, count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    sendTouches(InputSink::TouchPhase::kMoved, count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    sendTouches(InputSink::TouchPhase::kEnded, count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    sendTouches(InputSink::TouchPhase::kCancelled, count, ids, xs, ys);
}

void GLViewProtocol::sendTouches(InputSink::TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                                 const float ys[])
{
    InputSink* sink = InputSink::installed();
    if (!sink) {
        return;
    }
    // A negative count becomes an empty list, and the sink is still called, with 0 touches. The
    // points live in this local vector, so the pointer handed over is valid only until touches
    // returns.
    std::vector<Vec2> points(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = toViewCoordinates(xs[i], ys[i]);
    }
    sink->touches(phase, static_cast<int>(points.size()), ids, points.data());
}

}  // namespace brim
