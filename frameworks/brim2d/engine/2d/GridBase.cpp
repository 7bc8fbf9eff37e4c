/*
 * Captures what is drawn between beforeDraw and afterDraw into a texture, then lets the subclass
 * draw it back through blit. Initialisation checks the grid size, takes a texture and a
 * framebuffer, derives the cell step and finally has the virtual calculateVertexPoints build the
 * mesh. beforeDraw saves the projection and redirects drawing; afterDraw undoes both before
 * blitting, so the two must be paired. The remaining helpers give subclasses size checks, texture
 * coordinates and drawing from client-side arrays.
 */
#include "2d/GridBase.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "2d/Grabber.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "foundation/Utils.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace brim {

namespace {

// Every mesh vertex must be reachable by a 16-bit index.
constexpr double kMaxMeshVertices = 65536.0;

// NaN and infinity fail at isfinite, so the later casts to unsigned never see them.
bool isWholeAndNotNegative(float value) { return std::isfinite(value) && value >= 0.0f && std::floor(value) == value; }

}  // namespace

GridBase* GridBase::create(const Size& gridSize) { return makeGrid<GridBase>(gridSize); }

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return makeGrid<GridBase>(gridSize, texture, flipped);
}

GridBase::~GridBase() {
    // Either pointer can still be null here, since makeGrid deletes a grid whose initialisation
    // failed.
    if (_texture) _texture->release();
    if (_grabber) _grabber->release();
}

bool GridBase::initWithSize(const Size& gridSize) {
    if (!acceptsGridSize(gridSize)) return false;
    const Size window = Director::getInstance()->getWinSizeInPixels();
    const int windowWide = clampToInt(window.width);
    const int windowHigh = clampToInt(window.height);
    // A result of 0 for a positive side is taken to mean that no power of two fits. A side of 0 is
    // let through and becomes 1 below.
    if ((windowWide > 0 && ccNextPOT(windowWide) == 0) || (windowHigh > 0 && ccNextPOT(windowHigh) == 0)) {
        log("Grid: a window of %g x %g pixels is wider than any capture texture", double(window.width),
            double(window.height));
        return false;
    }
    // At least one texel a side, also for a window not yet sized.
    const unsigned int wide = unsigned(std::max(1, ccNextPOT(windowWide)));
    const unsigned int high = unsigned(std::max(1, ccNextPOT(windowHigh)));

    // The capture starts transparent; beforeDraw clears it again for every frame.
    std::vector<unsigned char> pixels;
    try {
        // Four bytes a texel: a 960 x 640 window takes 1024 x 1024 * 4 = 4194304 bytes.
        pixels.assign(std::size_t(wide) * high * 4, 0);
    } catch (const std::bad_alloc&) {
        log("Grid: no memory for a %u x %u capture texture", wide, high);
        return false;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithData(pixels.data(), ssize_t(pixels.size()), PixelFormat::RGBA8888, int(wide), int(high),
                               window)) {
        log("Grid: the %u x %u capture texture cannot be made", wide, high);
        texture->release();
        return false;
    }
    // The window covers only part of the power-of-two texture.
    texture->setContentSizeInPixels(window);
    // Comes after the content size is set, because the step is computed from it.
    const bool initialised = initWithSize(gridSize, texture, false);
    // Drops the creating reference on success and failure alike; after a success the grid's own
    // reference keeps the texture.
    texture->release();
    return initialised;
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    if (!texture) {
        log("Grid: initWithSize needs a texture");
        return false;
    }
    if (!acceptsGridSize(gridSize)) return false;
    // Made before any member changes, so a refusal up to this point leaves an already initialised
    // grid as it was.
    auto* grabber = new Grabber();
    if (grabber->getFramebuffer() == 0) {
        log("Grid: no framebuffer for the capture");
        grabber->release();
        return false;
    }

    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    assignRetained(_texture, texture);
    _textureFlipped = flipped;
    const Size content = texture->getContentSize();
    // A picture 480 points wide over 16 columns gives a step of 30. With 0 columns the quotient is
    // not finite, but Grid3D then runs no cell loop and never reads it.
    _step = Vec2(content.width / gridSize.width, content.height / gridSize.height);
    if (_grabber) _grabber->release();
    _grabber = grabber;
    _grabber->grab(_texture);
    _shaderProgram = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE);
    // Has to come last: the mesh is computed from the texture, flip flag, grid size and step set
    // above.
    calculateVertexPoints();
    return true;
}

void GridBase::setActive(bool active) {
    _active = active;
    if (!active) {
        Director* director = Director::getInstance();
        director->setProjection(director->getProjection());
    }
}

void GridBase::setTextureFlipped(bool flipped) {
    // An unchanged value returns early and so keeps the current deformation.
    if (_textureFlipped == flipped) return;
    _textureFlipped = flipped;
    calculateVertexPoints();
}

void GridBase::beforeDraw() {
    if (!_grabber) return;  // never initialised: nothing to capture into
    // Kept for afterDraw, which passes it to setProjection to undo the viewport and matrices set
    // on the next line.
    _directorProjection = Director::getInstance()->getProjection();
    set2DProjection();
    _grabber->beforeRender(_texture);
}

void GridBase::afterDraw(Node*) {
    if (!_grabber) return;
    // The framebuffer goes back first: blit samples the captured texture, and drawing into that
    // same texture while sampling it is undefined in GL.
    _grabber->afterRender(_texture);
    Director::getInstance()->setProjection(_directorProjection);
    GL::bindTexture2D(_texture->getName());
    blit();
}

void GridBase::set2DProjection() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();
    glViewport(0, 0, clampToInt(size.width), clampToInt(size.height));
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    Mat4 orthographic;
    // One unit is one pixel with the origin at the lower left: for a 960 pixel wide window, x =
    // 480 lands in the middle of the view.
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1, 1, &orthographic);
    director->multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthographic);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    GL::setProjectionMatrixDirty();
}

// The base has no mesh, so its count never trips the limit in acceptsGridSize; mesh kinds override
// it.
double GridBase::vertexCountFor(const Size&) const { return 0.0; }

bool GridBase::acceptsGridSize(const Size& gridSize) const {
    // The mesh arrays are sized from the product of the sizes and filled by
    // loops over each: both must be whole numbers for the two to agree.
    if (!isWholeAndNotNegative(gridSize.width) || !isWholeAndNotNegative(gridSize.height)) {
        log("Grid: a grid of %g x %g cells is refused: the sizes must be whole numbers, 0 or more",
            double(gridSize.width), double(gridSize.height));
        return false;
    }
    // For a Grid3D, 255 x 255 cells give 65536 vertices and pass, while 256 x 255 give 257 * 256 =
    // 65792 and are refused.
    if (vertexCountFor(gridSize) > kMaxMeshVertices) {
        log("Grid: a grid of %g x %g cells is refused: its mesh has more vertices than 16-bit indices reach",
            double(gridSize.width), double(gridSize.height));
        return false;
    }
    return true;
}

GridBase::Mesh GridBase::emptyMesh() const {
    Mesh mesh;
    // Checked again because setGridSize stores a size unchecked, and a negative or NaN value must
    // not reach the casts.
    if (acceptsGridSize(_gridSize)) {
        mesh.columns = static_cast<unsigned int>(_gridSize.width);
        mesh.rows = static_cast<unsigned int>(_gridSize.height);
    }
    return mesh;
}

// Divides by the full texture width, not the content width: 960 on a 1024 texel wide texture gives
// 0.9375, where the picture ends.
float GridBase::textureU(float x) const { return x / float(_texture->getPixelsWide()); }

float GridBase::textureV(float y) const {
    const float high = float(_texture->getPixelsHigh());
    // Mirrored within the content height, as the picture need not fill the texture: with content
    // 640 high on 1024 texels, y = 0 gives 0.625 and y = 640 gives 0.
    return _textureFlipped ? (_texture->getContentSizeInPixels().height - y) / high : y / high;
}

void GridBase::drawMesh(const Mesh& mesh) {
    // The cells the arrays were built for: the grid size may have been changed since.
    const std::size_t cells = std::size_t(mesh.columns) * mesh.rows;
    if (!_shaderProgram || cells == 0) return;

    // The element buffer binding belongs to the bound vertex array object, so the default one is
    // selected before the buffers are unbound below.
    GL::bindVAO(0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();

    // The arrays live in client memory, so no buffer may be bound to take them.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, mesh.vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, mesh.texCoordinates.data());
    // With no buffer bound the data pointers are real addresses, read during this call, so the
    // mesh need not outlive it. A 16 x 12 grid draws 192 * 6 = 1152 indices.
    glDrawElements(GL_TRIANGLES, GLsizei(cells * 6), GL_UNSIGNED_SHORT, mesh.indices.data());

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(std::ptrdiff_t(cells * 6));
}

void GridBase::reuseMesh(Mesh& mesh) {
    // Each call uses up one reuse: a count of 2 makes the deformed vertices the new originals on
    // two calls, and a third changes nothing.
    if (_reuseGrid <= 0) return;
    mesh.originalVertices = mesh.vertices;
    --_reuseGrid;
}

}  // namespace brim
