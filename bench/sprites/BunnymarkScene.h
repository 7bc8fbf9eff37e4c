#pragma once

// What the bunnymarks share: the 800 x 600 window, the one 32 x 32 texture
// every sprite draws, and the time measures and statistics they report.

#include "2d/Scene.h"
#include "director/Director.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bunnymark {

constexpr float kWidth = 800;
constexpr float kHeight = 600;

/** Opens the window and starts the Director's 2D projection; false without a display. */
inline bool openView(const char* title, float width = kWidth, float height = kHeight)
{
    using namespace brim;
    GLView* view = GLView::createWithRect(title, Rect(0, 0, width, height));
    if (!view) {
        std::fprintf(stderr, "no GL window: run under tools/with-display.sh\n");
        return false;
    }
    view->setDesignResolutionSize(width, height, ResolutionPolicy::STRETCH);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    director->runWithScene(Scene::create());
    return true;
}

inline brim::Texture2D* bunnyTexture()
{
    using namespace brim;
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 1] = static_cast<unsigned char>(i / 128 * 8);
        pixels[i + 2] = 128;
        pixels[i + 3] = 255;
    }
    auto* image = new Image();
    image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 32, 32, 8, false);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "bunnymark-bunny");
    image->release();
    return texture;
}

/** The calling thread's CPU time: other processes on a busy machine do not
 *  count in what runs on this thread alone (a script, say). */
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[index];
}

}  // namespace bunnymark
