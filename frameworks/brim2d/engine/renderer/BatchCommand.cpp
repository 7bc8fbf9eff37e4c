#include "renderer/BatchCommand.h"

#include "foundation/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"

namespace brim {

namespace {

BatchCommand::AtlasAccess& atlasAccess()
{
    static BatchCommand::AtlasAccess access;
    return access;
}

}  // namespace

void BatchCommand::setAtlasAccess(const AtlasAccess& access)
{
    atlasAccess() = access;
}

void BatchCommand::init(float globalOrder, GLProgram* program, const BlendFunc& blend, TextureAtlas* textureAtlas,
                        const Mat4& modelView)
{
    _globalOrder = globalOrder;
    _textureID = textureAtlas && atlasAccess().textureName ? atlasAccess().textureName(textureAtlas) : 0;
    _blendType = blend;
    _shader = program;
    _textureAtlas = textureAtlas;
    _mv = modelView;
}

void BatchCommand::execute()
{
    if (!_shader || !_textureAtlas) {
        return;
    }
    if (!atlasAccess().drawQuads) {
        log("BatchCommand: no texture atlas drawing is installed; the batch is skipped");
        return;
    }
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    atlasAccess().drawQuads(_textureAtlas);
}

}  // namespace brim
