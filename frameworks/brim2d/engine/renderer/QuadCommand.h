#pragma once

#include "foundation/Types.h"
#include "foundation/math/Mat4.h"
#include "renderer/RenderCommand.h"

#include <cstddef>
#include <cstdint>

namespace brim {

class GLProgramState;

// Textured quads the renderer batches with their neighbours of the same
// material (program, texture and blend). The quads are the caller's and
// are read only when the renderer runs.
class QuadCommand : public RenderCommand {
public:
    QuadCommand() { _type = Type::QUAD_COMMAND; }

    void init(float globalOrder, unsigned int textureId, GLProgramState* programState, const BlendFunc& blend,
              V3F_C4B_T2F_Quad* quads, std::ptrdiff_t quadCount, const Mat4& modelView);
    // Binds the texture, sets the blend pair and applies the program state.
    void useMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    unsigned int getTextureID() const { return _textureID; }
    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    std::ptrdiff_t getQuadCount() const { return _quadsCount; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    void generateMaterialID();

    uint32_t _materialID = 0;
    unsigned int _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType{1, 0};  // GL_ONE, GL_ZERO
    V3F_C4B_T2F_Quad* _quads = nullptr;
    std::ptrdiff_t _quadsCount = 0;
    Mat4 _mv;
    // The GL name of the program the material id was hashed with.
    unsigned int _hashedProgram = 0;
};

}  // namespace brim
