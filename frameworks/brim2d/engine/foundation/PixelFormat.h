#pragma once

namespace brim {

/**
 * Texture pixel formats. The numbers are part of the scripts' interface and
 * of stored settings: never renumber them.
 */
enum class PixelFormat : int {
    NONE = -1,
    /** Use the image's own format. */
    AUTO = 0,
    BGRA8888 = 1,
    RGBA8888 = 2,
    RGB888 = 3,
    RGB565 = 4,
    A8 = 5,
    I8 = 6,
    AI88 = 7,
    RGBA4444 = 8,
    RGB5A1 = 9,
    PVRTC4 = 10,
    PVRTC4A = 11,
    PVRTC2 = 12,
    PVRTC2A = 13,
    ETC1 = 14,
    DXT1 = 15,
    DXT3 = 16,
    DXT5 = 17,
    ATC_RGB = 18,
    ATC_EXPLICIT_ALPHA = 19,
    ATC_INTERPOLATED_ALPHA = 20,
};

/** What images and textures need to know of a format that can be uploaded. */
struct PixelFormatTraits {
    PixelFormat format;
    int bitsPerPixel;
    bool compressed;
    bool alpha;
};

/**
 * The formats a texture can be uploaded in. The alpha flags are the ones the
 * uploader works with: A8 and the DXT formats say no alpha.
 */
inline constexpr PixelFormatTraits kUploadablePixelFormats[] = {
    {PixelFormat::BGRA8888, 32, false, true}, {PixelFormat::RGBA8888, 32, false, true},
    {PixelFormat::RGBA4444, 16, false, true}, {PixelFormat::RGB5A1, 16, false, true},
    {PixelFormat::RGB565, 16, false, false},  {PixelFormat::RGB888, 24, false, false},
    {PixelFormat::A8, 8, false, false},       {PixelFormat::I8, 8, false, false},
    {PixelFormat::AI88, 16, false, true},     {PixelFormat::PVRTC2, 2, true, false},
    {PixelFormat::PVRTC2A, 2, true, true},    {PixelFormat::PVRTC4, 4, true, false},
    {PixelFormat::PVRTC4A, 4, true, true},    {PixelFormat::DXT1, 4, true, false},
    {PixelFormat::DXT3, 8, true, false},      {PixelFormat::DXT5, 8, true, false},
};

/**
 * The traits of an uploadable format, or null for the others (NONE, AUTO,
 * ETC1 and the ATC formats, which only reach the GPU through extensions the
 * uploader does not know).
 */
constexpr const PixelFormatTraits* findPixelFormatTraits(PixelFormat format) {
    for (const PixelFormatTraits& traits : kUploadablePixelFormats) {
        if (traits.format == format) {
            return &traits;
        }
    }
    return nullptr;
}

/**
 * One mipmap level of an image or texture: where its bytes start and how
 * many there are.
 */
struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

}  // namespace brim
