/*
 * Draws one atlas's quads with one program and blend pair: init captures the state, execute
 * replays it on GL, and the destructor drops the two references that init took.
 */
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace brim {

BatchCommand::~BatchCommand()
{
    assignRetained<GLProgram>(_shader, nullptr);
    assignRetained<TextureAtlas>(_textureAtlas, nullptr);
}

void BatchCommand::init(float globalOrder, GLProgram* program, const BlendFunc& blend, TextureAtlas* textureAtlas,
                        const Mat4& modelView)
{
    _globalOrder = globalOrder;
    const Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    // The texture name is read once here, so execute binds this one even if the atlas is given
    // another texture later.
    _textureID = texture ? texture->getName() : 0;
    _blendType = blend;
    assignRetained(_shader, program);
    assignRetained(_textureAtlas, textureAtlas);
    _mv = modelView;
}

void BatchCommand::execute()
{
    if (!_shader || !_textureAtlas) {
        return;
    }
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

}  // namespace brim
