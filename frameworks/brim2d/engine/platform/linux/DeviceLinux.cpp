#include "platform/Device.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "foundation/FontDefinition.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "platform/linux/SystemFontRenderer.h"

namespace brim {

namespace {

constexpr int kUnknownDPI = 96;
// A density beyond any screen's is a typing mistake in the setting.
constexpr long kLargestDPI = 10000;

int s_dpiOverride = 0;

/** The density the BRIM_DPI setting asks for; 0 when it is unset or unusable. */
int settingDPI()
{
    const char* text = std::getenv("BRIM_DPI");
    if (!text || !*text) {
        return 0;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value <= 0 || value > kLargestDPI) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            log("Device: BRIM_DPI=\"%s\" is not a density from 1 to %ld; the screen's is used", text, kLargestDPI);
        }
        return 0;
    }
    return static_cast<int>(value);
}

/** -1 while the screen cannot be measured. */
int measureDPI()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    int widthMM = 0;
    if (mode) {
        glfwGetMonitorPhysicalSize(monitor, &widthMM, nullptr);
    }
    if (!mode || widthMM <= 0) {
        return -1;
    }
    return static_cast<int>(static_cast<float>(mode->width) * 254.0f / static_cast<float>(widthMM) / 10.0f);
}

}  // namespace

int Device::getDPI()
{
    if (s_dpiOverride > 0) {
        return s_dpiOverride;
    }
    if (const int setting = settingDPI()) {
        return setting;
    }
    static int dpi = -1;
    if (dpi < 0) {
        // Before GLFW is up there is no screen to ask: try again next time.
        dpi = measureDPI();
    }
    return dpi < 0 ? kUnknownDPI : dpi;
}

void Device::setDPIOverride(int dpi)
{
    s_dpiOverride = dpi > 0 ? dpi : 0;
}

void Device::setAccelerometerEnabled(bool /*enabled*/)
{
    // A desktop has no accelerometer.
}

void Device::setAccelerometerInterval(float /*interval*/) {}

Data Device::getTextureDataForText(const char* text, const FontDefinition& fontDefinition, int align, int& width,
                                   int& height, bool& hasPremultipliedAlpha)
{
    if (!text) {
        return Data();
    }
    // Image sizes travel as 16-bit values; a larger font (a negative size is its
    // magnitude) could not fit one glyph.
    constexpr int kLargest = std::numeric_limits<int16_t>::max();
    if (fontDefinition.fontSize < -kLargest || fontDefinition.fontSize > kLargest) {
        log("Device: a font size of %d pixels cannot be rendered", fontDefinition.fontSize);
        return Data();
    }
    SystemFontRenderer& renderer = SystemFontRenderer::shared();
    if (!renderer.setFont(fontDefinition.fontName, fontDefinition.fontSize)) {
        log("Can't found font(%s), use system default", fontDefinition.fontName.c_str());
    }
    // A box past the largest image is clamped here and refused by the
    // renderer with its size; NaN has no size to name.
    const Size& box = fontDefinition.dimensions;
    if (std::isnan(box.width) || std::isnan(box.height)) {
        log("Device: a text box of %g x %g pixels cannot be rendered", double(box.width), double(box.height));
        return Data();
    }
    SystemFontRenderer::Pixels pixels;
    if (!renderer.drawText(text, clampToInt(box.width), clampToInt(box.height), align, pixels)) {
        return Data();
    }
    if (pixels.width > kLargest || pixels.height > kLargest) {
        log("Device: text image of %d x %d pixels is too large", pixels.width, pixels.height);
        return Data();
    }
    const size_t count = pixels.coverage.size();
    auto* rgba = static_cast<unsigned char*>(std::malloc(count * 4));
    if (!rgba) {
        log("Device: no memory for a text image of %d x %d pixels", pixels.width, pixels.height);
        return Data();
    }
    // The fill colour in every pixel, the glyphs' coverage as straight alpha.
    const Color3B& fill = fontDefinition.fontFillColor;
    for (size_t i = 0; i < count; ++i) {
        unsigned char* pixel = rgba + i * 4;
        pixel[0] = fill.r;
        pixel[1] = fill.g;
        pixel[2] = fill.b;
        pixel[3] = pixels.coverage[i];
    }
    Data data;
    data.fastSet(rgba, static_cast<ssize_t>(count * 4));
    width = pixels.width;
    height = pixels.height;
    hasPremultipliedAlpha = false;
    return data;
}

}  // namespace brim
