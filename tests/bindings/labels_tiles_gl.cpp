// Scripts use labels, menus, particle systems, tile maps and shader
// uniforms through "cc" under a real GL context, as a game would.

#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "2d/labels/Label.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"

#include "../sprites/sprite_test_context.h"
#include "BindingTestSupport.h"

namespace {

using brim::testing::Rgba;

class LabelTileScripts : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        // Two 8 x 8 cells of a char map ("0" and "1"), also the tile set image.
        Rgba pixels = solid(16, 8, {255, 0, 0, 255});
        paint(pixels, 16, 8, 0, 8, 8, {0, 0, 255, 255});
        imagePath = folder.path() + "/cells.png";
        savePng(imagePath, 16, 8, pixels);
    }

    void TearDown() override {
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        SpriteTestContext::TearDown();
    }

    std::string runScript(const std::string& name) {
        bindtest::ScopedCoreState core;
        lua_register(core.state(), "shadow", &LabelTileScripts::shadow);
        lua_register(core.state(), "uniform4", &LabelTileScripts::uniform4);
        return core.run("imagePath = '" + imagePath + "'\nfolder = '" + folder.path() + "'\ndofile('"
                        BRIM_BINDINGS_SCRIPTS "/" + name + "')");
    }

    template <class T>
    static T* engineObject(lua_State* L, int index) {
        return dynamic_cast<T*>(static_cast<brim::Ref*>(tolua_tousertype(L, index, nullptr)));
    }

    /** shadow(label): r, g, b, a of the effect colour, offset w, h, blur, which no Lua getter shows. */
    static int shadow(lua_State* L) {
        auto* label = engineObject<brim::Label>(L, 1);
        if (!label || !label->isShadowEnabled()) return 0;
        const brim::Color3B colour = label->getShadowColor();
        for (double value : {double(colour.r), double(colour.g), double(colour.b), double(label->getShadowOpacity()),
                             double(label->getShadowOffset().width), double(label->getShadowOffset().height),
                             double(label->getShadowBlurRadius())}) {
            lua_pushnumber(L, value);
        }
        return 7;
    }

    /** uniform4(state, name): the four floats GL holds for the uniform. */
    static int uniform4(lua_State* L) {
        auto* state = engineObject<brim::GLProgramState>(L, 1);
        if (!state || !state->getGLProgram()) return 0;
        const GLuint program = state->getGLProgram()->getProgram();
        GLfloat values[4] = {};
        glGetUniformfv(program, glGetUniformLocation(program, luaL_checkstring(L, 2)), values);
        for (GLfloat value : values) lua_pushnumber(L, value);
        return 4;
    }

    std::string imagePath;
};

TEST_F(LabelTileScripts, LabelsAndMenusKeepTheirDefaultsAndOverloads) {
    EXPECT_EQ(runScript("labels_menus.lua"), "");
}

TEST_F(LabelTileScripts, ParticleSystemsAndTileMapsConvertTheirTables) {
    EXPECT_EQ(runScript("particles_tilemaps.lua"), "");
}

TEST_F(LabelTileScripts, UniformsAndTextTexturesReachGL) { EXPECT_EQ(runScript("uniforms_textures.lua"), ""); }

}  // namespace
