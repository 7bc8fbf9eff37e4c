#pragma once

#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "platform/InputSink.h"

#include <cstdint>
#include <string>

namespace brim {

// How the design area is fitted into the frame.
enum class ResolutionPolicy : int {
    STRETCH = 0,    // independent scales; the design area fills the frame
    COVER = 1,      // one scale, the larger: the frame is filled and the design area cut
    CONTAIN = 2,    // one scale, the smaller: the design area is whole, with borders
    FIT_HEIGHT = 3,  // the design height fills the frame; the design width follows
    FIT_WIDTH = 4,   // the design width fills the frame; the design height follows
    UNSET = 5,       // nothing chosen yet; scales like STRETCH
};

// The abstract view the engine draws through. It holds the frame size (the
// window in frame pixels), the design resolution and its policy, the
// resulting scales and viewport, and hands platform touches, in view
// coordinates, to the installed input sink (which follows at most five at a
// time).
class GLViewProtocol {
public:
    static constexpr int kMaxTouches = 5;

    GLViewProtocol() = default;
    virtual ~GLViewProtocol() = default;
    GLViewProtocol(const GLViewProtocol&) = delete;
    GLViewProtocol& operator=(const GLViewProtocol&) = delete;

    // Asks the window to close and lets go of it. The view object stays
    // alive for whoever still holds a reference to it.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    // Input that arrives outside the window system's event loop.
    virtual void pollInputEvents() {}

    virtual const Size& getFrameSize() const { return _frameSize; }
    // Frame and design size both become width x height. Without a policy the
    // viewport becomes the whole frame; with one, scales and viewport stay as
    // they are until the design resolution is updated.
    virtual void setFrameSize(float width, float height);

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Ignored when width or height is 0.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual Size getDesignResolutionSize() const { return _designResolutionSize; }

    // Rectangles in design units to GL boxes in frame pixels.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& viewName) { _viewName = viewName; }

    // Parallel arrays of `count` platform ids and positions in frame pixels,
    // origin at the top left.
    virtual void handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[]);

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    const Rect& getViewPortRect() const { return _viewPortRect; }
    const std::string& getViewName() const { return _viewName; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    // Recomputes scales and viewport and tells the Director when this is its view.
    void updateDesignResolutionSize();

protected:
    // The GL box of a rectangle in design units, before any density or zoom.
    Rect boxInFramePixels(float x, float y, float w, float h) const;
    // That box times `factor` in whole pixels for glViewport or glScissor
    // (named by `call`): false, logged once a call, when a value is no number.
    static bool wholePixelBox(const Rect& box, float factor, const char* call, int (&pixels)[4]);
    void sendTouches(InputSink::TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                     const float ys[]);
    Vec2 toViewCoordinates(float x, float y) const;
    void applyDesignSizeToDirector();

    Size _frameSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNSET;
};

}  // namespace brim
