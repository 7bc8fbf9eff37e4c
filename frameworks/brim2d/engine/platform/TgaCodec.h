#pragma once

#include <cstddef>
#include <cstdint>

namespace brim {

/** How a TGA load ended. */
enum TgaStatus : int {
    TGA_OK = 0,
    /** The pixel data is missing or shorter than the header says. */
    TGA_ERROR_READING_FILE = 2,
    /** Colour-mapped images are not read. */
    TGA_ERROR_INDEXED_COLOR = 3,
    /** The header is too short, or the pixels would not fit in memory. */
    TGA_ERROR_MEMORY = 4,
    /** An image type (or pixel depth) this loader does not read. */
    TGA_ERROR_UNSUPPORTED = 5,
};

/** Images of more pixels are refused (TGA_ERROR_MEMORY) before anything is allocated. */
constexpr long kTgaMaxPixels = 8192L * 8192L;

/**
 * A loaded TGA image, malloc'd together with its pixels; release it with
 * tgaDestroy, or take imageData over (and set it to null) first. Rows run
 * bottom row first; 24- and 32-bit pixels are red, green, blue (, alpha).
 */
struct TgaImage {
    int status;
    uint8_t type;
    uint8_t pixelDepth;
    uint16_t width;
    uint16_t height;
    uint8_t* imageData;
    /** 1 while the rows still need reversing to run bottom row first. */
    int flipped;
};

/**
 * Reads a TGA image of type 2 (true colour), 3 (grey) or 10 (run-length
 * true colour) with 8, 16, 24 or 32 bits per pixel. Null only for null
 * input; otherwise the record's status says whether it loaded. A run-length
 * image that ends before all its pixels is refused as short.
 */
TgaImage* tgaLoadBuffer(const uint8_t* buffer, long length);
/** Reads the file through FileUtils; null when it cannot be read. */
TgaImage* tgaLoad(const char* fileName);
/** Frees the record and its pixels; null is ignored. */
void tgaDestroy(TgaImage* image);
/** Turns a loaded 24- or 32-bit image into 8-bit grey (type 3). */
void tgaRGBtoGreyscale(TgaImage* image);

}  // namespace brim
