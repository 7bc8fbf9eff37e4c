// Scripts use labels, menus, particle systems, tile maps and shader
// uniforms through "cc" under a real GL context, as a game would.

#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "2d/labels/Label.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"

#include "../sprites/sprite_test_context.h"
#include "../support/LogCapture.h"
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
        lua_register(core.state(), "ink", &LabelTileScripts::ink);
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

    /** ink(image): r, g, b of its brightest pixel and how many pixels are not black. */
    static int ink(lua_State* L) {
        auto* image = engineObject<brim::Image>(L, 1);
        if (!image || !image->getData()) return 0;
        const unsigned char* rgba = image->getData();
        const size_t count = size_t(image->getWidth()) * size_t(image->getHeight());
        size_t brightest = 0;
        int inked = 0;
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* pixel = rgba + i * 4;
            const unsigned char* best = rgba + brightest * 4;
            if (pixel[0] + pixel[1] + pixel[2] > best[0] + best[1] + best[2]) brightest = i;
            if (pixel[0] + pixel[1] + pixel[2] > 0) ++inked;
        }
        for (int channel = 0; channel < 3; ++channel) lua_pushinteger(L, rgba[brightest * 4 + channel]);
        lua_pushinteger(L, inked);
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

// A system-font label drawn into a render target: its pixels take the text
// colour; an outline, which system fonts do not draw, changes no pixel and
// logs nothing frame after frame.
TEST_F(LabelTileScripts, SystemFontLabelsDrawInTheirTextColour) {
    bindtest::ScopedCoreState core;
    lua_register(core.state(), "ink", &LabelTileScripts::ink);
    const char* draw = R"(
        local label = cc.Label:createWithSystemFont("Hi", "sans", 32)
        label:setTextColor({r = 255, g = 220, b = 80, a = 255})
        if outline then label:enableOutline({r = 0, g = 0, b = 255, a = 255}, 2) end
        label:setPosition(8, 8)
        target = cc.RenderTexture:create(96, 64)
        target:retain()
        for _ = 1, 3 do
          target:beginWithClear(0, 0, 0, 1)
          label:visit()
          target:endToLua()
        end
    )";
    const char* read = R"(
        local image = target:newImage()
        r, g, b, inked = ink(image)
        image:release()
        target:release()
    )";
    int inkedPlain = -1;
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "outline" : "plain");
        brim::testing::LogCapture log;
        ASSERT_EQ(core.run(std::string("outline = ") + (outline ? "true" : "false") + "\n" + draw), "");
        renderer()->render();
        ASSERT_EQ(core.run(read), "");
        EXPECT_EQ(core.run("assert(r == 255 and g == 220 and b == 80, ('%d %d %d'):format(r, g, b))"), "");
        lua_getglobal(core.state(), "inked");
        const int inked = int(lua_tointeger(core.state(), -1));
        lua_pop(core.state(), 1);
        EXPECT_GT(inked, 50);
        if (outline) {
            EXPECT_EQ(inked, inkedPlain);
        }
        inkedPlain = inked;
        EXPECT_TRUE(log.take().empty());
    }
}

// Boxes and kernings as large as a script may set, drawn: each letter's pen
// and the label's size stay numbers, and a system-font box past an image's
// largest is refused with a line rather than converted to an int it does
// not fit.
TEST_F(LabelTileScripts, LabelsWithBoxesAndKerningsPastAnIntDraw) {
    bindtest::ScopedCoreState core;
    brim::testing::LogCapture log;
    EXPECT_EQ(core.run(R"(
        local dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        local huge = 4294967295
        local function ttf(setUp)
          local label = cc.Label:createWithTTF("hi there", dejaVu, 12)
          setUp(label)
          return label
        end
        local labels = {
          ttf(function(label) label:setDimensions(0, huge) end),
          ttf(function(label) label:setDimensions(huge, huge) label:setAlignment(1, 1) end),
          ttf(function(label) label:setAdditionalKerning(2147483648) end),
        }
        local wide = cc.Label:createWithSystemFont("hi", "", 12)
        wide:setDimensions(huge, 20)
        labels[#labels + 1] = wide
        local target = cc.RenderTexture:create(32, 32)
        target:begin()
        for i, label in ipairs(labels) do
          label:visit()
          local size = label:getContentSize()
          assert(size.width == size.width and size.height == size.height, "label " .. i .. " has no size")
        end
        target:endToLua()
    )"), "");
    renderer()->render();
    bool refused = false;
    for (const std::string& line : log.take()) refused = refused || line.find("too large") != std::string::npos;
    EXPECT_TRUE(refused) << "the system-font box past an image's largest is named";
}

}  // namespace
