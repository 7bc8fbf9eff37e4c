#pragma once

#include <cstdint>

namespace brim {
namespace GL {

// Process-wide cache of the GL state every engine draw path changes: current
// program, 2D texture per unit (0 to 15), active unit, blend pair, enabled
// vertex attribute arrays and bound vertex array object. Each call reaches
// GL only when the value differs from the one it last set, so it is correct
// only while all changes of these states go through here; invalidateStateCache
// forgets everything when something else touched them. Main thread only.

// Bits of enableVertexAttribs, one per standard attribute index.
enum VertexAttribFlag : uint32_t {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

constexpr int kMaxTextureUnits = 16;

void useProgram(unsigned int program);
void deleteProgram(unsigned int program);

// (GL_ONE, GL_ZERO) switches blending off instead of setting the factors.
void setBlending(unsigned int source, unsigned int destination);
void blendFunc(unsigned int source, unsigned int destination);
void blendResetToCache();

void activeTexture(unsigned int unitEnum);
void bindTexture2D(unsigned int texture);
void bindTexture2DN(unsigned int unit, unsigned int texture);
void deleteTexture(unsigned int texture);
void deleteTextureN(unsigned int unit, unsigned int texture);

void bindVAO(unsigned int vao);
void enableVertexAttribs(uint32_t flags);

void invalidateStateCache();
void setProjectionMatrixDirty();

}  // namespace GL
}  // namespace brim
