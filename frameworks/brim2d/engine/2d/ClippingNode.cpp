/*
 * Hands the renderer a node's stencil and its content as two callbacks given to StencilClipping,
 * which visit runs after pushing this node's transform. The stencil is outside the child list, so
 * the four enter and exit events are passed on to it by hand. Loops between clipping nodes are
 * refused by acceptsStencil when a stencil is set, and the _visiting flag cuts off those it does
 * not look for.
 */
#include "2d/ClippingNode.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>

#include <new>

namespace brim {

namespace {

// Goes depth first through the child lists, so the stencil of a nested clipping node keeps its own
// program.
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
        // A stencil retained elsewhere outlives this node, so its actions are stopped before the
        // reference is dropped.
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
    // A refused stencil does not make init fail: setStencil returns early and the node starts
    // without one.
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

int ClippingNode::getCurrentStencilLayer()
{
    return StencilClipping::currentLayer();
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
    // Follows stencils of stencils until one is not a clipping node. With this as A, offering B
    // whose stencil is C whose stencil is A is refused at C.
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
    Director::getInstance()->getRenderer()->assignRetainedUntilRendered(_stencil, stencil);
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
        // The reverse of onEnter: the stencil leaves before the node itself does.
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

    // Both lambdas capture locals by reference, so they have to run before queue returns, not
    // later in a render command.
    _stencilClipping.queue(
        renderer, _globalZOrder, _inverted,
        [&] {
            if (!_stencil) {
                return;
            }
            // Repeated on every visit, so nodes added to the stencil since the last one also get
            // the program.
            if (_alphaThreshold < 1.0f) {
                applyAlphaTest();
            }
            _stencil->visit(renderer, _modelViewTransform, flags);
        },
        [&] { visitContent(renderer, flags); });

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

}  // namespace brim
