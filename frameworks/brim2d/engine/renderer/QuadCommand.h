#pragma once

#include "foundation/Types.h"
#include "foundation/math/Mat4.h"
#include "renderer/RenderCommand.h"

#include <cstddef>
#include <cstdint>

namespace brim {

class GLProgramState;
class TextureAtlas;

// Textured quads the renderer batches with their neighbours of the same
// material (program, texture and blend). The quads are the caller's, read
// when the frame is rendered; the command retains its program state (and,
// in the atlas form, its atlas). The rule is in RenderCommand.h.
class QuadCommand : public RenderCommand {
public:
    QuadCommand() { _type = Type::QUAD_COMMAND; }
    ~QuadCommand() override;
    QuadCommand(const QuadCommand&) = delete;
    QuadCommand& operator=(const QuadCommand&) = delete;

    void init(float globalOrder, unsigned int textureId, GLProgramState* programState, const BlendFunc& blend,
              V3F_C4B_T2F_Quad* quads, std::ptrdiff_t quadCount, const Mat4& modelView);
    /** quadCount quads of the atlas from first, found in the atlas when they
     *  are read, and never more than it holds then. */
    void initWithAtlas(float globalOrder, unsigned int textureId, GLProgramState* programState,
                       const BlendFunc& blend, TextureAtlas* atlas, std::ptrdiff_t first, std::ptrdiff_t quadCount,
                       const Mat4& modelView);
    /** Points a filled command at its quads' new place, for an owner that
     *  moved them between the visit and the render. */
    void moveQuads(V3F_C4B_T2F_Quad* quads, std::ptrdiff_t quadCount);
    // Binds the texture, sets the blend pair and applies the program state.
    void useMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    unsigned int getTextureID() const { return _textureID; }
    // The renderer asks for these of every command of a frame: the plain
    // form stays a field read.
    V3F_C4B_T2F_Quad* getQuads() const { return _atlas ? atlasQuads() : _quads; }
    std::ptrdiff_t getQuadCount() const { return _atlas ? atlasQuadCount() : _quadsCount; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    V3F_C4B_T2F_Quad* atlasQuads() const;
    std::ptrdiff_t atlasQuadCount() const;
    void setMaterial(float globalOrder, unsigned int textureId, GLProgramState* programState, const BlendFunc& blend,
                     const Mat4& modelView);
    void generateMaterialID();

    uint32_t _materialID = 0;
    unsigned int _textureID = 0;
    BlendFunc _blendType{1, 0};  // GL_ONE, GL_ZERO
    GLProgramState* _glProgramState = nullptr;  // retained
    V3F_C4B_T2F_Quad* _quads = nullptr;
    TextureAtlas* _atlas = nullptr;  // retained; null unless the quads are the atlas's
    std::ptrdiff_t _firstAtlasQuad = 0;
    std::ptrdiff_t _quadsCount = 0;
    Mat4 _mv;
    // The GL name of the program the material id was hashed with.
    unsigned int _hashedProgram = 0;
};

}  // namespace brim
