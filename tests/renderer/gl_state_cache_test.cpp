/*
 * Checks that the GL state cache drops calls that would change nothing and calls GL again once a
 * cached value has been forgotten. Some tests change GL directly, so a cache that skips its call
 * leaves the planted state visible to a query; others compare the counts of a GLCallCounter. All
 * tests share one GL context, so each starts by invalidating the cache and unbinds or disables
 * what it has used.
 */
#include "gl_call_counter.h"
#include "gl_test_context.h"

#include "renderer/GLStateCache.h"

namespace brim {
namespace {

using testing::GLCallCounter;

class GLStateCacheTest : public testing::GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        GL::invalidateStateCache();
    }

    static GLint boundTexture()
    {
        // No texture has this name, so a query that writes nothing cannot pass for "nothing
        // bound".
        GLint name = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }

    static bool attribEnabled(GLuint index)
    {
        GLint enabled = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }
};

// A change behind the cache's back shows whether the cache called GL.
TEST_F(GLStateCacheTest, BindsATextureOnceUntilItIsDeleted)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2D(texture);
    ASSERT_EQ(boundTexture(), static_cast<GLint>(texture));

    // The cache still believes the texture is bound, so a skipped call leaves the 0 planted here.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2D(texture);
    EXPECT_EQ(boundTexture(), 0) << "an equal texture is not bound again";

    GL::deleteTexture(texture);
    glGenTextures(1, &texture);  // the name is free again and usually comes back
    // If the name came back and the cache still remembered it, this bind would be skipped and the
    // query below would return 0.
    GL::bindTexture2D(texture);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(texture)) << "a deleted texture is forgotten on every unit";
    GL::deleteTexture(texture);
}

TEST_F(GLStateCacheTest, BlendingOffIsOneZeroAndRepeatedPairsAreSkipped)
{
    // One times the source plus zero times the destination is the source itself, so switching
    // blending off gives the same picture.
    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    glDisable(GL_BLEND);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the same pair again does not reach GL";

    GL::blendResetToCache();
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "resetting sends the cached pair";
}

TEST_F(GLStateCacheTest, VertexAttribsTouchOnlyTheBitsThatChange)
{
    // The argument is a bit mask: 7 is binary 111, which enables attributes 0, 1 and 2.
    GL::enableVertexAttribs(7);
    EXPECT_TRUE(attribEnabled(0) && attribEnabled(1) && attribEnabled(2));

    GLCallCounter counter;
    // 5 is binary 101 and differs from 7 in bit 1 alone, so one disable and no enable is expected.
    GL::enableVertexAttribs(5);
    EXPECT_EQ(counter.counts().disableAttrib, 1);
    EXPECT_EQ(counter.counts().enableAttrib, 0);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_FALSE(attribEnabled(1));
    EXPECT_TRUE(attribEnabled(2));
    GL::enableVertexAttribs(0);
}

TEST_F(GLStateCacheTest, DeletingTheCurrentProgramMakesTheNextUseReachGL)
{
    GLuint first = glCreateProgram();
    GLuint second = glCreateProgram();
    GLCallCounter counter;
    GL::useProgram(first);
    GL::useProgram(first);
    EXPECT_EQ(counter.counts().useProgram, 1);

    GL::deleteProgram(first);
    GL::useProgram(second);
    GL::useProgram(second);
    // One call for the first program and one for the second; the repeated uses add none.
    EXPECT_EQ(counter.counts().useProgram, 2);

    // An unrelated delete keeps the cached program.
    GLuint third = glCreateProgram();
    GL::deleteProgram(third);
    GL::useProgram(second);
    EXPECT_EQ(counter.counts().useProgram, 2);

    GL::deleteProgram(second);
    // GL keeps a deleted program alive while it is current, so switching to 0 lets it go.
    GL::useProgram(0);
}

TEST_F(GLStateCacheTest, InvalidatingForgetsProgramAndResetsTheMatrixStacks)
{
    GLuint program = glCreateProgram();
    GL::useProgram(program);
    // Pushing first makes the stack deeper than its base entry, and the translation makes its top
    // differ from the identity.
    Director::getInstance()->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    Mat4 translated;
    Mat4::createTranslation(5, 0, 0, &translated);
    Director::getInstance()->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, translated);

    GL::invalidateStateCache();
    EXPECT_EQ(Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), Mat4::IDENTITY);
    GLCallCounter counter;
    GL::useProgram(program);
    EXPECT_EQ(counter.counts().useProgram, 1);
    GL::deleteProgram(program);
    GL::useProgram(0);
}

}  // namespace
}  // namespace brim
