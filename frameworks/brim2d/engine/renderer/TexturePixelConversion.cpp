// Conversions between the uncompressed pixel formats a texture can be
// uploaded in. Every source pixel is read as (R, G, B, A), grey sources
// with R = G = B and sources without alpha with A = 255, which is what
// makes the 16-bit targets' alpha bits come out set for them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "renderer/Texture2D.h"

namespace brim {

namespace {

// One pixel with channels from 0 to 255, held as unsigned so that the weighting and shifting below
// have room beyond eight bits.
struct Rgba {
    unsigned r;
    unsigned g;
    unsigned b;
    unsigned a;
};

using ReadPixel = Rgba (*)(const unsigned char* pixel);
using WritePixel = void (*)(const Rgba& colour, unsigned char* out);

// How to read one source format. bytesPerPixel is the step through the input, and alpha says
// whether the source stores any, which decides if A8 can be made from it.
struct Reader {
    ReadPixel read;
    int bytesPerPixel;
    bool alpha;
};

struct Writer {
    WritePixel write;
    int bytesPerPixel;
};

Rgba readI8(const unsigned char* p) { return {p[0], p[0], p[0], 255}; }
// Grey comes first and alpha second, the same order writeAI88 produces.
Rgba readAI88(const unsigned char* p) { return {p[0], p[0], p[0], p[1]}; }
Rgba readRGB888(const unsigned char* p) { return {p[0], p[1], p[2], 255}; }
Rgba readRGBA8888(const unsigned char* p) { return {p[0], p[1], p[2], p[3]}; }

// Weighted grey in integers. The weights add up to 1000 and the 500 rounds to nearest: pure red
// gives (76245 + 500) / 1000 = 76, and white stays 255, so the result fits a byte.
unsigned luminance(const Rgba& c)
{
    return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
}

// Stores the word in the machine's own byte order. memcpy is used because out is a plain byte
// pointer with no promise of 16-bit alignment.
void put16(unsigned char* out, unsigned value)
{
    const uint16_t word = static_cast<uint16_t>(value);
    std::memcpy(out, &word, sizeof word);
}

void writeRGBA8888(const Rgba& c, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(c.r);
    out[1] = static_cast<unsigned char>(c.g);
    out[2] = static_cast<unsigned char>(c.b);
    out[3] = static_cast<unsigned char>(c.a);
}

void writeRGB888(const Rgba& c, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(c.r);
    out[1] = static_cast<unsigned char>(c.g);
    out[2] = static_cast<unsigned char>(c.b);
}

void writeA8(const Rgba& c, unsigned char* out) { out[0] = static_cast<unsigned char>(c.a); }
void writeI8(const Rgba& c, unsigned char* out) { out[0] = static_cast<unsigned char>(luminance(c)); }

void writeAI88(const Rgba& c, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(luminance(c));
    out[1] = static_cast<unsigned char>(c.a);
}

// Keeps the top 5, 6 and 5 bits, red highest, and drops alpha. Low bits are cut, not rounded: red
// 255 becomes 31, and red 7 becomes 0.
void writeRGB565(const Rgba& c, unsigned char* out)
{
    put16(out, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
}

// Four bits a channel, red highest and alpha lowest: (255, 128, 0, 255) packs to 0xF80F.
void writeRGBA4444(const Rgba& c, unsigned char* out)
{
    put16(out, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
}

// Alpha shrinks to the lowest bit, which is set from 128 upwards: 127 becomes transparent, 128
// opaque.
void writeRGB5A1(const Rgba& c, unsigned char* out)
{
    put16(out, (c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | (c.a >> 7));
}

// Sources that can be converted. For any other format this returns false and leaves *reader alone,
// and the caller hands the data back unconverted.
bool findReader(PixelFormat format, Reader* reader)
{
    switch (format) {
    case PixelFormat::I8: *reader = {readI8, 1, false}; return true;
    case PixelFormat::AI88: *reader = {readAI88, 2, true}; return true;
    case PixelFormat::RGB888: *reader = {readRGB888, 3, false}; return true;
    case PixelFormat::RGBA8888: *reader = {readRGBA8888, 4, true}; return true;
    default: return false;
    }
}

// Targets that can be produced. There are more of them than sources: the 16-bit colour formats and
// A8 can be written but not read.
bool findWriter(PixelFormat format, Writer* writer)
{
    switch (format) {
    case PixelFormat::RGBA8888: *writer = {writeRGBA8888, 4}; return true;
    case PixelFormat::RGB888: *writer = {writeRGB888, 3}; return true;
    case PixelFormat::RGB565: *writer = {writeRGB565, 2}; return true;
    case PixelFormat::A8: *writer = {writeA8, 1}; return true;
    case PixelFormat::I8: *writer = {writeI8, 1}; return true;
    case PixelFormat::AI88: *writer = {writeAI88, 2}; return true;
    case PixelFormat::RGBA4444: *writer = {writeRGBA4444, 2}; return true;
    case PixelFormat::RGB5A1: *writer = {writeRGB5A1, 2}; return true;
    default: return false;
    }
}

}  // namespace

// Returns the format that *outData is really in, which callers must use instead of the one they
// asked for. *outData is either the input itself or a new malloc block that the caller has to
// free, so compare it with data before freeing. Six bytes of RGB888 asked for as RGBA4444 give a
// 4-byte block.
PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen)
{
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    // AUTO means keep the source format, so no copy is made.
    if (format == originFormat || format == PixelFormat::AUTO) {
        return originFormat;
    }
    Reader reader{};
    Writer writer{};
    // An alpha-only target has nothing to take from a source without alpha.
    if (!data || dataLen <= 0 || !findReader(originFormat, &reader) || !findWriter(format, &writer) ||
        (format == PixelFormat::A8 && !reader.alpha)) {
        // Not an error for the caller: the outputs already point at the untouched input, and the
        // returned format matches it.
        return originFormat;
    }

    // Whole pixels only: 10 bytes of RGB888 make 3 pixels and the last byte is ignored. Pixels are
    // read back to back, so rows must carry no padding.
    const ssize_t pixelCount = dataLen / reader.bytesPerPixel;
    unsigned char* converted = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(pixelCount) *
                                                                       static_cast<size_t>(writer.bytesPerPixel)));
    // Out of memory ends like an unsupported pair, with the source data and its format.
    if (!converted) {
        return originFormat;
    }
    const unsigned char* in = data;
    unsigned char* out = converted;
    // Each pixel passes through Rgba, so a new format needs one reader or writer and a table line,
    // not a function for every pair.
    for (ssize_t i = 0; i < pixelCount; ++i) {
        writer.write(reader.read(in), out);
        in += reader.bytesPerPixel;
        out += writer.bytesPerPixel;
    }
    *outData = converted;
    *outDataLen = pixelCount * writer.bytesPerPixel;
    return format;
}

}  // namespace brim
