#pragma once

#include <cstddef>
#include <cstdint>

namespace brim {

/*
 * ETC1 (OES_compressed_ETC1_RGB8_texture): each 4x4 block of RGB pixels in
 * 8 bytes, two big-endian words. The codec keeps no state and allocates
 * nothing, so it may run on any thread. No function is told a buffer's
 * length: an encoded image spans getEtc1DataSize(width, height) bytes and a
 * pixel buffer (height - 1) * stride + width * pixelSize bytes, and the
 * caller sees to it that they are there.
 *
 * Pixel buffers hold 3 bytes per pixel (red, green, blue) or 2 (RGB565,
 * low byte first). A block pixel buffer is 48 bytes: 4 rows of 4 RGB pixels
 * from the top left.
 */

/** Bytes of the PKM header in front of an ETC1 block stream. */
constexpr int kPkmHeaderSize = 16;

/** Decodes one 8-byte block into a 48-byte block pixel buffer. */
void decodeEtc1Block(const uint8_t* block, uint8_t* pixels);

/**
 * Decodes a block stream (block rows from the top, blocks left to right)
 * into out. 0 when done, also for a zero width or height; -1 before
 * anything is touched when pixelSize is neither 2 nor 3. Edge blocks are
 * decoded whole, and only their pixels inside the image are written.
 */
int32_t decodeEtc1Image(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height,
                        uint32_t pixelSize, int32_t stride);

/**
 * Encodes one block. Bit 4y + x of validMask says that pixel (x, y) lies
 * inside the image; the others are ignored.
 */
void encodeEtc1Block(const uint8_t* pixels, uint32_t validMask, uint8_t* block);

/** Encodes a pixel buffer into a block stream; 0 and -1 as for the decoder. */
int32_t encodeEtc1Image(const uint8_t* in, uint32_t width, uint32_t height, uint32_t pixelSize,
                        int32_t stride, uint8_t* out);

/** Bytes of the block stream for an image of that size (sizes rounded up to 4). */
uint32_t getEtc1DataSize(uint32_t width, uint32_t height);

/**
 * Whether the 16 bytes form a PKM header: "PKM 10", format 0, and padded
 * sizes at least the image sizes and less than 4 above them. A shorter
 * buffer is never valid.
 */
bool etc1_pkm_is_valid(const uint8_t* header, size_t length);
uint32_t etc1_pkm_get_width(const uint8_t* header);
uint32_t etc1_pkm_get_height(const uint8_t* header);
/** Writes the 16-byte header of an image of that size. */
void etc1_pkm_format_header(uint8_t* header, uint32_t width, uint32_t height);

}  // namespace brim
