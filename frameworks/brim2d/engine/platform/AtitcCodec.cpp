/*
 * Decodes ATITC images by passing the shared block decoder a function that builds a block's
 * palette. buildAtitcPalette turns two packed colours into four 4-byte entries, and bit 15 of the
 * first colour picks between two palette layouts. The format goes on to the block decoder but has
 * no effect on the palette.
 */
#include "platform/AtitcCodec.h"

#include <cstring>

#include "platform/S3tcCodec.h"

namespace brim {

namespace {

/** The first colour has 5-5-5 bits under its mode bit (bit 15). */
void expandFirstColour(uint32_t c0, uint8_t baseAlpha, uint8_t* out) {
    out[0] = uint8_t((c0 & 0x1F) << 3);
    out[1] = uint8_t((((c0 >> 4) & 0x3F) << 2) | ((c0 >> 8) & 3));
    out[2] = uint8_t(((c0 >> 10) & 0x1F) << 3);
    out[3] = baseAlpha;
}

// The colour is packed 5-6-5. Green repeats its top two bits at the bottom, so 63 becomes 252 | 3
// = 255, while the 5-bit channels are only shifted and 31 ends at 248.
void expandSecondColour(uint32_t c1, uint8_t baseAlpha, uint8_t* out) {
    const uint32_t green6 = (c1 >> 5) & 0x3F;
    out[0] = uint8_t((c1 & 0x1F) << 3);
    out[1] = uint8_t((green6 << 2) | (green6 >> 4));
    out[2] = uint8_t((c1 >> 11) << 3);
    out[3] = baseAlpha;
}

void buildAtitcPalette(uint32_t c0, uint32_t c1, int /*format*/, uint8_t baseAlpha,
                       uint8_t palette[4][4]) {
    uint8_t first[4], second[4];
    expandFirstColour(c0, baseAlpha, first);
    expandSecondColour(c1, baseAlpha, second);
    if ((c0 & 0x8000) == 0) {
        std::memcpy(palette[0], first, 4);
        blockcodec::blendTwoToOne(first, second, baseAlpha, palette[1]);
        blockcodec::blendTwoToOne(second, first, baseAlpha, palette[2]);
        std::memcpy(palette[3], second, 4);
        return;
    }
    std::memset(palette[0], 0, 4);
    // Each byte on its own: a byte that goes below 0 wraps and borrows
    // nothing from its neighbour.
    for (int c = 0; c < 3; ++c) {
        // With first 16 and second 128 the byte is 16 - 32 = -16, stored as 240.
        palette[1][c] = uint8_t(first[c] - second[c] / 4);
    }
    palette[1][3] = baseAlpha;
    std::memcpy(palette[2], first, 4);
    std::memcpy(palette[3], second, 4);
}

}  // namespace

void atitc_decode(const uint8_t* encodeData, uint8_t* decodeData, int width, int height,
                  ATITCDecodeFlag format) {
    blockcodec::decodeBlockImage(encodeData, decodeData, width, height, int(format),
                                 buildAtitcPalette);
}

}  // namespace brim
