// The GPU capabilities, gathered with a real (hidden) GL context.
#include <gtest/gtest.h>

#include "../../support/HiddenGLWindow.h"
#include "platform/Configuration.h"

using brim::Configuration;
using brim::Value;

namespace {

// Runs the tests of this suite with a hidden window whose GL context comes from the base fixture.
class HiddenWindow : public brim::testing::HiddenGLWindowTest {
protected:
    // This static method hides the base's, so it has to call it itself. The singleton goes first,
    // so that the values gathered from this context do not reach a later suite.
    static void TearDownTestSuite() {
        Configuration::destroyInstance();
        HiddenGLWindowTest::TearDownTestSuite();
    }
};

TEST_F(HiddenWindow, GatheringFillsTheDriverStringsLimitsAndFlags) {
    Configuration* config = Configuration::getInstance();
    // Needs a current GL context; until this call the limits are 0 and the flags false.
    config->gatherGPUInfo();

    for (const char* key : {"gl.vendor", "gl.renderer", "gl.version"}) {
        const Value& value = config->getValue(key);
        ASSERT_EQ(value.getType(), Value::Type::STRING) << key;
        EXPECT_FALSE(value.asString().empty()) << key;
    }
    EXPECT_GT(config->getMaxTextureSize(), 0);
    EXPECT_EQ(config->getValue("gl.max_texture_size").asInt(), config->getMaxTextureSize());
    EXPECT_GT(config->getMaxTextureUnits(), 0);
    EXPECT_TRUE(config->supportsNPOT());

    // The answers depend on the driver, so apart from NPOT only agreement between setting and
    // query is checked. ETC1 and vertex arrays are compared with the extension itself, since
    // supportsETC() and supportsShareableVAO() stay false even where the driver has them.
    const struct {
        const char* key;
        bool flag;
    } flags[] = {
        {"gl.supports_ETC1", config->checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture")},
        {"gl.supports_S3TC", config->supportsS3TC()},
        {"gl.supports_ATITC", config->supportsATITC()},
        {"gl.supports_PVRTC", config->supportsPVRTC()},
        {"gl.supports_NPOT", true},
        {"gl.supports_BGRA8888", config->supportsBGRA8888()},
        {"gl.supports_discard_framebuffer", config->supportsDiscardFramebuffer()},
        {"gl.supports_vertex_array_object", config->checkForGLExtension("vertex_array_object")},
    };
    for (const auto& f : flags) {
        const Value& value = config->getValue(f.key);
        // An absent key answers a null value, so checking the type first keeps a missing setting
        // from passing for false.
        ASSERT_EQ(value.getType(), Value::Type::BOOLEAN) << f.key;
        EXPECT_EQ(value.asBool(), f.flag) << f.key;
    }

    // Every desktop driver names some extension; ETC and VAO sharing stay off whatever it says.
    EXPECT_TRUE(config->checkForGLExtension("GL_"));
    EXPECT_FALSE(config->checkForGLExtension("GL_NO_SUCH_EXTENSION_brim"));
    EXPECT_FALSE(config->supportsETC());
    EXPECT_FALSE(config->supportsShareableVAO());
    EXPECT_NE(config->getInfo().find("gl.renderer"), std::string::npos);
}

}  // namespace
