// With a real GL context the containers follow what the driver reports:
// Mesa takes S3TC blocks as they are, so a DDS file keeps its blocks.
#include <gtest/gtest.h>

#include "../../support/HiddenGLWindow.h"
#include "../ImageFixtures.h"
#include "platform/Configuration.h"
#include "platform/Image.h"

using namespace brim;

namespace {

class GatheredConfiguration : public brim::testing::HiddenGLWindowTest {
protected:
    static void SetUpTestSuite() {
        HiddenGLWindowTest::SetUpTestSuite();
        Configuration::getInstance()->gatherGPUInfo();
    }
    static void TearDownTestSuite() {
        Configuration::destroyInstance();
        HiddenGLWindowTest::TearDownTestSuite();
    }
};

}  // namespace

TEST_F(GatheredConfiguration, DdsFollowsTheDriversS3tcSupport) {
    const fixtures::Bytes file = fixtures::dds(8, 8, 2, "DXT1", fixtures::Bytes(40, 0));
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageData(file.data(), ssize_t(file.size())));
    if (Configuration::getInstance()->supportsS3TC()) {
        EXPECT_EQ(image->getRenderFormat(), PixelFormat::DXT1);
        EXPECT_EQ(image->getMipmaps()[0].len, 32);
        EXPECT_TRUE(image->isCompressed());
    } else {
        EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
        EXPECT_EQ(image->getMipmaps()[0].len, 8 * 8 * 4);
    }
    image->release();
}

TEST_F(GatheredConfiguration, SupportSetMirrorsTheConfiguration) {
    const Configuration* configuration = Configuration::getInstance();
    const Image::TextureSupport support = Image::TextureSupport::fromConfiguration();
    EXPECT_EQ(support.npot, configuration->supportsNPOT());
    EXPECT_EQ(support.s3tc, configuration->supportsS3TC());
    EXPECT_EQ(support.pvrtc, configuration->supportsPVRTC());
    EXPECT_EQ(support.atitc, configuration->supportsATITC());
    EXPECT_EQ(support.bgra8888, configuration->supportsBGRA8888());
}
