#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <vector>

#include "../director/fake_gl_view.h"
#include "../sprites/sprite_test_context.h"
#include "2d/Sprite.h"
#include "director/Director.h"
#include "renderer/Texture2D.h"

namespace brim {
namespace testing {

using Colour = std::array<int, 4>;

inline const Colour kRed{255, 0, 0, 255};
inline const Colour kGreen{0, 255, 0, 255};
inline const Colour kBlue{0, 0, 255, 255};
inline const Colour kYellow{255, 255, 0, 255};

// The sprite test context with the Director's own 2D projection, which the
// grids put back after drawing, and a window-filling picture of four
// coloured quarters to draw through them.
class GridTestContext : public SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        Director::getInstance()->setProjection(Director::Projection::_2D);
    }

    // On screen: red bottom left, green bottom right, blue top left, yellow top right.
    static Sprite* quarters()
    {
        Rgba pixels = solid(kWidth, kHeight, rgba(kRed));
        const int half = kWidth / 2;
        // Image rows run from the top.
        paint(pixels, kWidth, half, half, half, half, rgba(kGreen));
        paint(pixels, kWidth, 0, 0, half, half, rgba(kBlue));
        paint(pixels, kWidth, half, 0, half, half, rgba(kYellow));
        Texture2D* picture = texture(kWidth, kHeight, pixels);
        picture->setAliasTexParameters();
        Sprite* sprite = Sprite::createWithTexture(picture);
        picture->release();
        sprite->setPosition(Vec2(kWidth / 2.0f, kHeight / 2.0f));
        return sprite;
    }

    static void renderFrame(Node* root)
    {
        renderer()->clean();
        root->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    }

    static std::vector<uint8_t> readFrame()
    {
        std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        return frame;
    }
};

// Gives the window another size for the life of the object.
class WindowSize {
public:
    explicit WindowSize(const Size& size)
        : _view(static_cast<FakeGLView*>(Director::getInstance()->getOpenGLView())), _saved(_view->designSize)
    {
        resize(size);
    }
    ~WindowSize() { resize(_saved); }
    WindowSize(const WindowSize&) = delete;
    WindowSize& operator=(const WindowSize&) = delete;

private:
    void resize(const Size& size)
    {
        _view->designSize = size;
        Director::getInstance()->updateDesignResolutionSize();
    }

    FakeGLView* _view;
    Size _saved;
};

}  // namespace testing
}  // namespace brim
