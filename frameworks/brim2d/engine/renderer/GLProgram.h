#pragma once

#include "foundation/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace brim {

class Mat4;

// An active uniform of a linked program.
struct Uniform {
    int location = -1;
    int size = 0;
    unsigned int type = 0;
    std::string name;
};

// An active vertex attribute of a linked program.
struct VertexAttrib {
    unsigned int index = 0;
    int size = 0;
    unsigned int type = 0;
    std::string name;
};

// One OpenGL shader program: compiled with the engine's built-in uniform
// header before each source, linked with the standard attributes at fixed
// indices, and fed uniform values through a per-location cache so an
// unchanged value costs no GL call. Main thread, with a current context.
class GLProgram : public Ref {
public:
    enum VertexAttribIndex : unsigned int {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_NORMAL = 3,
        VERTEX_ATTRIB_BLEND_WEIGHT = 4,
        VERTEX_ATTRIB_BLEND_INDEX = 5,
        VERTEX_ATTRIB_MAX = 6,
    };

    enum BuiltinUniform : int {
        UNIFORM_P_MATRIX = 0,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Which built-in uniforms the linked program uses.
    enum BuiltinFlag : unsigned int {
        FLAG_TIME = 1,
        FLAG_MVP = 2,
        FLAG_MV = 4,
        FLAG_P = 8,
        FLAG_RANDOM = 16,
    };

    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;
    static const char* const ATTRIBUTE_NAME_NORMAL;
    static const char* const ATTRIBUTE_NAME_BLEND_WEIGHT;
    static const char* const ATTRIBUTE_NAME_BLEND_INDEX;
    static const char* const UNIFORM_NAME_ALPHA_TEST_VALUE;
    // The header compiled before every shader source.
    static const char* const BUILTIN_UNIFORM_HEADER;

    // Null when a shader does not compile or the program does not link.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    GLProgram();
    ~GLProgram() override;

    // A null source leaves that stage out; a stage that does not compile
    // fails and logs its info log.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    void bindAttribLocation(const std::string& name, unsigned int index);
    // False, with the info log written to the log, when linking fails.
    bool link();
    void updateUniforms();
    // Forgets the GL objects without deleting them (the context is gone).
    void reset();

    void use();
    unsigned int getProgram() const { return _program; }
    unsigned int getBuiltinFlags() const { return _flags; }
    int getBuiltinUniformLocation(BuiltinUniform uniform) const { return _builtInUniforms[uniform]; }
    // Grows every time the program links again, so holders of its uniform
    // and attribute records can tell theirs are stale.
    unsigned int getLinkGeneration() const { return _linkGeneration; }

    int getAttribLocation(const std::string& name) const;
    int getUniformLocation(const std::string& name) const;
    int getUniformLocationForName(const char* name) const;
    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }

    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    std::string getProgramLog() const;
    virtual std::string getDescription() const;

    void setUniformLocationWith1i(int location, int i1) { setUniformLocationI32(location, i1); }
    void setUniformLocationI32(int location, int i1);
    void setUniformLocationWith2i(int location, int i1, int i2);
    void setUniformLocationWith3i(int location, int i1, int i2, int i3);
    void setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4);
    void setUniformLocationWith2iv(int location, const int* ints, unsigned int count);
    void setUniformLocationWith3iv(int location, const int* ints, unsigned int count);
    void setUniformLocationWith4iv(int location, const int* ints, unsigned int count);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith2fv(int location, const float* floats, unsigned int count);
    void setUniformLocationWith3fv(int location, const float* floats, unsigned int count);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned int count);
    void setUniformLocationWithMatrix2fv(int location, const float* matrices, unsigned int count);
    void setUniformLocationWithMatrix3fv(int location, const float* matrices, unsigned int count);
    void setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned int count);

    // Sends the built-ins for the top of the Director's model-view stack.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

private:
    bool compileShader(unsigned int* shader, unsigned int type, const char* source);
    // True when the value differs from the one last sent to the location.
    bool updateUniformLocation(int location, const void* data, std::size_t byteCount);
    void parseVertexAttribs();
    void parseUniforms();
    void deleteShaders();

    unsigned int _program = 0;
    unsigned int _vertShader = 0;
    unsigned int _fragShader = 0;
    int _builtInUniforms[UNIFORM_MAX] = {};
    std::unordered_map<int, std::vector<uint8_t>> _uniformValueCache;
    unsigned int _flags = 0;
    unsigned int _linkGeneration = 0;
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
};

}  // namespace brim
