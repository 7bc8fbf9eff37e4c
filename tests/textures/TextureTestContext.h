#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "../images/ImageFixtures.h"
#include "../renderer/gl_test_context.h"
#include "foundation/AutoreleasePool.h"
#include "platform/Configuration.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace testing {

// The renderer's hidden GL window with the driver's capabilities gathered
// (textures check the maximum size and the compressed formats), the default
// alpha pixel format put back after each test and the autorelease pool
// drained.
class TextureTestContext : public GLTestContext {
public:
    static void SetUpTestSuite()
    {
        GLTestContext::SetUpTestSuite();
        Configuration::getInstance()->gatherGPUInfo();
    }

protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        _savedDefaultFormat = Texture2D::getDefaultAlphaPixelFormat();
    }

    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        Texture2D::setDefaultAlphaPixelFormat(_savedDefaultFormat);
    }

    // A decoded image, released by the caller.
    static Image* decodedImage(const fixtures::Bytes& file)
    {
        Image* image = new Image();
        EXPECT_TRUE(image->initWithImageData(file.data(), ssize_t(file.size())));
        return image;
    }

    static fixtures::Bytes pngFile(int width, int height, int colourType, const fixtures::Bytes& pixel)
    {
        fixtures::PngSpec spec{width, height, colourType, 8, {}, {}, {}};
        for (int i = 0; i < width * height; ++i) {
            spec.rows.insert(spec.rows.end(), pixel.begin(), pixel.end());
        }
        return fixtures::makePng(spec);
    }

    // Level `level` of the texture as GL gives it back in RGBA8888.
    static std::vector<uint8_t> readBack(const Texture2D* texture, int level = 0)
    {
        GL::bindTexture2D(texture->getName());
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    static GLint texParameter(const Texture2D* texture, GLenum name)
    {
        GL::bindTexture2D(texture->getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

private:
    PixelFormat _savedDefaultFormat = PixelFormat::AUTO;
};

}  // namespace testing
}  // namespace brim
