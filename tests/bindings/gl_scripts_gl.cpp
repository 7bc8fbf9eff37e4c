// Scripts draw with OpenGL from a GL node's draw handler, through the modules
// "gl" and "cc.DrawPrimitives", as a game would; results are read back from GL.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "2d/Sprite.h"
#include "renderer/GLStateCache.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/manual/GLBindings.h"
#include "scripting/lua/manual/GLNode.h"

#include "../sprites/sprite_test_context.h"

namespace {

using brim::testing::colourNear;

// Values pass between chunks, and back to C++, through Lua globals, since run clears the Lua stack
// each time. calls counts the frames of a makeNode handler, and failure holds the last error from
// its body.
class GLScripts : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        engine = brim::LuaEngine::getInstance();
        brim::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        // The handler from makeNode adds to calls outside its pcall, so calls has to be a number
        // before the first frame; nil would raise an error that failure never sees.
        ASSERT_EQ(run("calls = 0; failure = nil"), "");
    }

    void TearDown() override {
        // Objects that die with the pool may still hold script handlers, so the pool is emptied
        // while the script engine is registered. The base class, set up first, is torn down last.
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        brim::ScriptEngineManager::getInstance()->removeScriptEngine();
        SpriteTestContext::TearDown();
    }

    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }

    /** Runs the chunk; the error text, empty on success. */
    std::string run(const std::string& code) {
        std::string error;
        // lua_tostring answers null for an error value that is neither a string nor a number, such
        // as a table. A std::string can't be built from null, so a fixed word stands in for it.
        if (luaL_dostring(L(), code.c_str())) error = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "error";
        lua_settop(L(), 0);
        return error;
    }

    // The value travels through the global result, so a call overwrites whatever a script kept
    // there. Nil comes back as the text "nil", and a raised error as its text after "error: ".
    std::string text(const std::string& expression) {
        const std::string error = run("result = tostring(" + expression + ")");
        if (!error.empty()) return "error: " + error;
        lua_getglobal(L(), "result");
        std::string value = lua_tostring(L(), -1);
        lua_settop(L(), 0);
        return value;
    }

    /** A GL node (global "node") whose draw handler runs the body with
     *  transform and flags in scope; an error in it lands in "failure". */
    brim::GLNode* makeNode(const std::string& body) {
        // calls grows before the body runs, so frames whose body fails count too. The line break
        // after the body keeps a Lua comment at its end from swallowing the closing end. pcall
        // keeps an error inside the handler, and its text reaches the test through failure.
        const std::string code = "node = cc.GLNode:create()\n"
                                 "node:registerScriptDrawHandler(function(transform, flags)\n"
                                 "  calls = calls + 1\n"
                                 "  local ok, e = pcall(function() " + body + "\n end)\n"
                                 "  if not ok then failure = tostring(e) end\n"
                                 "end)";
        EXPECT_EQ(run(code), "");
        lua_getglobal(L(), "node");
        auto* node = static_cast<brim::GLNode*>(static_cast<brim::Ref*>(tolua_tousertype(L(), -1, nullptr)));
        lua_settop(L(), 0);
        return node;
    }

    /** One frame of the node alone (or under parent), as the renderer runs it. */
    void drawFrame(brim::Node* root, uint32_t flags = 0) {
        // visit queues the draws with their transform and flags, and render then runs them in
        // sorted order. glFinish waits until GL has carried them out, before a test looks at the
        // pixels.
        root->visit(renderer(), brim::Mat4::IDENTITY, flags);
        renderer()->render();
        glFinish();
    }

    /** Draws one frame of a node running the body; the failure text, if any. */
    std::string drawWith(const std::string& body) {
        // Success reads as the text "nil". Only SetUp resets failure, so after one failed body a
        // later call in the same test reports that error again, or a newer one.
        drawFrame(makeNode(body));
        return text("failure");
    }

    brim::LuaEngine* engine = nullptr;
};

// --- the GL node -----------------------------------------------------------------

TEST_F(GLScripts, DrawHandlerRunsOncePerFrameWithTheModelViewAndFlags) {
    // Elements 13 and 14 of the transform hold the position set below, 10 and 20. With element 1,
    // the flags 2 and the length 16, the stored list reads "1 10 20 2 16".
    brim::GLNode* node = makeNode("seen = {transform[1], transform[13], transform[14], flags, #transform}");
    node->setPosition(10, 20);
    drawFrame(node, 2);
    drawFrame(node, 2);
    EXPECT_EQ(text("calls"), "2");
    EXPECT_EQ(text("table.concat(seen, ' ')"), "1 10 20 2 16");

    ASSERT_EQ(run("node:registerScriptDrawHandler(function() other = (other or 0) + 1 end)"), "");
    drawFrame(node);
    EXPECT_EQ(text("calls .. ' ' .. other"), "2 1") << "a second handler replaces the first";
    ASSERT_EQ(run("node:unregisterScriptDrawHandler()"), "");
    drawFrame(node);
    EXPECT_EQ(text("calls .. ' ' .. other"), "2 1");
}

// The sprite is 4 pixels wide at scale 8, so it fills 32 by 32 pixels around (32, 32), from 16 to
// 48. The node paints a red square from 28 to 36. Pixel (32, 32) shows who drew last, and (16, 16)
// has to stay blue.
TEST_F(GLScripts, AGLNodeWithAHigherGlobalZDrawsOverASprite) {
    brim::Texture2D* texture = this->texture(4, 4, solid(4, 4, {0, 0, 255, 255}));
    auto* scene = brim::Node::create();
    auto* sprite = brim::Sprite::createWithTexture(texture);
    sprite->setPosition(32, 32);
    sprite->setScale(8);
    scene->addChild(sprite);
    // glClear obeys the scissor box, which makes a small square of it. The scissor test is
    // switched off again, or later clears would be clipped too.
    brim::GLNode* node = makeNode("gl.enable(gl.SCISSOR_TEST or 0x0C11); gl.scissor(28, 28, 8, 8)\n"
                                  "gl.clearColor(1, 0, 0, 1); gl.clear(0x4000); gl.disable(0x0C11)");
    scene->addChild(node);
    // Added after the sprite but ordered before it: the global Z decides.
    node->setGlobalZOrder(1);
    sprite->setGlobalZOrder(0);
    scene->reorderChild(node, -1);
    drawFrame(scene);
    EXPECT_EQ(text("failure"), "nil");
    EXPECT_TRUE(colourNear(pixelAt(32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(pixelAt(16, 16), {0, 0, 255, 255}));
    texture->release();
}

// --- argument errors ---------------------------------------------------------

struct ErrorCase {
    const char* call;
    const char* message;  // the start of the error after the chunk's position
    const char* argument;
};

// Every checked function names itself (or its entry point) and the argument,
// and changes nothing.
TEST_F(GLScripts, EveryCheckedFunctionNamesItselfAndTheArgument) {
    // Buffer 0 is left bound, so the vertexAttribPointer case has no buffer for its offset to
    // point into, and argument #6 is refused.
    ASSERT_EQ(run("node = cc.GLNode:create(); m = {1, 0, 0, 1}\n"
                  "buffer = gl._createBuffer(); gl._bindBuffer(0x8892, 0)"),
              "");
    // The number in a message counts the self of a colon call: the extra 1 in cc.GLNode:create(1)
    // is argument #2. A pixel length may be neither too short nor too long. At four bytes a pixel,
    // 2 by 2 pixels take 16, so 15 is refused, and for one pixel 5 is refused as well. In the same
    // way three indices can't come from a list said to hold two.
    const ErrorCase cases[] = {
        {"gl.clear(0x4000, 1)", "error in function 'glClear'.", "argument #2 is 'number'"},
        {"gl.clearColor(0.5, 0.25, 0)", "error in function 'glClearColor'.", "argument #4"},
        {"gl._createFramebuffer()", "error in function 'glGenFramebuffers'.", "argument #1"},
        {"gl._deleteTexture('x')", "error in function 'glDeleteTextures'.", "argument #1"},
        {"gl.uniformMatrix2fv(0, false, 4, m)", "error in function 'glUniformMatrix2fv'.", "argument #2"},
        {"gl.uniformMatrix4fv(0, false, 4, m)", "error in function 'glUniformMatrix4fv'.", "argument #3"},
        {"gl.uniform2fv(0, 2, 3, m)", "error in function 'glUniform2fv'.", "argument #3"},
        {"gl.uniform1iv(0, 1, -1, m)", "error in function 'glUniform1iv'.", "argument #3"},
        {"gl.vertexAttrib3fv(0, 2, m)", "error in function 'glVertexAttrib3fv'.", "argument #2"},
        {"gl.bufferData(0x8892, -1, m, 0x88E4)", "error in function 'glBufferData'.", "argument #2"},
        {"gl.readPixels(0, 0, 2, 2, 0x1908, 0x1401, 15)", "error in function 'glReadPixels'.", "argument #7"},
        {"gl.readPixels(0, 0, 1, 1, 0x1234, 0x1401, 64)", "error in function 'glReadPixels'.", "argument #7"},
        // Lengths past what the call reads or writes: they sized a table of
        // 2^31 entries, or an upload of 8 GiB, by a script's number.
        {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 2^31 - 1)", "error in function 'glReadPixels'.", "argument #7"},
        {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 5)", "error in function 'glReadPixels'.", "argument #7"},
        {"gl.bufferData(0x8892, 2^31 - 1, m, 0x88E4)", "error in function 'glBufferData'.", "argument #2"},
        {"gl.bufferSubData(0x8892, 0, 2^31 - 1, m)", "error in function 'glBufferSubData'.", "argument #3"},
        // A uniform count past any shader's: the buffer was sized by it.
        {"gl.uniform4fv(0, 2^29, 2^31 - 1, m)", "error in function 'glUniform4fv'.", "argument #3"},
        {"gl.bufferSubData(0x8892, -1, 1, m)", "error in function 'glBufferSubData'.", "argument #2"},
        {"gl._texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, 15, {})", "error in function 'glTexImage2D'.",
         "argument #9"},
        {"gl.compressedTexImage2D(0x0DE1, 0, 0x83F0, 4, 4, 0, 8, 7, {})",
         "error in function 'glCompressedTexImage2D'.", "argument #8"},
        {"gl.drawElements(4, 3, 0x1403, 2, {0, 1})", "error in function 'glDrawElements'.", "argument #4"},
        {"gl.vertexAttribPointer(0, 2, 0x1406, false, 8, 0)", "error in function 'glVertexAttribPointer'.",
         "argument #6"},
        {"gl.glEnableVertexAttribs()", "error in function 'glEnableVertexAttribs'.", "argument #1"},
        {"gl.getSupportedExtensions(1)", "error in function 'glGetSupportedExtensions'.", "argument #1"},
        {"cc.DrawPrimitives.drawPoints({{x = 1}}, 2)", "error in function 'drawPoints'.", "'nil'; 'table' expected"},
        {"cc.DrawPrimitives.drawPoly({}, 1)", "error in function 'ccDrawPoly'.", "argument #3"},
        {"cc.DrawPrimitives.drawCircle({}, 1, 0, 8, false, 'x')", "error in function 'drawCircle'.",
         "argument #6"},
        {"cc.DrawPrimitives.drawCircle({}, 1, 0, -1, false)", "error in function 'drawCircle'.", "argument #4"},
        {"cc.DrawPrimitives.drawColor4B(255, 0, 0)", "error in function 'drawColor4B'.", "argument #4"},
        {"cc.GLNode:create(1)", "error in function 'create'.", "argument #2"},
        {"node:registerScriptDrawHandler(5)", "error in function 'registerScriptDrawHandler'.", "argument #2"},
        {"node:setShaderProgram(nil)", "error in function 'setShaderProgram'.", "argument #2"},
        {"cc.GLNode.unregisterScriptDrawHandler(cc.Node:create())",
         "error in function 'unregisterScriptDrawHandler'.", "argument #1"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string error = run(std::string("local x = ") + c.call);
        const size_t at = error.find("error in function");
        ASSERT_NE(at, std::string::npos) << error;
        // rfind with position 0 can match only at the start, so a result of 0 means that the text
        // begins with the expected message.
        EXPECT_EQ(error.substr(at).rfind(c.message, 0), 0u) << error;
        EXPECT_NE(error.find(c.argument), std::string::npos) << error;
    }
}

// Every function of both modules called with hostile arguments survives (and,
// under the sanitizers, reads and writes only its own buffers).
TEST_F(GLScripts, HostileArgumentsEndInErrorsNotCrashes) {
    // No attribute array reads engine memory for a stray draw call.
    brim::GL::enableVertexAttribs(0);
    // unpack(args, 1, 10) hands over ten arguments each time, with nil for those a list lacks, so
    // missing values are tried as well. Each call has a pcall of its own, because a Lua error is a
    // fine outcome and must not end the loop; "nil" here says only that the loop reached its end.
    // The last line of the script unbinds what the calls left bound.
    EXPECT_EQ(drawWith(R"(
      local lists = {
        {}, {0 / 0, 0 / 0, 0 / 0, 0 / 0, 0 / 0, 0 / 0, 0 / 0, 0 / 0, 0 / 0, {}},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, {1, 2}}, {2 ^ 31, 2 ^ 31, 2 ^ 31, 2 ^ 31, 2 ^ 31, 2 ^ 31, 2 ^ 31, 2 ^ 31},
        {'x', 'y', {}, false, nil, true}, {{x = 0 / 0}, {}, {}, {}, 3, 3, 3, 3, 3, {}},
        {0x0DE1, 0, 0x1908, 64, 64, 0, 0x1908, 0x1401, 16, {}}, {4, 3, 0x1405, 2, {1, 2}},
        {0, 0, 64, 64, 0x1908, 0x1406, 100}, {1, 1, 1, {}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {0x8892, 2 ^ 31 - 1, {}, 0x88E4}, {0, 0, 1, 1, 0x1908, 0x1401, 2 ^ 31 - 1},
        {1 / 0, -1 / 0, 0 / 0, -2 ^ 31, 2 ^ 32, 0xFFFFFFFF, -1, 2 ^ 31 - 1, 1 / 0, {}},
      }
      for _, module in ipairs({gl, cc.DrawPrimitives}) do
        for name, fn in pairs(module) do
          if type(fn) == 'function' then
            for _, args in ipairs(lists) do pcall(fn, unpack(args, 1, 10)) end
          end
        end
      end
      gl._bindBuffer(0x8892, 0); gl._bindBuffer(0x8893, 0); gl._bindFramebuffer(0x8D40, 0); gl._useProgram(0)
    )"),
              "nil");
    // The script may have changed GL state behind the engine's cache, so the cache is dropped, and
    // the settings that later draws and pixel reads depend on are put back.
    brim::GL::invalidateStateCache();
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST}) glDisable(capability);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // glGetError hands out one recorded error per call, so it is called until none is left; a
    // leftover could show up in a later check of gl.getError.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// --- state, buffers and pixels ------------------------------------------------

TEST_F(GLScripts, ClearColourAndPixelsReadBack) {
    // Colours are fractions of 255: 0.5 gives 127.5, read as 128, and 0.25 gives 63.75, read as
    // 64. One pixel comes back as a table of four numbers.
    EXPECT_EQ(drawWith("gl.clearColor(0.5, 0.25, 0, 1); gl.clear(0x4000)\n"
                       "pixel = gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 4)"),
              "nil");
    EXPECT_TRUE(colourNear(pixelAt(5, 5), {128, 64, 0, 255}));
    EXPECT_EQ(text("#pixel .. ' ' .. pixel[1] .. ' ' .. pixel[3] .. ' ' .. pixel[4]"), "4 128 0 255");
    EXPECT_EQ(text("type(gl.isEnabled(0x0BE2))"), "boolean");
}

// Sizes and offsets count floats, not bytes. Three floats asked for with two given store 1.5, 2
// and a padding 0. In sub, offset 2 and count 1 replace just the third value, which turns 1, 2, 3,
// 4 into 1, 2, 7, 4.
TEST_F(GLScripts, BufferUploadsAreFloatsPaddedWithZeros) {
    ASSERT_EQ(run("b = gl._createBuffer(); gl._bindBuffer(0x8892, b)\n"
                  "gl.bufferData(0x8892, 3, {1.5, 2}, 0x88E4)\n"
                  "sub = gl._createBuffer(); gl._bindBuffer(0x8892, sub)\n"
                  "gl.bufferData(0x8892, 4, {1, 2, 3, 4}, 0x88E4)\n"
                  "gl.bufferSubData(0x8892, 2, 1, {7})"),
              "");
    auto contents = [this](const char* name) {
        lua_getglobal(L(), name);
        const auto buffer = GLuint(lua_tonumber(L(), -1));
        lua_settop(L(), 0);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        GLint size = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        std::vector<float> values(size_t(size) / 4);
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, size, values.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return values;
    };
    EXPECT_EQ(contents("b"), (std::vector<float>{1.5f, 2, 0}));
    EXPECT_EQ(contents("sub"), (std::vector<float>{1, 2, 7, 4}));
    EXPECT_EQ(run("gl._deleteBuffer(b); gl._deleteBuffer(sub)"), "");
}

// The texture is 2 by 1 pixels of four bytes. The sub-image starts at x = 1, so it replaces bytes
// 5 to 8 and leaves the first pixel alone. The later call without a pixel list fills the pixel at
// x = 0 with zeros.
TEST_F(GLScripts, TexturesTakeTheirPixelsAndSubImagesNoLongerReturnZeros) {
    ASSERT_EQ(run("t = gl._createTexture(); gl._bindTexture(0x0DE1, t)\n"
                  "gl._texImage2D(0x0DE1, 0, 0x1908, 2, 1, 0, 0x1908, 0x1401, 8, {1, 2, 3, 4, 5, 6, 7, 8})\n"
                  "result = gl._texSubImage2D(0x0DE1, 0, 1, 0, 1, 1, 0x1908, 0x1401, 4, {9, 10, 11, 12})"),
              "");
    EXPECT_EQ(text("result"), "nil");
    lua_getglobal(L(), "t");
    const auto texture = GLuint(lua_tonumber(L(), -1));
    lua_settop(L(), 0);
    uint8_t pixels[8] = {};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(std::vector<int>(pixels, pixels + 8), (std::vector<int>{1, 2, 3, 4, 9, 10, 11, 12}));
    // Nine numbers still work: the region is cleared.
    ASSERT_EQ(run("gl._texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, 4)"), "");
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(std::vector<int>(pixels, pixels + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(text("gl.isTexture(t)"), "true");
    ASSERT_EQ(run("gl._deleteTexture(t)"), "");
    EXPECT_EQ(text("gl.isTexture(t)"), "false");
    brim::GL::invalidateStateCache();
}

TEST_F(GLScripts, DrawElementsWithoutIndicesToReadDrawsNothingAndRaisesNothing) {
    // Neither call has indices it can use; the second passes a size of 0 with buffer 0 bound. Both
    // must stay quiet, unlike the too short size 2 in the table of argument errors, which raises.
    EXPECT_EQ(drawWith("gl.drawElements(4, 3, 0x1406, 3, {0, 1, 2})\n"
                       "gl._bindBuffer(0x8893, 0); gl.drawElements(4, 3, 0x1403, 0, {})"),
              "nil");
    EXPECT_EQ(text("gl.getError()"), "0");
}

// A draw reads only buffers the script filled: an attribute array the engine
// left as a client address, or a buffer too short for the vertices asked
// for, draws nothing.
TEST_F(GLScripts, DrawsReadOnlyInsideTheBuffersOfEnabledArrays) {
    // The vertices (-1, -1), (3, -1) and (-1, 3) form one triangle that covers the whole screen,
    // so a single pixel tells whether anything was drawn. The attribute gets index 0 before
    // linking, because such a binding takes effect only at the next link, and the mask 1 in
    // glEnableVertexAttribs switches on just that index.
    ASSERT_EQ(run(R"(
      local function shader(kind, source)
        local s = gl._createShader(kind); gl._shaderSource(s, source); gl._compileShader(s); return s
      end
      red = gl._createProgram()
      gl._attachShader(red, shader(0x8B31, 'attribute vec4 a_position; void main() { gl_Position = a_position; }'))
      gl._attachShader(red, shader(0x8B30, 'void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }'))
      gl._bindAttribLocation(red, 0, 'a_position')
      gl._linkProgram(red)
      screen = gl._createBuffer()
      function drawScreen(first, count)
        gl._useProgram(red)
        gl._bindBuffer(0x8892, screen)
        gl.bufferData(0x8892, 6, {-1, -1, 3, -1, -1, 3}, 0x88E4)
        gl.glEnableVertexAttribs(1)
        gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0)
        gl.drawArrays(4, first, count)
      end)"),
              "");
    auto drawn = [this](const std::string& body) {
        clearScreen();
        EXPECT_EQ(drawWith(body), "nil");
        return pixelAt(32, 32)[0] > 128;
    };
    EXPECT_TRUE(drawn("drawScreen(0, 3)"));
    // The buffer holds six floats, two per vertex, so only vertices 0 to 2 exist. This call asks
    // for 0 to 5 and the next one for 1 to 3. The first three vertices here would make a whole
    // triangle, and still nothing of it is drawn.
    EXPECT_FALSE(drawn("drawScreen(0, 6)")) << "three vertices past the buffer";
    EXPECT_FALSE(drawn("drawScreen(1, 3)"));
    // The same three vertices, alive for the whole draw. GL could read them through the client
    // address and fill the screen, so a blank centre shows that the bindings held the draw back.
    // Attribute 0 is still enabled from drawScreen.
    const float vertices[] = {-1, -1, 3, -1, -1, 3};
    // An array the engine points at its own memory is not the script's to read.
    clearScreen();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    EXPECT_EQ(drawWith("gl._useProgram(red); gl.drawArrays(4, 0, 3); gl.drawElements(4, 3, 0x1401, 3, {0, 1, 2})"),
              "nil");
    EXPECT_FALSE(pixelAt(32, 32)[0] > 128);
    ASSERT_EQ(run("gl._useProgram(0); gl._deleteBuffer(screen); gl._deleteProgram(red)"), "");
    brim::GL::enableVertexAttribs(0);
    brim::GL::invalidateStateCache();
}

// A separator at the end adds no empty name, yet an empty text gives one empty name and not an
// empty list. The last part asks the real driver, so it needs a context that offers
// GL_ARB_ES2_compatibility.
TEST_F(GLScripts, ExtensionTextsSplitAtSpacesAndCommas) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(brim::manual::splitExtensionNames("A B"), (Names{"A", "B"}));
    EXPECT_EQ(brim::manual::splitExtensionNames("A B "), (Names{"A", "B"}));
    EXPECT_EQ(brim::manual::splitExtensionNames("A,B"), (Names{"A", "B"}));
    EXPECT_EQ(brim::manual::splitExtensionNames(""), (Names{""}));
    ASSERT_EQ(run("found = false\n"
                  "for _, name in ipairs(gl.getSupportedExtensions()) do\n"
                  "  if name == 'GL_ARB_ES2_compatibility' then found = true end\n"
                  "end"),
              "");
    EXPECT_EQ(text("found"), "true");
}

// --- shaders, programs, uniforms and attributes --------------------------------

constexpr const char* kProgram = R"(
  local function shader(kind, source)
    local s = gl._createShader(kind)
    gl._shaderSource(s, source)
    gl._compileShader(s)
    return s
  end
  vertexSource = 'attribute vec4 a_position; void main() { gl_Position = a_position; }'
  vs = shader(0x8B31, vertexSource)
  fs = shader(0x8B30, [[
    uniform vec2 u_pair; uniform ivec3 u_three; uniform vec2 u_list[3]; uniform sampler2D u_texture;
    void main() {
      gl_FragColor = vec4(u_pair, float(u_three.x), u_list[2].x) + texture2D(u_texture, u_pair);
    }]])
  p = gl._createProgram()
  gl._attachShader(p, vs); gl._attachShader(p, fs)
  gl._linkProgram(p)
  gl._useProgram(p)
)";

TEST_F(GLScripts, ShadersCompileAndProgramsAnswerTheirQueries) {
    ASSERT_EQ(run(kProgram), "");
    EXPECT_EQ(text("gl._getShaderParameter(vs, 0x8B81)"), "1");
    EXPECT_EQ(text("gl._getProgramParameter(p, 0x8B82)"), "1") << text("gl._getProgramInfoLog(p)");
    EXPECT_EQ(text("gl._getShaderSource(vs) == vertexSource"), "true");
    EXPECT_EQ(text("'[' .. gl._getShaderInfoLog(gl._createShader(0x8B31)) .. ']'"), "[]");
    EXPECT_EQ(text("table.concat({gl._getActiveAttrib(p, 0)}, ' ')"), "1 35666 a_position");
    // The program has one active attribute, so index 7 doesn't exist. The answer is -1, then
    // 4294967295, which is -1 as an unsigned 32-bit number, and an empty name, which leaves the
    // space at the end of the text.
    EXPECT_EQ(text("table.concat({gl._getActiveAttrib(p, 7)}, ' ')"), "-1 4294967295 ");
    EXPECT_EQ(text("#gl._getAttachedShaders(p)"), "2");
    EXPECT_EQ(text("gl._getAttribLocation(p, 'a_missing')"), "-1");
    EXPECT_EQ(text("gl._getUniformLocation(p, nil)"), "-1");
}

TEST_F(GLScripts, UniformsReadBackByTheirLocation) {
    // The fragment shader in kProgram reads each uniform it declares, since a linker may drop
    // unused ones, which would then have the location -1. Reading u_list[2] keeps the array at its
    // full three elements.
    ASSERT_EQ(run(kProgram), "");
    ASSERT_EQ(run("pair = gl._getUniformLocation(p, 'u_pair'); gl.uniform2f(pair, 0.5, 0.25)\n"
                  "three = gl._getUniformLocation(p, 'u_three'); gl.uniform3i(three, 4, 5, 6)\n"
                  "last = gl._getUniformLocation(p, 'u_list[2]')\n"
                  "gl.uniform2fv(gl._getUniformLocation(p, 'u_list'), 3, 6, {1, 2, 3, 4, 5, 6})"),
              "");
    EXPECT_EQ(text("table.concat(gl._getUniform(p, pair), ' ')"), "0.5 0.25");
    EXPECT_EQ(text("table.concat(gl._getUniform(p, three), ' ')"), "4 5 6");
    // Six floats fill three pairs, and u_list[2] counts from 0, so it is the third pair, 5 and 6,
    // though all were sent through the location of the array's start.
    EXPECT_EQ(text("table.concat(gl._getUniform(p, last), ' ')"), "5 6");
    const std::string error = run("gl._getUniform(p, gl._getUniformLocation(p, 'u_texture'))");
    EXPECT_NE(error.find("error in function 'glGetUniformfv'."), std::string::npos) << error;
    EXPECT_NE(run("gl._getUniform(p, 9999)").find("'glGetUniformfv'"), std::string::npos);
    ASSERT_EQ(run("gl._useProgram(0)"), "");
    brim::GL::invalidateStateCache();
}

// The argument is a bit mask with bit i for attribute i. 4 switches on index 2, then the script's
// 3 switches on 0 and 1 and turns 2 off. Had the script's call missed the cache, the cache would
// still hold 4, and the following request for 1 would leave index 1 on.
TEST_F(GLScripts, AttributeSwitchesGoThroughTheEnginesCache) {
    auto enabled = [](GLuint index) {
        GLint on = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        return on != 0;
    };
    brim::GL::enableVertexAttribs(4);
    ASSERT_EQ(run("gl.glEnableVertexAttribs(3)"), "");
    EXPECT_EQ((std::vector<bool>{enabled(0), enabled(1), enabled(2)}), (std::vector<bool>{true, true, false}));
    // The cache knows 1 is on: asking for 0 alone turns it off.
    brim::GL::enableVertexAttribs(1);
    EXPECT_FALSE(enabled(1));
    ASSERT_EQ(run("b = gl._createBuffer(); gl._bindBuffer(0x8892, b)\n"
                  "gl.vertexAttribPointer(0, 2, 0x1406, false, 20, 8)"),
              "");
    void* pointer = nullptr;
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(reinterpret_cast<intptr_t>(pointer), 8);
    ASSERT_EQ(run("gl._bindBuffer(0x8892, 0); gl._deleteBuffer(b)"), "");
    brim::GL::enableVertexAttribs(0);
}

// --- primitives ------------------------------------------------------------------

TEST_F(GLScripts, PrimitivesDrawInTheColourTheScriptSet) {
    // A colour holds for the draws after it, so the line is red and the circle green. A y of 10.5
    // is the centre of pixel row 10, the row checked below. The last four calls pass a point that
    // is no table, empty lists and a count of 0, and must raise nothing.
    EXPECT_EQ(drawWith("local D = cc.DrawPrimitives\n"
                       "D.drawColor4B(255, 0, 0, 255)\n"
                       "D.drawLine({x = 0, y = 10.5}, {x = 64, y = 10.5})\n"
                       "D.drawColor4B(0, 255, 0, 255)\n"
                       "D.drawCircle({x = 32, y = 40}, 10, 0, 64, false, 2)\n"
                       "D.drawCatmullRom({{x = 0, y = 0}, 5}, 10)\n"
                       "D.drawCatmullRom({}, 10)\n"
                       "D.drawCardinalSpline({}, 0.5, 10)\n"
                       "D.drawPoints({{x = 1, y = 2}}, 0)"),
              "nil");
    EXPECT_TRUE(colourNear(pixelAt(20, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(colourNear(pixelAt(20, 20), {0, 0, 0, 255}));
    // The circle's outline crosses y = 40 at x = 32 +- 20 and x = 32 +- 10 stays empty.
    auto anyGreenNear = [](int x, int y) {
        // An outline may land one pixel to either side of its exact place, so the nine pixels
        // around the point are searched.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (pixelAt(x + dx, y + dy)[1] > 128) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(anyGreenNear(12, 40));
    EXPECT_TRUE(anyGreenNear(52, 40));
    // With x scaled by 2 the radius of 10 reaches 20 pixels to each side, from 12 to 52. A circle
    // without the scale would cross at 22, so that place has to be empty.
    EXPECT_FALSE(anyGreenNear(22, 40));
    EXPECT_TRUE(anyGreenNear(32, 50)) << "y keeps its scale of 1";
}

}  // namespace
