/*
 * Converts between RGB pixels and 8-byte ETC1 blocks, and reads and writes the 16-byte PKM header.
 * To encode, the image function copies each 4x4 tile into a small buffer with a mask of its real
 * pixels; the block encoder then averages the two halves in both layouts, quantizes the averages,
 * tries the modifier tables and keeps the layout with the lower error. Decoding unpacks the same
 * two words back into colours and modifiers. Both image functions walk the blocks with the same
 * helper, so their stream order agrees.
 */
#include "platform/Etc1Codec.h"

#include <algorithm>
#include <cstring>

namespace brim {

namespace {

// 4 rows of 4 pixels at 3 bytes each, so pixel (x, y) starts at byte 12 * y + 3 * x.
constexpr int kBlockPixelBytes = 48;

/** The intensity modifiers of each codeword, in index order +a, +b, -a, -b. */
constexpr int kModifierRows[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

/** Valid-pixel masks (bit 4y + x) of the first n columns and of the first n rows. */
constexpr uint32_t kColumnMasks[5] = {0x0000, 0x1111, 0x3333, 0x7777, 0xFFFF};
// ANDing a column mask with a row mask leaves the covered rectangle: 3 columns and 2 rows give
// 0x7777 & 0x00FF = 0x0077.
constexpr uint32_t kRowMasks[5] = {0x0000, 0x000F, 0x00FF, 0x0FFF, 0xFFFF};

// No real error reaches this value: a pixel costs at most 10 * 255 * 255 = 650250 and a block has
// 16 of them. The first trial compared with it therefore wins.
constexpr uint32_t kNoError = 0xFFFFFFFFu;

// A block under construction: colours, table numbers and mode bits in the first word, pixel
// indices in the second, and the weighted squared error summed so far.
struct Etc1Candidate {
    uint32_t firstWord;
    uint32_t secondWord;
    uint32_t error;
};

int clampToByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// Multiplying by 17 repeats the four bits, so 0xA becomes 0xAA. The mask lets callers pass a
// shifted word without clearing its higher bits.
int expandFourBits(int n) { return (n & 0xF) * 17; }
// The top bits are repeated at the bottom so that the full range is reached: 31 gives 248 | 7 =
// 255, and 16 gives 128 | 4 = 132.
int expandFiveBits(int n) {
    const int m = n & 0x1F;
    return (m << 3) | (m >> 2);
}
int expandSixBits(int n) {
    const int m = n & 0x3F;
    return (m << 2) | (m >> 4);
}
// Rounded division by 255 using shifts. Quantizing 128 to five bits passes in 3968, and (15 + 3968
// + 128) >> 8 = 16.
int roundDivide255(int v) { return ((v >> 8) + v + 128) >> 8; }
int quantizeToFourBits(int v) { return roundDivide255((v & 0xFF) * 15); }
int quantizeToFiveBits(int v) { return roundDivide255((v & 0xFF) * 31); }
/** d is a 3-bit two's complement difference; the sum wraps modulo 32. */
int applyBaseDelta(int c, int d) {
    // Bit 2 is the sign, so 6 means -2; base 10 then becomes 8, which expands to 66.
    const int delta = (d & 4) ? (d & 7) - 8 : (d & 7);
    return expandFiveBits((c + delta) & 0x1F);
}
// The range a 3-bit field can hold. One channel outside it sends chooseBaseColors to the four-bit
// mode.
bool fitsSignedThreeBits(int d) { return d >= -4 && d <= 3; }
uint32_t squareInt(int v) { return uint32_t(v * v); }

// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p.
uint32_t readUint32BE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void writeUint32BE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
uint32_t readUint16BE(const uint8_t* p) { return uint32_t(p[0]) * 256 + p[1]; }
// Only the low 16 bits of v are stored, so callers must pass values up to 65535.
void writeUint16BE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// The comparison is strict, so a tie keeps the earlier candidate. This fixes the choice between
// equal tables or layouts and keeps the output deterministic.
void keepLowerError(Etc1Candidate& best, const Etc1Candidate& trial) {
    if (trial.error < best.error) {
        best = trial;
    }
}

/**
 * Visits the pixels of one subblock: side by side (flip clear) the
 * subblocks are columns 0-1 and 2-3, stacked (flip set) rows 0-1 and 2-3.
 */
template <typename Visit>
void forEachSubblockPixel(bool flipped, bool isSecond, Visit visit) {
    const int offset = isSecond ? 2 : 0;
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 4; ++b) {
            const int x = flipped ? b : a + offset;
            const int y = flipped ? a + offset : b;
            visit(x, y);
        }
    }
}

void decodeSubblockPixels(uint8_t* pixels, int red, int green, int blue, const int* modifierRow,
                          uint32_t secondWord, bool isSecond, bool flipped) {
    forEachSubblockPixel(flipped, isSecond, [&](int x, int y) {
        const int k = 4 * x + y;
        // Indices are stored column by column, the high bit in the upper half-word and the low bit
        // in the lower. Pixel (2, 1) has k = 9 and uses bits 25 and 9; with both set the index is
        // 3, which is -b.
        const int index = int((secondWord >> (k + 16)) & 1) * 2 + int((secondWord >> k) & 1);
        const int modifier = modifierRow[index];
        uint8_t* pixel = pixels + 12 * y + 3 * x;
        // Clamped before narrowing, because a plain cast would wrap: 250 + 183 = 433 would be
        // stored as 177.
        pixel[0] = uint8_t(clampToByte(red + modifier));
        pixel[1] = uint8_t(clampToByte(green + modifier));
        pixel[2] = uint8_t(clampToByte(blue + modifier));
    });
}

void averageSubblock(const uint8_t* pixels, uint32_t validMask, uint8_t* average, bool flipped,
                     bool isSecond) {
    int sum[3] = {0, 0, 0};
    forEachSubblockPixel(flipped, isSecond, [&](int x, int y) {
        // The mask counts row by row (4y + x), unlike the pixel indices in the second word, which
        // count column by column (4x + y). The two must not be swapped.
        if (validMask & (1u << (4 * y + x))) {
            const uint8_t* pixel = pixels + 12 * y + 3 * x;
            for (int c = 0; c < 3; ++c) {
                sum[c] += pixel[c];
            }
        }
    });
    // Divided by 8 whatever the mask admits: a partly covered edge subblock
    // comes out darker. Kept so that encoded streams stay byte-for-byte stable.
    for (int c = 0; c < 3; ++c) {
        // Adding 4 rounds to nearest. The largest sum, 8 * 255 = 2040, gives 255, so the result
        // fits a byte.
        average[c] = uint8_t((sum[c] + 4) >> 3);
    }
}

// Takes six averages, the first half's RGB and then the second's, and returns the colours exactly
// as a decoder will expand them, so that later errors are measured against real output. Bits are
// ORed into firstWord, which keeps the flip bit already there.
void chooseBaseColors(uint8_t* baseColors, const uint8_t* averages, uint32_t& firstWord) {
    int q1[3], d[3];
    bool differential = true;
    for (int c = 0; c < 3; ++c) {
        q1[c] = quantizeToFiveBits(averages[c]);
        d[c] = quantizeToFiveBits(averages[3 + c]) - q1[c];
        // The mode bit covers the whole block, so all three channels must fit. Averages 128 and
        // 140 quantize to 16 and 17, a difference of 1, which fits.
        differential = differential && fitsSignedThreeBits(d[c]);
    }
    if (differential) {
        // Masking with 7 stores a negative difference in two's complement, -1 as 7. The final 2 is
        // the mode bit that decodeEtc1Block tests.
        firstWord |= uint32_t(q1[0]) << 27 | uint32_t(d[0] & 7) << 24 | uint32_t(q1[1]) << 19 |
                     uint32_t(d[1] & 7) << 16 | uint32_t(q1[2]) << 11 | uint32_t(d[2] & 7) << 8 | 2;
        for (int c = 0; c < 3; ++c) {
            baseColors[c] = uint8_t(expandFiveBits(q1[c]));
            baseColors[3 + c] = uint8_t(expandFiveBits((q1[c] + d[c]) & 0x1F));
        }
        return;
    }
    int p1[3], p2[3];
    for (int c = 0; c < 3; ++c) {
        p1[c] = quantizeToFourBits(averages[c]);
        p2[c] = quantizeToFourBits(averages[3 + c]);
        baseColors[c] = uint8_t(expandFourBits(p1[c]));
        baseColors[3 + c] = uint8_t(expandFourBits(p2[c]));
    }
    // Bit 1 stays clear here, which marks the block as holding two independent four-bit colours.
    firstWord |= uint32_t(p1[0]) << 28 | uint32_t(p2[0]) << 24 | uint32_t(p1[1]) << 20 |
                 uint32_t(p2[1]) << 16 | uint32_t(p1[2]) << 12 | uint32_t(p2[2]) << 8;
}

/** Green weighs 6, red 3, blue 1; a modifier is dropped as soon as it cannot win. */
uint32_t pickPixelModifier(const uint8_t* baseColor, const uint8_t* pixel, uint32_t& secondWord,
                           int k, const int* modifierRow) {
    uint32_t bestError = kNoError;
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const int m = modifierRow[i];
        uint32_t e = 6 * squareInt(clampToByte(baseColor[1] + m) - pixel[1]);
        if (e >= bestError) {
            continue;
        }
        e += 3 * squareInt(clampToByte(baseColor[0] + m) - pixel[0]);
        if (e >= bestError) {
            continue;
        }
        e += squareInt(clampToByte(baseColor[2] + m) - pixel[2]);
        if (e < bestError) {
            bestError = e;
            chosen = i;
        }
    }
    // The index is ORed in, so both bits of pixel k must still be clear. Each trial starts from a
    // word in which its own subblock has not been written.
    secondWord |= (chosen >> 1) << (k + 16) | (chosen & 1) << k;
    return bestError;
}

// Adds to the error and index bits already in the candidate. Pixels outside the mask cost nothing
// and keep index 0.
void scoreSubblock(const uint8_t* pixels, uint32_t validMask, Etc1Candidate& candidate,
                   bool flipped, bool isSecond, const uint8_t* baseColor, const int* modifierRow) {
    forEachSubblockPixel(flipped, isSecond, [&](int x, int y) {
        if (validMask & (1u << (4 * y + x))) {
            candidate.error += pickPixelModifier(baseColor, pixels + 12 * y + 3 * x,
                                                 candidate.secondWord, 4 * x + y, modifierRow);
        }
    });
}

// The base colours are fixed first, and the error is a sum over the two halves, so each half can
// choose its table on its own. 8 + 8 trials find the same minimum as all 64 pairs would.
void searchBlockTables(const uint8_t* pixels, uint32_t validMask, const uint8_t* averages,
                       Etc1Candidate& candidate, bool flipped) {
    Etc1Candidate best{flipped ? 1u : 0u, 0, kNoError};
    uint8_t baseColors[6];
    chooseBaseColors(baseColors, averages, best.firstWord);

    // A copy without table bits. best.firstWord changes as trials win, and ORing table 2 onto
    // table 1 would give 3.
    const uint32_t first = best.firstWord;
    for (uint32_t t = 0; t < 8; ++t) {
        Etc1Candidate trial{first | t << 5, 0, 0};
        scoreSubblock(pixels, validMask, trial, flipped, false, baseColors, kModifierRows[t]);
        keepLowerError(best, trial);
    }
    // Frozen for the same reason: each second-half trial must start from the first half's result,
    // not from an earlier second-half trial.
    const Etc1Candidate afterFirst = best;
    for (uint32_t t = 0; t < 8; ++t) {
        Etc1Candidate trial{afterFirst.firstWord | t << 2, afterFirst.secondWord,
                            afterFirst.error};
        scoreSubblock(pixels, validMask, trial, flipped, true, baseColors + 3, kModifierRows[t]);
        // The first trial must replace best, whose error still counts only
        // the first subblock.
        if (t == 0) {
            best = trial;
        } else {
            keepLowerError(best, trial);
        }
    }
    candidate = best;
}

/** Reads pixel (x, y) of an image buffer as 3 RGB bytes. */
void readImagePixel(const uint8_t* in, uint32_t pixelSize, uint8_t* rgb) {
    if (pixelSize == 3) {
        std::memcpy(rgb, in, 3);
        return;
    }
    // The expanders mask off the neighbouring channels, so shifting is enough. Bytes 0x00 0xF8
    // make 0xF800, which is red 255, green 0 and blue 0.
    const int v = in[0] | in[1] << 8;
    rgb[0] = uint8_t(expandFiveBits(v >> 11));
    rgb[1] = uint8_t(expandSixBits(v >> 5));
    rgb[2] = uint8_t(expandFiveBits(v));
}

void writeImagePixel(const uint8_t* rgb, uint32_t pixelSize, uint8_t* out) {
    if (pixelSize == 3) {
        std::memcpy(out, rgb, 3);
        return;
    }
    // Keeps the top bits of each channel. Expansion leaves the original bits on top, so an RGB565
    // value read and written back is unchanged.
    const int v = ((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
}

uint32_t roundUpToFour(uint32_t n) { return (n + 3) & ~3u; }

/**
 * Walks the blocks of an image in stream order, telling each the block's
 * top-left pixel and how many of its columns and rows lie in the image.
 */
template <typename Visit>
void forEachImageBlock(uint32_t width, uint32_t height, Visit visit) {
    for (uint32_t y = 0; y < roundUpToFour(height); y += 4) {
        // y is a multiple of 4 below the rounded height, hence below height itself, and the
        // unsigned subtraction cannot wrap. A height of 5 gives rows of 4 and then 1.
        const uint32_t rows = std::min(4u, height - y);
        for (uint32_t x = 0; x < roundUpToFour(width); x += 4) {
            visit(x, y, std::min(4u, width - x), rows);
        }
    }
}

}  // namespace

void decodeEtc1Block(const uint8_t* block, uint8_t* pixels) {
    const uint32_t high = readUint32BE(block);
    const uint32_t low = readUint32BE(block + 4);
    int colour1[3], colour2[3];
    // Bit 1 selects the mode: a five-bit base with a 3-bit difference per channel, or two four-bit
    // colours. Red, green and blue sit 8 bits apart, which gives shifts of 27, 19, 11 or 28, 20,
    // 12.
    if (high & 2) {
        for (int c = 0; c < 3; ++c) {
            const int shift = 27 - 8 * c;
            const int base = int(high >> shift) & 0x1F;
            colour1[c] = expandFiveBits(base);
            colour2[c] = applyBaseDelta(base, int(high >> (shift - 3)) & 7);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            const int shift = 28 - 8 * c;
            colour1[c] = expandFourBits(int(high >> shift));
            colour2[c] = expandFourBits(int(high >> (shift - 4)));
        }
    }
    const bool flipped = high & 1;
    // The first subblock's table number is in bits 5 to 7, the second's in bits 2 to 4.
    decodeSubblockPixels(pixels, colour1[0], colour1[1], colour1[2], kModifierRows[(high >> 5) & 7],
                         low, false, flipped);
    decodeSubblockPixels(pixels, colour2[0], colour2[1], colour2[2], kModifierRows[(high >> 2) & 7],
                         low, true, flipped);
}

int32_t decodeEtc1Image(const uint8_t* in, uint8_t* out, uint32_t width, uint32_t height,
                        uint32_t pixelSize, int32_t stride) {
    if (pixelSize != 2 && pixelSize != 3) {
        return -1;
    }
    uint8_t block[kBlockPixelBytes];
    forEachImageBlock(width, height, [&](uint32_t x, uint32_t y, uint32_t columns, uint32_t rows) {
        decodeEtc1Block(in, block);
        in += 8;
        for (uint32_t j = 0; j < rows; ++j) {
            // The row number is made signed before it is multiplied, so a negative stride steps
            // backwards from out instead of wrapping.
            uint8_t* row = out + ptrdiff_t(y + j) * stride + ptrdiff_t(x) * pixelSize;
            for (uint32_t i = 0; i < columns; ++i) {
                writeImagePixel(block + 12 * j + 3 * i, pixelSize, row + i * pixelSize);
            }
        }
    });
    return 0;
}

void encodeEtc1Block(const uint8_t* pixels, uint32_t validMask, uint8_t* block) {
    uint8_t averages[2][6];
    for (int layout = 0; layout < 2; ++layout) {
        averageSubblock(pixels, validMask, averages[layout], layout == 1, false);
        averageSubblock(pixels, validMask, averages[layout] + 3, layout == 1, true);
    }
    Etc1Candidate sideBySide, stacked;
    searchBlockTables(pixels, validMask, averages[0], sideBySide, false);
    searchBlockTables(pixels, validMask, averages[1], stacked, true);
    // With equal errors the side-by-side layout stays.
    keepLowerError(sideBySide, stacked);
    writeUint32BE(block, sideBySide.firstWord);
    writeUint32BE(block + 4, sideBySide.secondWord);
}

int32_t encodeEtc1Image(const uint8_t* in, uint32_t width, uint32_t height, uint32_t pixelSize,
                        int32_t stride, uint8_t* out) {
    if (pixelSize != 2 && pixelSize != 3) {
        return -1;
    }
    // Reused for every block. At the right and bottom edges the pixels outside the image keep
    // older values, which the mask keeps out of averages and errors.
    uint8_t block[kBlockPixelBytes] = {};
    forEachImageBlock(width, height, [&](uint32_t x, uint32_t y, uint32_t columns, uint32_t rows) {
        for (uint32_t j = 0; j < rows; ++j) {
            const uint8_t* row = in + ptrdiff_t(y + j) * stride + ptrdiff_t(x) * pixelSize;
            for (uint32_t i = 0; i < columns; ++i) {
                readImagePixel(row + i * pixelSize, pixelSize, block + 12 * j + 3 * i);
            }
        }
        encodeEtc1Block(block, kColumnMasks[columns] & kRowMasks[rows], out);
        out += 8;
    });
    return 0;
}

// Half a byte per padded pixel: 5x3 pads to 8x4 and takes 16 bytes, two blocks. The product is
// 32-bit, so the padded pixel count must stay below 2^32.
uint32_t getEtc1DataSize(uint32_t width, uint32_t height) {
    return roundUpToFour(width) * roundUpToFour(height) / 2;
}

// --- PKM header: "PKM 10", format, padded width and height, width, height,
// big-endian 16-bit fields.

namespace {
constexpr char kPkmMagic[6] = {'P', 'K', 'M', ' ', '1', '0'};
constexpr int kPkmFormatOffset = 6;
constexpr int kPkmPaddedWidthOffset = 8;
constexpr int kPkmPaddedHeightOffset = 10;
constexpr int kPkmWidthOffset = 12;
constexpr int kPkmHeightOffset = 14;

// The order of the tests matters, as the unsigned difference would wrap if padded were smaller.
// For size 5, the values 5 to 8 pass.
bool paddingFits(uint32_t padded, uint32_t size) { return padded >= size && padded - size < 4; }
}  // namespace

bool etc1_pkm_is_valid(const uint8_t* header, size_t length) {
    // The length is tested before any byte is read, and the getters called further down rely on
    // that.
    if (!header || length < size_t(kPkmHeaderSize) ||
        std::memcmp(header, kPkmMagic, sizeof kPkmMagic) != 0) {
        return false;
    }
    return readUint16BE(header + kPkmFormatOffset) == 0 &&
           paddingFits(readUint16BE(header + kPkmPaddedWidthOffset), etc1_pkm_get_width(header)) &&
           paddingFits(readUint16BE(header + kPkmPaddedHeightOffset), etc1_pkm_get_height(header));
}

// Reads the field without any check, so header must already hold 16 readable bytes.
uint32_t etc1_pkm_get_width(const uint8_t* header) { return readUint16BE(header + kPkmWidthOffset); }

uint32_t etc1_pkm_get_height(const uint8_t* header) {
    return readUint16BE(header + kPkmHeightOffset);
}

void etc1_pkm_format_header(uint8_t* header, uint32_t width, uint32_t height) {
    std::memcpy(header, kPkmMagic, sizeof kPkmMagic);
    writeUint16BE(header + kPkmFormatOffset, 0);
    // Sizes up to 65532 fit once padded; 65533 would round up to 65536, whose low 16 bits are 0.
    writeUint16BE(header + kPkmPaddedWidthOffset, roundUpToFour(width));
    writeUint16BE(header + kPkmPaddedHeightOffset, roundUpToFour(height));
    writeUint16BE(header + kPkmWidthOffset, width);
    writeUint16BE(header + kPkmHeightOffset, height);
}

}  // namespace brim
