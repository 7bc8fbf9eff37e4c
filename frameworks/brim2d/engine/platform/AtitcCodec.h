#pragma once

#include <cstdint>

namespace brim {

/** The block kinds of ATITC data; the numbers are the decoder's format argument. */
enum class ATITCDecodeFlag : int {
    ATC_RGB = 1,                 ///< colour blocks only, 8 bytes per block
    ATC_EXPLICIT_ALPHA = 3,      ///< explicit 4-bit alpha, 16 bytes per block
    ATC_INTERPOLATED_ALPHA = 5,  ///< interpolated alpha, 16 bytes per block
};

/**
 * Decodes one ATITC image (one mipmap level) into 4-byte pixels, width
 * pixels per row, with the layout, alpha and buffer rules of s3tc_decode.
 */
void atitc_decode(const uint8_t* encodeData, uint8_t* decodeData, int width, int height,
                  ATITCDecodeFlag format);

}  // namespace brim
