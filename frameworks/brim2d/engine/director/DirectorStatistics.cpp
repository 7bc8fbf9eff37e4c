// The statistics display: frame rate, GL calls and vertices drawn in the
// lower left corner from char-map labels over the built-in digit image.
#include "director/Director.h"

#include <GL/glew.h>

#include <cstdio>
#include <initializer_list>

#include "2d/labels/LabelAtlas.h"
#include "director/FpsImages.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

constexpr const char* kFpsImagesKey = "/cc_fps_images";
constexpr int kDigitWidth = 12;
constexpr int kDigitHeight = 32;
constexpr float kLabelSpacing = 22.0f;
constexpr float kFrameRateInterval = 0.1f;

// The counts the labels show, shared by every Director of the process.
// Labels made again show their zero texts: kNoCountShown has the next frame
// write the real counts into them whatever those are.
constexpr unsigned long kNoCountShown = ~0UL;
unsigned long s_shownBatches = 0;
unsigned long s_shownVertices = 0;

LabelAtlas* makeStatisticsLabel(const char* text, Texture2D* digits, float scale)
{
    LabelAtlas* label = LabelAtlas::create();
    label->retain();
    // The digit cells are measured in the image's pixels at every content scale.
    label->setIgnoreContentScaleFactor(true);
    label->initWithString(text, digits, kDigitWidth, kDigitHeight, '.');
    label->setScale(scale);
    return label;
}

// A count the label shows, remade only when the count changed.
void showCount(LabelAtlas* label, const char* format, std::ptrdiff_t count, unsigned long* shown)
{
    const auto value = static_cast<unsigned long>(count);
    if (value == *shown) {
        return;
    }
    *shown = value;
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    label->setString(text);
}

}  // namespace

void Director::releaseStatisticsLabels()
{
    for (LabelAtlas** label : {&_fpsLabel, &_drawnBatchesLabel, &_drawnVerticesLabel}) {
        if (*label) {
            (*label)->release();
            *label = nullptr;
        }
    }
}

void Director::makeStatisticsLabels()
{
    if (_fpsLabel && _drawnBatchesLabel && _drawnVerticesLabel) {
        releaseStatisticsLabels();
        _textureCache->removeTextureForKey(kFpsImagesKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    // Without a GL context (a view that only reports sizes) there are no
    // buffers for the labels' quads.
    if (!glGenBuffers) {
        return;
    }

    const PixelFormat savedFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);

    const unsigned char* data = nullptr;
    ssize_t length = 0;
    getStatisticsImageData(&data, &length);
    auto* image = new Image();
    Texture2D* digits = nullptr;
    if (image->initWithImageData(data, length)) {
        digits = _textureCache->addImage(image, kFpsImagesKey);
    } else {
        log("Director: the statistics digit image does not decode; no statistics are shown");
    }
    image->release();
    if (!digits) {
        Texture2D::setDefaultAlphaPixelFormat(savedFormat);
        return;
    }

    s_shownBatches = kNoCountShown;
    s_shownVertices = kNoCountShown;
    const float scale = 1.0f / _contentScaleFactor;
    _fpsLabel = makeStatisticsLabel("00.0", digits, scale);
    _drawnBatchesLabel = makeStatisticsLabel("000", digits, scale);
    _drawnVerticesLabel = makeStatisticsLabel("00000", digits, scale);
    Texture2D::setDefaultAlphaPixelFormat(savedFormat);

    const float spacing = float(int(kLabelSpacing / _contentScaleFactor));
    const Vec2 origin = getVisibleOrigin();
    _drawnVerticesLabel->setPosition(origin + Vec2(0, spacing * 2));
    _drawnBatchesLabel->setPosition(origin + Vec2(0, spacing));
    _fpsLabel->setPosition(origin);
}

void Director::drawStatistics()
{
    _frames++;
    _accumDt += _deltaTime;
    if (!_displayStats || !_fpsLabel || !_drawnBatchesLabel || !_drawnVerticesLabel) {
        return;
    }

    if (_accumDt > kFrameRateInterval) {
        _frameRate = float(_frames) / _accumDt;
        _frames = 0;
        _accumDt = 0.0f;
        char text[64];
        std::snprintf(text, sizeof text, "%.1f / %.3f", double(_frameRate), double(_secondsPerFrame));
        _fpsLabel->setString(text);
    }

    // The renderer counts afresh when it draws, so these are the last
    // frame's totals, the statistics' own quads included.
    showCount(_drawnBatchesLabel, "GL calls:%6lu", _renderer->getDrawnBatches(), &s_shownBatches);
    showCount(_drawnVerticesLabel, "GL verts:%6lu", _renderer->getDrawnVertices(), &s_shownVertices);

    for (LabelAtlas* label : {_drawnVerticesLabel, _drawnBatchesLabel, _fpsLabel}) {
        label->visit(_renderer, Mat4::IDENTITY, 0);
    }
}

}  // namespace brim
