/*
 * Unpacks S3TC blocks into RGBA pixels, and offers the block walk to other formats through a
 * palette callback. For each whole 4x4 block the walk reads the alpha part if there is one, has
 * the callback build four colours, then picks one per pixel by a 2-bit index. Alpha is applied
 * last, so the palette's own alpha must suit the format.
 */
#include "platform/S3tcCodec.h"

#include <cstring>

namespace brim {

namespace blockcodec {

namespace {

uint32_t readUint16LE(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t readUint32LE(const uint8_t* p) { return readUint16LE(p) | readUint16LE(p + 2) << 16; }
uint64_t readUint64LE(const uint8_t* p) { return readUint32LE(p) | uint64_t(readUint32LE(p + 4)) << 32; }

/** The eight alpha values of an interpolated alpha block. */
void buildAlphaTable(uint32_t a0, uint32_t a1, uint32_t table[8]) {
    table[0] = a0;
    table[1] = a1;
    // The order of the end points selects the mode. With 255 and 0 there are six steps between,
    // the first being 6 * 255 / 7 = 218; otherwise there are four steps, and the last two entries
    // are fixed at 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i) {
            table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
        return;
    }
    for (uint32_t i = 1; i <= 4; ++i) {
        table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    }
    table[6] = 0;
    table[7] = 255;
}

int blockBytes(int format) { return format == 1 ? 8 : 16; }

/** Decodes one block into the 4x4 pixels at out, rowBytes apart. */
void decodeBlock(const uint8_t* block, uint8_t* out, int rowBytes, int format,
                 PaletteBuilder buildPalette) {
    uint64_t alphaBlock = 0;
    if (format != 1) {
        alphaBlock = readUint64LE(block);
        block += 8;
    }
    // Zero for format 3, because the explicit alpha is added to it; format 5 overwrites it.
    const uint8_t baseAlpha = format == 1 ? 255 : 0;
    uint8_t palette[4][4];
    buildPalette(readUint16LE(block), readUint16LE(block + 2), format, baseAlpha, palette);
    const uint32_t indices = readUint32LE(block + 4);

    uint32_t alphaTable[8] = {};
    if (format == 5) {
        buildAlphaTable(uint32_t(alphaBlock & 0xFF), uint32_t((alphaBlock >> 8) & 0xFF), alphaTable);
    }
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int pixelIndex = 4 * y + x;
            uint8_t* pixel = out + y * rowBytes + x * 4;
            // Two bits per pixel, lowest first: the pixel at x 1, y 1 has index 5 and uses bits 10
            // and 11.
            std::memcpy(pixel, palette[(indices >> (2 * pixelIndex)) & 3], 4);
            if (format == 3) {
                // Multiplying by 17 spreads 0..15 over 0..255.
                pixel[3] = uint8_t(pixel[3] + ((alphaBlock >> (4 * pixelIndex)) & 0xF) * 17);
            } else if (format == 5) {
                // The 3-bit indices follow the two end points. Pixel 5 takes bits 31 to 33, which
                // is why the alpha block is kept as one 64-bit value.
                pixel[3] = uint8_t(alphaTable[(alphaBlock >> (16 + 3 * pixelIndex)) & 7]);
            }
        }
    }
}

}  // namespace

void decodeBlockImage(const uint8_t* blocks, uint8_t* out, int width, int height, int format,
                      PaletteBuilder buildPalette) {
    if ((format != 1 && format != 3 && format != 5) || width <= 0 || height <= 0) {
        return;
    }
    // Rounded up, unlike the loops below: at width 10 each row stores 3 blocks but 2 are decoded,
    // and the third must still be stepped over.
    const int storedBlocksPerRow = (width + 3) / 4;
    const int rowBytes = width * 4;
    for (int row = 0; row < height / 4; ++row) {
        for (int column = 0; column < width / 4; ++column) {
            const uint8_t* block =
                blocks + (size_t(row) * storedBlocksPerRow + column) * blockBytes(format);
            decodeBlock(block, out + size_t(row) * 4 * rowBytes + column * 16, rowBytes, format,
                        buildPalette);
        }
    }
}

void blendTwoToOne(const uint8_t* a, const uint8_t* b, uint8_t baseAlpha, uint8_t* out) {
    for (int c = 0; c < 3; ++c) {
        // Multiplying by 21 and shifting by 6 approximates a division by 3: two inputs of 248 give
        // 244.
        out[c] = uint8_t((2 * a[c] + b[c]) * 21 >> 6);
    }
    out[3] = baseAlpha;
}

}  // namespace blockcodec

namespace {

void expandRgb565(uint32_t c, uint8_t baseAlpha, uint8_t* out) {
    const uint32_t green6 = (c >> 5) & 0x3F;
    // Red and blue are only shifted, so 31 becomes 248; green repeats its top two bits, so 63
    // becomes 255.
    out[0] = uint8_t((c >> 11) << 3);
    out[1] = uint8_t((green6 << 2) | (green6 >> 4));
    out[2] = uint8_t((c & 0x1F) << 3);
    out[3] = baseAlpha;
}

void buildS3tcPalette(uint32_t c0, uint32_t c1, int format, uint8_t baseAlpha,
                      uint8_t palette[4][4]) {
    expandRgb565(c0, baseAlpha, palette[0]);
    expandRgb565(c1, baseAlpha, palette[1]);
    // Only format 1 lets the colour order choose the mode; the others always get two blended
    // colours.
    if (c0 > c1 || format != 1) {
        blockcodec::blendTwoToOne(palette[0], palette[1], baseAlpha, palette[2]);
        blockcodec::blendTwoToOne(palette[1], palette[0], baseAlpha, palette[3]);
        return;
    }
    // The three-colour mode of DXT1: the fourth entry is transparent black.
    for (int c = 0; c < 3; ++c) {
        palette[2][c] = uint8_t((palette[0][c] + palette[1][c]) >> 1);
    }
    palette[2][3] = baseAlpha;
    std::memset(palette[3], 0, 4);
}

}  // namespace

void s3tc_decode(const uint8_t* encodeData, uint8_t* decodeData, int width, int height,
                 S3TCDecodeFlag format) {
    blockcodec::decodeBlockImage(encodeData, decodeData, width, height, int(format),
                                 buildS3tcPalette);
}

}  // namespace brim
