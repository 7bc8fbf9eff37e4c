/*
 * Holds a set of uniform values and vertex attribute sources for one shader program and sends them
 * to GL when applied. Setters only store; apply then puts the program in use, sends the built-ins,
 * points the attributes and uploads the uniforms. Uniform values are keyed by location, with a
 * second map from name to location, while attributes are keyed by name. The stored values point at
 * records owned by the program, so each access first compares link generations and refreshes those
 * pointers after a new link.
 */
#include "renderer/GLProgramState.h"

#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

#include <GL/glew.h>

#include <new>
#include <vector>

namespace brim {

// UniformValue ---------------------------------------------------------------------

void UniformValue::apply()
{
    if (!_uniform || !_glprogram) {
        return;
    }
    // A callback replaces the stored value completely. An empty callback sends nothing, so the
    // uniform keeps whatever GL last had.
    if (_useCallback) {
        if (_callback) {
            _callback(_glprogram, _uniform);
        }
        return;
    }
    const int location = _uniform->location;
    // The type reported by the linked program chooses which stored member is read, not the setter
    // that was last called. The setter must therefore match the shader: setInt(3) on a float
    // uniform is not converted to 3.0.
    switch (_uniform->type) {
    case GL_INT:
        _glprogram->setUniformLocationI32(location, _value.intValue);
        break;
    case GL_FLOAT:
        _glprogram->setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        _glprogram->setUniformLocationWith2f(location, _value.v2Value[0], _value.v2Value[1]);
        break;
    case GL_FLOAT_VEC3:
        _glprogram->setUniformLocationWith3f(location, _value.v3Value[0], _value.v3Value[1], _value.v3Value[2]);
        break;
    case GL_FLOAT_VEC4:
        _glprogram->setUniformLocationWith4f(location, _value.v4Value[0], _value.v4Value[1], _value.v4Value[2],
                                             _value.v4Value[3]);
        break;
    case GL_FLOAT_MAT4:
        _glprogram->setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    case GL_SAMPLER_2D:
        // A sampler uniform holds a texture unit number, not a texture id, so two steps are
        // needed: tell the shader which unit to read, then bind the texture to that unit.
        _glprogram->setUniformLocationI32(location, _value.tex.textureUnit);
        GL::bindTexture2DN(static_cast<unsigned int>(_value.tex.textureUnit), _value.tex.textureId);
        break;
    // Types without a case, such as a 3x3 matrix, are not sent from a stored value; a callback can
    // still send them.
    default:
        break;
    }
}

void UniformValue::setInt(int value)
{
    // As in the other value setters, clearing the flag makes apply use the stored value again,
    // even if a callback was set before.
    _value.intValue = value;
    _useCallback = false;
}

void UniformValue::setFloat(float value)
{
    _value.floatValue = value;
    _useCallback = false;
}

void UniformValue::setVec2(const Vec2& value)
{
    _value.v2Value[0] = value.x;
    _value.v2Value[1] = value.y;
    _useCallback = false;
}

void UniformValue::setVec3(const Vec3& value)
{
    _value.v3Value[0] = value.x;
    _value.v3Value[1] = value.y;
    _value.v3Value[2] = value.z;
    _useCallback = false;
}

void UniformValue::setVec4(const Vec4& value)
{
    _value.v4Value[0] = value.x;
    _value.v4Value[1] = value.y;
    _value.v4Value[2] = value.z;
    _value.v4Value[3] = value.w;
    _useCallback = false;
}

void UniformValue::setMat4(const Mat4& value)
{
    for (int i = 0; i < 16; ++i) {
        _value.matrixValue[i] = value.m[i];
    }
    _useCallback = false;
}

void UniformValue::setTexture(unsigned int textureId, int textureUnit)
{
    // Stores only the GL name, so the caller must keep the texture alive for as long as this value
    // is applied.
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    _useCallback = false;
}

void UniformValue::setCallback(const Callback& callback)
{
    _callback = callback;
    _useCallback = true;
}

// VertexAttribValue -------------------------------------------------------------------

void VertexAttribValue::apply()
{
    // An attribute that was never given a pointer or callback is skipped, leaving GL's current
    // setting for that index alone.
    if (!_enabled || !_vertexAttrib) {
        return;
    }
    if (_useCallback) {
        if (_callback) {
            _callback(_vertexAttrib);
        }
        return;
    }
    // Owned values win over the raw pointer. The raw one is passed on as given, so GL reads it as
    // a client address, or as a byte offset when an array buffer is bound.
    const void* pointer = _ownedValues ? _ownedValues->data() : _pointer.pointer;
    glVertexAttribPointer(_vertexAttrib->index, _pointer.size, _pointer.type,
                          _pointer.normalized ? GL_TRUE : GL_FALSE, _pointer.stride, pointer);
}

// Keeps the pointer without copying the data, so the memory must stay valid until the draw that
// uses it. Any values owned from an earlier call are dropped.
void VertexAttribValue::setPointer(int size, unsigned int type, bool normalized, int stride, const void* pointer)
{
    _pointer = Pointer{size, type, normalized, stride, pointer};
    _ownedValues.reset();
    _useCallback = false;
    _enabled = true;
}

void VertexAttribValue::setPointer(int size, unsigned int type, bool normalized, int stride, std::vector<float> values)
{
    // The floats sit behind a shared pointer to const, so copies of this object share one buffer
    // and its address stays the same when the object is copied.
    auto owned = std::make_shared<const std::vector<float>>(std::move(values));
    setPointer(size, type, normalized, stride, owned->data());
    // Ownership is stored last because the raw overload called just above resets _ownedValues;
    // storing it earlier would free the buffer at once.
    _ownedValues = std::move(owned);
}

void VertexAttribValue::setCallback(const Callback& callback)
{
    _ownedValues.reset();
    _callback = callback;
    _useCallback = true;
    _enabled = true;
}

// GLProgramState -------------------------------------------------------------------------

GLProgramState* GLProgramState::create(GLProgram* program)
{
    // The result is autoreleased, so a caller that wants to keep it must retain it. With a null
    // program init fails, and the unfinished object is deleted and null returned.
    auto* state = new (std::nothrow) GLProgramState();
    if (state && state->init(program)) {
        state->autorelease();
        return state;
    }
    delete state;
    return nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key)
{
    // An unknown key returns null before the state cache is asked. The first use of the program
    // cache also compiles the built-in programs, so this call may need a current GL context.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState::~GLProgramState()
{
    if (_glprogram) {
        _glprogram->release();
    }
}

bool GLProgramState::init(GLProgram* program)
{
    // Expects a state without a program: a previous one would not be released here, and emplace
    // would keep old entries under equal keys. That is why setGLProgram resets first.
    if (!program) {
        return false;
    }
    program->retain();
    _glprogram = program;
    // Remembers which link the record pointers below belong to, so that recordsAreStale can notice
    // a later one.
    _recordsGeneration = program->getLinkGeneration();
    _recordsDirty = false;

    for (auto& entry : program->getVertexAttribs()) {
        _attributes.emplace(entry.first, VertexAttribValue(program->getVertexAttrib(entry.first)));
    }
    for (auto& entry : program->getUniforms()) {
        Uniform* uniform = program->getUniform(entry.first);
        // The value lives under its location and the name maps to that location, so both kinds of
        // lookup reach the same object.
        _uniforms.emplace(uniform->location, UniformValue(uniform, program));
        _uniformsByName[entry.first] = uniform->location;
    }
    return true;
}

void GLProgramState::resetGLProgram()
{
    if (_glprogram) {
        _glprogram->release();
    }
    _glprogram = nullptr;
    _uniforms.clear();
    _attributes.clear();
    _uniformsByName.clear();
    _boundTextureUnits.clear();
    _vertexAttribsFlags = 0;
    // Unit numbering starts over at 1, so setTexture does not hand out unit 0 after a reset. The
    // generation and dirty flag need no reset, because without a program nothing counts as stale
    // and init sets both.
    _textureUnitIndex = 1;
}

void GLProgramState::setGLProgram(GLProgram* program)
{
    // Setting the same program again keeps all stored values; any other program, or null, discards
    // them.
    if (program == _glprogram) {
        return;
    }
    // Hold the new program across the reset, which may drop its last other reference.
    if (program) {
        program->retain();
    }
    resetGLProgram();
    if (program) {
        // init takes the state's own reference, so the temporary one from above is given back
        // right after.
        init(program);
        program->release();
    }
}

bool GLProgramState::recordsAreStale() const
{
    // Never true without a program, which is what lets refreshRecords use _glprogram unchecked.
    // Callers must keep testing this before they refresh.
    return _glprogram && (_recordsDirty || _recordsGeneration != _glprogram->getLinkGeneration());
}

void GLProgramState::refreshRecords()
{
    // Uniform locations may differ after a new link: re-key the values.
    std::unordered_map<int, UniformValue> refreshed;
    // Names are the link between the old and the new program, since locations can swap. If one
    // uniform moves from 1 to 2 and another from 2 to 1, moving them inside the same map would
    // overwrite one, so a second map is filled.
    for (auto entry = _uniformsByName.begin(); entry != _uniformsByName.end();) {
        Uniform* uniform = _glprogram->getUniform(entry->first);
        auto old = _uniforms.find(entry->second);
        // A uniform that the new link no longer has loses its name entry and its stored value.
        if (!uniform || old == _uniforms.end()) {
            entry = _uniformsByName.erase(entry);
            continue;
        }
        UniformValue value = old->second;
        // The old record pointer is replaced without being read, as the record it pointed to may
        // have gone with the earlier link.
        value._uniform = uniform;
        entry->second = uniform->location;
        refreshed[uniform->location] = value;
        ++entry;
    }
    _uniforms.swap(refreshed);

    // The mask is rebuilt from nothing because an attribute's index may have changed or the
    // attribute may have disappeared, and an old bit would enable the wrong array.
    _vertexAttribsFlags = 0;
    for (auto entry = _attributes.begin(); entry != _attributes.end();) {
        VertexAttrib* attribute = _glprogram->getVertexAttrib(entry->first);
        if (!attribute) {
            entry = _attributes.erase(entry);
            continue;
        }
        entry->second._vertexAttrib = attribute;
        if (entry->second._enabled) {
            _vertexAttribsFlags |= 1u << attribute->index;
        }
        ++entry;
    }
    // Marking the records as current ends the refresh; without it every later access would repeat
    // the work.
    _recordsGeneration = _glprogram->getLinkGeneration();
    _recordsDirty = false;
}

void GLProgramState::apply(const Mat4& modelView)
{
    // The program must go first, as glUniform calls write to the program in use. With no program
    // set, none of the three steps sends anything.
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    if (!_glprogram) {
        return;
    }
    if (recordsAreStale()) {
        refreshRecords();
    }
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool applyAttribFlags)
{
    // With no attribute set, the arrays GL already has enabled are left as they are, which suits
    // callers that set up their own vertex layout.
    if (_vertexAttribsFlags == 0) {
        return;
    }
    if (recordsAreStale()) {
        refreshRecords();
    }
    // With false, the caller has to enable the needed arrays itself; the pointers are still set.
    if (applyAttribFlags) {
        GL::enableVertexAttribs(_vertexAttribsFlags);
    }
    for (auto& entry : _attributes) {
        entry.second.apply();
    }
}

void GLProgramState::applyUniforms()
{
    // When called on its own, the program must already be in use. The map has no fixed order, so
    // uniform callbacks must not depend on one another.
    if (recordsAreStale()) {
        refreshRecords();
    }
    for (auto& entry : _uniforms) {
        entry.second.apply();
    }
}

UniformValue* GLProgramState::getUniformValue(const std::string& name)
{
    // Refreshing comes before the name lookup, so the location found belongs to the current link.
    // The returned pointer leads into _uniforms and becomes invalid after the next refresh or
    // reset, so it should not be stored.
    if (recordsAreStale()) {
        refreshRecords();
    }
    auto found = _uniformsByName.find(name);
    return found == _uniformsByName.end() ? nullptr : getUniformValue(found->second);
}

UniformValue* GLProgramState::getUniformValue(int location)
{
    // Only the stored values are re-keyed, not the number passed in. A location the caller saved
    // before a new link may now mean another uniform, while a name still finds the right one.
    if (recordsAreStale()) {
        refreshRecords();
    }
    auto found = _uniforms.find(location);
    return found == _uniforms.end() ? nullptr : &found->second;
}

// Both forms of every setter share one body: find the value, then set it.
#define BRIM_UNIFORM_SETTER(Name, Type, Setter)                          \
    void GLProgramState::Name(const std::string& name, Type value)       \
    {                                                                    \
        if (UniformValue* uniform = getUniformValue(name)) {             \
            uniform->Setter(value);                                      \
        }                                                                \
    }                                                                    \
    void GLProgramState::Name(int location, Type value)                  \
    {                                                                    \
        if (UniformValue* uniform = getUniformValue(location)) {         \
            uniform->Setter(value);                                      \
        }                                                                \
    }

// Each line defines a pair of setters, by name and by location. They only store the value, which
// reaches GL at the next applyUniforms, and an unknown name or location is ignored without a
// message.
BRIM_UNIFORM_SETTER(setUniformInt, int, setInt)
BRIM_UNIFORM_SETTER(setUniformFloat, float, setFloat)
BRIM_UNIFORM_SETTER(setUniformVec2, const Vec2&, setVec2)
BRIM_UNIFORM_SETTER(setUniformVec3, const Vec3&, setVec3)
BRIM_UNIFORM_SETTER(setUniformVec4, const Vec4&, setVec4)
BRIM_UNIFORM_SETTER(setUniformMat4, const Mat4&, setMat4)
BRIM_UNIFORM_SETTER(setUniformCallback, const UniformValue::Callback&, setCallback)

#undef BRIM_UNIFORM_SETTER

void GLProgramState::setTexture(UniformValue* value, unsigned int textureId)
{
    if (!value) {
        return;
    }
    const std::string& name = value->getUniform()->name;
    // Units are remembered by name, not location, so a sampler keeps its unit when a new link
    // moves it.
    auto bound = _boundTextureUnits.find(name);
    if (bound != _boundTextureUnits.end()) {
        value->setTexture(textureId, bound->second);
        return;
    }
    // A sampler's first texture claims the next unit. After a reset, the first sampler gets 1 and
    // the second 2; giving the first a new texture later reuses 1 and leaves the counter at 3.
    value->setTexture(textureId, _textureUnitIndex);
    _boundTextureUnits[name] = _textureUnitIndex;
    ++_textureUnitIndex;
}

void GLProgramState::setUniformTexture(const std::string& name, unsigned int textureId)
{
    // A failed lookup passes null on, which setTexture ignores without using up a unit.
    setTexture(getUniformValue(name), textureId);
}

void GLProgramState::setUniformTexture(int location, unsigned int textureId)
{
    setTexture(getUniformValue(location), textureId);
}

VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name)
{
    if (recordsAreStale()) {
        refreshRecords();
    }
    // Null means the linked program has no active attribute of that name; GL drops attributes the
    // shader does not use. The pointer becomes invalid when the entry is erased or the state
    // reset.
    auto found = _attributes.find(name);
    return found == _attributes.end() ? nullptr : &found->second;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, const void* pointer)
{
    if (VertexAttribValue* attribute = getVertexAttribValue(name)) {
        attribute->setPointer(size, type, normalized, stride, pointer);
        // Each attribute owns the bit at its index: index 0 adds 1 and index 2 adds 4, giving a
        // mask of 5 for both. applyAttributes passes this mask on to enable the arrays.
        _vertexAttribsFlags |= 1u << attribute->getVertexAttrib()->index;
    }
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, std::vector<float> values)
{
    if (VertexAttribValue* attribute = getVertexAttribValue(name)) {
        // The state takes over the floats, so the caller need not keep them until the draw. They
        // are discarded if the attribute does not exist.
        attribute->setPointer(size, type, normalized, stride, std::move(values));
        _vertexAttribsFlags |= 1u << attribute->getVertexAttrib()->index;
    }
}

void GLProgramState::setVertexAttribCallback(const std::string& name, const VertexAttribValue::Callback& callback)
{
    if (VertexAttribValue* attribute = getVertexAttribValue(name)) {
        // The callback has to set the attribute pointer itself, because apply does nothing more
        // for this attribute. Its bit is still added, so the array is enabled along with the
        // others.
        attribute->setCallback(callback);
        _vertexAttribsFlags |= 1u << attribute->getVertexAttrib()->index;
    }
}

}  // namespace brim
