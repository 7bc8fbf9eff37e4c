// The node's shader program state: what its draw commands render with.
#include "2d/Node.h"
#include "renderer/GLProgramState.h"

namespace brim {

void Node::setGLProgramState(GLProgramState* glProgramState) {
    if (glProgramState == _glProgramState) return;
    // The new state is retained before the old one is released, in case the old one holds the last
    // reference to it.
    if (glProgramState) glProgramState->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = glProgramState;
}

GLProgram* Node::getGLProgram() const {
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* glProgram) {
    // The comparison is by program, so a state already using it stays, even one that
    // getOrCreateWithGLProgram would not answer.
    if (_glProgramState && _glProgramState->getGLProgram() == glProgram) return;
    setGLProgramState(glProgram ? GLProgramState::getOrCreateWithGLProgram(glProgram) : nullptr);
}

}  // namespace brim
