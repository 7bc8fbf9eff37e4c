/*
 * Draws nodes into a texture and shows that texture through a sprite. The work has two phases:
 * begin and end set up the director's matrices and queue commands, while the on... methods do the
 * GL work later, when the renderer runs those commands. Commands added between begin and end go
 * into a group, so they run between onBegin and onEnd. The queued steps read the members when they
 * run, so clear values and viewport are those set last before rendering. Saves are queued in the
 * same way and share one read-back.
 */
#include "2d/RenderTexture.h"

#include "2d/Sprite.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/Configuration.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace brim {

namespace {

// The texture copy some Qualcomm drivers need to read back a target.
const char* const kQualcommExtension = "GL_QCOM";

// 300 gives 512, 512 stays 512, and anything up to 1 gives 1. The value must not exceed 2^30, or
// the shift would overflow an int.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

int largestTextureSide()
{
    // A limit of zero or less means none is known, and the image loader's own limit is used
    // instead.
    const int reported = Configuration::getInstance()->getMaxTextureSize();
    return reported > 0 ? reported : Image::kMaxImageSide;
}

bool needsQualcommCopy()
{
    return Configuration::getInstance()->checkForGLExtension(kQualcommExtension);
}

std::string lowerCase(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may hold in non-ASCII names.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A zeroed texture of the given pixel size whose content is the asked size; null on failure.
Texture2D* zeroedTexture(PixelFormat format, int width, int height, int contentWidth, int contentHeight)
{
    // Reserves four bytes a pixel whatever the format, and multiplies as size_t so that large
    // sides do not overflow an int.
    const std::size_t length = std::size_t(width) * std::size_t(height) * 4;
    void* zeros = std::calloc(length, 1);
    if (!zeros) {
        log("RenderTexture: no memory for a %d x %d texture", width, height);
        return nullptr;
    }
    auto* texture = new (std::nothrow) Texture2D();
    const bool made = texture && texture->initWithData(zeros, ssize_t(length), format, width, height,
                                                       Size(float(contentWidth), float(contentHeight)));
    // The zeros are only needed while the texture is being initialised, so they are freed on
    // success and failure alike.
    std::free(zeros);
    if (!made) {
        log("RenderTexture: cannot make a %d x %d texture of format %d", width, height, int(format));
        if (texture) {
            texture->release();
        }
        return nullptr;
    }
    return texture;
}

// Viewport numbers from scripts may be anything: what no int holds gives 0.
GLint viewportValue(float value)
{
    constexpr float kLimit = 1 << 24;
    // Not-a-number fails both comparisons and gives 0. The range test comes before the cast,
    // because converting a float that an int cannot hold is undefined.
    return value > -kLimit && value < kLimit ? GLint(value) : 0;
}

// Only the three buffer bits: any other bit would make the clear fail.
GLbitfield clearableBits(unsigned int flags)
{
    return flags & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Acts on whichever framebuffer is bound, so callers bind _FBO first.
void attachColor(const Texture2D* texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    return create(width, height, PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format)
{
    return create(width, height, format, 0);
}

// A depth and stencil format of 0 means colour only. The result is autoreleased; when init fails,
// the destructor frees whatever was already made.
RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, unsigned int depthStencilFormat)
{
    auto* target = new (std::nothrow) RenderTexture();
    if (target && target->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        target->autorelease();
        return target;
    }
    delete target;
    return nullptr;
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture()
{
    releaseTarget();
}

// Frees everything init makes. Each handle is reset after it is freed, so the method can run on a
// half-built target or twice in a row; init relies on this both to start over and to clean up
// after a failure.
void RenderTexture::releaseTarget()
{
    if (_sprite) {
        // Detached before this object gives up its own reference, so the child list does not keep
        // a sprite of a target that is gone.
        if (_sprite->getParent() == this) {
            removeChild(_sprite, true);
        }
        _sprite->release();
        _sprite = nullptr;
    }
    for (Texture2D** texture : {&_texture, &_textureCopy}) {
        if (*texture) {
            (*texture)->release();
            *texture = nullptr;
        }
    }
    if (_FBO) {
        glDeleteFramebuffers(1, &_FBO);
        _FBO = 0;
    }
    if (_depthRenderBuffer) {
        glDeleteRenderbuffers(1, &_depthRenderBuffer);
        _depthRenderBuffer = 0;
    }
    _contentWidth = 0;
    _contentHeight = 0;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format)
{
    return initWithWidthAndHeight(width, height, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format, unsigned int depthStencilFormat)
{
    // A second init drops the old target first, even if the new size is then refused.
    releaseTarget();
    const float scale = Director::getInstance()->getContentScaleFactor();
    // Computed as double so that a huge size is compared with the limit before it is turned into
    // an int.
    const double pixelsWide = double(width) * scale;
    const double pixelsHigh = double(height) * scale;
    const int maxSide = largestTextureSide();
    // The negated form also refuses a size that is not a number. At scale 2, a width of 100 points
    // needs 200 pixels, and these must fit the limit.
    if (!(pixelsWide >= 1 && pixelsHigh >= 1 && pixelsWide <= maxSide && pixelsHigh <= maxSide)) {
        log("RenderTexture: a %d x %d target does not fit a texture of at most %d pixels a side", width, height,
            maxSide);
        return false;
    }
    // The rectangles are in points and the viewport in pixels; onBegin uses their ratio as its
    // scale. For 100 points at scale 2 they are 100 and 200.
    _rtTextureRect = Rect(0, 0, float(width), float(height));
    _fullRect = _rtTextureRect;
    _contentWidth = int(pixelsWide);
    _contentHeight = int(pixelsHigh);
    _fullviewPort = Rect(0, 0, float(_contentWidth), float(_contentHeight));

    // The caller's framebuffer and renderbuffer are remembered and bound again on the paths that
    // have changed them, including the failing ones.
    GLint oldFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    int textureWidth = _contentWidth;
    int textureHeight = _contentHeight;
    if (!Configuration::getInstance()->supportsNPOT()) {
        // Without support for other sizes the texture grows to powers of two, while its content
        // size stays as asked: 200 pixels are kept in a 256 pixel texture.
        textureWidth = nextPowerOfTwo(textureWidth);
        textureHeight = nextPowerOfTwo(textureHeight);
    }
    _pixelFormat = format;
    _texture = zeroedTexture(format, textureWidth, textureHeight, _contentWidth, _contentHeight);
    if (!_texture) {
        return false;
    }
    GLint oldRenderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderbuffer);
    if (needsQualcommCopy()) {
        _textureCopy = zeroedTexture(format, textureWidth, textureHeight, _contentWidth, _contentHeight);
        if (!_textureCopy) {
            releaseTarget();
            return false;
        }
    }

    glGenFramebuffers(1, &_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    attachColor(_texture);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        // Uses the texture's enlarged size, not the content size, so that depth and colour
        // attachments have equal dimensions.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, textureWidth, textureHeight);
        if (glGetError() != GL_NO_ERROR) {
            log("RenderTexture: GL refused the depth and stencil format 0x%x", depthStencilFormat);
            glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderbuffer));
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
            releaseTarget();
            return false;
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        // This packed format holds stencil bits too, so the same renderbuffer serves both
        // attachments; with other formats no stencil is attached.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        }
    }
    // An incomplete framebuffer is only logged and init goes on; newImage checks the status again
    // before it reads.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: the %d x %d target of format %d is not complete; drawing into it may fail", width,
            height, int(format));
    }

    _texture->setAliasTexParameters();
    setSprite(Sprite::createWithTexture(_texture, _rtTextureRect));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderbuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    if (!_sprite) {
        releaseTarget();
        return false;
    }
    // GL's first texture row is the bottom of what was drawn, while a sprite takes the first row
    // as its top, so the picture is turned over.
    _sprite->setFlippedY(true);
    // GL_ONE takes the texture's colours as already multiplied by their alpha; multiplying again
    // would darken translucent parts.
    _sprite->setBlendFunc(BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    _autoDraw = false;
    addChild(_sprite);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite)
{
    // The visit draws it, not the child list.
    Director::getInstance()->getRenderer()->assignRetainedUntilRendered(_sprite, sprite);
}

// Read by onBegin at render time, so a change also affects a begin that is queued but has not run
// yet.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport)
{
    _rtTextureRect.origin = rtBegin;
    _fullRect = fullRect;
    _fullviewPort = fullViewport;
}

void RenderTexture::queueCommand(CustomCommand& command, std::function<void()> step)
{
    // The renderer is given the address of a member, so this object must outlive the frame. Each
    // command member gets the same step at each use, so queueing it twice replaces its function
    // with an equal one.
    command.init(_globalZOrder);
    command.func = std::move(step);
    Director::getInstance()->getRenderer()->addCommand(&command);
}

void RenderTexture::applyTextureProjection() const
{
    // Maps the window-sized scene onto the texture, one point per pixel.
    Director* director = Director::getInstance();
    const Size window = director->getWinSizeInPixels();
    // Zero sizes would be divided by below; the projection is then left as it was.
    if (_contentWidth <= 0 || _contentHeight <= 0 || window.width <= 0 || window.height <= 0) {
        return;
    }
    const float widthRatio = window.width / float(_contentWidth);
    const float heightRatio = window.height / float(_contentHeight);
    Mat4 orthographic;
    // For a 960 x 640 window and a 480 x 320 target both ratios are 2 and the bounds are -0.5 to
    // 0.5, which doubles the scene: 480 x 320 of it fills the texture instead of 960 x 640.
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1, 1, &orthographic);
    director->multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthographic);
}

// Prepares the matrices for nodes visited before end, then opens the command group. Returns false,
// with nothing pushed or queued, when there is no target or drawing has already begun.
bool RenderTexture::beginTarget()
{
    if (!_texture) {
        log("RenderTexture: begin without a target is ignored");
        return false;
    }
    // The matrices and the group are pushed once here and popped once in end, so a second begin
    // would leave the stacks unbalanced.
    if (_begun) {
        log("RenderTexture: begin while already drawing into the texture is ignored");
        return false;
    }
    _begun = true;
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    // Captured before the projection is changed: onBegin loads this matrix at render time and
    // applies the same projection steps itself.
    _projectionMatrix = director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _transformMatrix = director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    // With _keepMatrix set, the nodes are drawn with the caller's projection unchanged.
    if (!_keepMatrix) {
        director->setProjection(director->getProjection());
        applyTextureProjection();
    }

    Renderer* renderer = director->getRenderer();
    _groupCommand.init(_globalZOrder);
    // The group command goes into the current queue before the group is pushed; after the push,
    // new commands land in the group's own queue, with onBegin at its head.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    queueCommand(_beginCommand, [this] { onBegin(); });
    return true;
}

void RenderTexture::begin()
{
    beginTarget();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The zero depth and stencil play no part in the clear, since the flags name only the colour
    // buffer.
    beginWithClear(r, g, b, a, 0.0f, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   unsigned int flags)
{
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    // The clear is queued straight after onBegin, so it hits this target's framebuffer and comes
    // before the nodes drawn next. When begin is refused no clear is queued.
    if (beginTarget()) {
        queueCommand(_beginWithClearCommand, [this] { onClear(); });
    }
}

void RenderTexture::end()
{
    if (!_begun) {
        return;
    }
    _begun = false;
    // Queued while the group is still open, so onEnd runs in the group after the drawing; after
    // popGroup it would land in the outer queue.
    queueCommand(_endCommand, [this] { onEnd(); });
    Director* director = Director::getInstance();
    director->getRenderer()->popGroup();
    // Undoes the two pushes of beginTarget.
    director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue)
{
    setClearDepth(depthValue);
    if (beginTarget()) {
        // Runs between onBegin and onEnd, so the depth cleared is that of this target. A refused
        // begin queues nothing and needs no end.
        queueCommand(_clearDepthCommand, [this] { onClearDepth(); });
        end();
    }
}

void RenderTexture::clearStencil(int stencilValue)
{
    GLint oldStencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldStencil);
}

void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    // The director's matrices at render time differ from those at queue time: the current ones are
    // kept for onEnd, and those captured by beginTarget are loaded.
    _oldProjMatrix = director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, _projectionMatrix);
    _oldTransMatrix = director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _transformMatrix);
    // Saved before the projection is re-applied, which may set the window's viewport:
    // a target drawn inside another one gives the outer target its viewport back.
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    if (!_keepMatrix) {
        director->setProjection(director->getProjection());
        applyTextureProjection();
    }

    const float width = _fullviewPort.size.width;
    const float height = _fullviewPort.size.height;
    const float widthScale = _fullRect.size.width != 0 ? width / _fullRect.size.width : 0.0f;
    const float heightScale = _fullRect.size.height != 0 ? height / _fullRect.size.height : 0.0f;
    // Moves the viewport so that the wanted part of the full rectangle falls on the texture's
    // origin. With a full width of 100, a viewport of 200 and a start at 50, the scale is 2 and x
    // becomes -100.
    const float x = (_fullRect.origin.x - _rtTextureRect.origin.x) * widthScale;
    const float y = (_fullRect.origin.y - _rtTextureRect.origin.y) * heightScale;
    // GL rejects a negative width or height and would keep the old viewport, so these are raised
    // to 0.
    glViewport(viewportValue(x), viewportValue(y), std::max(viewportValue(width), 0),
               std::max(viewportValue(height), 0));

    // Asked for here and not at queue time, because only now is it known which framebuffer this
    // target is drawn inside.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    if (_textureCopy) {
        // The copy is attached only long enough to be cleared; _texture must be back in place at
        // the end, since the commands that follow draw into whatever is attached. The clear also
        // wipes the target's depth buffer, if it has one.
        attachColor(_textureCopy);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        attachColor(_texture);
    }
}

void RenderTexture::onEnd()
{
    // Puts back what onBegin saved: the framebuffer, the viewport and both matrices. Its values
    // are valid only after onBegin has run.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    Director* director = Director::getInstance();
    director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, _oldProjMatrix);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _oldTransMatrix);
}

void RenderTexture::onClear()
{
    const GLbitfield flags = clearableBits(_clearFlags);
    // Flags without any of the three buffer bits leave the target's contents as they are.
    if (flags == 0) {
        return;
    }
    // The GL clear values are the caller's: each one changed is put back.
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    // Only the clear values of the buffers named in the flags are read and changed; the tests
    // after glClear mirror these to restore the same ones.
    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepth(_clearDepth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(_clearStencil);
    }
    glClear(flags);
    if (flags & GL_COLOR_BUFFER_BIT) {
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glClearDepth(oldDepth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(oldStencil);
    }
}

void RenderTexture::onClearDepth()
{
    GLfloat oldDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glClearDepth(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(oldDepth);
}

// Visits the sprite alone, then calls draw. The other children are not shown on the screen
// directly: draw renders them into the texture, and only when _autoDraw is set.
void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    if (_sprite) {
        _sprite->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _orderOfArrival = 0;
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // beginTarget stands last so that nothing is begun when auto-draw is off or there is no
    // texture; each early return here therefore needs no end.
    if (!_autoDraw || !_texture || !beginTarget()) {
        return;
    }
    // Uses the stored clear values and flags; with no flags set, the children are drawn over what
    // the texture already holds.
    queueCommand(_clearCommand, [this] { onClear(); });
    sortAllChildren();
    for (Node* child : _children) {
        // The sprite shows this very texture, and GL leaves the result undefined when a texture is
        // sampled while being drawn into.
        if (child && child != _sprite) {
            child->visit(renderer, transform, flags);
        }
    }
    end();
}

// Reads the pixels at once, so drawing that is still queued is missing from them. Null means there
// is no target or no memory for the image object; other failures return an image without data,
// which callers must check. The caller owns the image and releases it.
Image* RenderTexture::newImage(bool flipImage)
{
    if (!_texture) {
        return nullptr;
    }
    const int width = _contentWidth;
    const int height = _contentHeight;
    auto* image = new (std::nothrow) Image();
    if (!image) {
        return nullptr;
    }
    const std::size_t rowLength = std::size_t(width) * 4;
    const std::size_t length = rowLength * std::size_t(height);
    // Both buffers are allocated before GL is touched, so running out of memory leaves no binding
    // to restore.
    std::unique_ptr<unsigned char[]> read(new (std::nothrow) unsigned char[length]);
    std::unique_ptr<unsigned char[]> flipped(new (std::nothrow) unsigned char[length]);
    if (!read || !flipped) {
        log("RenderTexture: no memory to read back %d x %d pixels", width, height);
        return image;
    }

    GLint oldFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    const bool readable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (readable) {
        // The same attach, clear and re-attach as in onBegin. _texture has to be attached again
        // before glReadPixels, or the cleared copy would be read.
        if (_textureCopy) {
            attachColor(_textureCopy);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            attachColor(_texture);
        }
        // Rows must be packed without gaps to fit the buffer. At an alignment of 8, a row of 3
        // pixels would take 16 bytes instead of 12 and run past the end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads the content size only, leaving out any padding added to reach a power of two.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    if (!readable) {
        log("RenderTexture: the %d x %d target cannot be read back", width, height);
        return image;
    }

    const unsigned char* pixels = read.get();
    // glReadPixels returns the bottom row first. With three rows, output row 0 takes row 2, row 1
    // stays and row 2 takes row 0, which puts the top first.
    if (flipImage) {
        for (int row = 0; row < height; ++row) {
            std::memcpy(flipped.get() + std::size_t(row) * rowLength,
                        read.get() + std::size_t(height - 1 - row) * rowLength, rowLength);
        }
        pixels = flipped.get();
    }
    image->initWithRawData(pixels, ssize_t(length), width, height, 8);
    return image;
}

// Chooses by the name, ignoring case; \".png\" may stand anywhere in it. Other names go on as
// JPEG, and the overload below refuses those that contain neither ending.
bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback)
{
    const std::string lower = lowerCase(fileName);
    if (lower.find(".png") != std::string::npos) {
        return saveToFile(fileName, Image::Format::PNG, isRGBA, std::move(callback));
    }
    // JPEG has no alpha.
    return saveToFile(fileName, Image::Format::JPG, false, std::move(callback));
}

// The format argument is ignored: only the file name decides whether the save is accepted. True
// means the save was queued, not that the file exists; the callback reports the outcome.
bool RenderTexture::saveToFile(const std::string& fileName, Image::Format /*format*/, bool isRGBA,
                               SaveCallback callback)
{
    const std::string lower = lowerCase(fileName);
    if (lower.find(".png") == std::string::npos && lower.find(".jpg") == std::string::npos) {
        log("RenderTexture: \"%s\" names neither a PNG nor a JPEG file; nothing is saved", fileName.c_str());
        return false;
    }
    // The name is appended to the writable path, so it is taken as relative to that directory.
    _pendingSaves.push_back({FileUtils::getInstance()->getWritablePath() + fileName, isRGBA, std::move(callback)});
    // Queued once per save: the first run writes every pending file, later runs find none.
    queueCommand(_saveToFileCommand, [this] { onSaveToFile(); });
    return true;
}

void RenderTexture::onSaveToFile()
{
    if (_pendingSaves.empty()) {
        return;
    }
    std::vector<PendingSave> saves;
    // The list is emptied before any callback runs, so a callback that asks for another save adds
    // to the member and not to the vector being walked.
    saves.swap(_pendingSaves);
    // One read-back, with the top row first, serves all the files waiting.
    Image* image = newImage(true);
    for (PendingSave& save : saves) {
        // The image may be null or hold no data after a failed read-back; each waiting save then
        // counts as failed, and its callback is still told.
        const bool saved = image && image->getData() && image->saveToFile(save.fullPath, !save.isRGBA);
        if (!saved) {
            log("RenderTexture: could not save %s", save.fullPath.c_str());
        }
        if (save.callback) {
            save.callback(this, save.fullPath, saved);
        }
    }
    // Released only after the loop, since the saves share this image.
    if (image) {
        image->release();
    }
}

}  // namespace brim
