/*
 * Checks how a program state stores uniform values, texture units and attribute pointers, and what
 * reaches GL when it is applied. Tests set values on the state, call apply or applyAttributes,
 * then ask GL itself what it holds. They separate two events: moving a state to another program
 * discards its values, while rebuilding the same program in place keeps them and looks their
 * records up again. The fixture compiles a fresh two-sampler program for each test.
 */
#include "gl_test_context.h"

#include <vector>

#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

namespace brim {
namespace {

// CC_MVPMatrix is used without a declaration, so createWithByteArrays has to supply one.
const char* const kVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }\n";
// All three uniforms contribute to the output colour, because a linker may drop unused ones and
// the tests count on finding three.
const char* const kTwoSamplers =
    "uniform sampler2D u_first;\n"
    "uniform sampler2D u_second;\n"
    "uniform vec4 u_tint;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_FragColor = u_tint * texture2D(u_first, v_texCoord) * texture2D(u_second, v_texCoord); }\n";

class GLProgramStateTest : public testing::GLTestContext {
protected:
    void SetUp() override
    {
        GL::invalidateStateCache();
        GLTestContext::SetUp();
        program = GLProgram::createWithByteArrays(kVertex, kTwoSamplers);
        // A fatal failure in SetUp makes the test framework skip the test body, so tests can use
        // the program without checking it.
        ASSERT_NE(program, nullptr);
    }

    GLProgram* program = nullptr;
};

TEST_F(GLProgramStateTest, StatesByNameAreSharedAndSpriteStatesHoldNoUniforms)
{
    GLProgramState* first = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    GLProgramState* second = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getUniformCount(), 0u);
    EXPECT_EQ(first->getVertexAttribsFlags(), 0u);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);

    GLProgramState* tinted = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
    // States fetched by name are shared, so setting a uniform here changes it for everyone who
    // fetches the same name.
    tinted->setUniformVec4("u_color", Vec4(1, 0, 0, 1));
    UniformValue* seen = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor")->getUniformValue("u_color");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen, tinted->getUniformValue("u_color")) << "one value for every holder";
}

TEST_F(GLProgramStateTest, SamplersTakeUnitsInTheOrderOfTheirFirstTexture)
{
    GLProgramState* state = GLProgramState::create(program);
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    // Units are given out from 1 in order of first use, not of declaration: u_second gets 1 and
    // u_first gets 2. The third call finds u_second already placed and only swaps its texture.
    state->setUniformTexture("u_second", textures[0]);
    state->setUniformTexture("u_first", textures[1]);
    state->setUniformTexture("u_second", textures[1]);
    // A name the program lacks is ignored, so the count stays at the program's own three.
    state->setUniformVec4("u_missing", Vec4(1, 1, 1, 1));
    EXPECT_EQ(state->getUniformCount(), 3u);

    state->apply(Mat4::IDENTITY);
    GLint secondUnit = -1;
    GLint firstUnit = -1;
    glGetUniformiv(program->getProgram(), program->getUniform("u_second")->location, &secondUnit);
    glGetUniformiv(program->getProgram(), program->getUniform("u_first")->location, &firstUnit);
    EXPECT_EQ(secondUnit, 1);
    EXPECT_EQ(firstUnit, 2);

    // This raw call goes round the state cache, which is why the cache is invalidated before the
    // textures are deleted.
    glActiveTexture(GL_TEXTURE1);
    GLint onUnit1 = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &onUnit1);
    EXPECT_EQ(static_cast<GLuint>(onUnit1), textures[1]) << "a sampler keeps its unit when its texture changes";
    GL::invalidateStateCache();
    glDeleteTextures(2, textures);
}

TEST_F(GLProgramStateTest, AttributePointersSetTheirBitAndSwitchingProgramForgetsEverything)
{
    GLProgramState* state = GLProgramState::create(program);
    // The attribute a_position has index 0, so its bit is 1 << 0 = 1. The program has no a_normal,
    // so the next call adds no bit.
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, false, 24, nullptr);
    state->setVertexAttribPointer("a_normal", 3, GL_FLOAT, false, 24, nullptr);
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u);
    // Takes unit 1 in the old program. If the assignment survived the switch, u_second would get
    // unit 2 further down.
    state->setUniformTexture("u_first", 7);
    state->setUniformVec4("u_tint", Vec4(0.5f, 0.5f, 0.5f, 0.5f));

    state->setGLProgram(program);
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u) << "the same program changes nothing";

    GLProgram* other = GLProgram::createWithByteArrays(kVertex, kTwoSamplers);
    state->setGLProgram(other);
    EXPECT_EQ(state->getGLProgram(), other);
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);
    ASSERT_NE(state->getUniformValue("u_tint"), nullptr);
    state->setUniformTexture("u_second", 9);
    state->apply(Mat4::IDENTITY);
    GLint unit = -1;
    glGetUniformiv(other->getProgram(), other->getUniform("u_second")->location, &unit);
    EXPECT_EQ(unit, 1) << "texture units start again at 1";
    // Filled with -1 so that a zero read back must have come from GL.
    GLfloat tint[4] = {-1, -1, -1, -1};
    glGetUniformfv(other->getProgram(), other->getUniform("u_tint")->location, tint);
    EXPECT_FLOAT_EQ(tint[0], 0.0f) << "the new program's values start at zero";
    GL::invalidateStateCache();
}

// Values handed over as an array stay with the state: GL is pointed at the
// state's copy whenever it applies, long after the caller's array is gone.
TEST_F(GLProgramStateTest, AttributeValuesGivenAsAnArrayStayWithTheState)
{
    GLProgramState* state = GLProgramState::create(program);
    // Three vertices of 2 floats each; a stride of 0 means tightly packed. The temporary vector is
    // gone once this statement ends.
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0, std::vector<float>{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(state->getVertexAttribsFlags(), 1u);
    const GLuint index = GLuint(program->getVertexAttrib("a_position")->index);
    const auto appliedValues = [&] {
        // With no buffer bound, GL takes the pointer as a memory address rather than an offset
        // into a buffer, so the values can be read back through it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        state->applyAttributes();
        void* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        const auto* values = static_cast<const float*>(pointer);
        // A null pointer gives an empty vector, so the comparison fails instead of the test
        // crashing.
        return values ? std::vector<float>(values, values + 6) : std::vector<float>();
    };
    EXPECT_EQ(appliedValues(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(appliedValues(), (std::vector<float>{1, 2, 3, 4, 5, 6})) << "and at every later apply";

    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 0, std::vector<float>{7, 8, 9, 10, 11, 12});
    EXPECT_EQ(appliedValues(), (std::vector<float>{7, 8, 9, 10, 11, 12})) << "set again, the new values";
    GL::invalidateStateCache();
}

TEST_F(GLProgramStateTest, AStateOfARelinkedProgramLooksItsRecordsUpAgain)
{
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformVec4("u_tint", Vec4(0.25f, 0.5f, 0.75f, 1.0f));

    // A rebuild in place, as after a lost context: the old records are gone.
    program->reset();
    ASSERT_TRUE(program->initWithByteArrays(kVertex, kTwoSamplers));
    ASSERT_TRUE(program->link());
    // Uniform records are read from the linked program, so this has to follow link().
    program->updateUniforms();

    state->apply(Mat4::IDENTITY);
    GLfloat tint[4] = {};
    glGetUniformfv(program->getProgram(), program->getUniform("u_tint")->location, tint);
    EXPECT_FLOAT_EQ(tint[1], 0.5f) << "the value set before the rebuild reaches the new program";
    // The stored value must now refer to the new record, as a pointer to the old one would dangle.
    EXPECT_EQ(state->getUniformValue("u_tint")->getUniform(), program->getUniform("u_tint"));
}

}  // namespace
}  // namespace brim
