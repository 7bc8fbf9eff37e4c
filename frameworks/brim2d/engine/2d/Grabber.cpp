/*
 * Attaches a texture to a framebuffer object and switches GL drawing into it and back. grab must
 * run first, since beforeRender and afterRender ignore their argument and use whatever was
 * attached last.
 */
#include "2d/Grabber.h"

#include <GL/glew.h>

#include "foundation/Log.h"
#include "renderer/Texture2D.h"

namespace brim {

Grabber::Grabber() {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    _framebuffer = framebuffer;
}

Grabber::~Grabber() {
    const GLuint framebuffer = _framebuffer;
    glDeleteFramebuffers(1, &framebuffer);
}

void Grabber::grab(Texture2D* texture) {
    if (!texture) {
        log("Grabber: grab needs a texture; nothing is attached");
        return;
    }
    // Shares its field with beforeRender: a grab between beforeRender and afterRender would store
    // the capture framebuffer itself, and afterRender would then leave it bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Only the GL name is attached and no reference is taken, so the caller keeps the texture
    // alive.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    // Drawing goes on regardless; the line says why a capture stays empty.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("Grabber: the capture framebuffer is incomplete (status 0x%04X)", status);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
}

void Grabber::beforeRender(Texture2D*) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Must be read before glClearColor replaces it, or afterRender would restore transparent
    // black.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, _previousClearColor);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::afterRender(Texture2D*) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
    glClearColor(_previousClearColor[0], _previousClearColor[1], _previousClearColor[2], _previousClearColor[3]);
}

}  // namespace brim
