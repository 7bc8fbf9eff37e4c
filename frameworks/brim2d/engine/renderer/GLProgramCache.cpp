/*
 * Keeps one shared registry of shader programs, filed by string key and each held by one
 * reference. A table pairs each built-in type number with its key and its two shader sources, and
 * both the first load and the later rebuild walk that table. The first load creates program
 * objects and files them, while the rebuild runs the same compile, link and uniform steps on the
 * objects already filed, so their addresses do not change. Compiling happens inside the first
 * getInstance call, so a GL context has to be current by then.
 */
#include "renderer/GLProgramCache.h"

#include "renderer/GLProgram.h"
#include "renderer/Shaders.h"

#include <new>

namespace brim {

// These strings are the map keys, so they must all differ. If two were equal,
// loadDefaultGLPrograms would find the second key taken and skip it, and both types would then
// answer with the first type's program.
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV =
    "ShaderPositionTextureColorAlphaTest_NoMV";
const char* const GLProgramCache::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgramCache::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* const GLProgramCache::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* const GLProgramCache::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* const GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* const GLProgramCache::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgramCache::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgramCache::SHADER_3D_POSITION = "Shader3DPosition";
const char* const GLProgramCache::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* const GLProgramCache::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* const GLProgramCache::SHADER_NAME_POSITION_TEXTURE_A8_COLOR_NO_MVP = "ShaderPositionTextureA8Color_noMVP";

namespace {

GLProgramCache* s_sharedCache = nullptr;

// The key is held by value because the names are defined above in this same file. Each source is a
// pointer to a source pointer, followed only when loadDefaultGLProgram runs. Rows must stay in
// enum order, one per type: a missing row would be filled with nulls, and building a std::string
// from a null key is undefined.
struct BuiltinProgram {
    const char* key;
    const char* const* vertexSource;
    const char* const* fragmentSource;
};

// Indexed by ShaderProgramType. The sources are reached through pointers
// because their definitions live in another translation unit.
const BuiltinProgram kBuiltinPrograms[GLProgramCache::TYPE_MAX] = {
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR, &shaders::positionTextureColor_vert,
     &shaders::positionTextureColor_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, &shaders::positionTextureColor_noMVP_vert,
     &shaders::positionTextureColor_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, &shaders::positionTextureColor_vert,
     &shaders::positionTextureColorAlphaTest_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV, &shaders::positionTextureColor_noMVP_vert,
     &shaders::positionTextureColorAlphaTest_frag},
    {GLProgramCache::SHADER_NAME_POSITION_COLOR, &shaders::positionColor_vert, &shaders::positionColor_frag},
    // Fed like the sprites' program; the colour stage ignores the texture coordinates.
    {GLProgramCache::SHADER_NAME_POSITION_COLOR_NO_MVP, &shaders::positionTextureColor_noMVP_vert,
     &shaders::positionColor_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE, &shaders::positionTexture_vert, &shaders::positionTexture_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_U_COLOR, &shaders::positionTexture_vert,
     &shaders::positionTexture_uColor_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, &shaders::positionTextureColor_vert,
     &shaders::positionTextureA8Color_frag},
    {GLProgramCache::SHADER_NAME_POSITION_U_COLOR, &shaders::position_uColor_vert, &shaders::positionColor_frag},
    {GLProgramCache::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, &shaders::positionColorLengthTexture_vert,
     &shaders::positionColorLengthTexture_frag},
    {GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL, &shaders::positionTextureColor_vert,
     &shaders::labelDistanceFieldNormal_frag},
    {GLProgramCache::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW, &shaders::positionTextureColor_vert,
     &shaders::labelDistanceFieldGlow_frag},
    {GLProgramCache::SHADER_NAME_LABEL_NORMAL, &shaders::positionTextureColor_vert, &shaders::labelNormal_frag},
    {GLProgramCache::SHADER_NAME_LABEL_OUTLINE, &shaders::positionTextureColor_vert, &shaders::labelOutline_frag},
    {GLProgramCache::SHADER_3D_POSITION, &shaders::positionTexture3D_vert, &shaders::color3D_frag},
    {GLProgramCache::SHADER_3D_POSITION_TEXTURE, &shaders::positionTexture3D_vert, &shaders::colorTexture3D_frag},
    {GLProgramCache::SHADER_3D_SKINPOSITION_TEXTURE, &shaders::skinPositionTexture3D_vert,
     &shaders::colorTexture3D_frag},
    {GLProgramCache::SHADER_NAME_POSITION_TEXTURE_A8_COLOR_NO_MVP, &shaders::positionTextureColor_noMVP_vert,
     &shaders::positionTextureA8Color_frag},
};

// Guards every index that comes from a caller. TYPE_MAX itself is rejected, being one past the
// last row.
bool isBuiltinType(int type)
{
    return type >= 0 && type < GLProgramCache::TYPE_MAX;
}

}  // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    // The pointer is assigned before the programs are loaded, so a nested getInstance call during
    // loading gets this same object. If the allocation fails the result is null and the next call
    // tries again.
    if (!s_sharedCache) {
        s_sharedCache = new (std::nothrow) GLProgramCache();
        if (s_sharedCache) {
            s_sharedCache->loadDefaultGLPrograms();
        }
    }
    return s_sharedCache;
}

void GLProgramCache::destroyInstance()
{
    if (s_sharedCache) {
        // Gives up the reference that came with the allocation. A holder that retained the cache
        // keeps it alive, but the next getInstance builds a fresh one and compiles the built-ins
        // again.
        s_sharedCache->release();
        s_sharedCache = nullptr;
    }
}

GLProgramCache::~GLProgramCache()
{
    // No null check is needed, because addGLProgram erases an entry instead of storing null and
    // the loader files only objects it managed to allocate.
    for (auto& entry : _programs) {
        entry.second->release();
    }
}

const char* GLProgramCache::keyForType(int type)
{
    // Type 0 gives "ShaderPositionTextureColor", while -1 or TYPE_MAX gives null.
    return isBuiltinType(type) ? kBuiltinPrograms[type].key : nullptr;
}

// Returns a borrowed pointer, or null for an unknown key. Callers that keep it must retain it,
// since replacing the key or destroying the cache releases the cache's reference.
GLProgram* GLProgramCache::getGLProgram(const std::string& key) const
{
    auto found = _programs.find(key);
    return found == _programs.end() ? nullptr : found->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key)
{
    // Retaining comes before the old entry is released, so filing the same program again under its
    // key cannot destroy it: a count of 1 goes to 2 and back to 1.
    if (program) {
        program->retain();
    }
    auto found = _programs.find(key);
    if (found != _programs.end()) {
        // The cache held one reference on the replaced program: give it back.
        if (found->second) {
            found->second->release();
        }
        // A null program removes the key, so lookups need no separate case for an entry that is
        // present but empty.
        if (program) {
            found->second = program;
        } else {
            _programs.erase(found);
        }
        return;
    }
    if (program) {
        _programs.emplace(key, program);
    }
}

// Can be called again later: it fills in only the built-in keys that are absent, for example after
// one was removed by adding null.
void GLProgramCache::loadDefaultGLPrograms()
{
    for (int type = 0; type < TYPE_MAX; ++type) {
        if (_programs.count(kBuiltinPrograms[type].key)) {
            continue;  // a program stored under a built-in key stays
        }
        auto* program = new (std::nothrow) GLProgram();
        if (!program) {
            continue;
        }
        loadDefaultGLProgram(program, type);
        // The map takes over the reference the new object was born with, so there is no extra
        // retain. The object is filed whether or not its shaders compiled, which lets
        // reloadDefaultGLPrograms find it and build it again.
        _programs.emplace(kBuiltinPrograms[type].key, program);
    }
}

void GLProgramCache::reloadDefaultGLPrograms()
{
    for (int type = 0; type < TYPE_MAX; ++type) {
        // Built-in keys that hold no program are passed over here; only loadDefaultGLPrograms
        // creates objects.
        GLProgram* program = getGLProgram(kBuiltinPrograms[type].key);
        if (!program) {
            continue;
        }
        // Every program, "ShaderPositionColor_noMVP" included, starts from a
        // clean value cache, so the first values reach the new GL program.
        program->reset();
        loadDefaultGLProgram(program, type);
    }
}

void GLProgramCache::loadDefaultGLProgram(GLProgram* program, int type)
{
    if (!program || !isBuiltinType(type)) {
        return;
    }
    const BuiltinProgram& builtin = kBuiltinPrograms[type];
    // The order matters: the shaders have to be compiled and attached before linking, and uniform
    // locations exist only once the program is linked. A failed compile skips both later steps.
    if (program->initWithByteArrays(*builtin.vertexSource, *builtin.fragmentSource)) {
        program->link();
        program->updateUniforms();
    }
}

}  // namespace brim
