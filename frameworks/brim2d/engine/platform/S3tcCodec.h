#pragma once

#include <cstdint>

namespace brim {

/** The block kinds of S3TC data; the numbers are the decoder's format argument. */
enum class S3TCDecodeFlag : int {
    DXT1 = 1,  ///< colour blocks only, 8 bytes per block
    DXT3 = 3,  ///< explicit 4-bit alpha, 16 bytes per block
    DXT5 = 5,  ///< interpolated alpha, 16 bytes per block
};

/**
 * Decodes one S3TC image (one mipmap level) into RGBA pixels, 4 bytes per
 * pixel, width pixels per row. Only whole 4x4 blocks are decoded: the
 * pixels of a partial last column or row of blocks (and every pixel of a
 * level below 4 pixels) are left as they were. The blocks are stored in
 * rows of ceil(width / 4), so the data must hold ceil(width / 4) *
 * ceil(height / 4) blocks; output must hold width * height * 4 bytes.
 * Any other format decodes nothing.
 */
void s3tc_decode(const uint8_t* encodeData, uint8_t* decodeData, int width, int height,
                 S3TCDecodeFlag format);

namespace blockcodec {

/** Builds the four RGBA colours of a colour block from its two 16-bit colours. */
using PaletteBuilder = void (*)(uint32_t c0, uint32_t c1, int format, uint8_t baseAlpha,
                                uint8_t palette[4][4]);

/**
 * The image walk and alpha handling that S3TC and ATITC share: format 1
 * has no alpha block, 3 explicit alpha, 5 interpolated alpha.
 */
void decodeBlockImage(const uint8_t* blocks, uint8_t* out, int width, int height, int format,
                      PaletteBuilder buildPalette);

/** Per channel (2 a + b) * 21 >> 6 over RGB; alpha stays baseAlpha. */
void blendTwoToOne(const uint8_t* a, const uint8_t* b, uint8_t baseAlpha, uint8_t* out);

}  // namespace blockcodec

}  // namespace brim
