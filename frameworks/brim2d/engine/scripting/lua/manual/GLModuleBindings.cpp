// The functions of the module "gl" that need more than a row of the
// generator's table (tools/bindgen/tables/gl_module.py holds the rest): the
// uploads and reads whose buffer sizes follow from the image or index
// arguments, the gen and delete pairs, and the queries that fill buffers.
// Every size GL reads or writes is checked against the buffer the script
// gave: a length that does not cover it is the function's argument error.

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/GLStateCache.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "scripting/lua/generated/CheckedArguments.h"
#include "scripting/lua/manual/GLBindings.h"

namespace brim {
namespace manual {

namespace {

using checked::requireArguments;
using checked::toEnum;
using checked::toInt;

// --- image sizes -----------------------------------------------------------

/** Bytes per pixel of a format and type; 0 for a pair this module does not know. */
int64_t bytesPerPixel(GLenum format, GLenum type) {
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
        return 4;
    default:
        break;
    }
    int64_t component = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        component = 1;
        break;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
        component = 2;
        break;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
        component = 4;
        break;
    default:
        return 0;
    }
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_DEPTH_COMPONENT:
    case GL_STENCIL_INDEX:
        return component;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
        return 2 * component;
    case GL_RGB:
    case GL_BGR:
        return 3 * component;
    case GL_RGBA:
    case GL_BGRA:
        return 4 * component;
    default:
        return 0;
    }
}

GLint integerState(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

struct PixelStore {
    GLenum alignment, rowLength, skipPixels, skipRows;
};
constexpr PixelStore kUnpack = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS,
                                GL_UNPACK_SKIP_ROWS};
constexpr PixelStore kPack = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS};

/** The bytes GL reads or writes for a width x height image under the pixel
 *  store settings in force (a script can change them); -1 for an unknown
 *  format and type. */
int64_t imageBytes(GLint width, GLint height, GLenum format, GLenum type, const PixelStore& store) {
    const int64_t pixel = bytesPerPixel(format, type);
    if (pixel == 0) return -1;
    if (width <= 0 || height <= 0) return 0;
    const int64_t alignment = std::max<GLint>(integerState(store.alignment), 1);
    const int64_t rowLength = integerState(store.rowLength) > 0 ? integerState(store.rowLength) : width;
    const int64_t stride = (rowLength * pixel + alignment - 1) / alignment * alignment;
    return (integerState(store.skipRows) + height - 1) * stride + (integerState(store.skipPixels) + width) * pixel;
}

/** Raises the length error unless length (at index) covers least bytes. */
void requireLength(lua_State* L, int32_t length, int64_t least, int index, const char* errorText) {
    if (least < 0 || !checked::coversAtLeast(length, least)) checked::raiseLengthError(L, errorText, index);
}

/** Raises the length error unless length (at index) is within 0..most. */
void requireLengthAtMost(lua_State* L, int32_t length, int64_t most, int index, const char* errorText) {
    if (length < 0 || int64_t(length) > most) checked::raiseLengthError(L, errorText, index);
}

// --- buffers -----------------------------------------------------------------

// A short table is padded with zeros, so the length alone sizes the upload:
// 64 MiB of floats is far past any buffer a 2D game fills, and well short of
// what a script's 2^31 would have the process allocate and copy.
constexpr int64_t kMaxBufferFloats = int64_t(1) << 24;

/** The size in bytes of the buffer bound to target; 0 when none is (GL
 *  then leaves the value alone and records its own error for the script). */
int64_t boundBufferBytes(GLenum target) {
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

int bufferData(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glBufferData'.";
    requireArguments(L, "nntn", kErrorText);
    const int32_t length = toInt(L, 2);
    requireLengthAtMost(L, length, kMaxBufferFloats, 2, kErrorText);
    const auto data = checked::readFloats(L, 3, length);
    if (!data) return checked::raiseLengthError(L, kErrorText, 2);
    glBufferData(toEnum(L, 1), GLsizeiptr(length) * 4, data.get(), toEnum(L, 4));
    return 0;
}

int bufferSubData(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glBufferSubData'.";
    requireArguments(L, "nnnt", kErrorText);
    const int32_t length = toInt(L, 3);
    const int32_t offset = toInt(L, 2);
    // The floats written must lie inside the bound buffer.
    if (offset < 0) checked::raiseLengthError(L, kErrorText, 2);
    requireLengthAtMost(L, length, boundBufferBytes(toEnum(L, 1)) / 4 - offset, 3, kErrorText);
    const auto data = checked::readFloats(L, 4, length);
    if (!data) return checked::raiseLengthError(L, kErrorText, 3);
    glBufferSubData(toEnum(L, 1), GLintptr(toInt(L, 2)) * 4, GLsizeiptr(length) * 4, data.get());
    return 0;
}

// --- textures ------------------------------------------------------------------

/** The bytes of the table at tableIndex after a length at tableIndex - 1
 *  that covers least; raises the length error otherwise. */
checked::Buffer<uint8_t> requireBytes(lua_State* L, int tableIndex, int64_t least, const char* errorText) {
    const int32_t length = toInt(L, tableIndex - 1);
    requireLength(L, length, least, tableIndex - 1, errorText);
    auto bytes = checked::readBytes(L, tableIndex, length);
    if (!bytes) checked::raiseLengthError(L, errorText, tableIndex - 1);
    return bytes;
}

int compressedTexImage2D(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glCompressedTexImage2D'.";
    requireArguments(L, "nnnnnnnnt", kErrorText);
    const GLint imageSize = toInt(L, 7);
    const auto data = requireBytes(L, 9, imageSize, kErrorText);
    glCompressedTexImage2D(toEnum(L, 1), toInt(L, 2), toEnum(L, 3), toInt(L, 4), toInt(L, 5), toInt(L, 6),
                           imageSize, data.get());
    return 0;
}

int compressedTexSubImage2D(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glCompressedTexSubImage2D'.";
    requireArguments(L, "nnnnnnnnnt", kErrorText);
    const GLint imageSize = toInt(L, 8);
    const auto data = requireBytes(L, 10, imageSize, kErrorText);
    glCompressedTexSubImage2D(toEnum(L, 1), toInt(L, 2), toInt(L, 3), toInt(L, 4), toInt(L, 5), toInt(L, 6),
                              toEnum(L, 7), imageSize, data.get());
    return 0;
}

int texImage2D(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glTexImage2D'.";
    requireArguments(L, "nnnnnnnnnt", kErrorText);
    const GLenum format = toEnum(L, 7), type = toEnum(L, 8);
    const GLint width = toInt(L, 4), height = toInt(L, 5);
    const auto pixels = requireBytes(L, 10, imageBytes(width, height, format, type, kUnpack), kErrorText);
    glTexImage2D(toEnum(L, 1), toInt(L, 2), toInt(L, 3), width, height, toInt(L, 6), format, type, pixels.get());
    return 0;
}

/** The pixels are optional: nine numbers upload length zero bytes. */
int texSubImage2D(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glTexSubImage2D'.";
    requireArguments(L, lua_gettop(L) >= 10 ? "nnnnnnnnnt" : "nnnnnnnnn", kErrorText);
    const GLenum format = toEnum(L, 7), type = toEnum(L, 8);
    const GLint width = toInt(L, 5), height = toInt(L, 6);
    const auto pixels = requireBytes(L, 10, imageBytes(width, height, format, type, kUnpack), kErrorText);
    glTexSubImage2D(toEnum(L, 1), toInt(L, 2), toInt(L, 3), toInt(L, 4), width, height, format, type,
                    pixels.get());
    return 0;
}

int readPixels(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glReadPixels'.";
    requireArguments(L, "nnnnnnn", kErrorText);
    const GLint width = toInt(L, 3), height = toInt(L, 4);
    const GLenum format = toEnum(L, 5), type = toEnum(L, 6);
    const int32_t length = toInt(L, 7);
    // GL writes exactly the image's bytes: a shorter buffer would overflow,
    // a longer one only sizes a table of zeros by a script's number.
    const int64_t image = imageBytes(width, height, format, type, kPack);
    requireLength(L, length, image, 7, kErrorText);
    requireLengthAtMost(L, length, image, 7, kErrorText);
    const auto pixels = checked::zeroedBuffer<uint8_t>(size_t(length));
    if (!pixels) return checked::raiseLengthError(L, kErrorText, 7);
    glReadPixels(toInt(L, 1), toInt(L, 2), width, height, format, type, pixels.get());
    lua_createtable(L, 0, 0);
    for (int32_t i = 0; i < length; ++i) {
        lua_pushnumber(L, pixels[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int getTexParameter(lua_State* L) {
    requireArguments(L, "nn", "#ferror in function 'glGetTexParameterfv'.");
    // Room for the four values of the colour parameters: one float would be overrun.
    GLfloat values[4] = {};
    glGetTexParameterfv(toEnum(L, 1), toEnum(L, 2), values);
    lua_pushnumber(L, values[0]);
    return 1;
}

// --- drawing -------------------------------------------------------------------

/** Bytes of one component of an attribute array's type. */
int64_t componentBytes(GLenum type) {
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_DOUBLE:
        return 8;
    default:
        return 4;
    }
}

GLint attribute(GLuint index, GLenum name) {
    GLint value = 0;
    glGetVertexAttribiv(index, name, &value);
    return value;
}

/** Whether the enabled attribute array at index holds vertex vertices - 1. */
bool attributeCovers(GLuint index, int64_t vertices) {
    const GLint buffer = attribute(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
    if (!buffer) return false;
    void* pointer = nullptr;
    glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    const GLint size = attribute(index, GL_VERTEX_ATTRIB_ARRAY_SIZE);
    const int64_t element = (size == GL_BGRA ? 4 : size) * componentBytes(GLenum(attribute(index, GL_VERTEX_ATTRIB_ARRAY_TYPE)));
    const GLint stride = attribute(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE);
    const int64_t end = int64_t(reinterpret_cast<intptr_t>(pointer)) + (vertices - 1) * (stride ? stride : element) + element;
    const GLint bound = integerState(GL_ARRAY_BUFFER_BINDING);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(bound));
    return end <= bytes;
}

/**
 * Whether the enabled attribute arrays give vertices vertices: at least one is
 * enabled, and each holds them. Without an array every vertex of an OpenGL
 * ES 2.0 shader lands on the same point, so such a draw shows nothing; it
 * could only spend the time of billions of vertices.
 */
bool attributesHold(int64_t vertices) {
    const GLint arrays = integerState(GL_MAX_VERTEX_ATTRIBS);
    bool anyEnabled = false;
    for (GLint index = 0; index < arrays; ++index) {
        if (!attribute(GLuint(index), GL_VERTEX_ATTRIB_ARRAY_ENABLED)) continue;
        if (!attributeCovers(GLuint(index), vertices)) return false;
        anyEnabled = true;
    }
    return anyEnabled;
}

/** The largest of the count indices (0 for none). */
template <class Index>
int64_t largestIndex(const Index* indices, int64_t count) {
    int64_t largest = 0;
    for (int64_t i = 0; i < count; ++i) largest = std::max<int64_t>(largest, int64_t(indices[i]));
    return largest;
}

template <class Index>
void drawClientIndices(GLenum mode, GLsizei count, GLenum type, const checked::Buffer<Index>& indices) {
    if (count > 0 && !attributesHold(largestIndex(indices.get(), count) + 1)) return;
    // With an element buffer bound GL would take the address for an offset into it.
    const GLint bound = integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (bound) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(mode, count, type, indices.get());
    if (bound) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(bound));
}

/** Whether the bound element buffer holds count indices of the type, each
 *  naming a vertex that every enabled attribute array holds. */
bool elementBufferCovers(GLenum type, GLsizei count) {
    const GLint buffer = integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (!buffer) return false;
    if (count <= 0) return true;  // GL reads nothing
    const int64_t width = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    if (int64_t(count) * width > bytes) return false;
    std::vector<uint8_t> indices(size_t(int64_t(count) * width));
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indices.size()), indices.data());
    int64_t largest = 0;
    if (width == 1) largest = largestIndex(indices.data(), count);
    if (width == 2) largest = largestIndex(reinterpret_cast<const uint16_t*>(indices.data()), count);
    if (width == 4) largest = largestIndex(reinterpret_cast<const uint32_t*>(indices.data()), count);
    return attributesHold(largest + 1);
}

int drawElements(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glDrawElements'.";
    requireArguments(L, "nnnnt", kErrorText);
    const GLenum mode = toEnum(L, 1), type = toEnum(L, 3);
    const GLsizei count = toInt(L, 2);
    const int32_t length = toInt(L, 4);
    if (type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT) {
        const std::string why = "argument 3 must be GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT or GL_UNSIGNED_INT, got " +
                                bind::describeValue(L, 3);
        return bind::refuseCall(L, "gl", "drawElements", why.c_str());
    }
    if (length == 0) {
        // From the bound element buffer; without one GL would read address 0.
        if (!elementBufferCovers(type, count)) {
            return bind::refuseCall(L, "gl", "drawElements", "the bound element buffer holds fewer indices than asked");
        }
        glDrawElements(mode, count, type, nullptr);
        return 0;
    }
    requireLength(L, length, count, 4, kErrorText);
    if (type == GL_UNSIGNED_BYTE) {
        auto indices = checked::readBytes(L, 5, length);
        if (!indices) return checked::raiseLengthError(L, kErrorText, 4);
        drawClientIndices(mode, count, type, indices);
    } else if (type == GL_UNSIGNED_SHORT) {
        auto indices = checked::readShorts(L, 5, length);
        if (!indices) return checked::raiseLengthError(L, kErrorText, 4);
        drawClientIndices(mode, count, type, indices);
    } else {
        auto indices = checked::readUnsigned(L, 5, length);
        if (!indices) return checked::raiseLengthError(L, kErrorText, 4);
        drawClientIndices(mode, count, type, indices);
    }
    return 0;
}

int vertexAttribPointer(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glVertexAttribPointer'.";
    requireArguments(L, "nnnbnn", kErrorText);
    // Without a bound array buffer GL would take the offset for a client address.
    if (!integerState(GL_ARRAY_BUFFER_BINDING)) {
        tolua_Error error = {6, 0, "offset into a bound array buffer"};
        return checked::raiseArgumentError(L, kErrorText, &error);
    }
    const auto offset = static_cast<intptr_t>(toInt(L, 6));
    glVertexAttribPointer(toEnum(L, 1), toInt(L, 2), toEnum(L, 3), checked::toBoolean(L, 4), toInt(L, 5),
                          reinterpret_cast<const void*>(offset));
    return 0;
}

int enableVertexAttribs(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glEnableVertexAttribs'.");
    GL::enableVertexAttribs(toEnum(L, 1));
    return 0;
}

// --- object names --------------------------------------------------------------

using GenNames = void(GLAPIENTRY*)(GLsizei, GLuint*);

int pushNewName(lua_State* L, GenNames gen, GLuint initial) {
    GLuint name = initial;
    gen(1, &name);
    lua_pushnumber(L, name);
    return 1;
}

int createBuffer(lua_State* L) {
    requireArguments(L, "", "#ferror in function 'glGenBuffers'.");
    return pushNewName(L, glGenBuffers, 0);
}

int createTexture(lua_State* L) {
    requireArguments(L, "", "#ferror in function 'glGenTextures'.");
    return pushNewName(L, glGenTextures, 0);
}

int createFramebuffer(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glGenFramebuffers'.");
    return pushNewName(L, glGenFramebuffers, toEnum(L, 1));
}

int createRenderbuffer(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glGenRenderbuffers'.");
    return pushNewName(L, glGenRenderbuffers, toEnum(L, 1));
}

using DeleteNames = void(GLAPIENTRY*)(GLsizei, const GLuint*);

int deleteName(lua_State* L, DeleteNames deleteNames, const char* errorText) {
    requireArguments(L, "n", errorText);
    const GLuint name = toEnum(L, 1);
    deleteNames(1, &name);
    return 0;
}

int deleteBuffer(lua_State* L) { return deleteName(L, glDeleteBuffers, "#ferror in function 'glDeleteBuffers'."); }
int deleteFramebuffer(lua_State* L) {
    return deleteName(L, glDeleteFramebuffers, "#ferror in function 'glDeleteFramebuffers'.");
}
int deleteRenderbuffer(lua_State* L) {
    return deleteName(L, glDeleteRenderbuffers, "#ferror in function 'glDeleteRenderbuffers'.");
}
int deleteTexture(lua_State* L) {
    // GL's own entry point, not the engine's cache (which would forget its binding).
    return deleteName(L, glDeleteTextures, "#ferror in function 'glDeleteTextures'.");
}

// --- shaders and programs ------------------------------------------------------

int shaderSource(lua_State* L) {
    requireArguments(L, "ns", "#ferror in function 'glShaderSource'.");
    const char* source = bind::checkedString(L, 2);
    glShaderSource(toEnum(L, 1), 1, &source, nullptr);
    return 0;
}

using GetObjectInteger = void(GLAPIENTRY*)(GLuint, GLenum, GLint*);

/** One integer of a program or shader; 0 when GL writes none (an unknown name). */
GLint objectInteger(GetObjectInteger get, GLuint object, GLenum name) {
    // Room for the few parameters that write more than one value.
    GLint values[4] = {};
    get(object, name, values);
    return values[0];
}

int getProgramParameter(lua_State* L) {
    requireArguments(L, "nn", "#ferror in function 'glGetProgramiv'.");
    lua_pushnumber(L, objectInteger(glGetProgramiv, toEnum(L, 1), toEnum(L, 2)));
    return 1;
}

int getShaderParameter(lua_State* L) {
    requireArguments(L, "nn", "#ferror in function 'glGetShaderiv'.");
    lua_pushnumber(L, objectInteger(glGetShaderiv, toEnum(L, 1), toEnum(L, 2)));
    return 1;
}

using GetObjectText = void(GLAPIENTRY*)(GLuint, GLsizei, GLsizei*, GLchar*);

/** A text of a program or shader whose length GL reports under lengthName;
 *  "" for a length of 0 or for no text written. */
std::string objectText(GetObjectInteger getInteger, GetObjectText getText, GLuint object, GLenum lengthName) {
    const GLint length = objectInteger(getInteger, object, lengthName);
    if (length <= 0) return "";
    // One byte more than GL may write, all zero: the text always ends.
    std::vector<GLchar> text(size_t(length) + 1, 0);
    getText(object, length, nullptr, text.data());
    return text.data();
}

int pushText(lua_State* L, const std::string& text) {
    lua_pushstring(L, text.c_str());
    return 1;
}

int getProgramInfoLog(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glGetProgramInfoLog'.");
    return pushText(L, objectText(glGetProgramiv, glGetProgramInfoLog, toEnum(L, 1), GL_INFO_LOG_LENGTH));
}

int getShaderInfoLog(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glGetShaderInfoLog'.");
    return pushText(L, objectText(glGetShaderiv, glGetShaderInfoLog, toEnum(L, 1), GL_INFO_LOG_LENGTH));
}

int getShaderSource(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glGetShaderSource'.");
    return pushText(L, objectText(glGetShaderiv, glGetShaderSource, toEnum(L, 1), GL_SHADER_SOURCE_LENGTH));
}

int getAttachedShaders(lua_State* L) {
    requireArguments(L, "n", "#ferror in function 'glGetAttachedShaders'.");
    const GLuint program = toEnum(L, 1);
    const GLint count = std::max(objectInteger(glGetProgramiv, program, GL_ATTACHED_SHADERS), 0);
    std::vector<GLuint> shaders(size_t(count), 0);
    GLsizei written = 0;
    if (count > 0) glGetAttachedShaders(program, count, &written, shaders.data());
    lua_createtable(L, 0, 0);
    for (GLint i = 0; i < count; ++i) {
        lua_pushnumber(L, shaders[size_t(i)]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

struct ActiveVariable {
    GLint size = -1;
    GLenum type = GLenum(-1);
    std::string name;
};

using GetActive = void(GLAPIENTRY*)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*);

ActiveVariable activeVariable(GetActive get, GLenum maxLengthName, GLuint program, GLuint index) {
    ActiveVariable variable;
    const GLint maxLength = std::max(objectInteger(glGetProgramiv, program, maxLengthName), 0);
    std::vector<GLchar> name(size_t(maxLength) + 1, 0);
    get(program, index, maxLength, nullptr, &variable.size, &variable.type, name.data());
    variable.name = name.data();
    return variable;
}

int pushActiveVariable(lua_State* L, const ActiveVariable& variable) {
    lua_pushnumber(L, variable.size);
    lua_pushnumber(L, variable.type);
    lua_pushstring(L, variable.name.c_str());
    return 3;
}

int getActiveAttrib(lua_State* L) {
    requireArguments(L, "nn", "#ferror in function 'glGetActiveAttrib'.");
    return pushActiveVariable(
        L, activeVariable(glGetActiveAttrib, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, toEnum(L, 1), toEnum(L, 2)));
}

int getActiveUniform(lua_State* L) {
    requireArguments(L, "nn", "#ferror in function 'glGetActiveUniform'.");
    return pushActiveVariable(
        L, activeVariable(glGetActiveUniform, GL_ACTIVE_UNIFORM_MAX_LENGTH, toEnum(L, 1), toEnum(L, 2)));
}

/** The type of the program's active uniform at the location (an element of
 *  an array uniform too); GLenum(-1) when no active uniform has it. */
GLenum uniformTypeAt(GLuint program, GLint location) {
    const GLint count = objectInteger(glGetProgramiv, program, GL_ACTIVE_UNIFORMS);
    for (GLint index = 0; index < count && location >= 0; ++index) {
        const ActiveVariable uniform =
            activeVariable(glGetActiveUniform, GL_ACTIVE_UNIFORM_MAX_LENGTH, program, GLuint(index));
        // An array reports its name as "name[0]"; its elements have locations of their own.
        std::string base = uniform.name;
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0) base.resize(base.size() - 3);
        for (GLint element = 0; element < std::max(uniform.size, 1); ++element) {
            const std::string name = uniform.size > 1 ? base + "[" + std::to_string(element) + "]" : uniform.name;
            if (glGetUniformLocation(program, name.c_str()) == location) return uniform.type;
        }
    }
    return GLenum(-1);
}

struct UniformShape {
    bool isFloat;
    int components;
};

bool uniformShape(GLenum type, UniformShape* shape) {
    switch (type) {
    case GL_FLOAT: *shape = {true, 1}; return true;
    case GL_FLOAT_VEC2: *shape = {true, 2}; return true;
    case GL_FLOAT_VEC3: *shape = {true, 3}; return true;
    case GL_FLOAT_VEC4: *shape = {true, 4}; return true;
    case GL_FLOAT_MAT2: *shape = {true, 4}; return true;
    case GL_FLOAT_MAT3: *shape = {true, 9}; return true;
    case GL_FLOAT_MAT4: *shape = {true, 16}; return true;
    case GL_INT: *shape = {false, 1}; return true;
    case GL_INT_VEC2: *shape = {false, 2}; return true;
    case GL_INT_VEC3: *shape = {false, 3}; return true;
    case GL_INT_VEC4: *shape = {false, 4}; return true;
    default: return false;
    }
}

int getUniform(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'glGetUniformfv'.";
    requireArguments(L, "nn", kErrorText);
    const GLuint program = toEnum(L, 1);
    const GLint location = toInt(L, 2);
    UniformShape shape{};
    if (!uniformShape(uniformTypeAt(program, location), &shape)) {
        tolua_Error error = {2, 0, "location of a float or integer uniform"};
        return checked::raiseArgumentError(L, kErrorText, &error);
    }
    lua_createtable(L, 0, 0);
    GLfloat floats[16] = {};
    GLint ints[16] = {};
    if (shape.isFloat) {
        glGetUniformfv(program, location, floats);
    } else {
        glGetUniformiv(program, location, ints);
    }
    for (int i = 0; i < shape.components; ++i) {
        lua_pushnumber(L, shape.isFloat ? lua_Number(floats[i]) : lua_Number(ints[i]));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int getSupportedExtensions(lua_State* L) {
    requireArguments(L, "", "#ferror in function 'glGetSupportedExtensions'.");
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::vector<std::string> names = splitExtensionNames(text ? text : "");
    lua_createtable(L, 0, 0);
    for (size_t i = 0; i < names.size(); ++i) {
        lua_pushstring(L, names[i].c_str());
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

const luaL_Reg kGLFunctions[] = {
    {"bufferData", bufferData},
    {"bufferSubData", bufferSubData},
    {"compressedTexImage2D", compressedTexImage2D},
    {"compressedTexSubImage2D", compressedTexSubImage2D},
    {"_texImage2D", texImage2D},
    {"_texSubImage2D", texSubImage2D},
    {"readPixels", readPixels},
    {"getTexParameter", getTexParameter},
    {"drawElements", drawElements},
    {"vertexAttribPointer", vertexAttribPointer},
    {"glEnableVertexAttribs", enableVertexAttribs},
    {"_createBuffer", createBuffer},
    {"_createTexture", createTexture},
    {"_createFramebuffer", createFramebuffer},
    {"_createRenderbuffer", createRenderbuffer},
    {"_deleteBuffer", deleteBuffer},
    {"_deleteFramebuffer", deleteFramebuffer},
    {"_deleteRenderbuffer", deleteRenderbuffer},
    {"_deleteTexture", deleteTexture},
    {"_shaderSource", shaderSource},
    {"_getProgramParameter", getProgramParameter},
    {"_getShaderParameter", getShaderParameter},
    {"_getProgramInfoLog", getProgramInfoLog},
    {"_getShaderInfoLog", getShaderInfoLog},
    {"_getShaderSource", getShaderSource},
    {"_getAttachedShaders", getAttachedShaders},
    {"_getActiveAttrib", getActiveAttrib},
    {"_getActiveUniform", getActiveUniform},
    {"_getUniform", getUniform},
    {"getSupportedExtensions", getSupportedExtensions},
    {nullptr, nullptr},
};

}  // namespace

bool attributesCover(unsigned int first, unsigned int count) {
    const auto start = GLint(first);
    const auto vertices = GLsizei(count);
    // Not every context refuses a negative first: it would read from the end of memory.
    if (start < 0 || vertices < 0) return false;
    if (vertices == 0) return true;
    return attributesHold(int64_t(start) + vertices);
}

std::vector<std::string> splitExtensionNames(const std::string& text) {
    std::vector<std::string> names;
    const size_t length = text.size();
    size_t start = 0;
    // The character after a separator never separates: "A  B" gives "A" and " B".
    for (size_t i = 0; i <= length;) {
        if (i == length || text[i] == ' ' || text[i] == ',') {
            names.push_back(text.substr(start, i - start));
            start = i + 1;
            i += 2;
        } else {
            ++i;
        }
    }
    return names;
}

void openGLModule(lua_State* L) {
    register_gl_module_functions(L);
    tolua_module(L, "gl", 0);
    tolua_beginmodule(L, "gl");
    for (const luaL_Reg* function = kGLFunctions; function->name; ++function) {
        tolua_function(L, function->name, function->func);
    }
    tolua_endmodule(L);
}

}  // namespace manual
}  // namespace brim
