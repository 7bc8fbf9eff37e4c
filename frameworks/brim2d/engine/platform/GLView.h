#pragma once

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

// The abstract view the engine draws through: what the Director and the run
// loop ask of a window with an OpenGL context.
class GLViewProtocol {
public:
    virtual ~GLViewProtocol() = default;

    // Asks the window to close and lets go of it. The view object stays
    // alive for whoever still holds a reference to it.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    // Input that arrives outside the window system's event loop.
    virtual void pollInputEvents() {}

    virtual Size getDesignResolutionSize() const = 0;
    virtual Size getVisibleSize() const = 0;
    virtual Vec2 getVisibleOrigin() const = 0;
    virtual void setViewPortInPoints(float x, float y, float w, float h) = 0;
};

// A view with a window the run loop can watch.
class GLView : public Ref, public GLViewProtocol {
public:
    virtual bool windowShouldClose() = 0;
    // Lets the window system deliver its events.
    virtual void pollEvents() = 0;
};

}  // namespace brim
