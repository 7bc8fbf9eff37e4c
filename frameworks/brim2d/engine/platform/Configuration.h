#pragma once

#include <string>

#include "foundation/Ref.h"
#include "foundation/Value.h"

namespace brim {

/**
 * What the OpenGL driver supports, gathered once a context exists, and the
 * engine settings under keys beginning "brim2d.". Until gatherGPUInfo runs
 * every support query answers false.
 */
class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    ~Configuration() override;

    /** Reads the driver's strings, limits and extensions; needs a current GL context. */
    void gatherGPUInfo();
    /** Whether the name occurs anywhere in the extension string (substring match). */
    bool checkForGLExtension(const std::string& searchName) const;

    int getMaxTextureSize() const { return _maxTextureSize; }
    int getMaxTextureUnits() const { return _maxTextureUnits; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsPVRTC() const { return _supportsPVRTC; }
    /** Always false: ETC data is decoded in software whatever the driver says. */
    bool supportsETC() const { return false; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return _supportsDiscardFramebuffer; }
    /** Always false: vertex array objects are not shared. */
    bool supportsShareableVAO() const { return false; }

    /** The stored value, or the given default (not stored) when the key is absent. */
    const Value& getValue(const std::string& key, const Value& defaultValue = Value::Null) const;
    void setValue(const std::string& key, const Value& value);

    /** The description of all settings and capabilities. */
    std::string getInfo() const;

    /**
     * Adds the "data" settings of a plist whose "metadata"/"format" is 1;
     * keys already present keep their value.
     */
    void loadConfigFile(const std::string& filename);

private:
    Configuration();
    bool init();

    int _maxTextureSize;
    int _maxModelviewStackDepth;
    bool _supportsPVRTC;
    bool _supportsETC1;
    bool _supportsS3TC;
    bool _supportsATITC;
    bool _supportsNPOT;
    bool _supportsBGRA8888;
    bool _supportsDiscardFramebuffer;
    bool _supportsShareableVAO;
    int _maxSamplesAllowed;
    int _maxTextureUnits;
    /** Owned by the driver; valid while the GL context lives. */
    const char* _glExtensions;
    ValueMap _valueDict;

    static Configuration* s_sharedConfiguration;
};

}  // namespace brim
