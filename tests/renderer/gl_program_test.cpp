/*
 * Checks that programs compile, link, list their uniforms and send values to GL no more often than
 * needed. GLCallCounter measures the calls that get through, while direct GL queries confirm what
 * the program really holds. Later tests rebuild programs in place, where remembered values have to
 * be forgotten along with the old GL program, and check that the shared program cache keeps its
 * objects valid across a reload. The order of a manual build is init, link, updateUniforms, use.
 */
#include "gl_call_counter.h"
#include "gl_test_context.h"

#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

#include <string>

namespace brim {
namespace {

using testing::GLCallCounter;

const char* const kPositionOnlyVertex =
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = CC_MVPMatrix * a_position; }\n";

class GLProgramTest : public testing::GLTestContext {
protected:
    void SetUp() override
    {
        GL::invalidateStateCache();
        GLTestContext::SetUp();
    }
};

TEST_F(GLProgramTest, EveryBuiltinProgramLinksWithTheStandardAttributesBound)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    for (int type = 0; type < GLProgramCache::TYPE_MAX; ++type) {
        const char* key = GLProgramCache::keyForType(type);
        GLProgram* program = cache->getGLProgram(key);
        ASSERT_NE(program, nullptr) << key;
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key << ": " << program->getProgramLog();

        const struct {
            const char* name;
            unsigned int index;
        } standard[] = {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}, {"a_normal", 3}};
        for (const auto& attribute : standard) {
            // An attribute that a shader does not use has no record, so only those present are
            // compared with their fixed index.
            if (VertexAttrib* record = program->getVertexAttrib(attribute.name)) {
                EXPECT_EQ(record->index, attribute.index) << key << " " << attribute.name;
            }
        }
    }
    // Keys are matched exactly: the registered one ends in NoMV, and the same name with a final P
    // finds nothing.
    EXPECT_NE(cache->getGLProgram("ShaderPositionTextureColorAlphaTest_NoMV"), nullptr);
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColorAlphaTest_NoMVP"), nullptr);
}

TEST_F(GLProgramTest, UserUniformsSkipBuiltinNamesAndNameArraysWithoutTheirIndex)
{
    GLProgram* program = GLProgram::createWithByteArrays(kPositionOnlyVertex,
                                                         "uniform vec4 u_colors[4];\n"
                                                         "uniform float CC_custom;\n"
                                                         "void main() { gl_FragColor = u_colors[3] * CC_custom; }\n");
    ASSERT_NE(program, nullptr);
    // GL reports an array uniform as u_colors[0], so the index has to be stripped before the name
    // is recorded. Reading element 3 in the shader keeps all four elements active, hence the size
    // of 4.
    Uniform* colors = program->getUniform("u_colors");
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->size, 4);
    EXPECT_EQ(colors->type, static_cast<unsigned int>(GL_FLOAT_VEC4));
    // The CC_ prefix alone keeps a uniform out of the user list, even when it is not one of the
    // built-in ones.
    EXPECT_EQ(program->getUniform("CC_custom"), nullptr);
    EXPECT_EQ(program->getUniforms().size(), 1u);
    EXPECT_EQ(program->getBuiltinFlags(), static_cast<unsigned int>(GLProgram::FLAG_MVP));
}

TEST_F(GLProgramTest, AValueEqualToTheLastSentIsNotSentAgain)
{
    GLProgram* program = GLProgram::createWithByteArrays(
        kPositionOnlyVertex, "uniform float u_alpha;\nvoid main() { gl_FragColor = vec4(u_alpha); }\n");
    ASSERT_NE(program, nullptr);
    // Uniform calls act on the program in use, so it has to be current before any value is set.
    program->use();
    const int location = program->getUniform("u_alpha")->location;

    GLCallCounter counter;
    // The first 0.5 is sent and remembered, the second is dropped, and 0.25 differs and goes out:
    // two calls in all.
    program->setUniformLocationWith1f(location, 0.5f);
    program->setUniformLocationWith1f(location, 0.5f);
    EXPECT_EQ(counter.counts().uniform1f, 1);
    program->setUniformLocationWith1f(location, 0.25f);
    EXPECT_EQ(counter.counts().uniform1f, 2);
    program->setUniformLocationWith1f(-1, 0.75f);
    EXPECT_EQ(counter.counts().uniform1f, 2) << "an inactive uniform gets nothing";

    // Asking GL proves that the last counted call really arrived and that 0.75 went nowhere.
    GLfloat sent = 0;
    glGetUniformfv(program->getProgram(), location, &sent);
    EXPECT_FLOAT_EQ(sent, 0.25f);
}

TEST_F(GLProgramTest, BuiltinsFollowTheFlagsOfTheUniformsTheProgramUses)
{
    GLProgram* mvpOnly = GLProgram::createWithByteArrays(kPositionOnlyVertex, "void main() { gl_FragColor = vec4(1.0); }\n");
    ASSERT_NE(mvpOnly, nullptr);
    mvpOnly->use();
    GLCallCounter counter;
    // This program uses only the matrix, so one matrix call is expected and no vec4 call.
    mvpOnly->setUniformsForBuiltins(Mat4::IDENTITY);
    EXPECT_EQ(counter.counts().uniformMatrix4fv, 1);
    EXPECT_EQ(counter.counts().uniform4f, 0) << "no time or random values";
    mvpOnly->setUniformsForBuiltins(Mat4::IDENTITY);
    EXPECT_EQ(counter.counts().uniformMatrix4fv, 1) << "an unchanged matrix is not sent again";

    GLProgram* timed = GLProgram::createWithByteArrays(
        kPositionOnlyVertex, "void main() { gl_FragColor = CC_Time + CC_SinTime + CC_CosTime + CC_Random01; }\n");
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->getBuiltinFlags(),
              static_cast<unsigned int>(GLProgram::FLAG_MVP | GLProgram::FLAG_TIME | GLProgram::FLAG_RANDOM));
    timed->use();
    // The same counter goes on to serve the second program, so its earlier counts are dropped.
    counter.reset();
    timed->setUniformsForBuiltins(Mat4::IDENTITY);
    // Time, sine, cosine and random make four vec4 uniforms. On the next call the three time
    // vectors match what was sent, and only a new random one follows: 4 + 1 = 5.
    EXPECT_EQ(counter.counts().uniform4f, 4);
    timed->setUniformsForBuiltins(Mat4::IDENTITY);
    EXPECT_EQ(counter.counts().uniform4f, 5) << "only the random vector changes within a frame";

    GLfloat random[4] = {};
    glGetUniformfv(timed->getProgram(), timed->getBuiltinUniformLocation(GLProgram::UNIFORM_RANDOM01), random);
    for (GLfloat value : random) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST_F(GLProgramTest, FailedCompilesAndLinksAreReportedNotHidden)
{
    EXPECT_EQ(GLProgram::createWithByteArrays(kPositionOnlyVertex, "void main() { this is not glsl }\n"), nullptr);

    // Compiles, but calls a function no stage defines: the link fails.
    GLProgram broken;
    // Built by hand because createWithByteArrays returns null on failure, which would leave no
    // object to ask for the link log.
    ASSERT_TRUE(broken.initWithByteArrays(kPositionOnlyVertex, "void helper();\nvoid main() { helper(); gl_FragColor = vec4(1.0); }\n"));
    EXPECT_FALSE(broken.link());
    EXPECT_FALSE(broken.getProgramLog().empty());
}

TEST_F(GLProgramTest, AMissingFragmentSourceLeavesThatStageOut)
{
    GLProgram* program = GLProgram::createWithByteArrays(kPositionOnlyVertex, nullptr);
    ASSERT_NE(program, nullptr);
    // Starts at -1 so that a query that writes nothing cannot pass as a count.
    GLint shaders = -1;
    glGetProgramiv(program->getProgram(), GL_ATTACHED_SHADERS, &shaders);
    EXPECT_EQ(shaders, 1) << "only the vertex stage";
    EXPECT_EQ(program->getVertexShaderLog(), "");
}

TEST_F(GLProgramTest, ResetThenRebuildStartsWithAFreshValueCache)
{
    const char* fragment = "uniform float u_alpha;\nvoid main() { gl_FragColor = vec4(u_alpha); }\n";
    GLProgram program;
    ASSERT_TRUE(program.initWithByteArrays(kPositionOnlyVertex, fragment));
    ASSERT_TRUE(program.link());
    program.updateUniforms();
    program.use();
    program.setUniformLocationWith1f(program.getUniform("u_alpha")->location, 0.5f);
    // Kept because reset() forgets the GL program without deleting it; the test deletes it at the
    // end.
    const GLuint oldProgram = program.getProgram();

    program.reset();
    EXPECT_EQ(program.getProgram(), 0u);
    EXPECT_TRUE(glIsProgram(oldProgram)) << "reset deletes no GL object";
    ASSERT_TRUE(program.initWithByteArrays(kPositionOnlyVertex, fragment));
    ASSERT_TRUE(program.link());
    program.updateUniforms();
    program.use();
    GLCallCounter counter;
    // The same value as before the rebuild. The new GL program starts at zero, so a remembered 0.5
    // would suppress this call and leave the uniform wrong.
    program.setUniformLocationWith1f(program.getUniform("u_alpha")->location, 0.5f);
    EXPECT_EQ(counter.counts().uniform1f, 1);
    GL::deleteProgram(oldProgram);
}

TEST_F(GLProgramTest, CacheKeepsAReplacementAndRebuildsBuiltinsInPlace)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* replacement = GLProgram::createWithByteArrays(kPositionOnlyVertex, nullptr);
    // Registered before the defaults are loaded again, which must fill gaps without overwriting an
    // entry already there.
    cache->addGLProgram(replacement, "ShaderPositionColor");
    cache->loadDefaultGLPrograms();
    EXPECT_EQ(cache->getGLProgram("ShaderPositionColor"), replacement);

    GLProgram* sprites = cache->getGLProgram("ShaderPositionTextureColor_noMVP");
    // This state is created before the reload and applied after it, so it has to follow the
    // program object to its new GL program.
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(sprites);
    const GLuint before = sprites->getProgram();
    cache->reloadDefaultGLPrograms();
    EXPECT_EQ(cache->getGLProgram("ShaderPositionTextureColor_noMVP"), sprites) << "the object stays";
    EXPECT_NE(sprites->getProgram(), before) << "with a new GL program";
    state->apply(Mat4::IDENTITY);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), sprites->getProgram());

    GLProgramCache::destroyInstance();
    // The state cache goes as well, so that no shared state is left over for programs of the
    // destroyed cache.
    GLProgramStateCache::destroyInstance();
    GLProgramCache* fresh = GLProgramCache::getInstance();
    ASSERT_NE(fresh->getGLProgram("ShaderPositionColor"), nullptr);
    // The replacement was built from a vertex shader with only a_position, so finding a_color
    // shows that this is the built-in program.
    EXPECT_NE(fresh->getGLProgram("ShaderPositionColor")->getVertexAttrib("a_color"), nullptr)
        << "the built-in program is back";
}

}  // namespace
}  // namespace brim
