#pragma once

#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"

namespace brim {

class EventDispatcher;
class Renderer;
class Scheduler;
class TextureCache;

enum class MatrixStackType : int {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

/**
 * What textures, fonts, programs and commands need of the frame loop above
 * them: the content scale, the matrix stacks the built-in uniforms read, the
 * window size, the frame clock, the one renderer and texture cache, and the
 * dispatcher and scheduler that carry a font atlas's event and a texture's
 * finished load to the main thread. The Director answers it (frameContext()
 * is defined with the Director), so this floor names no class above it.
 */
class FrameContext {
public:
    virtual float contentScaleFactor() const = 0;
    virtual Mat4 matrix(MatrixStackType type) const = 0;
    virtual void resetMatrixStack() = 0;
    virtual const Size& winSize() const = 0;
    /** Seconds the frame loop has run by its own count: frames times the interval. */
    virtual float frameTime() const = 0;
    virtual Renderer* renderer() const = 0;
    virtual TextureCache* textureCache() const = 0;
    virtual EventDispatcher* eventDispatcher() const = 0;
    virtual Scheduler* scheduler() const = 0;

protected:
    ~FrameContext() = default;
};

/** The running Director's answers; it is made on first use. */
FrameContext& frameContext();

}  // namespace brim
