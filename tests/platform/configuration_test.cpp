/*
 * Checks the settings store of Configuration without any GL context: the built-in keys, the
 * defaults, the GPU answers before anything is gathered, and the merging of plist files. The
 * fixture destroys the singleton before and after each test, so the first getInstance() in a test
 * builds a new one and no setting carries over. Files to load are written into the fixture's
 * temporary folder and vanish with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "foundation/Value.h"
#include "platform/Configuration.h"

using brim::Configuration;
using brim::Value;

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { Configuration::destroyInstance(); }
    void TearDown() override { Configuration::destroyInstance(); }

    // Wraps a run of key and value elements in the layout the loader expects: metadata with the
    // format number beside data with the settings. Repeated calls overwrite the same config.plist,
    // so load one file before making the next.
    std::string configFile(int format, const std::string& data) {
        return folder.write("config.plist",
                            "<plist><dict><key>metadata</key><dict><key>format</key><integer>" +
                                std::to_string(format) + "</integer></dict><key>data</key><dict>" +
                                data + "</dict></dict></plist>");
    }
    TempFolder folder;
};

TEST_F(ConfigurationTest, HoldsTheBuildKeysFromTheStart) {
    Configuration* config = Configuration::getInstance();
    EXPECT_EQ(config->getValue("brim2d.version"), Value("brim2d 3.2"));
    EXPECT_EQ(config->getValue("brim2d.compiled_with_profiler"), Value(false));
    EXPECT_EQ(config->getValue("brim2d.compiled_with_gl_state_cache"), Value(true));
    EXPECT_EQ(config->getValue("brim2d.build_type"), Value("RELEASE"));
    EXPECT_NE(config->getInfo().find("brim2d.build_type: RELEASE"), std::string::npos);
}

TEST_F(ConfigurationTest, AbsentKeysAnswerTheDefaultWithoutStoringIt) {
    Configuration* config = Configuration::getInstance();
    const Value sixty(60);
    // Compares addresses, not values: the caller's own default comes back by reference, so the
    // default has to outlive the use of the result.
    EXPECT_EQ(&config->getValue("brim2d.fps", sixty), &sixty);
    // With no default given, an absent key answers a null value. That also shows the 60 above was
    // not stored.
    EXPECT_TRUE(config->getValue("brim2d.fps").isNull());

    config->setValue("brim2d.fps", Value(30));
    EXPECT_EQ(config->getValue("brim2d.fps", sixty), Value(30));
}

TEST_F(ConfigurationTest, NothingIsSupportedBeforeTheGPUIsAsked) {
    Configuration* config = Configuration::getInstance();
    // This prefix is found in any real driver's extension list, so a miss shows that nothing has
    // been gathered yet.
    EXPECT_FALSE(config->checkForGLExtension("GL_"));
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    for (bool flag : {config->supportsNPOT(), config->supportsPVRTC(), config->supportsETC(),
                      config->supportsS3TC(), config->supportsATITC(), config->supportsBGRA8888(),
                      config->supportsDiscardFramebuffer(), config->supportsShareableVAO()}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(config->getValue("gl.vendor").isNull());
}

TEST_F(ConfigurationTest, ConfigFilesAddSettingsOnlyAtFormatOne) {
    Configuration* config = Configuration::getInstance();
    const std::string data =
        "<key>brim2d.fps</key><integer>30</integer>"
        "<key>brim2d.build_type</key><string>DEBUG</string>";

    // The same settings are offered first at format 2, where the whole file is passed over, then
    // at format 1.
    config->loadConfigFile(configFile(2, data));
    EXPECT_TRUE(config->getValue("brim2d.fps").isNull());

    config->loadConfigFile(configFile(1, data));
    EXPECT_EQ(config->getValue("brim2d.fps"), Value(30));
    // Keys already present keep their value.
    EXPECT_EQ(config->getValue("brim2d.build_type"), Value("RELEASE"));

    // The first loaded value stays: 30 holds against a later file's 15.
    config->loadConfigFile(configFile(1, "<key>brim2d.fps</key><integer>15</integer>"));
    EXPECT_EQ(config->getValue("brim2d.fps"), Value(30));

    // Without metadata or data nothing is loaded, and a missing file is harmless.
    config->loadConfigFile(folder.write("bare.plist",
                                        "<plist><dict><key>data</key><dict><key>x</key>"
                                        "<integer>1</integer></dict></dict></plist>"));
    config->loadConfigFile(folder.path() + "missing.plist");
    EXPECT_TRUE(config->getValue("x").isNull());
}

}  // namespace
