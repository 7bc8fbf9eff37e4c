/*
 * Creates GL textures from raw pixels, mipmap chains, decoded images and rendered text, and draws
 * them as single quads. The init paths all end in initWithMipmaps, which checks the input,
 * replaces the GL texture, uploads level by level and then resets the size, format, alpha and
 * program fields. Images and text pass through convertDataToFormat first and set the premultiplied
 * flag after the upload, because the upload clears it. Two file-wide settings, the default pixel
 * format and the PVR alpha rule, are read when a texture is made, so changing them leaves existing
 * textures as they are. The filter choice is remembered in _antialiasEnabled and applied again on
 * each new upload.
 */
#include "renderer/Texture2D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "renderer/ContentScale.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "platform/Configuration.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"

namespace brim {

namespace {

PixelFormat s_defaultAlphaPixelFormat = PixelFormat::AUTO;
bool s_pvrHavePremultipliedAlpha = false;

struct GLFormat {
    unsigned int internalFormat;
    unsigned int format;
    unsigned int type;
};

// How GL names each uploadable format; sizes and flags come from the
// format traits the images share.
GLFormat glFormatFor(PixelFormat format)
{
    // The marker is not 0 but a value of its own. Compressed uploads pass only internalFormat to
    // GL, so the marker in format and type is not handed over.
    constexpr unsigned int none = Texture2D::kGLNone;
    switch (format) {
    case PixelFormat::BGRA8888: return {GL_BGRA, GL_BGRA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGBA8888: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    // The packed 16-bit types hold a pixel in one unsigned short with the first component in the
    // highest bits: here red takes bits 15 to 12 and alpha bits 3 to 0.
    case PixelFormat::RGBA4444: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PixelFormat::RGB5A1: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case PixelFormat::RGB565: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PixelFormat::RGB888: return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
    // GL samples an alpha texture as (0, 0, 0, A) and a luminance one as (L, L, L, 1), so A8 and
    // I8 differ in the shader although both take one byte per pixel.
    case PixelFormat::A8: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::I8: return {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case PixelFormat::AI88: return {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::PVRTC2: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, none, none};
    case PixelFormat::PVRTC2A: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, none, none};
    case PixelFormat::PVRTC4: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, none, none};
    case PixelFormat::PVRTC4A: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, none, none};
    case PixelFormat::DXT1: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, none, none};
    case PixelFormat::DXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, none, none};
    case PixelFormat::DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, none, none};
    default: return {none, none, none};
    }
}

Texture2D::PixelFormatInfoMap buildPixelFormatInfoMap()
{
    Texture2D::PixelFormatInfoMap map;
    for (const PixelFormatTraits& traits : kUploadablePixelFormats) {
        const GLFormat gl = glFormatFor(traits.format);
        map.emplace(traits.format, Texture2D::PixelFormatInfo{gl.internalFormat, gl.format, gl.type,
                                                              traits.bitsPerPixel, traits.compressed,
                                                              traits.alpha});
    }
    return map;
}

const Texture2D::PixelFormatInfo* findInfo(PixelFormat format)
{
    // The pointer returned stays valid for the rest of the program: the map is a static that is
    // not changed after it is built.
    const Texture2D::PixelFormatInfoMap& map = Texture2D::getPixelFormatInfoMap();
    const auto found = map.find(format);
    return found == map.end() ? nullptr : &found->second;
}

// The largest alignment (8, 4, 2 or 1) the rows of one level keep.
int unpackAlignmentFor(int bytesPerRow)
{
    // GL assumes that each row starts at a multiple of the unpack alignment, while the rows here
    // are tightly packed. An RGB888 row of 100 pixels has 300 bytes, which 8 does not divide but 4
    // does, so the result is 4; an A8 row of 5 pixels gives 1.
    for (int alignment : {8, 4, 2}) {
        if (bytesPerRow % alignment == 0) {
            return alignment;
        }
    }
    return 1;
}

bool gpuTakesSomeCompressedFormat()
{
    // A coarse test: one supported family is enough to pass. Whether GL takes the particular
    // format shows in the error check after the upload.
    const Configuration* configuration = Configuration::getInstance();
    return configuration->supportsPVRTC() || configuration->supportsETC() ||
           configuration->supportsS3TC() || configuration->supportsATITC();
}

void drainGLErrors()
{
    // GL may hold several error flags and glGetError returns and clears one per call, hence the
    // loop.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    if (_shaderProgram) {
        _shaderProgram->release();
    }
    releaseGLTexture();
}

std::string Texture2D::getDescription() const
{
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  _name, static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh),
                  static_cast<double>(_maxS), static_cast<double>(_maxT));
    return text;
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    // Built on the first call, so it does not depend on the order in which other files' static
    // objects are initialised.
    static const PixelFormatInfoMap map = buildPixelFormatInfoMap();
    return map;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void Texture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_pvrHavePremultipliedAlpha = haveAlphaPremultiplied;
}

// Upload ----------------------------------------------------------------------

bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat pixelFormat,
                                int pixelsWide, int pixelsHigh)
{
    // A format missing from the map has no GL names, so it is refused together with null levels
    // and empty sizes, before any GL state changes.
    const PixelFormatInfo* info = findInfo(pixelFormat);
    if (!mipmaps || count <= 0 || !info || pixelsWide <= 0 || pixelsHigh <= 0) {
        return false;
    }
    if (info->compressed && !gpuTakesSomeCompressedFormat()) {
        return false;
    }
    // GL reads width * height pixels whatever the level says it holds, so a
    // short level would be read past its end.
    if (!info->compressed) {
        int width = pixelsWide;
        int height = pixelsHigh;
        for (int level = 0; level < count; ++level) {
            // bpp counts bits, hence the division by 8. A 5 x 3 RGBA8888 chain needs 60 bytes,
            // then 8 for 2 x 1, then 4 for 1 x 1; the cast makes the product a long from the first
            // factor on.
            const long needed = static_cast<long>(width) * height * info->bpp / 8;
            if (!mipmaps[level].address || mipmaps[level].len < needed) {
                log("Texture2D: level %d holds %d bytes, %d x %d pixels need %ld", level, mipmaps[level].len,
                    width, height, needed);
                return false;
            }
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
    }

    // Alignment 1 fits any row length, which a mipmap chain needs: RGB888 rows of 4, 2 and 1
    // pixels take 12, 6 and 3 bytes, so an alignment of 4 that suits the first level would misread
    // the next.
    int alignment = 1;
    if (count == 1 && !info->compressed) {
        alignment = unpackAlignmentFor(pixelsWide * info->bpp / 8);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // Refusals above leave the former texture in place. From here on it is gone, even if the
    // upload fails.
    releaseGLTexture();
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    // With a single level the minifying filter must not be a mipmap one, or GL treats the texture
    // as incomplete and does not sample the picture.
    if (count == 1) {
        applyFilters(_antialiasEnabled ? GL_LINEAR : GL_NEAREST, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    } else {
        applyFilters(_antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST,
                     _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    }
    // GL's default is to repeat, which would let linear filtering blend in pixels from the
    // opposite edge. These settings belong to the texture object, so the new name starts without
    // those made through setTexParameters before.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // An error left by earlier calls must not count against this upload.
    drainGLErrors();
    int width = pixelsWide;
    int height = pixelsHigh;
    for (int level = 0; level < count; ++level) {
        const MipmapInfo& mipmap = mipmaps[level];
        if (info->compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info->internalFormat, width, height, 0, mipmap.len,
                                   mipmap.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(info->internalFormat), width, height, 0,
                         info->format, info->type, mipmap.address);
        }
        // Checked after each level, so a failure stops the chain before the size and format fields
        // below are written.
        if (glGetError() != GL_NO_ERROR) {
            return false;
        }
        // Halving rounds down and stops at 1, in step with the length check above: 5 x 3 becomes 2
        // x 1, then 1 x 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelFormat = pixelFormat;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    // The picture fills the whole texture, so the coordinates run to 1. A caller whose picture
    // covers only part of it has to set smaller values after the upload.
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw pixels do not tell whether their alpha is premultiplied. Callers that know, such as
    // initWithImage, must set the flag after this method returns.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = count > 1;
    // Each upload goes back to this program, so a program chosen with setGLProgram has to be set
    // again afterwards.
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/)
{
    // MipmapInfo keeps its length in an int, so a longer buffer is refused instead of having its
    // length cut.
    if (dataLen < 0 || dataLen > INT32_MAX) {
        return false;
    }
    MipmapInfo level;
    // MipmapInfo has a non-const address, but the upload only reads through it. Null data for an
    // uncompressed format is refused by the level check in initWithMipmaps.
    level.address = static_cast<unsigned char*>(const_cast<void*>(data));
    level.len = static_cast<int>(dataLen);
    return initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, s_defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat pixelFormat)
{
    if (!image) {
        return false;
    }
    // Tested before any conversion, so an oversized image costs no buffer and leaves the present
    // texture untouched.
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
        return false;
    }

    const PixelFormat imageFormat = image->getRenderFormat();
    if (pixelFormat == PixelFormat::NONE || pixelFormat == PixelFormat::AUTO) {
        pixelFormat = imageFormat;
    }

    // The levels keep imageFormat because the conversion below works on a single block of pixels;
    // the requested format has no effect on this path.
    if (image->getNumberOfMipmaps() > 1) {
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), imageFormat, image->getWidth(),
                               image->getHeight());
    }
    const Size pixelSize(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    if (image->isCompressed()) {
        return initWithData(image->getData(), image->getDataLen(), imageFormat, image->getWidth(),
                            image->getHeight(), pixelSize);
    }

    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    // The format returned, not the one requested, describes the buffer. When the conversion is not
    // supported, the image's own pixels go up in the image's own format.
    const PixelFormat uploadFormat = convertDataToFormat(image->getData(), image->getDataLen(), imageFormat,
                                                         pixelFormat, &converted, &convertedLen);
    const bool uploaded =
        initWithData(converted, convertedLen, uploadFormat, image->getWidth(), image->getHeight(), pixelSize);
    // A different pointer means that a new malloc buffer was made, which belongs to this method.
    // Otherwise converted points at the image's pixels, and freeing them would pull them from
    // under the image.
    if (converted != image->getData()) {
        std::free(converted);
    }

    // Must follow the upload, which resets the flag. An image that knows its alpha state decides;
    // otherwise only a PVR file can count as premultiplied, through the file-wide setting.
    if (image->hasPremultipliedAlpha()) {
        _hasPremultipliedAlpha = image->isPremultipliedAlpha();
    } else {
        _hasPremultipliedAlpha = image->getFileType() == Image::Format::PVR && s_pvrHavePremultipliedAlpha;
    }
    return uploaded;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& fontDefinition)
{
    if (!text || !*text) {
        return false;
    }
    const int align =
        textAlignmentCode(static_cast<int>(fontDefinition.hAlignment), static_cast<int>(fontDefinition.vAlignment));
    if (align < 0) {
        return false;
    }
    const float scale = contentScaleFactor();
    FontDefinition scaled = fontDefinition;
    // A size past an int's range is clamped and then refused, with its size, by the renderer.
    scaled.fontSize = clampToInt(static_cast<float>(scaled.fontSize) * scale);
    // The text is rendered in pixels: at scale 2 a box of 100 x 40 becomes 200 x 80 and a stroke
    // of 1.5 becomes 3. getContentSize later divides by the scale, so the layout size in points
    // stays the same.
    scaled.dimensions = Size(scaled.dimensions.width * scale, scaled.dimensions.height * scale);
    scaled.stroke.size *= scale;
    scaled.shadow.enabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const Data rendered = Device::getTextureDataForText(text, scaled, align, width, height, premultiplied);
    if (rendered.isNull()) {
        return false;
    }
    return initWithRenderedText(rendered.getBytes(), width, height, premultiplied);
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // Checked before the conversion: NaN or a size past what an int holds has no
    // integer value (a negative size renders at its magnitude).
    const float largest = float(std::numeric_limits<int16_t>::max());
    // Written as a negated range because both comparisons are false for NaN, which is thus refused
    // along with sizes that are too large.
    if (!(fontSize >= -largest && fontSize <= largest)) {
        log("Texture2D: a text at font size %g cannot be rendered", double(fontSize));
        return false;
    }
    FontDefinition font;
    font.fontName = fontName;
    // The fraction is dropped before the content scale is applied: 12.7 at scale 2 is rendered at
    // 24, not 25.
    font.fontSize = static_cast<int>(fontSize);
    font.hAlignment = hAlignment;
    font.vAlignment = vAlignment;
    font.dimensions = dimensions;
    return initWithString(text, font);
}

int Texture2D::textAlignmentCode(int hAlignment, int vAlignment)
{
    // High nibble: 1 top, 3 centre, 2 bottom; low nibble: 1 left, 3 centre, 2 right.
    static constexpr int kVertical[] = {0x10, 0x30, 0x20};
    // The index is the alignment value, so the centre, value 1, maps to 3 and the last value to 2.
    // Horizontal centre with vertical top gives 0x10 | 0x3 = 0x13.
    static constexpr int kHorizontal[] = {0x1, 0x3, 0x2};
    if (vAlignment < 0 || vAlignment > 2) {
        return -1;
    }
    // Unlike an unknown vertical value, an unknown horizontal one is not an error and counts as
    // right.
    const int horizontal = (hAlignment >= 0 && hAlignment <= 2) ? kHorizontal[hAlignment] : kHorizontal[2];
    return kVertical[vAlignment] | horizontal;
}

bool Texture2D::initWithRenderedText(const unsigned char* rgba, int width, int height, bool premultipliedAlpha)
{
    if (!rgba || width <= 0 || height <= 0) {
        return false;
    }
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    // Four bytes per pixel: 300 x 50 pixels make 60000 bytes. The cast comes first so that the
    // product is not computed in int.
    const ssize_t length = static_cast<ssize_t>(width) * height * 4;
    const PixelFormat format = convertDataToFormat(rgba, length, PixelFormat::RGBA8888, s_defaultAlphaPixelFormat,
                                                   &converted, &convertedLen);
    const bool uploaded =
        initWithData(converted, convertedLen, format, width, height,
                     Size(static_cast<float>(width), static_cast<float>(height)));
    // The caller keeps ownership of rgba; only a buffer made by the conversion is freed here.
    if (converted != rgba) {
        std::free(converted);
    }
    // Set after initWithData, which would otherwise reset it to false.
    _hasPremultipliedAlpha = premultipliedAlpha;
    return uploaded;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    const PixelFormatInfo* info = findInfo(_pixelFormat);
    // The data must already be in the texture's own format, since nothing is converted here.
    // Compressed textures are refused because glTexSubImage2D takes uncompressed pixels only.
    if (_name == 0 || !info || info->compressed) {
        return false;
    }
    GL::bindTexture2D(_name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, info->format, info->type, data);
    return true;
}

// Parameters -------------------------------------------------------------------

void Texture2D::applyFilters(unsigned int minFilter, unsigned int magFilter)
{
    // Acts on whichever texture is bound, so callers have to bind theirs first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
}

void Texture2D::setTexParameters(const TexParams& params)
{
    GL::bindTexture2D(_name);
    applyFilters(params.minFilter, params.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled) {
        return;
    }
    // Kept even when there is no GL texture yet, so that the next upload picks its filters from
    // it.
    _antialiasEnabled = true;
    if (_name != 0) {
        GL::bindTexture2D(_name);
        // Only the minifying filter has mipmap variants; GL does not accept them for
        // magnification.
        applyFilters(_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR, GL_LINEAR);
    }
}

void Texture2D::setAliasTexParameters()
{
    if (!_antialiasEnabled) {
        return;
    }
    _antialiasEnabled = false;
    if (_name != 0) {
        GL::bindTexture2D(_name);
        applyFilters(_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, GL_NEAREST);
    }
}

void Texture2D::generateMipmap()
{
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Makes later switches between smooth and nearest filtering choose the mipmap variants.
    _hasMipmaps = true;
}

void Texture2D::releaseGLTexture()
{
    if (_name != 0) {
        GL::deleteTexture(_name);
        // A zero name stands for no texture, so a second call, such as the one from the
        // destructor, does nothing.
        _name = 0;
    }
}

void Texture2D::setGLProgram(GLProgram* program)
{
    // Retained before the old one is released: if both are the same program, releasing first could
    // destroy it.
    if (program) {
        program->retain();
    }
    if (_shaderProgram) {
        _shaderProgram->release();
    }
    _shaderProgram = program;
}

// Immediate draws ----------------------------------------------------------------

void Texture2D::drawAtPoint(const Vec2& point)
{
    // _maxS and _maxT are the fractions of the texture that the picture covers. With 512 pixels
    // and a _maxS of 0.75 the quad is 384 wide.
    const float width = static_cast<float>(_pixelsWide) * _maxS;
    const float height = static_cast<float>(_pixelsHigh) * _maxT;
    // Corners in triangle strip order: bottom left, bottom right, top left, top right. The
    // coordinates in drawQuad follow the same order.
    const float vertices[] = {point.x, point.y,          point.x + width, point.y,
                              point.x, point.y + height, point.x + width, point.y + height};
    drawQuad(vertices);
}

void Texture2D::drawInRect(const Rect& rect)
{
    const float vertices[] = {rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
                              rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
    drawQuad(vertices);
}

void Texture2D::drawQuad(const float* vertices)
{
    if (!_shaderProgram) {
        return;
    }
    // The lower corners come first and take _maxT, the upper ones 0, because the first row of the
    // pixel data is the top of the picture.
    const float coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // Comes before the uniforms because GL sets uniform values on the program in use.
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins(
        frameContext().matrix(MatrixStackType::MATRIX_STACK_MODELVIEW));
    GL::bindTexture2D(_name);

    // The arrays live in client memory, so no buffer may be bound to take them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    // Both arrays are only needed until this returns: GL reads client memory during the call, so
    // they may live on the stack.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Queries ------------------------------------------------------------------------

Size Texture2D::getContentSize() const
{
    const float scale = contentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

const char* Texture2D::getStringForFormat() const
{
    switch (_pixelFormat) {
    case PixelFormat::RGBA8888: return "RGBA8888";
    case PixelFormat::RGB888: return "RGB888";
    case PixelFormat::RGB565: return "RGB565";
    case PixelFormat::A8: return "A8";
    case PixelFormat::I8: return "I8";
    case PixelFormat::AI88: return "AI88";
    case PixelFormat::RGBA4444: return "RGBA4444";
    case PixelFormat::RGB5A1: return "RGB5A1";
    case PixelFormat::PVRTC4: return "PVRTC4";
    case PixelFormat::PVRTC2: return "PVRTC2";
    // Formats such as BGRA8888, the DXT family and the PVRTC ones with alpha end here, so callers
    // must be ready for null.
    default: return nullptr;
    }
}

unsigned int Texture2D::getBitsPerPixelForFormat() const
{
    return getBitsPerPixelForFormat(_pixelFormat);
}

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format)
{
    const PixelFormatInfo* info = findInfo(format);
    return info ? static_cast<unsigned int>(info->bpp) : 0u;
}

}  // namespace brim
