#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../renderer/gl_test_context.h"
#include "../sprites/sprite_test_context.h"
#include "foundation/Types.h"

namespace brim {
namespace testing {

using Colour = std::array<int, 4>;

constexpr int kFrameSize = GLTestContext::kWidth;

// What a frame should show, in window pixels (origin bottom left), built by
// painting over black the way GL blends a straight-alpha source.
class ExpectedFrame {
public:
    ExpectedFrame() { _pixels.fill({0, 0, 0, 255}); }

    void paint(int x, int y, const Colour& colour, float coverage = 1.0f)
    {
        if (x < 0 || y < 0 || x >= kFrameSize || y >= kFrameSize || coverage <= 0) {
            return;
        }
        Colour& p = _pixels[std::size_t(y * kFrameSize + x)];
        for (int i = 0; i < 3; ++i) {
            p[std::size_t(i)] = int(std::lround(colour[std::size_t(i)] * coverage + p[std::size_t(i)] * (1 - coverage)));
        }
    }

    const Colour& at(int x, int y) const { return _pixels[std::size_t(y * kFrameSize + x)]; }

    // Pixels on an edge between two colours depend on the rasteriser's rounding.
    bool isInterior(int x, int y) const
    {
        return isInteriorPixel(x, y, kFrameSize, [this](int px, int py) { return at(px, py); });
    }

    /** Mismatches beyond the tolerance, checking every pixel or only interior ones. */
    int mismatches(const std::vector<uint8_t>& frame, int tolerance, bool interiorOnly) const
    {
        int count = 0;
        for (int y = 0; y < kFrameSize; ++y) {
            for (int x = 0; x < kFrameSize; ++x) {
                if (interiorOnly && !isInterior(x, y)) {
                    continue;
                }
                const uint8_t* got = &frame[std::size_t((y * kFrameSize + x) * 4)];
                const Colour& want = at(x, y);
                bool near = true;
                for (int i = 0; i < 3; ++i) {
                    near &= std::abs(got[i] - want[std::size_t(i)]) <= tolerance;
                }
                if (!near && ++count <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): got (" << int(got[0]) << ", " << int(got[1])
                                  << ", " << int(got[2]) << ") expected (" << want[0] << ", " << want[1] << ", "
                                  << want[2] << ")";
                }
            }
        }
        return count;
    }

private:
    std::array<Colour, kFrameSize * kFrameSize> _pixels;
};

inline Colour tinted(const Rgba& colour, const Color3B& node)
{
    return {colour[0] * node.r / 255, colour[1] * node.g / 255, colour[2] * node.b / 255, 255};
}

// Columns and rows of the frame that hold any ink (a channel above the threshold).
struct Ink {
    int left = kFrameSize;
    int right = -1;
    int bottom = kFrameSize;
    int top = -1;
    std::vector<bool> rows = std::vector<bool>(kFrameSize, false);

    explicit Ink(const std::vector<uint8_t>& frame, int threshold = 40)
    {
        for (int y = 0; y < kFrameSize; ++y) {
            for (int x = 0; x < kFrameSize; ++x) {
                const uint8_t* p = &frame[std::size_t((y * kFrameSize + x) * 4)];
                if (std::max({p[0], p[1], p[2]}) > threshold) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                    rows[std::size_t(y)] = true;
                }
            }
        }
    }

    int bands() const
    {
        int count = 0;
        for (int y = 0; y < kFrameSize; ++y) {
            count += rows[std::size_t(y)] && (y == 0 || !rows[std::size_t(y - 1)]) ? 1 : 0;
        }
        return count;
    }
};

/**
 * Paints a char-map text the way its label draws it at one texel per pixel:
 * letter i is the cell (code - first) of the image, rows of cells from the
 * top, placed (i * cell width) right of (x, y), the text's bottom left.
 * Opaque texels are painted tinted by the node's colour; others and cells
 * outside the image leave the frame as it is.
 */
struct CharMapImage {
    const Rgba& pixels;
    int width;
    int height;
    int cellWidth;
    int cellHeight;
    int first;

    void paint(ExpectedFrame& frame, const std::string& text, int x, int y, const Color3B& node) const
    {
        const int perRow = width / cellWidth;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int cell = uint8_t(uint8_t(text[i]) - uint8_t(first));
            const int cellX = (cell % perRow) * cellWidth;
            const int cellY = (cell / perRow) * cellHeight;
            if (cellY + cellHeight > height) {
                continue;
            }
            for (int cy = 0; cy < cellHeight; ++cy) {
                for (int cx = 0; cx < cellWidth; ++cx) {
                    const uint8_t* texel = &pixels[std::size_t(((cellY + cy) * width + cellX + cx) * 4)];
                    if (texel[3] == 255) {
                        frame.paint(x + int(i) * cellWidth + cx, y + cellHeight - 1 - cy,
                                    tinted({texel[0], texel[1], texel[2], 255}, node));
                    }
                }
            }
        }
    }
};

}  // namespace testing
}  // namespace brim
