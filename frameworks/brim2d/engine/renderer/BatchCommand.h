#pragma once

#include "foundation/Types.h"
#include "foundation/math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace brim {

class GLProgram;
class TextureAtlas;

// A whole texture atlas drawn in one call with its program and blend pair.
// It holds the two until it is filled again: a draw handler that runs before
// it in the frame may take them from their node.
class BatchCommand : public RenderCommand {
public:
    BatchCommand() { _type = Type::BATCH_COMMAND; }
    ~BatchCommand() override;
    BatchCommand(const BatchCommand&) = delete;
    BatchCommand& operator=(const BatchCommand&) = delete;

    void init(float globalOrder, GLProgram* program, const BlendFunc& blend, TextureAtlas* textureAtlas,
              const Mat4& modelView);
    void execute();

    unsigned int getTextureID() const { return _textureID; }
    GLProgram* getGLProgram() const { return _shader; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }

protected:
    unsigned int _textureID = 0;
    GLProgram* _shader = nullptr;  // retained
    BlendFunc _blendType{1, 0};  // GL_ONE, GL_ZERO
    TextureAtlas* _textureAtlas = nullptr;  // retained
    Mat4 _mv;
};

}  // namespace brim
