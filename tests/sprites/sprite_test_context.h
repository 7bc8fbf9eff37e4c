#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../director/fake_gl_view.h"
#include "../platform/TempFolder.h"
#include "../renderer/gl_test_context.h"
#include "2d/AnimationCache.h"
#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "foundation/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace testing {

using Rgba = std::vector<uint8_t>;

// The pixel of one colour, for the images tests compose.
inline Rgba rgba(const std::array<int, 4>& colour)
{
    return {uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]), uint8_t(colour[3])};
}

// The GL test context with the Director sized to it, the frame caches and
// the content scale put back after every test, and helpers that make
// textures and sheet files.
class SpriteTestContext : public GLTestContext {
public:
    static void SetUpTestSuite()
    {
        GLTestContext::SetUpTestSuite();
        // A window-less view only tells the Director its size, so that
        // culling sees the context's 64 x 64 frame.
        static FakeGLView* view = [] {
            auto* sized = new FakeGLView(Size(GLTestContext::kWidth, GLTestContext::kHeight));
            Director::getInstance()->setOpenGLView(sized);
            return sized;
        }();
        (void)view;
    }

protected:
    void SetUp() override
    {
        GL::invalidateStateCache();
        GLTestContext::SetUp();
    }

    void TearDown() override
    {
        Director::getInstance()->setContentScaleFactor(1.0f);
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Width x height pixels of one colour.
    static Rgba solid(int width, int height, Rgba colour)
    {
        Rgba pixels;
        for (int i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
        return pixels;
    }

    // Paints a rectangle (top-left origin, as in the image) into RGBA pixels.
    static void paint(Rgba& pixels, int imageWidth, int x, int y, int width, int height, Rgba colour)
    {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                std::copy(colour.begin(), colour.end(), pixels.begin() + (row * imageWidth + column) * 4);
            }
        }
    }

    // A texture the caller owns (one reference), not premultiplied.
    static Texture2D* texture(int width, int height, const Rgba& pixels)
    {
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), PixelFormat::RGBA8888, width,
                                          height, Size(float(width), float(height))));
        return texture;
    }

    static void savePng(const std::string& path, int width, int height, const Rgba& pixels)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), width, height, 8, false));
        ASSERT_TRUE(image.saveToFile(path, false));
    }

    static void savePlist(const std::string& path, const ValueMap& dictionary)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(FileUtils::getInstance()->writeToFile(dictionary, path));
    }

    TempFolder folder;
};

}  // namespace testing
}  // namespace brim
