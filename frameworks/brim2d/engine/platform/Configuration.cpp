/*
 * Keeps one shared dictionary of engine settings and OpenGL capabilities, with the capabilities
 * also held in plain members for quick queries. getInstance creates the object and stores the
 * build settings at once; gatherGPUInfo has to be called separately, when a GL context is current.
 * The order of calls decides which value wins: gatherGPUInfo and setValue overwrite a key, while
 * loadConfigFile only fills in keys that are still absent.
 */
#include "platform/Configuration.h"

#include <GL/gl.h>

#include <cstring>

#include "foundation/Log.h"
#include "foundation/Version.h"
#include "platform/DictMaker.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

// glGetString returns null when it fails, for instance without a current context, and a
// std::string must not be built from null.
std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int glInteger(GLenum name) {
    // A failed query leaves the variable untouched, so the limit then reads as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

Configuration* Configuration::s_sharedConfiguration = nullptr;

Configuration::Configuration()
    : _maxTextureSize(0),
      _maxModelviewStackDepth(0),
      _supportsPVRTC(false),
      _supportsETC1(false),
      _supportsS3TC(false),
      _supportsATITC(false),
      _supportsNPOT(false),
      _supportsBGRA8888(false),
      _supportsDiscardFramebuffer(false),
      _supportsShareableVAO(false),
      _maxSamplesAllowed(0),
      _maxTextureUnits(0),
      _glExtensions(nullptr) {}

Configuration::~Configuration() = default;

Configuration* Configuration::getInstance() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new Configuration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void Configuration::destroyInstance() {
    if (s_sharedConfiguration) {
        // Gives up the reference held through the static pointer. Clearing the pointer makes the
        // next getInstance build a new object, which needs its own gatherGPUInfo call.
        s_sharedConfiguration->release();
        s_sharedConfiguration = nullptr;
    }
}

bool Configuration::init() {
    // These keys exist before getInstance first returns, so a configuration file cannot replace
    // them; setValue can.
    _valueDict["brim2d.version"] = Value(brim2dVersion());
    _valueDict["brim2d.compiled_with_profiler"] = Value(false);
    _valueDict["brim2d.compiled_with_gl_state_cache"] = Value(true);
    _valueDict["brim2d.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo() {
    _valueDict["gl.vendor"] = Value(glString(GL_VENDOR));
    _valueDict["gl.renderer"] = Value(glString(GL_RENDERER));
    _valueDict["gl.version"] = Value(glString(GL_VERSION));

    // Must be set before the table below is processed, because checkForGLExtension searches this
    // pointer. The text is not copied. If the driver returns null, every flag looked up by name
    // becomes false.
    _glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);

    // Set ahead of the loop: the NPOT row has no extension name, so the loop publishes this value
    // without testing anything.
    _supportsNPOT = true;
    const struct {
        bool* flag;
        const char* extension;
        const char* key;
    } extensionFlags[] = {
        {&_supportsETC1, "GL_OES_compressed_ETC1_RGB8_texture", "gl.supports_ETC1"},
        {&_supportsS3TC, "GL_EXT_texture_compression_s3tc", "gl.supports_S3TC"},
        {&_supportsATITC, "GL_AMD_compressed_ATC_texture", "gl.supports_ATITC"},
        {&_supportsPVRTC, "GL_IMG_texture_compression_pvrtc", "gl.supports_PVRTC"},
        {&_supportsNPOT, nullptr, "gl.supports_NPOT"},
        {&_supportsBGRA8888, "GL_IMG_texture_format_BGRA888", "gl.supports_BGRA8888"},
        {&_supportsDiscardFramebuffer, "GL_EXT_discard_framebuffer",
         "gl.supports_discard_framebuffer"},
        // Any extension with this in its name counts (ARB, OES, APPLE, ...).
        {&_supportsShareableVAO, "vertex_array_object", "gl.supports_vertex_array_object"},
    };
    for (const auto& entry : extensionFlags) {
        if (entry.extension) {
            *entry.flag = checkForGLExtension(entry.extension);
        }
        // For ETC1 and vertex array objects the dictionary records what the extension string says,
        // while supportsETC and supportsShareableVAO still return false.
        _valueDict[entry.key] = Value(*entry.flag);
    }
}

bool Configuration::checkForGLExtension(const std::string& searchName) const {
    return _glExtensions && std::strstr(_glExtensions, searchName.c_str()) != nullptr;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = _valueDict.find(key);
    // The result refers either to the stored entry or to the caller's own default. A temporary
    // passed as the default is gone after the full expression, so copy the result in that case.
    return it == _valueDict.end() ? defaultValue : it->second;
}

void Configuration::setValue(const std::string& key, const Value& value) {
    _valueDict[key] = value;
}

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

void Configuration::loadConfigFile(const std::string& filename) {
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(filename);
    // Points into dict, which therefore has to stay alive and unchanged until the loop below is
    // done.
    const ValueMap* data = plist::findMap(dict, "data");
    if (!plist::hasMetadata(dict, "format", 1) || !data) {
        log("Configuration: %s is not a configuration file of format 1, nothing loaded",
            filename.c_str());
        return;
    }
    for (const auto& entry : *data) {
        // emplace keeps the value already stored under the key.
        _valueDict.emplace(entry.first, entry.second);
    }
}

}  // namespace brim
