#pragma once

#include "2d/Node.h"
#include "foundation/PixelFormat.h"
#include "foundation/Types.h"
#include "platform/Image.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brim {

class Sprite;
class Texture2D;

/**
 * An off-screen render target: a framebuffer with a texture as its colour
 * attachment and, when asked, a depth (or depth and stencil) renderbuffer.
 * Between begin and end every node visited draws into the texture; the
 * node's first child is a sprite that shows the texture upright, and the
 * pixels can be read back into an Image or saved as PNG or JPEG.
 *
 * begin, end and the clears only queue render commands: the GL work runs
 * in the renderer's pass. Every begin needs its end in the same frame.
 *
 * The texture may be larger than asked (power-of-two sizes on GPUs that
 * need them); the content, the sprite and the read-back cover only the
 * asked size.
 */
class RenderTexture : public Node {
public:
    /** Called after a queued save ran, with the full path and whether the file was written. */
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath, bool saved)>;

    /** RGBA8888 without a depth buffer. */
    static RenderTexture* create(int width, int height);
    static RenderTexture* create(int width, int height, PixelFormat format);
    /** depthStencilFormat: 0 for none, else a GL renderbuffer format such as GL_DEPTH24_STENCIL8. */
    static RenderTexture* create(int width, int height, PixelFormat format, unsigned int depthStencilFormat);

    /** An empty render texture: it draws and captures nothing until initialised. */
    RenderTexture();
    ~RenderTexture() override;

    /** False for sizes that are not positive or beyond the GPU's texture size; replaces an earlier target. */
    bool initWithWidthAndHeight(int width, int height, PixelFormat format);
    bool initWithWidthAndHeight(int width, int height, PixelFormat format, unsigned int depthStencilFormat);

    /** Starts drawing into the texture; ignored without a target or while already begun. */
    virtual void begin();
    /** begin, and clear colour, depth, stencil as the flags (GL buffer bits) say. */
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                unsigned int flags);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a);
    /** Ends what begin started; ignored when nothing was begun. */
    virtual void end();
    /** Fills the texture with the colour at the next render pass. */
    void clear(float r, float g, float b, float a);
    virtual void clearDepth(float depthValue);
    /** At once, on the framebuffer bound at the moment, keeping the GL clear value. */
    virtual void clearStencil(int stencilValue);

    /**
     * The content's pixels, read now: rows top-down when flipped, bottom-up
     * as GL reads them otherwise. Null without a texture; an empty image
     * when the pixels cannot be read. The caller owns (releases) the image.
     */
    Image* newImage(bool flipImage = true);

    /**
     * Queues a save of the content under the writable folder; the file is
     * written during the next render pass. A name containing ".png" (any
     * case) gives a PNG, with alpha when isRGBA; one containing ".jpg" a
     * JPEG, never with alpha. False at once for any other name.
     */
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr);
    /** The same; the name, not the format, chooses the encoder. */
    bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true,
                    SaveCallback callback = nullptr);

    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    /** Kept, the projection is not adjusted to the texture while drawing into it. */
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    bool isAutoDraw() const { return _autoDraw; }
    /** On, the children other than the sprite are drawn into the texture every frame. */
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    Sprite* getSprite() const { return _sprite; }
    /** Retained; not made a child. */
    void setSprite(Sprite* sprite);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    unsigned int getFramebufferName() const { return _FBO; }
    unsigned int getDepthRenderbufferName() const { return _depthRenderBuffer; }

private:
    struct PendingSave {
        std::string fullPath;
        bool isRGBA;
        SaveCallback callback;
    };

    void releaseTarget();
    bool beginTarget();
    void queueCommand(CustomCommand& command, std::function<void()> step);
    void applyTextureProjection() const;
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    void onSaveToFile();

    bool _keepMatrix = false;
    bool _begun = false;
    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;
    // The asked size in pixels; the texture may be larger.
    int _contentWidth = 0;
    int _contentHeight = 0;
    unsigned int _FBO = 0;
    unsigned int _depthRenderBuffer = 0;
    int _oldFBO = 0;
    int _oldViewport[4] = {0, 0, 0, 0};
    Texture2D* _texture = nullptr;
    Texture2D* _textureCopy = nullptr;
    PixelFormat _pixelFormat = PixelFormat::RGBA8888;
    unsigned int _clearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 0.0f;
    int _clearStencil = 0;
    bool _autoDraw = false;
    Sprite* _sprite = nullptr;
    std::vector<PendingSave> _pendingSaves;
    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    CustomCommand _saveToFileCommand;
    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;
};

}  // namespace brim
