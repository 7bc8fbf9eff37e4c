#pragma once

#include "foundation/Ref.h"
#include "foundation/math/Mat4.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace brim {

class GLProgram;
class Vec2;
class Vec3;
class Vec4;
struct Uniform;
struct VertexAttrib;

// The value one user uniform of a program receives at every apply.
class UniformValue {
public:
    using Callback = std::function<void(GLProgram*, Uniform*)>;

    UniformValue() = default;
    UniformValue(Uniform* uniform, GLProgram* program) : _uniform(uniform), _glprogram(program) {}

    void apply();

    void setInt(int value);
    void setFloat(float value);
    void setVec2(const Vec2& value);
    void setVec3(const Vec3& value);
    void setVec4(const Vec4& value);
    void setMat4(const Mat4& value);
    void setTexture(unsigned int textureId, int textureUnit);
    void setCallback(const Callback& callback);

    Uniform* getUniform() const { return _uniform; }
    bool usesCallback() const { return _useCallback; }

private:
    friend class GLProgramState;

    Uniform* _uniform = nullptr;
    GLProgram* _glprogram = nullptr;
    bool _useCallback = false;
    union Value {
        int intValue;
        float floatValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            unsigned int textureId;
            int textureUnit;
        } tex;
    } _value = {};
    Callback _callback;
};

// How one vertex attribute is fed when the state is applied.
class VertexAttribValue {
public:
    using Callback = std::function<void(VertexAttrib*)>;

    VertexAttribValue() = default;
    explicit VertexAttribValue(VertexAttrib* attribute) : _vertexAttrib(attribute) {}

    void apply();
    void setPointer(int size, unsigned int type, bool normalized, int stride, const void* pointer);
    /** Points the attribute at its own copy of the values, kept until the
     *  attribute is set again. */
    void setPointer(int size, unsigned int type, bool normalized, int stride, std::vector<float> values);
    void setCallback(const Callback& callback);

    VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }
    bool isEnabled() const { return _enabled; }

private:
    friend class GLProgramState;

    VertexAttrib* _vertexAttrib = nullptr;
    bool _useCallback = false;
    bool _enabled = false;
    struct Pointer {
        int size = 0;
        unsigned int type = 0;
        bool normalized = false;
        int stride = 0;
        const void* pointer = nullptr;
    } _pointer;
    // Shared, so that a copy of the value points at data that lives as long as it.
    std::shared_ptr<const std::vector<float>> _ownedValues;
    Callback _callback;
};

// Everything a program needs besides its built-in uniforms: the user
// uniforms' values, the texture unit of each sampler, and the vertex
// attributes its holder feeds itself. States from getOrCreate* are shared
// per program through the GLProgramStateCache.
class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    // Held by the cache, not autoreleased: keep it by retaining it.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // Null when no program has the key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);

    GLProgramState() = default;
    ~GLProgramState() override;
    bool init(GLProgram* program);

    GLProgram* getGLProgram() const { return _glprogram; }
    void setGLProgram(GLProgram* program);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // With flags false the attribute arrays' enabling is left to the caller.
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();

    // Names and locations the program lacks change nothing.
    void setUniformInt(const std::string& name, int value);
    void setUniformInt(int location, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformFloat(int location, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec2(int location, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec3(int location, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformVec4(int location, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformMat4(int location, const Mat4& value);
    // Samplers get units 1, 2, 3 ... in the order their first texture is
    // set; unit 0 stays for the node's own texture.
    void setUniformTexture(const std::string& name, unsigned int textureId);
    void setUniformTexture(int location, unsigned int textureId);
    void setUniformCallback(const std::string& name, const UniformValue::Callback& callback);
    void setUniformCallback(int location, const UniformValue::Callback& callback);

    UniformValue* getUniformValue(const std::string& name);
    UniformValue* getUniformValue(int location);
    std::size_t getUniformCount() const { return _uniforms.size(); }

    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                const void* pointer);
    /** The state keeps the values for as long as the attribute uses them. */
    void setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                std::vector<float> values);
    void setVertexAttribCallback(const std::string& name, const VertexAttribValue::Callback& callback);
    VertexAttribValue* getVertexAttribValue(const std::string& name);
    std::size_t getVertexAttribCount() const { return _attributes.size(); }
    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }

private:
    void resetGLProgram();
    void setTexture(UniformValue* value, unsigned int textureId);
    // The records held point into the program's maps of its last link; a
    // new link rebuilds those maps, so they are looked up again by name.
    bool recordsAreStale() const;
    void refreshRecords();

    bool _recordsDirty = true;
    unsigned int _recordsGeneration = 0;
    std::unordered_map<std::string, int> _uniformsByName;
    std::unordered_map<int, UniformValue> _uniforms;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::unordered_map<std::string, int> _boundTextureUnits;
    int _textureUnitIndex = 1;
    uint32_t _vertexAttribsFlags = 0;
    GLProgram* _glprogram = nullptr;
};

}  // namespace brim
