/*
 * Draws one indexed mesh, either alone through execute or in a run that shares set-up. In a run,
 * preBatchDraw sets texture, blending, buffers and attributes once, batchDraw sends each command's
 * own colour, matrices and palette and draws, and postBatchDraw undoes the set-up. The program
 * state may be shared with other commands, so per-command values are written again before each
 * draw.
 */
#include "renderer/MeshCommand.h"

#include "renderer/FrameContext.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <xxhash.h>

#include <cstring>

namespace brim {

MeshCommand::MeshCommand() : _cullFace(GL_BACK)
{
    _type = Type::MESH_COMMAND;
}

MeshCommand::~MeshCommand()
{
    assignRetained<GLProgramState>(_glProgramState, nullptr);
}

void MeshCommand::init(float globalOrder, unsigned int textureId, GLProgramState* programState,
                       const BlendFunc& blend, unsigned int vertexBuffer, unsigned int indexBuffer,
                       unsigned int primitive, unsigned int indexFormat, std::ptrdiff_t indexCount,
                       const Mat4& modelView)
{
    // The material id, colour, palette and cull and depth settings are not touched here and keep
    // their earlier values when a command is filled again.
    _globalOrder = globalOrder;
    _textureID = textureId;
    assignRetained(_glProgramState, programState);
    _blendType = blend;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _mv = modelView;
}

void MeshCommand::genMaterialID(unsigned int textureId, const GLProgramState* programState,
                                unsigned int vertexBuffer, unsigned int indexBuffer, const BlendFunc& blend)
{
    // The program state is known by its address, taken whole.
    const auto stateAddress = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(programState));
    uint32_t words[7] = {textureId, 0, 0, vertexBuffer, indexBuffer, blend.src, blend.dst};
    // The 64-bit address fills words 1 and 2. memcpy avoids an aliasing cast, and a 32-bit address
    // is widened first, so no word is left unset.
    std::memcpy(&words[1], &stateAddress, sizeof stateAddress);
    _materialID = XXH32(words, sizeof words, 0);
}

void MeshCommand::applyRenderState()
{
    if (_cullFaceEnabled) {
        glEnable(GL_CULL_FACE);
        glCullFace(_cullFace);
    }
    if (_depthTestEnabled) {
        glEnable(GL_DEPTH_TEST);
    }
    if (_depthWriteEnabled) {
        glDepthMask(GL_TRUE);
    }
}

void MeshCommand::restoreRenderState()
{
    // Switches off what applyRenderState switched on, and nothing else.
    if (_cullFaceEnabled) {
        glDisable(GL_CULL_FACE);
    }
    if (_depthTestEnabled) {
        glDisable(GL_DEPTH_TEST);
    }
    if (_depthWriteEnabled) {
        glDepthMask(GL_FALSE);
    }
}

void MeshCommand::preBatchDraw()
{
    applyRenderState();
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // Attribute pointers record the array buffer bound when they are set, so the vertex buffer has
    // to be bound before the attributes are applied.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (_glProgramState) {
        _glProgramState->applyAttributes(true);
    }
    // The index buffer binding belongs to the bound vertex array object. Made after the
    // attributes, it is not lost if applying them switches that object.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

void MeshCommand::setUniformsOfThisCommand()
{
    // Needs a non-null program state, which both callers check. The colour goes into the shared
    // state, where another command's colour may still stand from its draw.
    _glProgramState->setUniformVec4("u_color", _displayColor);
}

void MeshCommand::uploadMatrixPalette()
{
    // Sent straight from the palette at every draw, once the program is in
    // use: the program state is shared by every sprite of the program, so
    // nothing that names this command may stay behind in it.
    if (_matrixPaletteSize == 0 || !_matrixPalette) {
        return;
    }
    GLProgram* program = _glProgramState->getGLProgram();
    Uniform* uniform = program ? program->getUniform("u_matrixPalette") : nullptr;
    if (uniform) {
        // glUniform4fv writes to the program in use, hence the call after the state is applied.
        // The size counts rows of four: 6 rows read 24 floats from the palette.
        glUniform4fv(uniform->location, _matrixPaletteSize, _matrixPalette);
    }
}

void MeshCommand::drawElements()
{
    // With an index buffer bound, the null pointer is an offset of 0, so drawing starts at the
    // buffer's first index.
    glDrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
    Renderer* renderer = frameContext().renderer();
    renderer->addDrawnBatches(1);
    // Counts indices, not distinct vertices: a rectangle of 4 vertices drawn with 6 indices adds
    // 6.
    renderer->addDrawnVertices(_indexCount);
}

void MeshCommand::batchDraw()
{
    if (!_glProgramState) {
        return;
    }
    // The colour must be stored before applyUniforms sends it. Attributes are not applied here;
    // they still stand from preBatchDraw.
    setUniformsOfThisCommand();
    _glProgramState->applyGLProgram(_mv);
    _glProgramState->applyUniforms();
    uploadMatrixPalette();
    drawElements();
}

void MeshCommand::postBatchDraw()
{
    // Reads this command's own flags, so call it on the command that ran preBatchDraw.
    restoreRenderState();
    // While a buffer stays bound, GL takes pointers as offsets into it, which would break later
    // draws from client memory.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void MeshCommand::execute()
{
    if (!_glProgramState) {
        return;
    }
    applyRenderState();
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    setUniformsOfThisCommand();
    _glProgramState->apply(_mv);
    uploadMatrixPalette();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    drawElements();
    restoreRenderState();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace brim
