/*
 * Describes a run of textured quads and the material that decides which neighbours it can be drawn
 * with. Quads come from a plain pointer or from a retained atlas, where they are looked up at each
 * read. Both init forms end in setMaterial, which hashes a new material id when the material has
 * changed; useMaterial later puts that material into GL.
 */
#include "renderer/QuadCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/TextureAtlas.h"

#include <algorithm>

#include <xxhash.h>

namespace brim {

namespace {

unsigned int programNameOf(const GLProgramState* state)
{
    // A missing state or program yields 0, which lets setMaterial compare without null checks.
    return state && state->getGLProgram() ? state->getGLProgram()->getProgram() : 0;
}

}  // namespace

QuadCommand::~QuadCommand()
{
    assignRetained<TextureAtlas>(_atlas, nullptr);
    assignRetained<GLProgramState>(_glProgramState, nullptr);
}

void QuadCommand::init(float globalOrder, unsigned int textureId, GLProgramState* programState,
                       const BlendFunc& blend, V3F_C4B_T2F_Quad* quads, std::ptrdiff_t quadCount,
                       const Mat4& modelView)
{
    // Dropping the atlas also switches getQuads and getQuadCount back to the plain fields.
    assignRetained<TextureAtlas>(_atlas, nullptr);
    _quads = quads;
    _firstAtlasQuad = 0;
    _quadsCount = quadCount;
    setMaterial(globalOrder, textureId, programState, blend, modelView);
}

void QuadCommand::initWithAtlas(float globalOrder, unsigned int textureId, GLProgramState* programState,
                                const BlendFunc& blend, TextureAtlas* atlas, std::ptrdiff_t first,
                                std::ptrdiff_t quadCount, const Mat4& modelView)
{
    assignRetained(_atlas, atlas);
    _quads = nullptr;
    // A negative start becomes 0, but the count is not shortened to match: first -2 with 5 quads
    // means quads 0 to 4.
    _firstAtlasQuad = std::max<std::ptrdiff_t>(0, first);
    _quadsCount = quadCount;
    setMaterial(globalOrder, textureId, programState, blend, modelView);
}

void QuadCommand::moveQuads(V3F_C4B_T2F_Quad* quads, std::ptrdiff_t quadCount)
{
    // Material, order and matrix stay as they were filled, so the material id remains valid.
    assignRetained<TextureAtlas>(_atlas, nullptr);
    _quads = quads;
    _firstAtlasQuad = 0;
    _quadsCount = quadCount;
}

V3F_C4B_T2F_Quad* QuadCommand::atlasQuads() const
{
    // Looked up on each call because a resize may move the atlas's array; a pointer kept from the
    // visit could dangle.
    return _atlas->getQuads() ? _atlas->getQuads() + _firstAtlasQuad : nullptr;
}

std::ptrdiff_t QuadCommand::atlasQuadCount() const
{
    // The atlas may have been resized since the command was filled.
    return std::max<std::ptrdiff_t>(0, std::min(_quadsCount, _atlas->getCapacity() - _firstAtlasQuad));
}

void QuadCommand::setMaterial(float globalOrder, unsigned int textureId, GLProgramState* programState,
                              const BlendFunc& blend, const Mat4& modelView)
{
    // Order and matrix are not part of the material, so they are stored on every call without a
    // new hash.
    _globalOrder = globalOrder;
    _mv = modelView;

    // The state may have switched program (or its program linked anew)
    // since the id was hashed: that changes the material too.
    if (_textureID != textureId || _blendType != blend || _glProgramState != programState ||
        _hashedProgram != programNameOf(programState)) {
        _textureID = textureId;
        _blendType = blend;
        // Must come before generateMaterialID, which reads the program and uniform count from the
        // stored state.
        assignRetained(_glProgramState, programState);
        generateMaterialID();
    }
}

void QuadCommand::generateMaterialID()
{
    // Recorded even when the id becomes 0, so a state with uniforms doesn't look changed at every
    // refill.
    _hashedProgram = programNameOf(_glProgramState);
    if (!_glProgramState || _glProgramState->getUniformCount() > 0) {
        // Quads with uniform values of their own are drawn on their own.
        _materialID = 0;
        return;
    }
    // The GL program name is hashed rather than the state's address, so different states of one
    // program can still share a batch.
    const uint32_t words[4] = {_hashedProgram, _textureID, _blendType.src, _blendType.dst};
    _materialID = XXH32(words, sizeof words, 0);
}

void QuadCommand::useMaterial() const
{
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // Without a program state the texture and blend pair are still set, and the program in use
    // stays.
    if (_glProgramState) {
        _glProgramState->apply(_mv);
    }
}

}  // namespace brim
