#pragma once

#include "foundation/Data.h"

namespace brim {

struct FontDefinition;

/**
 * The platform services the engine asks for: screen density, the
 * accelerometer switches (nothing to switch on the desktop) and system-font
 * text rendered into an image. Main thread only.
 */
class Device {
public:
    Device() = delete;

    /**
     * Dots per inch of the primary screen, measured once; 96 while it cannot
     * be told. A positive override wins, then a positive whole number in the
     * environment variable BRIM_DPI (for a screen that reports a wrong size).
     */
    static int getDPI();
    /** Fixes the density for tests; 0 or less goes back to the setting or the screen. */
    static void setDPIOverride(int dpi);
    static void setAccelerometerEnabled(bool enabled);
    static void setAccelerometerInterval(float interval);

    /**
     * Renders the text in the definition's fill colour with its coverage in
     * alpha (straight, rows from the top: RGBA8888); no stroke or shadow.
     * `align`: low nibble horizontal (1 left, 2 right, 3 centre), high
     * nibble vertical (1 top, 2 bottom, 3 middle).
     * A dimension of 0 fits the text; a smaller height cuts it. On success
     * width, height and hasPremultipliedAlpha (false) are set; on failure
     * the result is empty and they are left alone.
     */
    static Data getTextureDataForText(const char* text, const FontDefinition& fontDefinition, int align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);
};

}  // namespace brim
