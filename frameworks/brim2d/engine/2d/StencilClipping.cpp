/*
 * Turns stencil clipping into GL calls made while the renderer runs its commands. queue only
 * records: it puts begin, endStencil and end around whatever the two callbacks add, and the three
 * run later in that order. begin raises the shared s_layer and end lowers it, so a begin without
 * its end would shift the bit of each later level. What begin keeps in _saved is read back by
 * endStencil and end, so one object serves one level at a time.
 */
#include "2d/StencilClipping.h"

#include "2d/DrawPrimitives.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>

namespace brim {

namespace {

// The nesting depth of the stencil clipping whose commands are running.
int s_layer = -1;

int stencilBits()
{
    // Stays 0 if the query gives nothing, and begin then treats each level as having no bit.
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

// Sets every pixel's bit of the mask to the value the stencil op writes:
// the full-screen quad fails the stencil test everywhere, so it never
// reaches the colour buffer.
void drawFullScreenQuad()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    // With both matrices at identity, (-1, -1) and (1, 1) are the corners of clip space, so the
    // quad covers the viewport whatever the current camera and node transforms are.
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    DrawPrimitives::drawSolidRect(Vec2(-1, -1), Vec2(1, 1), Color4F(1, 1, 1, 1));
    director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

}  // namespace

void StencilClipping::queue(Renderer* renderer, float globalZOrder, bool inverted,
                            const std::function<void()>& stencil, const std::function<void()>& content)
{
    _groupCommand.init(globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(globalZOrder);
    // Runs after queue has returned, so inverted is captured by value, and this object must live
    // until the renderer has run its commands.
    _beginCommand.func = [this, inverted] { begin(inverted); };
    renderer->addCommand(&_beginCommand);
    stencil();
    _endStencilCommand.init(globalZOrder);
    _endStencilCommand.func = [this] { endStencil(); };
    renderer->addCommand(&_endStencilCommand);

    content();

    _endCommand.init(globalZOrder);
    _endCommand.func = [this] { end(); };
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
}

int StencilClipping::currentLayer()
{
    return s_layer;
}

void StencilClipping::save()
{
    _saved.enabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_saved.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_saved.function);
    glGetIntegerv(GL_STENCIL_REF, &_saved.reference);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_saved.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_saved.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_saved.depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_saved.depthPass);
    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    _saved.depthWriteMask = depthWriteMask == GL_TRUE;
}

void StencilClipping::begin(bool inverted)
{
    ++s_layer;
    const GLint mask = s_layer < 31 ? (1 << s_layer) : 0;
    // The level's own bit and all lower ones: level 2 has mask 4 and _layerMask 4 | 3 = 7.
    _layerMask = mask | (mask - 1);

    save();
    // Matters for an unclipped level, where the shape's fragments can pass the tests and would
    // otherwise write depth.
    glDepthMask(GL_FALSE);

    // Levels count from 0: with 8 stencil bits, level 7 is the last to have one and level 8 draws
    // unclipped.
    _unclipped = s_layer >= stencilBits();
    if (_unclipped) {
        static bool s_warned = false;
        if (!s_warned) {
            s_warned = true;
            log("stencil clipping: the stencil buffer has no bit for nesting level %d; drawing unclipped", s_layer);
        }
        // The stencil still must not show: it only draws with colour writes off.
        GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        for (int i = 0; i < 4; ++i) {
            _saved.colorWriteMask[i] = colorMask[i] == GL_TRUE;
        }
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }

    glEnable(GL_STENCIL_TEST);
    // Limits the writes below to this level's bit, so the bits of the enclosing levels survive
    // both the full-screen quad and the shape.
    glStencilMask(static_cast<GLuint>(mask));
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuad();
    // The stencil's pixels then set the bit (or clear it, inverted), never the colour.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilClipping::endStencil()
{
    glDepthMask(_saved.depthWriteMask ? GL_TRUE : GL_FALSE);
    if (_unclipped) {
        glColorMask(_saved.colorWriteMask[0], _saved.colorWriteMask[1], _saved.colorWriteMask[2],
                    _saved.colorWriteMask[3]);
        return;
    }
    glStencilFunc(GL_EQUAL, _layerMask, static_cast<GLuint>(_layerMask));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilClipping::end()
{
    // An unclipped level changed only the depth and colour write masks, which endStencil has
    // already put back.
    if (!_unclipped) {
        glStencilFunc(static_cast<GLenum>(_saved.function), _saved.reference, static_cast<GLuint>(_saved.valueMask));
        glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.depthFail),
                    static_cast<GLenum>(_saved.depthPass));
        glStencilMask(static_cast<GLuint>(_saved.writeMask));
        if (!_saved.enabled) {
            glDisable(GL_STENCIL_TEST);
        }
    }
    --s_layer;
}

}  // namespace brim
