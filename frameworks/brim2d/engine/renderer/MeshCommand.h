#pragma once

#include "foundation/Types.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec4.h"
#include "renderer/RenderCommand.h"

#include <cstddef>
#include <cstdint>

namespace brim {

class GLProgramState;

// One indexed mesh from its owner's vertex and index buffers. Consecutive
// mesh commands of one material id share the first one's set-up.
class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;
    MeshCommand(const MeshCommand&) = delete;
    MeshCommand& operator=(const MeshCommand&) = delete;

    void init(float globalOrder, unsigned int textureId, GLProgramState* programState, const BlendFunc& blend,
              unsigned int vertexBuffer, unsigned int indexBuffer, unsigned int primitive,
              unsigned int indexFormat, std::ptrdiff_t indexCount, const Mat4& modelView);

    // Equal ids must mean equal set-up, so the id covers everything the
    // first command of a batch sets for the others: texture, program
    // state, the mesh's buffers and blend pair.
    void genMaterialID(unsigned int textureId, const GLProgramState* programState, unsigned int vertexBuffer,
                       unsigned int indexBuffer, const BlendFunc& blend);
    uint32_t getMaterialID() const { return _materialID; }

    void setCullFaceEnabled(bool enabled) { _cullFaceEnabled = enabled; }
    void setCullFace(unsigned int face) { _cullFace = face; }
    void setDepthTestEnabled(bool enabled) { _depthTestEnabled = enabled; }
    bool isDepthTestEnabled() const { return _depthTestEnabled; }
    void setDepthWriteEnabled(bool enabled) { _depthWriteEnabled = enabled; }
    void setDisplayColor(const Vec4& color) { _displayColor = color; }
    // Rows of 4 floats owned by the caller (the skin).
    void setMatrixPalette(const float* palette) { _matrixPalette = palette; }
    void setMatrixPaletteSize(int rows) { _matrixPaletteSize = rows; }

    void preBatchDraw();
    void batchDraw();
    void postBatchDraw();
    // The three steps for a lone command.
    void execute();

protected:
    void applyRenderState();
    void restoreRenderState();
    void setUniformsOfThisCommand();
    void uploadMatrixPalette();
    void drawElements();

    unsigned int _textureID = 0;
    // Retained until the command is filled again: a draw handler earlier in
    // the frame may take it from its node.
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType{1, 0};  // GL_ONE, GL_ZERO
    Vec4 _displayColor{1.0f, 1.0f, 1.0f, 1.0f};
    const float* _matrixPalette = nullptr;
    int _matrixPaletteSize = 0;
    uint32_t _materialID = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    unsigned int _primitive = 0;
    unsigned int _indexFormat = 0;
    std::ptrdiff_t _indexCount = 0;
    bool _cullFaceEnabled = false;
    unsigned int _cullFace;
    bool _depthTestEnabled = false;
    bool _depthWriteEnabled = false;
    Mat4 _mv;
};

}  // namespace brim
