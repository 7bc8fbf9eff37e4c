#pragma once

#include "foundation/Types.h"
#include "foundation/math/Mat4.h"
#include "renderer/RenderCommand.h"

namespace brim {

class GLProgram;
class TextureAtlas;

// A whole texture atlas drawn in one call with its program and blend pair.
// It retains the program and atlas it names (the rule is in RenderCommand.h).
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
