/*
 * Filters GL state changes by comparing each requested value with the one remembered in a single
 * StateCache and skipping the GL call when they match. setBlending and blendResetToCache are the
 * exceptions: they go to GL without comparing. Deleting a program or texture also forgets it here,
 * and invalidateStateCache resets the record after outside GL calls.
 */
#include "renderer/GLStateCache.h"

#include "renderer/FrameContext.h"
#include "foundation/Log.h"
#include "platform/Configuration.h"

#include <GL/glew.h>

namespace brim {
namespace GL {

namespace {

// Differs from 0, so that a first request for program or texture 0 still reaches GL.
constexpr unsigned int kUnknown = static_cast<unsigned int>(-1);

struct StateCache {
    unsigned int currentProgram = kUnknown;
    unsigned int boundTextures[kMaxTextureUnits];
    unsigned int activeTextureUnit = kUnknown;
    unsigned int blendSource = kUnknown;
    unsigned int blendDestination = kUnknown;
    uint32_t enabledAttributes = 0;
    unsigned int boundVAO = 0;
    int projectionMarker = -1;

    // The texture array has no initializer of its own; without this its entries would start
    // indeterminate.
    StateCache() { forgetTextures(); }
    void forgetTextures()
    {
        for (unsigned int& texture : boundTextures) {
            texture = kUnknown;
        }
    }
};

StateCache& cache()
{
    static StateCache state;
    return state;
}

}  // namespace

void useProgram(unsigned int program)
{
    if (program != cache().currentProgram) {
        cache().currentProgram = program;
        glUseProgram(program);
    }
}

void deleteProgram(unsigned int program)
{
    // GL may give a deleted name to a new program. If the old name stayed remembered, useProgram
    // would skip selecting the new one.
    if (program == cache().currentProgram) {
        cache().currentProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void setBlending(unsigned int source, unsigned int destination)
{
    // Source times one plus destination times zero is plain overwriting, so blending can be off.
    // The remembered pair is not updated here; blendFunc does that.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
}

void blendFunc(unsigned int source, unsigned int destination)
{
    if (source != cache().blendSource || destination != cache().blendDestination) {
        cache().blendSource = source;
        cache().blendDestination = destination;
        setBlending(source, destination);
    }
}

void blendResetToCache()
{
    // Resends the remembered pair without a comparison, for use after code that changed blending
    // or its equation behind the cache.
    glBlendEquation(GL_FUNC_ADD);
    setBlending(cache().blendSource, cache().blendDestination);
}

void activeTexture(unsigned int unitEnum)
{
    if (unitEnum != cache().activeTextureUnit) {
        cache().activeTextureUnit = unitEnum;
        glActiveTexture(unitEnum);
    }
}

void bindTexture2DN(unsigned int unit, unsigned int texture)
{
    if (unit >= static_cast<unsigned int>(kMaxTextureUnits)) {
        // Not cached: bind it directly so the caller still gets its texture.
        log("GL::bindTexture2DN: texture unit %u is beyond the cached %d", unit, kMaxTextureUnits);
        activeTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    // On a match the active unit is left as it was, so callers can't count on this call to select
    // the unit.
    if (cache().boundTextures[unit] != texture) {
        cache().boundTextures[unit] = texture;
        activeTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
}

void bindTexture2D(unsigned int texture)
{
    bindTexture2DN(0, texture);
}

void deleteTexture(unsigned int texture)
{
    // One texture may be bound on several units, so the whole array is searched. A stale entry
    // would suppress the bind of a new texture that received the same name.
    for (unsigned int& bound : cache().boundTextures) {
        if (bound == texture) {
            bound = kUnknown;
        }
    }
    glDeleteTextures(1, &texture);
}

void deleteTextureN(unsigned int /*unit*/, unsigned int texture)
{
    deleteTexture(texture);
}

void bindVAO(unsigned int vao)
{
    if (Configuration::getInstance()->supportsShareableVAO() && vao != cache().boundVAO) {
        cache().boundVAO = vao;
        glBindVertexArray(vao);
    }
}

void enableVertexAttribs(uint32_t flags)
{
    // Array enabling belongs to the bound vertex array object, so object 0 is bound first;
    // otherwise the changes would land in another object.
    bindVAO(0);
    // XOR leaves the bits that differ: with 0b001 enabled and 0b110 asked for, changed is 0b111,
    // so array 0 is disabled and arrays 1 and 2 are enabled.
    const uint32_t changed = flags ^ cache().enabledAttributes;
    for (unsigned int i = 0; i < 16; ++i) {
        const uint32_t bit = 1u << i;
        if (changed & bit) {
            if (flags & bit) {
                glEnableVertexAttribArray(i);
            } else {
                glDisableVertexAttribArray(i);
            }
        }
    }
    cache().enabledAttributes = flags;
}

void invalidateStateCache()
{
    frameContext().resetMatrixStack();
    StateCache& state = cache();
    state.projectionMarker = -1;
    state.forgetTextures();
    state.enabledAttributes = 0;
    state.currentProgram = kUnknown;
    state.blendSource = kUnknown;
    state.blendDestination = kUnknown;
    state.boundVAO = 0;
}

void setProjectionMatrixDirty()
{
    cache().projectionMarker = -1;
}

}  // namespace GL
}  // namespace brim
