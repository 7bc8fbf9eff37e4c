#pragma once

#include <array>
#include <string>

#include "../sprites/sprite_test_context.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "renderer/Renderer.h"

namespace brim {
namespace testing {

using Colour = std::array<int, 4>;

inline const Colour kBlack{0, 0, 0, 255};
inline const Colour kRed{255, 0, 0, 255};
inline const Colour kGreen{0, 255, 0, 255};
inline const Colour kBlue{0, 0, 255, 255};
inline const Colour kWhite{255, 255, 255, 255};

// The sprite context with a 2D projection on the Director, sprites of one
// colour and a frame that visits a tree and renders it on a black screen.
class EffectsTestContext : public SpriteTestContext {
public:
    static void SetUpTestSuite()
    {
        SpriteTestContext::SetUpTestSuite();
        Director::getInstance()->setProjection(Director::Projection::_2D);
    }

protected:
    // An autoreleased sprite of width x height pixels of one colour, centred on (x, y).
    static Sprite* solidSprite(int width, int height, const Colour& colour, float x, float y)
    {
        return spriteOf(width, height, solid(width, height, rgba(colour)), x, y);
    }

    static Sprite* spriteOf(int width, int height, const Rgba& pixels, float x, float y)
    {
        Texture2D* image = texture(width, height, pixels);
        image->setAliasTexParameters();
        Sprite* sprite = Sprite::createWithTexture(image);
        image->release();
        sprite->setPosition(Vec2(x, y));
        return sprite;
    }

    // Clears the screen to black, then visits and renders the tree.
    static void frame(Node* root)
    {
        clearScreen();
        renderer()->clean();
        root->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    }

    static ::testing::AssertionResult shows(int x, int y, const Colour& colour)
    {
        return colourNear(pixelAt(x, y), colour, 3) << " at (" << x << ", " << y << ")";
    }
};

}  // namespace testing
}  // namespace brim
