/*
 * Builds an OpenGL program from vertex and fragment source, lists what the linker kept in it, and
 * sends it uniform values. The create functions fix the order: compile, link, then look up the
 * built-in locations, which exist only once linking has succeeded. Setters pass through a
 * per-location copy of the last bytes sent, so a repeated value costs no GL call. They write to
 * whichever program is current, so use() must come before them; otherwise the copy records a value
 * this program never received. Per-draw matrices, time and random numbers are read from the frame
 * context and sent only if the shader uses them.
 */
#include "renderer/GLProgram.h"

#include "renderer/FrameContext.h"
#include "foundation/Log.h"
#include "foundation/math/Mat4.h"
#include "platform/FileUtils.h"
#include "renderer/GLStateCache.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace brim {

// link() ties this name and the next three to attribute indices 0 to 3, so vertex data can be set
// up without asking each program.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
// This name and a_blendIndex are not among those link() binds; the linker picks their indices
// unless bindAttribLocation() is called before a link.
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
// Neither declared by the header below nor looked up by updateUniforms(): a shader that wants it
// must declare it, and callers must ask for its location by name.
const char* const GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

// Placed in front of every shader source, so a source must not declare these names again. It also
// cannot begin with a #version line, which GLSL accepts only before any other code.
const char* const GLProgram::BUILTIN_UNIFORM_HEADER =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "uniform sampler2D CC_Texture0;\n"
    "uniform sampler2D CC_Texture1;\n"
    "uniform sampler2D CC_Texture2;\n"
    "uniform sampler2D CC_Texture3;\n"
    "//CC INCLUDES END\n\n";

namespace {

// In the order of GLProgram::BuiltinUniform.
const char* const kBuiltinUniformNames[GLProgram::UNIFORM_MAX] = {
    "CC_PMatrix",   "CC_MVMatrix", "CC_MVPMatrix", "CC_Time",     "CC_SinTime",  "CC_CosTime",
    "CC_Random01",  "CC_Texture0", "CC_Texture1",  "CC_Texture2", "CC_Texture3",
};

// Works for shaders and programs, which have separate GL queries. Handle 0 gives an empty string,
// so the log getters can be called at any stage.
std::string readInfoLog(GLuint object, bool isShader)
{
    if (object == 0) {
        return std::string();
    }
    GLint length = 0;
    if (isShader) {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) {
        return std::string();
    }
    std::string log(static_cast<std::size_t>(length), '\0');
    if (isShader) {
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    } else {
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    }
    // GL's length counts the closing zero: a log of "abc" reports 4, and the string is cut back to
    // 3 characters here.
    log.resize(std::strlen(log.c_str()));
    return log;
}

}  // namespace

// Null on failure; otherwise autoreleased, so a caller that keeps it must retain it. A null source
// leaves that stage out. On success the new program is left current, because updateUniforms()
// binds it.
GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    auto* program = new (std::nothrow) GLProgram();
    if (program && program->initWithByteArrays(vertexSource, fragmentSource) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    // The destructor frees whatever the failed step left behind, including a shader that did not
    // compile.
    delete program;
    return nullptr;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    auto* program = new (std::nothrow) GLProgram();
    if (program && program->initWithFilenames(vertexFile, fragmentFile) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

GLProgram::GLProgram() = default;

GLProgram::~GLProgram()
{
    // Matters when compiling failed before link() was reached; after link() both handles are
    // already 0.
    deleteShaders();
    if (_program) {
        GL::deleteProgram(_program);
    }
}

// Expects an object that holds no GL objects yet: the handles are overwritten, not released.
bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource)
{
    _program = glCreateProgram();
    _vertShader = 0;
    _fragShader = 0;
    // On failure compileShader() leaves the handle in place, so its log can still be read here and
    // the destructor can delete it.
    if (vertexSource && !compileShader(&_vertShader, GL_VERTEX_SHADER, vertexSource)) {
        log("GLProgram: the vertex shader does not compile:\n%s", getVertexShaderLog().c_str());
        return false;
    }
    if (fragmentSource && !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        log("GLProgram: the fragment shader does not compile:\n%s", getFragmentShaderLog().c_str());
        return false;
    }
    if (_vertShader) {
        glAttachShader(_program, _vertShader);
    }
    if (_fragShader) {
        glAttachShader(_program, _fragShader);
    }
    // A new program starts with default uniform values; remembered ones would make the setters
    // skip uploads it needs.
    _uniformValueCache.clear();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string vertexSource = files->getStringFromFile(files->fullPathForFilename(vertexFile));
    const std::string fragmentSource = files->getStringFromFile(files->fullPathForFilename(fragmentFile));
    // c_str() is never null, so here neither stage can be left out as it can with
    // createWithByteArrays().
    return initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str());
}

bool GLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source)
{
    // Returns before a shader is created, so the caller's handle stays as it was.
    if (!source) {
        return false;
    }
    *shader = glCreateShader(type);
    // GL joins the two strings into one source. The null length array below means that both end in
    // a zero byte.
    const GLchar* sources[] = {BUILTIN_UNIFORM_HEADER, source};
    glShaderSource(*shader, 2, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// Takes effect at the next link, not on a program already linked. For the four names link() binds
// itself, its own index replaces the one given here.
void GLProgram::bindAttribLocation(const std::string& name, unsigned int index)
{
    glBindAttribLocation(_program, index, name.c_str());
}

// Returns whether linking worked, and rebuilds the attribute and uniform tables either way. It
// does not look up the built-in uniforms; updateUniforms() has to follow.
bool GLProgram::link()
{
    static const char* const kBoundAttributes[] = {ATTRIBUTE_NAME_POSITION, ATTRIBUTE_NAME_COLOR,
                                                  ATTRIBUTE_NAME_TEX_COORD, ATTRIBUTE_NAME_NORMAL};
    // Must come before glLinkProgram, which is when bindings are applied. The index is the place
    // in the array, so a_texCoord gets 2. GL accepts names the shader does not have.
    for (unsigned int index = 0; index < 4; ++index) {
        glBindAttribLocation(_program, index, kBoundAttributes[index]);
    }
    glLinkProgram(_program);

    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    const bool linked = status == GL_TRUE;
    if (!linked) {
        // The shader logs have to be read before deleteShaders() below, which zeroes the handles
        // they are read through.
        log("GLProgram: program %u does not link:\n%s%s%s", _program, getProgramLog().c_str(),
            getVertexShaderLog().c_str(), getFragmentShaderLog().c_str());
    }

    parseVertexAttribs();
    parseUniforms();
    // Failed links count too, since the tables were rebuilt and earlier pointers into them are no
    // longer valid.
    ++_linkGeneration;
    // The shaders are still attached, so GL only marks them and frees them once the program lets
    // go of them.
    deleteShaders();
    return linked;
}

void GLProgram::deleteShaders()
{
    if (_vertShader) {
        glDeleteShader(_vertShader);
    }
    if (_fragShader) {
        glDeleteShader(_fragShader);
    }
    // Zeroed so that a second call, such as the destructor's after link(), deletes nothing twice.
    _vertShader = 0;
    _fragShader = 0;
}

// Records the attributes the linker kept; one that is declared but unused does not appear. The
// table is emptied first, so a program without attributes ends with an empty one.
void GLProgram::parseVertexAttribs()
{
    _vertexAttribs.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
    if (count < 1 || maxLength < 1) {
        return;
    }
    // The reported maximum already includes the closing zero; the extra byte leaves room for the
    // terminator written after each query.
    std::vector<GLchar> name(static_cast<std::size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        GLenum type = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), maxLength, nullptr, &attribute.size, &type,
                          name.data());
        name[static_cast<std::size_t>(maxLength)] = '\0';
        attribute.type = type;
        attribute.name = name.data();
        attribute.index = static_cast<unsigned int>(glGetAttribLocation(_program, name.data()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

// Records the uniforms a shader declares for itself, keyed by name. Like the attribute table, it
// is emptied before anything else and holds only what the linker kept.
void GLProgram::parseUniforms()
{
    _userUniforms.clear();
    GLint count = 0;
    GLint maxLength = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    if (count < 1 || maxLength < 1) {
        return;
    }
    std::vector<GLchar> name(static_cast<std::size_t>(maxLength) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), maxLength, nullptr, &uniform.size, &type,
                           name.data());
        name[static_cast<std::size_t>(maxLength)] = '\0';
        // Skips every name with this prefix, not just the built-in eleven, so
        // getUniform("CC_alpha_value") finds nothing even in a shader that uses it.
        if (std::strncmp(name.data(), "CC_", 3) == 0) {
            continue;
        }
        std::string uniformName = name.data();
        // Arrays are reported as "colors[0]"; they are known by "colors".
        if (uniform.size > 1 && maxLength > 3) {
            // Cuts at the last bracket: "lights[0].weights[0]" becomes "lights[0].weights". The
            // size test above keeps a single value such as "lights[0].color" whole, which this cut
            // would reduce to "lights". An array of one element keeps its "[0]".
            const std::size_t bracket = uniformName.rfind('[');
            if (bracket != std::string::npos) {
                uniformName.erase(bracket);
            }
        }
        uniform.type = type;
        uniform.name = uniformName;
        // GL gives an array's bare name the location of its first element, so the shortened name
        // still works.
        uniform.location = glGetUniformLocation(_program, uniformName.c_str());
        (void)glGetError();
        _userUniforms[uniformName] = uniform;
    }
}

// Needs a linked program, and leaves it current.
void GLProgram::updateUniforms()
{
    // The header declares all of these in every shader, but those the shader does not use are
    // dropped by the linker and get -1.
    for (int i = 0; i < UNIFORM_MAX; ++i) {
        _builtInUniforms[i] = glGetUniformLocation(_program, kBuiltinUniformNames[i]);
    }
    // The flags let setUniformsForBuiltins() skip fetching and computing values that nothing
    // reads.
    _flags = 0;
    // One flag serves all three time uniforms. If only some are present, the others keep location
    // -1, which updateUniformLocation() turns away.
    if (_builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
        _builtInUniforms[UNIFORM_COS_TIME] != -1) {
        _flags |= FLAG_TIME;
    }
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] != -1) {
        _flags |= FLAG_MVP;
    }
    if (_builtInUniforms[UNIFORM_MV_MATRIX] != -1) {
        _flags |= FLAG_MV;
    }
    if (_builtInUniforms[UNIFORM_P_MATRIX] != -1) {
        _flags |= FLAG_P;
    }
    if (_builtInUniforms[UNIFORM_RANDOM01] != -1) {
        _flags |= FLAG_RANDOM;
    }

    // The sampler values below go to the current program, so it has to be this one.
    use();
    for (int unit = 0; unit < 4; ++unit) {
        // Relies on the four samplers being consecutive in the enum. CC_Texture2 gets the value 2
        // and so reads texture unit 2.
        const int location = _builtInUniforms[UNIFORM_SAMPLER0 + unit];
        if (location != -1) {
            setUniformLocationI32(location, unit);
        }
    }
}

// Forgets the GL handles without deleting anything, so the destructor afterwards makes no delete
// calls for them. The remembered values go too, as they describe the program just dropped.
void GLProgram::reset()
{
    _program = 0;
    _vertShader = 0;
    _fragShader = 0;
    for (int& location : _builtInUniforms) {
        location = 0;
    }
    _uniformValueCache.clear();
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

// Asks GL rather than the table; -1 for a name the linked program does not use.
int GLProgram::getAttribLocation(const std::string& name) const
{
    return glGetAttribLocation(_program, name.c_str());
}

int GLProgram::getUniformLocation(const std::string& name) const
{
    return glGetUniformLocation(_program, name.c_str());
}

int GLProgram::getUniformLocationForName(const char* name) const
{
    return name ? glGetUniformLocation(_program, name) : -1;
}

// Null for unknown names. The pointer leads into the table and is valid only until the next link()
// clears it.
Uniform* GLProgram::getUniform(const std::string& name)
{
    auto found = _userUniforms.find(name);
    return found == _userUniforms.end() ? nullptr : &found->second;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto found = _vertexAttribs.find(name);
    return found == _vertexAttribs.end() ? nullptr : &found->second;
}

// Empty once link() has run, because the shader handle is then 0.
std::string GLProgram::getVertexShaderLog() const
{
    return readInfoLog(_vertShader, true);
}

std::string GLProgram::getFragmentShaderLog() const
{
    return readInfoLog(_fragShader, true);
}

std::string GLProgram::getProgramLog() const
{
    return readInfoLog(_program, false);
}

std::string GLProgram::getDescription() const
{
    // Large enough: the fixed text takes 63 characters, a 64-bit address 16 and three integers at
    // most 11 each, 112 in all. After linking, both shader numbers print as 0.
    char text[128];
    std::snprintf(text, sizeof text, "<GLProgram = %08lX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(_program),
                  static_cast<int>(_vertShader), static_cast<int>(_fragShader));
    return text;
}

// Uniform value cache -----------------------------------------------------------

bool GLProgram::updateUniformLocation(int location, const void* data, std::size_t byteCount)
{
    // No values (an array setter given a count of 0) set nothing.
    if (location < 0 || !data || byteCount == 0) {
        return false;
    }
    // True means the bytes are new and already remembered, so the caller must upload them at once;
    // skipping the upload would leave the record ahead of GL.
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto found = _uniformValueCache.find(location);
    if (found != _uniformValueCache.end()) {
        std::vector<uint8_t>& stored = found->second;
        // Compares raw bytes, not numbers: 0.0f and -0.0f count as different and are sent. Setting
        // the floats 1 and 2 twice at one location stores 8 bytes the first time and stops here
        // the second.
        if (stored.size() == byteCount && std::memcmp(stored.data(), bytes, byteCount) == 0) {
            return false;
        }
        // A different size means a different use of the location: keep the new one whole.
        stored.assign(bytes, bytes + byteCount);
        return true;
    }
    _uniformValueCache.emplace(location, std::vector<uint8_t>(bytes, bytes + byteCount));
    return true;
}

// Also the setter for samplers, whose value is a texture unit and which GL accepts only as
// integers.
void GLProgram::setUniformLocationI32(int location, int i1)
{
    if (updateUniformLocation(location, &i1, sizeof i1)) {
        glUniform1i(location, i1);
    }
}

void GLProgram::setUniformLocationWith2i(int location, int i1, int i2)
{
    // Gathered into one block so that the pair is compared and stored as a whole; a change in
    // either value sends both.
    const int values[] = {i1, i2};
    if (updateUniformLocation(location, values, sizeof values)) {
        glUniform2i(location, i1, i2);
    }
}

void GLProgram::setUniformLocationWith3i(int location, int i1, int i2, int i3)
{
    const int values[] = {i1, i2, i3};
    if (updateUniformLocation(location, values, sizeof values)) {
        glUniform3i(location, i1, i2, i3);
    }
}

void GLProgram::setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4)
{
    const int values[] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, values, sizeof values)) {
        glUniform4i(location, i1, i2, i3, i4);
    }
}

// The count is in vectors, not ints: a count of 3 means 6 ints, or 24 bytes with 4-byte ints. The
// array must hold that many, since all of them are read for the comparison.
void GLProgram::setUniformLocationWith2iv(int location, const int* ints, unsigned int count)
{
    if (updateUniformLocation(location, ints, sizeof(int) * 2 * count)) {
        glUniform2iv(location, static_cast<GLsizei>(count), ints);
    }
}

void GLProgram::setUniformLocationWith3iv(int location, const int* ints, unsigned int count)
{
    if (updateUniformLocation(location, ints, sizeof(int) * 3 * count)) {
        glUniform3iv(location, static_cast<GLsizei>(count), ints);
    }
}

void GLProgram::setUniformLocationWith4iv(int location, const int* ints, unsigned int count)
{
    if (updateUniformLocation(location, ints, sizeof(int) * 4 * count)) {
        glUniform4iv(location, static_cast<GLsizei>(count), ints);
    }
}

void GLProgram::setUniformLocationWith1f(int location, float f1)
{
    if (updateUniformLocation(location, &f1, sizeof f1)) {
        glUniform1f(location, f1);
    }
}

void GLProgram::setUniformLocationWith2f(int location, float f1, float f2)
{
    const float values[] = {f1, f2};
    if (updateUniformLocation(location, values, sizeof values)) {
        glUniform2f(location, f1, f2);
    }
}

void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3)
{
    const float values[] = {f1, f2, f3};
    if (updateUniformLocation(location, values, sizeof values)) {
        glUniform3f(location, f1, f2, f3);
    }
}

void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4)
{
    const float values[] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, values, sizeof values)) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

// As with the integer arrays, count is the number of vectors: 2 * count floats are read.
void GLProgram::setUniformLocationWith2fv(int location, const float* floats, unsigned int count)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 2 * count)) {
        glUniform2fv(location, static_cast<GLsizei>(count), floats);
    }
}

void GLProgram::setUniformLocationWith3fv(int location, const float* floats, unsigned int count)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 3 * count)) {
        glUniform3fv(location, static_cast<GLsizei>(count), floats);
    }
}

void GLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned int count)
{
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * count)) {
        glUniform4fv(location, static_cast<GLsizei>(count), floats);
    }
}

// Each matrix is 4 floats, column after column; GL_FALSE tells GL not to transpose them.
void GLProgram::setUniformLocationWithMatrix2fv(int location, const float* matrices, unsigned int count)
{
    if (updateUniformLocation(location, matrices, sizeof(float) * 4 * count)) {
        glUniformMatrix2fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    }
}

// Expects 9 floats a matrix with no padding between columns.
void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* matrices, unsigned int count)
{
    if (updateUniformLocation(location, matrices, sizeof(float) * 9 * count)) {
        glUniformMatrix3fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    }
}

// One matrix is 16 floats, so even a count of 1 compares and stores 64 bytes.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned int count)
{
    if (updateUniformLocation(location, matrices, sizeof(float) * 16 * count)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    }
}

// Built-in uniforms ---------------------------------------------------------------

void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(frameContext().matrix(MatrixStackType::MATRIX_STACK_MODELVIEW));
}

// Call with this program current and after updateUniforms(), which fills the locations and flags
// used here. The model-view matrix comes from the caller, the projection from the frame context.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const FrameContext& frame = frameContext();
    const Mat4 projection = frame.matrix(MatrixStackType::MATRIX_STACK_PROJECTION);

    if (_flags & FLAG_P) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.m, 1);
    }
    if (_flags & FLAG_MV) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.m, 1);
    }
    if (_flags & FLAG_MVP) {
        // Multiplied once per call here, which spares the shader from doing it for each vertex.
        const Mat4 modelViewProjection = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.m, 1);
    }
    if (_flags & FLAG_TIME) {
        const auto time = frame.frameTime();
        // At 2 seconds this sends 0.2, 2, 4 and 8.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2, time * 4);
        // At 2 seconds this sends 0.25, 0.5, 1 and sin(2), about 0.909. The next call differs only
        // in its last value, cos(2), about -0.416.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    if (_flags & FLAG_RANDOM) {
        // Scaled by this C library's own range so the values stay within [0, 1].
        auto random01 = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
        // Four separate draws, new on each call, so the value cache rarely spares this upload.
        // They advance the process-wide std::rand sequence, which programs without this uniform
        // leave untouched.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], random01(), random01(), random01(),
                                 random01());
    }
}

}  // namespace brim
