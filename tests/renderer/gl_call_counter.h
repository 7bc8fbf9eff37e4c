/*
 * Lets a test count how often the code under test really reaches GL, which shows whether redundant
 * calls were filtered out. The constructor saves GLEW's pointers and installs wrappers that add to
 * a shared count and forward the call, so GL still behaves as usual; the destructor puts the
 * pointers back. Because everything is static, only one instance may live at a time, and it has to
 * be created after GLEW has loaded its functions.
 */
#pragma once

#include <GL/glew.h>

namespace brim {
namespace testing {

struct GLCallCounts {
    int useProgram = 0;
    int uniform1f = 0;
    int uniform4f = 0;
    int uniformMatrix4fv = 0;
    int enableAttrib = 0;
    int disableAttrib = 0;
    int bufferData = 0;
    int bufferSubData = 0;
};

// Counts calls of a few GL entry points by swapping GLEW's function
// pointers for counting wrappers while an instance lives.
class GLCallCounter {
public:
    GLCallCounter()
    {
        // Counts start from zero for each instance, although the storage is shared.
        s_counts = GLCallCounts{};
        // The originals must be saved before the wrappers go in. A second living instance would
        // save a wrapper as the original, and that wrapper would then call itself without end.
        s_useProgram = __glewUseProgram;
        s_uniform1f = __glewUniform1f;
        s_uniform4f = __glewUniform4f;
        s_uniformMatrix4fv = __glewUniformMatrix4fv;
        s_enableAttrib = __glewEnableVertexAttribArray;
        s_disableAttrib = __glewDisableVertexAttribArray;
        s_bufferData = __glewBufferData;
        s_bufferSubData = __glewBufferSubData;
        // GLEW's variables hold plain function pointers, so the lambdas cannot capture anything
        // and work on static members instead.
        __glewUseProgram = [](GLuint program) { ++s_counts.useProgram; s_useProgram(program); };
        __glewUniform1f = [](GLint location, GLfloat v) { ++s_counts.uniform1f; s_uniform1f(location, v); };
        __glewUniform4f = [](GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
            ++s_counts.uniform4f;
            s_uniform4f(location, x, y, z, w);
        };
        __glewUniformMatrix4fv = [](GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
            ++s_counts.uniformMatrix4fv;
            s_uniformMatrix4fv(location, count, transpose, value);
        };
        __glewEnableVertexAttribArray = [](GLuint index) { ++s_counts.enableAttrib; s_enableAttrib(index); };
        __glewDisableVertexAttribArray = [](GLuint index) { ++s_counts.disableAttrib; s_disableAttrib(index); };
        __glewBufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
            ++s_counts.bufferData;
            s_bufferData(target, size, data, usage);
        };
        __glewBufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
            ++s_counts.bufferSubData;
            s_bufferSubData(target, offset, size, data);
        };
    }

    ~GLCallCounter()
    {
        __glewUseProgram = s_useProgram;
        __glewUniform1f = s_uniform1f;
        __glewUniform4f = s_uniform4f;
        __glewUniformMatrix4fv = s_uniformMatrix4fv;
        __glewEnableVertexAttribArray = s_enableAttrib;
        __glewDisableVertexAttribArray = s_disableAttrib;
        __glewBufferData = s_bufferData;
        __glewBufferSubData = s_bufferSubData;
    }

    // A copy's destructor would restore the pointers while the first instance was still counting.
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // The reference is a live view: it follows later calls and drops to zero on reset().
    const GLCallCounts& counts() const { return s_counts; }
    void reset() { s_counts = GLCallCounts{}; }

private:
    static inline GLCallCounts s_counts;
    static inline PFNGLUSEPROGRAMPROC s_useProgram = nullptr;
    static inline PFNGLUNIFORM1FPROC s_uniform1f = nullptr;
    static inline PFNGLUNIFORM4FPROC s_uniform4f = nullptr;
    static inline PFNGLUNIFORMMATRIX4FVPROC s_uniformMatrix4fv = nullptr;
    static inline PFNGLENABLEVERTEXATTRIBARRAYPROC s_enableAttrib = nullptr;
    static inline PFNGLDISABLEVERTEXATTRIBARRAYPROC s_disableAttrib = nullptr;
    static inline PFNGLBUFFERDATAPROC s_bufferData = nullptr;
    static inline PFNGLBUFFERSUBDATAPROC s_bufferSubData = nullptr;
};

}  // namespace testing
}  // namespace brim
