/*
 * Builds small image files in memory as byte vectors, so decoder tests need no stored assets. The
 * PNG, JPEG, TIFF, WebP and compression helpers hand raw samples to the library encoders. The
 * texture container helpers instead start from a zeroed or literal header, write fields at fixed
 * offsets in the byte order of the format, then append the payload. Header values come straight
 * from the arguments and are not compared with the payload, which lets a test describe a file
 * whose header and data disagree, or patch a finished file with putLE32.
 */
#pragma once

// Image files made on the spot with the libraries themselves (PNG, JPEG,
// TIFF, WebP, gzip) or byte by byte (the texture containers and TGA).
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/Image.h"

namespace fixtures {

/** An image released at the end of the test. */
struct ImageHolder {
    brim::Image* image = new brim::Image();
    ImageHolder() = default;
    // The destructor calls release once for the image made above. A copied holder would release
    // that same image a second time, so copying is deleted.
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    ~ImageHolder() { image->release(); }
    brim::Image* operator->() const { return image; }
};

/** A GPU that takes every compressed format and any size. */
inline brim::Image::TextureSupport supportEverything() {
    brim::Image::TextureSupport support;
    // Flags are switched on by name; one added to TextureSupport later keeps its default here
    // until it joins this chain.
    support.npot = support.pvrtc = support.s3tc = support.atitc = support.bgra8888 = true;
    return support;
}

using Bytes = std::vector<unsigned char>;

// Grows the buffer by four bytes, lowest first: 0x04030201 is stored as 01 02 03 04.
inline void appendLE32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

/** Appends bytes; spelled out because g++ 12 misjudges vector::insert at -O2. */
inline void append(Bytes& out, const Bytes& more) {
    // The old size must be taken before the resize, and data() read after it, because growing may
    // move the storage.
    const size_t at = out.size();
    out.resize(at + more.size());
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!more.empty()) {
        std::memcpy(out.data() + at, more.data(), more.size());
    }
}

// Overwrites in place and never grows the buffer: offset + 4 must not exceed out.size(), since
// operator[] does not check.
inline void putLE32(Bytes& out, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = uint8_t(v >> (8 * i));
    }
}

// The shift runs 24, 16, 8, 0, so the highest byte comes first. The same precondition on the size
// holds as for putLE32.
inline void putBE32(Bytes& out, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[offset + i] = uint8_t(v >> (24 - 8 * i));
    }
}

// Stream buffer iterators skip no whitespace, so binary content survives unchanged. A file that
// cannot be opened yields an empty vector.
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// --- PNG -------------------------------------------------------------------

struct PngSpec {
    int width;
    int height;
    int colourType;
    // Below 8 bits several pixels share a byte, but each row starts on a new one: 5 pixels at 2
    // bits are 10 bits and take 2 bytes.
    int bitDepth;
    /** Packed rows as libpng takes them (row bytes = width * channels * depth / 8). */
    Bytes rows;
    std::vector<png_color> palette;
    Bytes transparency;  ///< tRNS entries for a palette image
};

// The write callback of libpng, called repeatedly while encoding; the io pointer is the vector
// that makePng registered, so pieces land there in file order.
inline void pngAppend(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes makePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, pngAppend, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    }
    if (!spec.transparency.empty()) {
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    }
    // Writes the chunks that precede the pixels, so palette and transparency must be set before
    // this call.
    png_write_info(png, info);
    // The row length is derived from the buffer, so height must not be zero and rows must hold
    // equal, complete rows: 16 bytes over 2 rows give 8 each.
    const size_t rowBytes = spec.rows.size() / size_t(spec.height);
    for (int y = 0; y < spec.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(spec.rows.data() + y * rowBytes));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

/** A width x height RGBA PNG where every pixel is the given colour. */
inline Bytes makeSolidRgbaPng(int width, int height, const Bytes& rgba) {
    PngSpec spec{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}};
    for (int i = 0; i < width * height; ++i) {
        spec.rows.insert(spec.rows.end(), rgba.begin(), rgba.end());
    }
    return makePng(spec);
}

// --- JPEG ------------------------------------------------------------------

inline Bytes makeJpeg(int width, int height, int components, unsigned char value) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    // Must precede jpeg_set_defaults, which picks the stored colour space from this one. Any count
    // other than 1 or 4 is treated as RGB.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(size_t(width * components), value);
    // The library advances next_scanline itself; the same row is written each time, so every
    // sample of the image has one value.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress, as the library may
    // replace the buffer while it grows. It comes from malloc, hence the plain free.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// --- TIFF ------------------------------------------------------------------

/** An RGBA TIFF (unassociated alpha), written through a temporary file. */
inline Bytes makeRgbaTiff(int width, int height, const Bytes& rgba) {
    // The process id keeps test processes running side by side from overwriting each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("brim-images-" + std::to_string(getpid()) + ".tif"))
            .string();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    // Declares the fourth sample as alpha that has not been multiplied into the colours.
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    Bytes row;
    for (int y = 0; y < height; ++y) {
        // Row y starts at y * width * 4: with width 2, row 1 is bytes 8 to 15.
        row.assign(rgba.begin() + size_t(y) * width * 4, rgba.begin() + size_t(y + 1) * width * 4);
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    // Closing flushes the pixels and the directory, so the file can be read back only afterwards.
    TIFFClose(tiff);
    Bytes out = readFile(path);
    std::remove(path.c_str());
    return out;
}

// --- WebP ------------------------------------------------------------------

inline Bytes makeLosslessWebp(int width, int height, const Bytes& rgba) {
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    Bytes out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// --- gzip and CCZ ----------------------------------------------------------

inline Bytes gzipOf(const Bytes& in) {
    z_stream stream{};
    // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of
    // its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, uLong(in.size())) + 32);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    // One call finishes the stream because the output buffer was sized from deflateBound.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline Bytes cczOf(const Bytes& in) {
    uLongf size = compressBound(uLong(in.size()));
    Bytes out(16 + size);
    // size goes in as the room available and comes back as the bytes used, which the resize then
    // trims to, keeping the 16 header bytes.
    compress2(out.data() + 16, &size, in.data(), uLong(in.size()), Z_BEST_COMPRESSION);
    out.resize(16 + size);
    std::memcpy(out.data(), "CCZ!", 4);
    out[4] = 0;  // zlib
    out[5] = 0;
    out[6] = 0;  // version 2
    out[7] = 2;
    // The uncompressed length, stored big-endian unlike the fields of the texture containers made
    // with putLE32.
    putBE32(out, 12, uint32_t(in.size()));
    return out;
}

// --- Texture containers ----------------------------------------------------

inline Bytes pvrV2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataLength,
                   size_t payload) {
    Bytes out(52, 0);
    putLE32(out, 0, 52);
    // Height comes before width in this header, the reverse of the parameter order.
    putLE32(out, 4, height);
    putLE32(out, 8, width);
    putLE32(out, 16, pixelType);
    putLE32(out, 20, dataLength);
    std::memcpy(out.data() + 44, "PVR!", 4);
    // Only bytes beyond the 52-byte header get the fill value. dataLength and payload are separate
    // so that the declared and the real length can differ.
    out.resize(52 + payload, 0x5A);
    return out;
}

inline Bytes pvrV3(uint32_t width, uint32_t height, uint64_t format, uint32_t flags,
                   uint32_t mipmaps, uint32_t metadata, size_t payload) {
    Bytes out(52, 0);
    std::memcpy(out.data(), "PVR\x03", 4);
    putLE32(out, 4, flags);
    // The 64-bit format is split with its low word first; kPvrV3Rgba8888 thus puts 'r', 'g', 'b',
    // 'a' at bytes 8 to 11 and the four 8s after them.
    putLE32(out, 8, uint32_t(format));
    putLE32(out, 12, uint32_t(format >> 32));
    putLE32(out, 24, height);
    putLE32(out, 28, width);
    putLE32(out, 44, mipmaps);
    putLE32(out, 48, metadata);
    // Metadata lies between header and pixels and gets the same fill value as the payload.
    out.resize(52 + metadata + payload, 0x5A);
    return out;
}

/** The key of 'r','g','b','a' 8,8,8,8. */
constexpr uint64_t kPvrV3Rgba8888 = 0x08080808'61626772ull;

inline Bytes dds(uint32_t width, uint32_t height, uint32_t mipmaps, const char* fourCC,
                 const Bytes& blocks) {
    Bytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    // The header size leaves out the 4-byte magic: 4 + 124 makes the 128 bytes allocated above.
    putLE32(out, 4, 124);
    putLE32(out, 12, height);
    putLE32(out, 16, width);
    putLE32(out, 28, mipmaps);
    std::memcpy(out.data() + 84, fourCC, 4);
    append(out, blocks);
    return out;
}

/** levels holds the blocks of each level; each gets its 32-bit size in front. */
inline Bytes ktx(uint32_t width, uint32_t height, uint32_t internalFormat,
                 const std::vector<Bytes>& levels, uint32_t keyValueLength = 0) {
    static const unsigned char kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1',
                                                  '1',  0xBB, '\r', '\n', 0x1A, '\n'};
    Bytes out(kIdentifier, kIdentifier + 12);
    appendLE32(out, 0x04030201);
    // With the 12-byte identifier and the byte order mark these twelve words make a 64-byte
    // header, placing the level count at offset 56 and the key/value length at 60.
    for (uint32_t field : {0u, 1u, 0u, internalFormat, 0u, width, height, 0u, 0u, 1u,
                           uint32_t(levels.size()), keyValueLength}) {
        appendLE32(out, field);
    }
    out.resize(out.size() + keyValueLength, 0);
    for (const Bytes& level : levels) {
        appendLE32(out, uint32_t(level.size()));
        append(out, level);
    }
    return out;
}

inline Bytes pkm(uint16_t width, uint16_t height, const Bytes& blocks) {
    Bytes out = {'P', 'K', 'M', ' ', '1', '0', 0, 0};
    // The size rounded up to whole 4x4 blocks comes first, then the real one, all big-endian: 5x3
    // is stored as 8, 4, 5, 3.
    for (uint16_t v : {uint16_t((width + 3) & ~3), uint16_t((height + 3) & ~3), width, height}) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    }
    append(out, blocks);
    return out;
}

inline Bytes tga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth,
                 uint8_t descriptor, const Bytes& pixels) {
    Bytes out(18, 0);
    out[2] = type;
    // Sizes are split low byte first: a width of 300 becomes 0x2C, 0x01.
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = depth;
    out[17] = descriptor;
    append(out, pixels);
    return out;
}

}  // namespace fixtures
