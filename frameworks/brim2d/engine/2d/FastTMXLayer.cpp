/*
 * Draws a tile map layer from one vertex buffer that holds a quad per filled cell and one index
 * buffer that picks the visible ones. Cell edits only mark the quads dirty; the next draw rebuilds
 * them, culls against the view and queues one command per vertex Z group. A cell asked for as a
 * sprite leaves the quads: its value moves to _cellSprites and its entry in _tiles becomes 0, so
 * each cell is shown one way at a time. Scrolling rewrites indices, while a changed cell costs a
 * full vertex rebuild.
 */
#include "2d/FastTMXLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/Sprite.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "foundation/math/AffineTransform.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace experimental {

namespace {

constexpr int kIndicesPerQuad = 6;

// A cell bound of the cull rectangle, kept inside [0, limit]; a rectangle
// made of infinities or NaNs (a transform that cannot be inverted) culls
// everything rather than converting them to int.
int clampToCells(float bound, int limit)
{
    // std::clamp passes a NaN through, and converting that to int is undefined. Infinities need no
    // test, as they clamp to 0 or the limit.
    if (std::isnan(bound)) {
        return 0;
    }
    return int(std::clamp(bound, 0.0f, float(limit)));
}

}  // namespace

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    auto* layer = new TMXLayer();
    if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer()
{
    // The layer owns the cell array from takeTMXCells, and it is released with free, so it must
    // come from the malloc family. The tileset and texture are only retained.
    std::free(_tiles);
    if (_tileSet) {
        _tileSet->release();
    }
    if (_texture) {
        _texture->release();
    }
    if (_bufferNames[0] || _bufferNames[1]) {
        glDeleteBuffers(2, _bufferNames);
    }
}

// Checks the records and obtains the cells before it changes any member. A null tileset is
// accepted: the layer then has cells but no texture, and draw shows nothing. A missing cell array
// is accepted only when the cell count is 0.
bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo) {
        log("FastTMXLayer: a layer needs its layer and map records");
        return false;
    }
    const int cells = layerInfo->getCellCount();
    if (cells < 0 || (cells > 0 && !layerInfo->_tiles)) {
        log("FastTMXLayer: layer \"%s\" has no valid cells", layerInfo->_name.c_str());
        return false;
    }
    uint32_t* tiles = takeTMXCells(layerInfo, cells);
    if (!tiles) {
        log("FastTMXLayer: no memory for the cells of layer \"%s\"", layerInfo->_name.c_str());
        return false;
    }
    Director* director = Director::getInstance();
    if (tilesetInfo) {
        assignRetained(_texture, director->getTextureCache()->addImage(tilesetInfo->_sourceImage));
    }
    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _tiles = tiles;
    _cellCount = cells;
    _quadsDirty = true;
    setOpacity(layerInfo->_opacity);
    _properties = layerInfo->_properties;
    assignRetained(_tileSet, tilesetInfo);
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    _contentScaleFactor = director->getContentScaleFactor();

    // Map measures are in pixels and node measures in points, hence the division: 10 cells of 32
    // pixels at scale factor 2 make 160 points.
    setPosition(tmxLayerOffsetInPixels(_layerOrientation, _mapTileSize, layerInfo->_offset) / _contentScaleFactor);
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height) /
                   _contentScaleFactor);
    // Reads the layer size, tile size, orientation and scale factor, so it has to follow their
    // assignments above.
    computeTileToNodeTransform();
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR));
    _vertexZ = TMXVertexZ();
    return true;
}

// Second step after initialisation: takes the image size from the loaded texture and the Z
// settings from the layer's properties. Both are baked into the vertices, so the quads are marked
// dirty. Without this call rebuildQuads takes the size from the texture itself.
void TMXLayer::setupTiles()
{
    if (_texture && _tileSet) {
        _tileSet->_imageSize = _texture->getContentSizeInPixels();
        _texture->setAliasTexParameters();
    }
    _vertexZ = readTMXVertexZ(_properties, this);
    _quadsDirty = true;
}

void TMXLayer::setTileSet(TMXTilesetInfo* tileSet)
{
    assignRetained(_tileSet, tileSet);
    _quadsDirty = true;
    _visibleDirty = true;
}

// --- geometry ---------------------------------------------------------------------

void TMXLayer::computeTileToNodeTransform()
{
    // The matrix takes a cell (column, row) to the lower left corner of its tile in points. Rows
    // count downwards while node y runs up, so the y terms are negative and offY lifts the last
    // row to 0 in the orthogonal case.
    const float w = _mapTileSize.width / _contentScaleFactor;
    const float h = _mapTileSize.height / _contentScaleFactor;
    const float offY = (_layerSize.height - 1) * h;
    switch (_layerOrientation) {
        case kTMXOrientationOrtho:
            // With 32 point tiles and 10 rows, offY is 288: cell (2, 0) lands at (64, 288) and
            // cell (2, 9) at (64, 0).
            _tileToNodeTransform = Mat4(w, 0, 0, 0, 0, -h, 0, offY, 0, 0, 1, 0, 0, 0, 0, 1);
            break;
        case kTMXOrientationIso: {
            // Moves the diamond right so that its leftmost cell, the first column of the last row,
            // starts at x = 0 when the map is square. For 10 x 10 cells of 64 x 32 points, offX is
            // 288: cell (0, 0) lands at (288, 288) and cell (0, 9) at (0, 144).
            const float offX = (_layerSize.width - 1) * w * 0.5f;
            _tileToNodeTransform =
                Mat4(w * 0.5f, -w * 0.5f, 0, offX, -h * 0.5f, -h * 0.5f, 0, offY, 0, 0, 1, 0, 0, 0, 0, 1);
            break;
        }
        case kTMXOrientationHex: {
            // A column step goes right by about 0.866 of the tile height and down by half of it.
            const float s = float(std::sqrt(0.75));
            _tileToNodeTransform = Mat4(h * s, 0, 0, 0, -h * 0.5f, -h, 0, offY, 0, 0, 1, 0, 0, 0, 0, 1);
            break;
        }
        default:
            _tileToNodeTransform = Mat4::IDENTITY;
            break;
    }
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos) const
{
    return PointApplyTransform(pos, _tileToNodeTransform);
}

int TMXLayer::vertexZForTile(const Vec2& pos) const
{
    return _vertexZ.forTile(_layerOrientation, _layerSize, pos);
}

// True when the cell is drawn from this tileset. The flip bits are masked off before comparing; 0
// is an empty cell, and a gid below the first one belongs to another tileset: with a first gid of
// 101, 100 fails and 101 passes.
bool TMXLayer::hasQuadFor(uint32_t value) const
{
    const uint32_t gid = value & GidMask;
    return _tileSet && gid != 0 && gid >= _tileSet->_firstGid;
}

// Needs a tileset, so callers test hasQuadFor first. They pass the whole cell value, flip bits
// included.
Rect TMXLayer::tileRectInPoints(uint32_t gid) const
{
    const Rect pixels = _tileSet->getRectForGID(gid);
    return Rect(pixels.origin / _contentScaleFactor, pixels.size / _contentScaleFactor);
}

// --- cells --------------------------------------------------------------------------

int TMXLayer::cellIndexAt(const Vec2& pos, const char* operation) const
{
    // A negative index means the position is outside the layer. It is logged here under the
    // caller's name, so callers just stop.
    const int index = tmxCellIndex(_layerSize, _cellCount, pos);
    if (index < 0) {
        log("FastTMXLayer %s: %s at (%g, %g) is outside the layer", _layerName.c_str(), operation, double(pos.x),
            double(pos.y));
    }
    return index;
}

void TMXLayer::setCellValue(int index, uint32_t value)
{
    // Writing the same value again must not cost a rebuild of all quads.
    if (_tiles[index] == value) {
        return;
    }
    _tiles[index] = value;
    _quadsDirty = true;
    _visibleDirty = true;
}

// Reads the cell array first, then the sprite record, because a cell shown by a sprite holds 0 in
// the array. Outside the layer both the gid and the flags come back as 0.
uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, TMXTileFlags* flags)
{
    const int index = cellIndexAt(pos, "getTileGIDAt");
    uint32_t value = index < 0 ? 0 : _tiles[index];
    if (value == 0 && index >= 0) {
        auto shown = _cellSprites.find(index);
        if (shown != _cellSprites.end()) {
            value = shown->second.value;
        }
    }
    if (flags) {
        *flags = TMXTileFlags(value & AllFlips);
    }
    return value & GidMask;
}

// Turns the cell into a child sprite on the first call and returns that same sprite on later ones.
// Null means the position is outside, the cell is empty, or the tile cannot be cut from this
// tileset.
Sprite* TMXLayer::getTileAt(const Vec2& pos)
{
    const int index = cellIndexAt(pos, "getTileAt");
    if (index < 0) {
        return nullptr;
    }
    auto shown = _cellSprites.find(index);
    if (shown != _cellSprites.end()) {
        return shown->second.sprite;
    }
    const uint32_t value = _tiles[index];
    if ((value & GidMask) == 0) {
        return nullptr;
    }
    if (!_texture || !hasQuadFor(value)) {
        log("FastTMXLayer %s: the tile at (%g, %g) cannot be cut from this layer's tileset", _layerName.c_str(),
            double(pos.x), double(pos.y));
        return nullptr;
    }
    Sprite* tile = Sprite::createWithTexture(_texture, tileRectInPoints(value));
    tile->setAnchorPoint(Vec2::ZERO);
    // The sprite replaces the cell's quad, so it shows the cell as the quad
    // did, flips included.
    setupTileSprite(tile, pos, value);
    // The cell index serves as both local Z order and tag, so sprites sort in cell order, row by
    // row.
    addChild(tile, index, index);
    // The full value is kept, so the cell's flags still read back.
    _cellSprites[index] = CellSprite{tile, value};
    // Drops the cell's quad at the next rebuild; otherwise the tile would be drawn twice, once as
    // a quad and once as the sprite.
    setCellValue(index, 0);
    return tile;
}

// Used for new sprites and for changed ones, so it sets position, Z, anchor and opacity afresh.
// The flips come last, working from the same corner the sprite was just placed at.
void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid)
{
    const Vec2 corner = getPositionAt(pos);
    sprite->setPosition(corner);
    sprite->setPositionZ(float(vertexZForTile(pos)));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(getOpacity());
    applyTMXTileFlips(sprite, corner, gid);
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos)
{
    // Zero flags also clear any flips the cell had.
    setTileGID(gid, pos, TMXTileFlags(0));
}

// Changes a cell in whichever form it is shown: a quad cell gets a new array value, a sprite cell
// has its sprite cut anew. The same gid and flags change nothing, gid 0 removes the tile, and a
// gid that this tileset cannot supply is refused with a log line.
void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags flags)
{
    const int index = cellIndexAt(pos, "setTileGID");
    if (index < 0) {
        return;
    }
    TMXTileFlags currentFlags;
    const uint32_t currentGid = getTileGIDAt(pos, &currentFlags);
    if (currentGid == gid && currentFlags == flags) {
        return;
    }
    if (gid == 0) {
        removeTileAt(pos);
        return;
    }
    const uint32_t value = gid | flags;
    if (!hasQuadFor(value)) {
        log("FastTMXLayer %s: gid %u is not from this layer's tileset; the cell does not change", _layerName.c_str(),
            unsigned(gid & GidMask));
        return;
    }
    auto shown = _cellSprites.find(index);
    if (shown == _cellSprites.end()) {
        setCellValue(index, value);
        return;
    }
    Sprite* tile = shown->second.sprite;
    const Rect rect = tileRectInPoints(value);
    tile->setTextureRect(rect, false, rect.size);
    // Puts the sprite back at its cell's place in the order, in case its local Z was changed
    // since.
    reorderChild(tile, index);
    // Also without flags: the sprite must lose the turn or mirror of its old tile.
    setupTileSprite(tile, pos, value);
    // The new value goes to the sprite record only. The array entry stays 0, so no quad appears
    // beneath the sprite.
    shown->second.value = value;
}

void TMXLayer::removeTileAt(const Vec2& pos)
{
    const int index = cellIndexAt(pos, "removeTileAt");
    if (index < 0 || getTileGIDAt(pos) == 0) {
        return;
    }
    // Does nothing for a sprite cell, whose entry is already 0; removing the sprite below empties
    // that one. removeChild erases the record itself, so shown must not be used after it.
    setCellValue(index, 0);
    auto shown = _cellSprites.find(index);
    if (shown != _cellSprites.end()) {
        removeChild(shown->second.sprite, true);
    }
}

Value TMXLayer::getProperty(const std::string& propertyName) const
{
    return tmxValueOrEmpty(_properties, propertyName);
}

// --- children -----------------------------------------------------------------------

std::string TMXLayer::getDescription() const
{
    return "<FastTMXLayer | tag = " + std::to_string(_tag) + ", size = " +
           std::to_string(truncateToInt(_mapTileSize.width)) +
           "," + std::to_string(truncateToInt(_mapTileSize.height)) + ">";
}

// Forgets the sprite's record before the node lets go of it, so _cellSprites never keeps a pointer
// to a removed child. The cell's array entry is already 0, so the cell reads as empty afterwards.
// Children that are not tile sprites just pass through.
void TMXLayer::removeChild(Node* child, bool cleanup)
{
    // Found by the sprite itself: a script may have changed its tag.
    for (auto shown = _cellSprites.begin(); shown != _cellSprites.end(); ++shown) {
        if (shown->second.sprite == child) {
            _cellSprites.erase(shown);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    // Only cells shown by sprites become empty; tiles drawn as quads are not children and stay.
    _cellSprites.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

// --- drawing ------------------------------------------------------------------------

void TMXLayer::writeQuad(V3F_C4B_T2F_Quad& quad, const Vec2& cell, uint32_t value, const Size& tileSize,
                         const Size& imageSize) const
{
    const Vec2 corner = getPositionAt(cell);
    const float z = float(vertexZForTile(cell));
    // A diagonal flip transposes the tile, so its extents trade places: a 16 x 32 tile covers 32 x
    // 16.
    const bool diagonal = (value & DiagonalFlip) != 0;
    const float ex = diagonal ? tileSize.height : tileSize.width;
    const float ey = diagonal ? tileSize.width : tileSize.height;
    float xa = corner.x;
    float xb = corner.x + ex;
    float ya = corner.y;
    float yb = corner.y + ey;
    // Flips swap the edges in node space and leave the texels alone, so they act on the tile after
    // any diagonal turn.
    if (value & VerticalFlip) {
        std::swap(ya, yb);
    }
    if (value & HorizontalFlip) {
        std::swap(xa, xb);
    }
    // The quad's "top" corners carry the tile's bottom texels: node y runs
    // up, texture v down.
    if (diagonal) {
        // The tile's top left and bottom right texels keep their corners; the other two trade
        // places.
        quad.tl.vertices = Vec3(xb, yb, z);
        quad.bl.vertices = Vec3(xa, yb, z);
        quad.tr.vertices = Vec3(xb, ya, z);
        quad.br.vertices = Vec3(xa, ya, z);
    } else {
        quad.tl.vertices = Vec3(xa, ya, z);
        quad.bl.vertices = Vec3(xa, yb, z);
        quad.tr.vertices = Vec3(xb, ya, z);
        quad.br.vertices = Vec3(xb, yb, z);
    }
    const Rect texels = _tileSet->getRectForGID(value);
    // Texel pixels become fractions of the image: a 32 x 32 tile at (32, 0) in a 256 x 128 image
    // gives u from 0.125 to 0.25 and v from 0 to 0.25.
    const float u0 = texels.origin.x / imageSize.width;
    const float u1 = u0 + texels.size.width / imageSize.width;
    const float v0 = texels.origin.y / imageSize.height;
    const float v1 = v0 + texels.size.height / imageSize.height;
    quad.tl.texCoords = Tex2F(u0, v1);
    quad.bl.texCoords = Tex2F(u0, v0);
    quad.tr.texCoords = Tex2F(u1, v1);
    quad.br.texCoords = Tex2F(u1, v0);
    const Color4B white(255, 255, 255, 255);
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = white;
}

// Makes one quad per drawable cell, in row order, and reserves index slots for each Z group. Needs
// both the tileset and the texture, which draw checks first.
void TMXLayer::rebuildQuads()
{
    if (!_quadsDirty) {
        return;
    }
    const Size tileSize = _tileSet->_tileSize / _contentScaleFactor;
    Size imageSize = _tileSet->_imageSize;
    if (imageSize.width <= 0 || imageSize.height <= 0) {
        imageSize = _texture->getContentSizeInPixels();  // setupTiles was not called
    }
    const int width = int(_layerSize.width);
    const int height = int(_layerSize.height);
    const auto quadCount = std::count_if(_tiles, _tiles + _cellCount, [this](uint32_t v) { return hasQuadFor(v); });
    // -1 marks a cell without a quad; the culling loop skips it.
    _cellToQuad.assign(std::size_t(_cellCount), -1);
    _quads.resize(std::size_t(quadCount));
    _indices.assign(std::size_t(quadCount) * kIndicesPerQuad, 0);
    _zGroupOffsets.clear();

    int q = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = x + y * width;
            const uint32_t value = _tiles[index];
            if (!hasQuadFor(value)) {
                continue;  // empty, shown by a sprite, or another tileset's tile
            }
            const Vec2 cell{float(x), float(y)};
            _cellToQuad[std::size_t(index)] = q;
            // During this loop the map holds the number of quads per Z, not yet offsets.
            ++_zGroupOffsets[vertexZForTile(cell)];
            writeQuad(_quads[std::size_t(q)], cell, value, tileSize, imageSize);
            ++q;
        }
    }
    // Turns the counts into starting slots by a running sum: groups of 3, 5 and 1 quads start at
    // slots 0, 3 and 8. Each group thus has room for all its quads, even when every one is
    // visible.
    int start = 0;
    for (auto& group : _zGroupOffsets) {
        const int count = group.second;
        group.second = start;
        start += count;
    }
    uploadVertices();
    _indexBufferSize = 0;  // the index buffer is sized again with the quads
    _quadsDirty = false;
    // The indices were just reset to 0, so they must be filled by a new cull before anything is
    // drawn.
    _visibleDirty = true;
    ++_quadBuildCount;
}

void TMXLayer::uploadVertices()
{
    GL::bindVAO(0);
    if (!_bufferNames[0]) {
        glGenBuffers(1, &_bufferNames[0]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, _bufferNames[0]);
    // The whole buffer is sent, but only after a rebuild; moving the view leaves it untouched.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_quads.size() * sizeof(V3F_C4B_T2F_Quad)), _quads.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TMXLayer::cullVisibleTiles(const Rect& rectInLayer)
{
    const Size mapTile = _mapTileSize / _contentScaleFactor;
    const Size tile = _tileSet->_tileSize / _contentScaleFactor;
    const Mat4 inverse = _tileToNodeTransform.getInversed();

    // The rectangle in cell coordinates; cells are indexed from their top row.
    Rect cells = RectApplyTransform(rectInLayer, inverse);
    // A cell's body lies above its corner, so points inside it map to a row up to one less than
    // its own. With 10 rows of 32 points, node y 300 gives (288 - 300) / 32 = -0.375, and adding 1
    // gives 0.625, which floors to row 0.
    cells.origin.y += 1;
    // The sizes need the unrounded origin, so it is floored only afterwards. An origin of 1.5 and
    // a width of 3 give ceil(4.5) - floor(1.5) = 4, covering columns 1 to 4.
    cells.size.width = std::ceil(cells.origin.x + cells.size.width) - std::floor(cells.origin.x);
    cells.size.height = std::ceil(cells.origin.y + cells.size.height) - std::floor(cells.origin.y);
    cells.origin.x = std::floor(cells.origin.x);
    cells.origin.y = std::floor(cells.origin.y);

    // Tiles larger than the grid reach into the window from cells outside it.
    const float big = std::max(tile.width, tile.height);
    int overX = 0;
    int overY = 0;
    if (_layerOrientation == kTMXOrientationOrtho) {
        // Extra cells per side: a 64 point tile on a 32 point grid gives 64 / 32 - 1 = 1, and a
        // tile no larger than the grid gives 0.
        overX = std::max(0, int(std::ceil(big / mapTile.width) - 1));
        overY = std::max(0, int(std::ceil(big / mapTile.height) - 1));
    } else if (_layerOrientation == kTMXOrientationIso) {
        // On the isometric grid the excess size is taken through the inverse matrix, since its
        // cell axes run diagonally to the node's.
        const Rect over = RectApplyTransform(
            Rect(0, 0, std::max(0.0f, big - mapTile.width), std::max(0.0f, big - mapTile.height)), inverse);
        overX = int(std::ceil(over.origin.x + over.size.width) - std::floor(over.origin.x));
        overY = int(std::ceil(over.origin.y + over.size.height) - std::floor(over.origin.y));
    }

    // Until the end of this method the counts serve as write positions, each beginning at its
    // group's first slot.
    _zGroupCounts.clear();
    for (const auto& group : _zGroupOffsets) {
        _zGroupCounts[group.first] = group.second;
    }
    const int width = int(_layerSize.width);
    const int height = int(_layerSize.height);
    // The end bounds are exclusive. Clamping keeps the index below within the layer when the view
    // reaches past its edges.
    const int yBegin = clampToCells(cells.origin.y - float(overY), height);
    const int yEnd = clampToCells(cells.origin.y + cells.size.height + float(overY), height);
    const int xBegin = clampToCells(cells.origin.x - float(overX), width);
    const int xEnd = clampToCells(cells.origin.x + cells.size.width + float(overX), width);
    for (int y = yBegin; y < yEnd; ++y) {
        for (int x = xBegin; x < xEnd; ++x) {
            const int index = x + y * width;
            const int q = _cellToQuad[std::size_t(index)];
            if (q < 0) {
                continue;
            }
            // Takes the group's next free slot. It cannot run into the following group, because
            // rebuildQuads counted every quad of this Z when it laid out the slots.
            const int slot = _zGroupCounts[vertexZForTile(Vec2(float(x), float(y)))]++;
            uint32_t* indices = &_indices[std::size_t(slot) * kIndicesPerQuad];
            const auto corner = uint32_t(q) * 4;
            // Two triangles that share the edge between vertices 1 and 2. Quad 5 starts at vertex
            // 20 and gives 20, 21, 22 and 23, 22, 21.
            indices[0] = corner;
            indices[1] = corner + 1;
            indices[2] = corner + 2;
            indices[3] = corner + 3;
            indices[4] = corner + 2;
            indices[5] = corner + 1;
        }
    }
    for (const auto& group : _zGroupOffsets) {
        auto counted = _zGroupCounts.find(group.first);
        // End position minus start leaves the number of visible quads: a group that starts at slot
        // 3 and ends at 5 has 2. Groups with none are erased, so draw queues no command for them.
        counted->second -= group.second;
        if (counted->second == 0) {
            _zGroupCounts.erase(counted);
        }
    }
}

void TMXLayer::uploadIndices()
{
    if (!_bufferNames[1]) {
        glGenBuffers(1, &_bufferNames[1]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _bufferNames[1]);
    // After a rebuild the recorded size is 0, so the full array is sent and the buffer gets its
    // storage. Later culls take the other branch.
    if (_indexBufferSize != _indices.size()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(),
                     GL_DYNAMIC_DRAW);
        _indexBufferSize = _indices.size();
    } else {
        // Only the visible part of each group is drawn, so only that part
        // travels: on a large map it is a small share of the buffer.
        for (const auto& group : _zGroupCounts) {
            // Slots become indices, then bytes: a group at slot 100 with 10 visible quads writes
            // 240 bytes at offset 2400.
            const std::size_t first = std::size_t(_zGroupOffsets[group.first]) * kIndicesPerQuad;
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(first * sizeof(uint32_t)),
                            GLsizeiptr(std::size_t(group.second) * kIndicesPerQuad * sizeof(uint32_t)),
                            &_indices[first]);
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Works back from the indices of the last cull to cell numbers: the first index of a slot divided
// by 4 is the quad, and the inverted _cellToQuad gives its cell. Slots are grouped by Z, so the
// result is sorted into cell order at the end.
std::vector<int> TMXLayer::getVisibleCells() const
{
    std::vector<int> quadToCell(_quads.size(), -1);
    for (std::size_t cell = 0; cell < _cellToQuad.size(); ++cell) {
        if (_cellToQuad[cell] >= 0) {
            quadToCell[std::size_t(_cellToQuad[cell])] = int(cell);
        }
    }
    std::vector<int> visible;
    for (const auto& group : _zGroupCounts) {
        const int first = _zGroupOffsets.at(group.first);
        for (int slot = first; slot < first + group.second; ++slot) {
            visible.push_back(quadToCell[_indices[std::size_t(slot) * kIndicesPerQuad] / 4]);
        }
    }
    std::sort(visible.begin(), visible.end());
    return visible;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_texture || !_tileSet) {
        // Logged once per layer rather than on every frame.
        if (!_reportedNoTexture) {
            log("FastTMXLayer %s: no tileset texture; the layer draws nothing", _layerName.c_str());
            _reportedNoTexture = true;
        }
        return;
    }
    // Has to come before culling, which reads the cell to quad table and the group offsets, and
    // may set _visibleDirty for the test below.
    rebuildQuads();
    // The view moves with the transform and with the target drawn into
    // (a render texture brings its own projection).
    const Mat4 projection = tmxCurrentProjection();
    if (flags != 0 || _visibleDirty || projection != _culledProjection) {
        Rect viewed;
        if (!tmxViewedRect(projection, transform, &viewed)) {
            // No rectangle of the layer bounds what the view shows: every tile is drawn.
            viewed = Rect(Vec2::ZERO, getContentSize());
        }
        cullVisibleTiles(viewed);
        uploadIndices();
        _visibleDirty = false;
        _culledProjection = projection;
    }
    // Grown before the loop, because the loop hands the renderer addresses of the elements. It
    // never shrinks here; spare commands are simply not queued.
    if (_drawCommands.size() < _zGroupCounts.size()) {
        _drawCommands.resize(_zGroupCounts.size());
    }
    auto command = _drawCommands.begin();
    for (const auto& group : _zGroupCounts) {
        const int offset = _zGroupOffsets[group.first];
        const int count = group.second;
        // The group's vertex Z becomes the command's global order, which places the layer's groups
        // among the renderer's other commands.
        command->init(float(group.first));
        // Offset and count are captured by value because the function runs later, outside this
        // loop over the group maps.
        command->func = [this, offset, count] { drawZGroup(offset, count); };
        renderer->addCommand(&*command);
        ++command;
    }
}

void TMXLayer::drawZGroup(int offset, int count)
{
    GL::bindTexture2D(_texture->getName());
    getGLProgramState()->apply(_modelViewTransform);
    const BlendFunc blend =
        _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    GL::blendFunc(blend.src, blend.dst);
    // Attribute pointers and the index buffer binding are stored in the bound vertex array object,
    // so the default one is selected before they are set.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _bufferNames[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _bufferNames[1]);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    constexpr GLsizei kStride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    // With an index buffer bound, the last argument is a byte offset into it: slot 3 starts at 3 *
    // 6 * 4 = 72.
    glDrawElements(GL_TRIANGLES, count * kIndicesPerQuad, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t(offset) * kIndicesPerQuad * sizeof(uint32_t)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(count * 4);
}

}  // namespace experimental
}  // namespace brim
