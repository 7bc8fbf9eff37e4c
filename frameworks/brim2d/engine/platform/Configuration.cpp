#include "platform/Configuration.h"

#include <GL/gl.h>

#include <cstring>

#include "foundation/Log.h"
#include "foundation/Version.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int glInteger(GLenum name) {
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
        s_sharedConfiguration->release();
        s_sharedConfiguration = nullptr;
    }
}

bool Configuration::init() {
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

    _glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    _maxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    _valueDict["gl.max_texture_size"] = Value(_maxTextureSize);
    _maxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    _valueDict["gl.max_texture_units"] = Value(_maxTextureUnits);

    _supportsETC1 = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    _valueDict["gl.supports_ETC1"] = Value(_supportsETC1);
    _supportsS3TC = checkForGLExtension("GL_EXT_texture_compression_s3tc");
    _valueDict["gl.supports_S3TC"] = Value(_supportsS3TC);
    _supportsATITC = checkForGLExtension("GL_AMD_compressed_ATC_texture");
    _valueDict["gl.supports_ATITC"] = Value(_supportsATITC);
    _supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    _valueDict["gl.supports_PVRTC"] = Value(_supportsPVRTC);
    _supportsNPOT = true;
    _valueDict["gl.supports_NPOT"] = Value(_supportsNPOT);
    _supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    _valueDict["gl.supports_BGRA8888"] = Value(_supportsBGRA8888);
    _supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    _valueDict["gl.supports_discard_framebuffer"] = Value(_supportsDiscardFramebuffer);
    _supportsShareableVAO = checkForGLExtension("vertex_array_object");
    _valueDict["gl.supports_vertex_array_object"] = Value(_supportsShareableVAO);
}

bool Configuration::checkForGLExtension(const std::string& searchName) const {
    return _glExtensions && std::strstr(_glExtensions, searchName.c_str()) != nullptr;
}

const Value& Configuration::getValue(const std::string& key, const Value& defaultValue) const {
    auto it = _valueDict.find(key);
    return it == _valueDict.end() ? defaultValue : it->second;
}

void Configuration::setValue(const std::string& key, const Value& value) {
    _valueDict[key] = value;
}

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

void Configuration::loadConfigFile(const std::string& filename) {
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(filename);
    auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP) {
        log("Configuration: %s has no metadata, nothing loaded", filename.c_str());
        return;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    auto format = meta.find("format");
    if (format == meta.end() || format->second.asInt() != 1) {
        log("Configuration: %s has an unsupported format, nothing loaded", filename.c_str());
        return;
    }
    auto data = dict.find("data");
    if (data == dict.end() || data->second.getType() != Value::Type::MAP) {
        log("Configuration: %s has no data, nothing loaded", filename.c_str());
        return;
    }
    for (const auto& entry : data->second.asValueMap()) {
        // emplace keeps the value already stored under the key.
        _valueDict.emplace(entry.first, entry.second);
    }
}

}  // namespace brim
