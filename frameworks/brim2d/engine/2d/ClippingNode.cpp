#include "2d/ClippingNode.h"

#include "2d/DrawPrimitives.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>

#include <new>

namespace brim {

namespace {

// The nesting depth of the clipping node whose commands are running.
int s_layer = -1;

int stencilBits()
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

// Clears every pixel's bit of the mask to the value the stencil op writes:
// the full-screen quad fails the stencil test everywhere, so it never
// reaches the colour buffer.
void drawFullScreenQuad()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    DrawPrimitives::drawSolidRect(Vec2(-1, -1), Vec2(1, 1), Color4F(1, 1, 1, 1));
    director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void setProgramRecursively(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (Node* child : node->getChildren()) {
        if (child) {
            setProgramRecursively(child, program);
        }
    }
}

}  // namespace

ClippingNode* ClippingNode::create()
{
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new (std::nothrow) ClippingNode();
    if (node && node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

int ClippingNode::getCurrentStencilLayer()
{
    return s_layer;
}

bool ClippingNode::acceptsStencil(Node* stencil) const
{
    // A stencil that contains this node, or clips with it, would visit it from within itself.
    for (const Node* node = this; node; node = node->getParent()) {
        if (node == stencil) {
            log("ClippingNode: a node cannot be the stencil of itself or of its descendants");
            return false;
        }
    }
    for (auto* clipping = dynamic_cast<ClippingNode*>(stencil); clipping;
         clipping = dynamic_cast<ClippingNode*>(clipping->_stencil)) {
        if (clipping->_stencil == this) {
            log("ClippingNode: two clipping nodes cannot be each other's stencils");
            return false;
        }
    }
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil && !acceptsStencil(stencil)) {
        return;
    }
    assignRetained(_stencil, stencil);
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil) {
        _stencil->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) {
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExit()
{
    if (_stencil) {
        _stencil->onExit();
    }
    Node::onExit();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil) {
        _stencil->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible || _visiting) {
        return;
    }
    _visiting = true;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCommand.init(_globalZOrder);
    _beforeVisitCommand.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCommand);

    if (_stencil) {
        if (_alphaThreshold < 1.0f) {
            applyAlphaTest();
        }
        _stencil->visit(renderer, _modelViewTransform, flags);
    }

    _afterDrawStencilCommand.init(_globalZOrder);
    _afterDrawStencilCommand.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCommand);

    visitContent(renderer, flags);

    _afterVisitCommand.init(_globalZOrder);
    _afterVisitCommand.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCommand);

    renderer->popGroup();
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _visiting = false;
}

void ClippingNode::applyAlphaTest()
{
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    if (!program) {
        return;
    }
    const GLint location = glGetUniformLocation(program->getProgram(), GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
    program->use();
    program->setUniformLocationWith1f(location, _alphaThreshold);
    // The stencil keeps the program afterwards.
    setProgramRecursively(_stencil, program);
}

void ClippingNode::onBeforeVisit()
{
    ++s_layer;
    const GLint mask = s_layer < 31 ? (1 << s_layer) : 0;
    _layerMask = mask | (mask - 1);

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
    glDepthMask(GL_FALSE);

    _unclipped = s_layer >= stencilBits();
    if (_unclipped) {
        static bool s_warned = false;
        if (!s_warned) {
            s_warned = true;
            log("ClippingNode: the stencil buffer has no bit for nesting level %d; drawing unclipped", s_layer);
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
    glStencilMask(static_cast<GLuint>(mask));
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuad();
    // The stencil's pixels then set the bit (or clear it, inverted), never the colour.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil()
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

void ClippingNode::onAfterVisit()
{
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
