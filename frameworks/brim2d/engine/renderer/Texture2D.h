#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "foundation/FontDefinition.h"
#include "foundation/PixelFormat.h"
#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"

namespace brim {

class GLProgram;
class Image;
class Vec2;

/**
 * One OpenGL 2D texture with its pixel size, content size, pixel format,
 * premultiplied-alpha flag and filtering. Made from decoded images, from
 * raw pixels (font atlases) or from rendered text, and owner of the
 * conversions between the uncompressed pixel formats. Textures are
 * uploaded at their own size: no rounding up to powers of two.
 *
 * Main thread only, with a current GL context.
 */
class Texture2D : public Ref {
public:
    /** How GL takes one pixel format. Compressed formats leave format and type at kGLNone. */
    struct PixelFormatInfo {
        unsigned int internalFormat;
        unsigned int format;
        unsigned int type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

    /** The four values setTexParameters hands to glTexParameteri. */
    struct TexParams {
        unsigned int minFilter;
        unsigned int magFilter;
        unsigned int wrapS;
        unsigned int wrapT;
    };

    static constexpr unsigned int kGLNone = 0xFFFFFFFFu;

    Texture2D();
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    virtual std::string getDescription() const;

    /** The formats a texture can be uploaded in, keyed by format. */
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    /** The format images without one of their own are uploaded in (AUTO: keep the image's). */
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    /** Whether PVR images that do not say so count as premultiplied. */
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    /**
     * Uploads count levels, each half the size of the one before (never
     * below 1), and replaces any GL texture this one had. False for no
     * level, a format GL cannot take, compressed data without GPU support,
     * a level holding fewer bytes than its size needs, or a GL error.
     */
    bool initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat pixelFormat,
                         int pixelsWide, int pixelsHigh);
    /** One level; the content size always becomes the pixel size, whatever contentSize says. */
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    /** In the default alpha pixel format. */
    bool initWithImage(Image* image);
    /**
     * Uploads the image, converted to pixelFormat when that is one of its
     * supported conversions (NONE and AUTO keep the image's format). Images
     * with mipmaps and compressed ones go up as they are.
     */
    bool initWithImage(Image* image, PixelFormat pixelFormat);

    /**
     * Text in a system font, rendered by the platform at the Director's
     * content scale factor (without shadow) and uploaded in the default
     * alpha pixel format. False for a null or empty text, an unknown
     * vertical alignment or a text the platform cannot render.
     */
    bool initWithString(const char* text, const FontDefinition& fontDefinition);
    /** The same with a white, unshadowed, unstroked font. */
    bool initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);

    /**
     * The two halves of initWithString: the alignment code the text
     * renderer takes for a horizontal (0 left, 1 centre, 2 right) and
     * vertical (0 top, 1 centre, 2 bottom) alignment, or -1 for a vertical
     * alignment it does not know; and the upload of its width * height
     * RGBA8888 pixels in the default alpha pixel format.
     */
    static int textAlignmentCode(int hAlignment, int vAlignment);
    bool initWithRenderedText(const unsigned char* rgba, int width, int height,
                              bool premultipliedAlpha);

    /** Replaces a rectangle of level 0; false while there is no GL texture. */
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    void setTexParameters(const TexParams& params);
    /** Linear filtering (the default). */
    void setAntiAliasTexParameters();
    /** Nearest filtering. */
    void setAliasTexParameters();
    void generateMipmap();
    void releaseGLTexture();

    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _shaderProgram; }

    /** Draws the whole texture at once with its own program, bottom left corner at point. */
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);

    unsigned int getName() const { return _name; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    /** For textures only partly covered by their picture, such as power-of-two captures of the window. */
    void setContentSizeInPixels(const Size& contentSize) { _contentSize = contentSize; }
    /** In points: the pixel size divided by the Director's content scale factor. */
    Size getContentSize() const;
    bool hasMipmaps() const { return _hasMipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }

    /** The name of this texture's format, or null for formats without one. */
    const char* getStringForFormat() const;
    unsigned int getBitsPerPixelForFormat() const;
    /** 0 for NONE and the formats GL cannot take. */
    static unsigned int getBitsPerPixelForFormat(PixelFormat format);

    /**
     * Converts uncompressed pixels (I8, AI88, RGB888 or RGBA8888) to
     * another format. On a supported conversion *outData is a new buffer
     * from malloc and the target format is returned; otherwise (same or
     * AUTO target, another source, an unsupported target, no memory)
     * *outData is data itself and the source format is returned.
     */
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                           PixelFormat originFormat, PixelFormat format,
                                           unsigned char** outData, ssize_t* outDataLen);

private:
    void applyFilters(unsigned int minFilter, unsigned int magFilter);
    void drawQuad(const float* vertices);

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned int _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
};

}  // namespace brim
