/*
 * Draws the cells of one tile map layer as quads of a sprite batch. The cells lie row by row in
 * _tiles, and _atlasIndexArray lists, in ascending order, the cell that each atlas quad shows;
 * every edit must keep this list, the atlas and the cells in step. initWithTilesetInfo takes the
 * cells, and setupTiles then builds the quads. A tile gets a sprite of its own only when getTileAt
 * asks for it, as a child tagged with its cell index. draw uses the sorted list to submit just the
 * quads in view, when the layer lies flat and uses the default program.
 */
#include "2d/TMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "2d/Sprite.h"
#include "2d/TMXLayerRules.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

// Gives an autoreleased layer, or null when the set-up fails; the release on that path runs the
// destructor on a partly built layer.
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
    // _tiles is freed with std::free, so any block stored in it must come from std::malloc, as in
    // setTiles.
    std::free(_tiles);
    if (_tileSet) {
        _tileSet->release();
    }
    if (_reusedTile) {
        _reusedTile->release();
    }
}

// Tells whether a cell value gets a quad here. The flip bits are masked off first; with a first
// gid of 101, gid 100 belongs to another tileset and gives false, 101 gives true, and 0 is an
// empty cell. Needs _tileSet to be set.
bool TMXLayer::hasQuadFor(uint32_t gid) const
{
    const uint32_t id = gid & GidMask;
    return id != 0 && id >= _tileSet->_firstGid;
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo) {
        log("TMXLayer: a layer needs its layer and map records");
        return false;
    }
    const char* name = layerInfo->_name.c_str();
    if (!tilesetInfo) {
        log("TMXLayer: layer \"%s\" has no tileset", name);
        return false;
    }
    const int cells = layerInfo->getCellCount();
    if (cells < 0 || (cells > 0 && !layerInfo->_tiles)) {
        log("TMXLayer: layer \"%s\" has no valid cells", name);
        return false;
    }
    // Must come before the count, since hasQuadFor reads _tileSet.
    assignRetained(_tileSet, tilesetInfo);
    const auto quads = std::count_if(layerInfo->_tiles, layerInfo->_tiles + cells,
                                     [this](uint32_t gid) { return hasQuadFor(gid); });
    if (quads > maxQuads()) {
        log("TMXLayer: layer \"%s\" has %td tiles, more than the %d one layer can draw", name, quads,
            maxQuads());
        return false;
    }
    Director* director = Director::getInstance();
    Texture2D* texture = director->getTextureCache()->addImage(tilesetInfo->_sourceImage);
    if (!texture) {
        log("TMXLayer: layer \"%s\" cannot load its tileset image \"%s\"", name, tilesetInfo->_sourceImage.c_str());
        return false;
    }
    // Only a starting size for the atlas: 100 cells give 100 * 0.35 + 1 = 36 quads. The added 1
    // keeps an empty layer from asking for a capacity of zero.
    const auto capacity = std::min<ssize_t>(ssize_t(float(cells) * 0.35f + 1.0f), maxQuads());
    if (!SpriteBatchNode::initWithTexture(texture, capacity)) {
        return false;
    }
    // Taken after the checks and the texture load, so a failure there returns before the layer
    // info's cells are touched.
    uint32_t* tiles = takeTMXCells(layerInfo, cells);
    if (!tiles) {
        log("TMXLayer: no memory for the cells of layer \"%s\"", name);
        return false;
    }
    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _tiles = tiles;
    _cellCount = cells;
    _opacity = layerInfo->_opacity;
    _properties = layerInfo->_properties;
    _contentScaleFactor = director->getContentScaleFactor();
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();

    setPosition(layerOffsetInPixels(layerInfo->_offset) / _contentScaleFactor);
    _atlasIndexArray.reserve(std::size_t(quads));
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height) /
                   _contentScaleFactor);
    // Holds the defaults until setupTiles reads the layer's properties.
    _vertexZ = TMXVertexZ();
    return true;
}

// Swaps the tileset reference only: the texture and the quads already built stay as they are. Null
// is refused because hasQuadFor and tileRectInPoints use _tileSet without a check.
void TMXLayer::setTileSet(TMXTilesetInfo* tileSet)
{
    if (!tileSet) {
        log("TMXLayer: a layer cannot go without a tileset; it keeps its own");
        return;
    }
    assignRetained(_tileSet, tileSet);
}

// --- geometry ---------------------------------------------------------------------

Vec2 TMXLayer::layerOffsetInPixels(const Vec2& offset) const
{
    return tmxLayerOffsetInPixels(_layerOrientation, _mapTileSize, offset);
}

// Gives the lower left corner of a cell in points. Cell rows count from the top while y grows
// upward, hence the flip by height. In an orthogonal layer 10 rows high with 32 pixel tiles, cell
// (2, 3) is at (64, (10 - 3 - 1) * 32 = 192) pixels, or (32, 96) at a content scale of 2. An
// orientation not listed gives the origin.
Vec2 TMXLayer::getPositionAt(const Vec2& pos)
{
    const float width = _layerSize.width;
    const float height = _layerSize.height;
    const float tileWidth = _mapTileSize.width;
    const float tileHeight = _mapTileSize.height;
    Vec2 position;
    switch (_layerOrientation) {
        case kTMXOrientationOrtho:
            position = Vec2(tileWidth * pos.x, (height - pos.y - 1) * tileHeight);
            break;
        case kTMXOrientationIso:
            // With 10 by 10 cells of 64 by 32 pixels, cell (0, 0) is at (9 * 32, 18 * 16) = (288,
            // 288). A step in x moves right and down by half a tile, a step in y left and down.
            position = Vec2((width + pos.x - pos.y - 1) * (tileWidth * 0.5f),
                            (height * 2 - pos.x - pos.y - 2) * (tileHeight * 0.5f));
            break;
        case kTMXOrientationHex: {
            // Odd columns sit half a tile lower.
            const int column = truncateToInt(pos.x);
            const float shift = column > 0 && column % 2 == 1 ? tileHeight * -0.5f : 0.0f;
            // Columns overlap by a quarter of a tile: with 32 pixel tiles, column 1 starts at x =
            // 24 and is shifted 16 down.
            position = Vec2(tileWidth * pos.x * 3 * 0.25f, (height - pos.y - 1) * tileHeight + shift);
            break;
        }
        default:
            break;
    }
    return position / _contentScaleFactor;
}

int TMXLayer::vertexZForTile(const Vec2& pos) const
{
    return _vertexZ.forTile(_layerOrientation, _layerSize, pos);
}

Rect TMXLayer::tileRectInPoints(uint32_t gid) const
{
    const Rect pixels = _tileSet->getRectForGID(gid);
    return Rect(pixels.origin / _contentScaleFactor, pixels.size / _contentScaleFactor);
}

// --- set-up -------------------------------------------------------------------------

void TMXLayer::readLayerProperties()
{
    _vertexZ = readTMXVertexZ(_properties, this);
}

void TMXLayer::setupTiles()
{
    if (!_tiles && _cellCount > 0) {
        log("TMXLayer %s: the cells were released; nothing to set up", _layerName.c_str());
        return;
    }
    // A second pass would append each tile again, giving the atlas two quads per cell and breaking
    // the ascending order of the list.
    if (!_atlasIndexArray.empty()) {
        log("TMXLayer %s: the tiles are set up already", _layerName.c_str());
        return;
    }
    Texture2D* texture = getTexture();
    if (!_tileSet || !texture || !_textureAtlas) {
        log("TMXLayer %s: a layer without its tileset, texture and atlas (one made bare) has no tiles to set up",
            _layerName.c_str());
        return;
    }
    _tileSet->_imageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();
    // Has to precede appendAllTiles, because setupTileSprite takes each tile's depth from
    // _vertexZ.
    readLayerProperties();
    // From here on setTiles rebuilds the quads itself; before, it only swaps the cells and leaves
    // the building to setupTiles.
    _quadsBuilt = true;
    appendAllTiles();
}

// Walks the cells row by row, so their indices reach _atlasIndexArray in ascending order, which
// the binary searches need. The check against _cellCount guards against a layer size that covers
// more cells than the array holds. Stops at the first tile the atlas refuses.
void TMXLayer::appendAllTiles()
{
    const int width = int(_layerSize.width);
    for (int y = 0; y < int(_layerSize.height); ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = width * y + x;
            if (index < _cellCount && _tiles[index] != 0 && !appendTile(_tiles[index], Vec2(float(x), float(y)))) {
                return;
            }
        }
    }
}

// Gives the one template sprite through which quads are written for tiles without a sprite of
// their own. The next call changes the same sprite, so a caller must finish with it first and must
// not keep it.
Sprite* TMXLayer::reuseTileSprite(const Rect& rect)
{
    if (!_reusedTile) {
        _reusedTile = Sprite::createWithTexture(getTexture(), rect);
        _reusedTile->setBatchNode(this);
        _reusedTile->retain();
    } else {
        // Unbound while its rect changes, so the change does not write into
        // the atlas slot the template last filled.
        _reusedTile->setBatchNode(nullptr);
        _reusedTile->setTextureRect(rect, false, rect.size);
        _reusedTile->setBatchNode(this);
    }
    return _reusedTile;
}

// Sets every property a former tile may have left on the sprite, since the template and existing
// tile sprites are used again. The flips come last and start from the plain corner.
void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid)
{
    const Vec2 corner = getPositionAt(pos);
    sprite->setPosition(corner);
    sprite->setPositionZ(float(vertexZForTile(pos)));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(_opacity);
    applyTMXTileFlips(sprite, corner, gid);
}

// False means only that the atlas is full. A tile of another tileset gives true, so that
// appendAllTiles goes on with the next cell.
bool TMXLayer::appendTile(uint32_t gid, const Vec2& pos)
{
    if (!hasQuadFor(gid)) {
        return true;
    }
    const int cell = int(_layerSize.width * pos.y + pos.x);
    Sprite* sprite = reuseTileSprite(tileRectInPoints(gid));
    setupTileSprite(sprite, pos, gid);

    const auto index = ssize_t(_atlasIndexArray.size());
    const ssize_t before = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(sprite, index);
    // The insertion reports nothing, so an unchanged quad count is the sign of failure. The cell
    // is listed only after success; otherwise the list would run one ahead of the atlas.
    if (_textureAtlas->getTotalQuads() == before) {
        log("TMXLayer %s: the atlas cannot take another tile; the rest of the layer is not drawn",
            _layerName.c_str());
        return false;
    }
    _atlasIndexArray.push_back(cell);
    return true;
}

// --- cells --------------------------------------------------------------------------

int TMXLayer::cellIndexAt(const Vec2& pos, const char* operation) const
{
    if (!_tiles) {
        log("TMXLayer %s: %s is refused: the layer holds no cells (made bare, or released)", _layerName.c_str(),
            operation);
        return -1;
    }
    // Row by row: in a layer 10 cells wide, (3, 2) is cell 23. Callers take a negative result as
    // refused, with the reason already logged.
    const int index = tmxCellIndex(_layerSize, _cellCount, pos);
    if (index < 0) {
        log("TMXLayer %s: %s at (%g, %g) is outside the layer", _layerName.c_str(), operation, double(pos.x),
            double(pos.y));
    }
    return index;
}

// The position in the sorted list is the quad's index in the atlas. With cells [2, 5, 9], cell 5
// gives 1 and cell 6 gives -1, which means the cell has no quad.
int TMXLayer::atlasIndexOfCell(int cellIndex) const
{
    auto found = std::lower_bound(_atlasIndexArray.begin(), _atlasIndexArray.end(), cellIndex);
    if (found == _atlasIndexArray.end() || *found != cellIndex) {
        return -1;
    }
    return int(found - _atlasIndexArray.begin());
}

// Where a new cell's quad must go to keep the order: with cells [2, 5, 9], cell 6 goes to index 2,
// before 9.
int TMXLayer::atlasIndexForNewCell(int cellIndex) const
{
    return int(std::upper_bound(_atlasIndexArray.begin(), _atlasIndexArray.end(), cellIndex) -
               _atlasIndexArray.begin());
}

// Tile sprites remember their atlas index, so after a quad is inserted or removed those at or
// above the place must move along, or they would write into a neighbour's quad.
void TMXLayer::shiftSpriteAtlasIndices(int fromIndex, int step)
{
    for (Node* child : _children) {
        auto* sprite = static_cast<Sprite*>(child);
        if (sprite->getAtlasIndex() >= fromIndex) {
            sprite->setAtlasIndex(sprite->getAtlasIndex() + step);
        }
    }
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, TMXTileFlags* flags)
{
    const int cell = cellIndexAt(pos, "getTileGIDAt");
    // A refused position reads as an empty cell, so both the gid and the flags come out as 0.
    const uint32_t value = cell < 0 ? 0 : _tiles[cell];
    if (flags) {
        *flags = TMXTileFlags(value & AllFlips);
    }
    return value & GidMask;
}

Sprite* TMXLayer::getTileAt(const Vec2& pos)
{
    const int cell = cellIndexAt(pos, "getTileAt");
    if (cell < 0 || (_tiles[cell] & GidMask) == 0) {
        return nullptr;
    }
    // A sprite made by an earlier call is given again, so a cell never has two sprites writing one
    // quad.
    if (Node* child = getChildByTag(cell)) {
        return static_cast<Sprite*>(child);
    }
    const int atlasIndex = atlasIndexOfCell(cell);
    if (atlasIndex < 0) {
        log("TMXLayer %s: the tile at (%g, %g) is not from this layer's tileset", _layerName.c_str(), double(pos.x),
            double(pos.y));
        return nullptr;
    }
    Sprite* tile = Sprite::createWithTexture(getTexture(), tileRectInPoints(_tiles[cell]));
    tile->setBatchNode(this);
    // The sprite takes the cell's quad over, so it shows the cell as it was
    // drawn, flips included.
    setupTileSprite(tile, pos, _tiles[cell]);
    addSpriteWithoutQuad(tile, atlasIndex, cell);
    return tile;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos)
{
    setTileGID(gid, pos, TMXTileFlags(0));
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, TMXTileFlags flags)
{
    const int cell = cellIndexAt(pos, "setTileGID");
    if (cell < 0) {
        return;
    }
    TMXTileFlags currentFlags;
    const uint32_t currentGid = getTileGIDAt(pos, &currentFlags);
    // The flags count as part of the tile: the same gid with another flip goes on and redraws the
    // cell.
    if (currentGid == gid && currentFlags == flags) {
        return;
    }
    const uint32_t value = gid | flags;
    if (gid != 0 && !hasQuadFor(value)) {
        log("TMXLayer %s: gid %u is not from this layer's tileset; the cell does not change", _layerName.c_str(),
            unsigned(gid & GidMask));
        return;
    }
    if (gid == 0) {
        // Four cases: gid 0 empties the cell; a cell without a quad, empty or holding another
        // tileset's tile, gets a new one; a cell with a sprite is changed through that sprite; any
        // other has its quad rewritten in place.
        removeTileAt(pos);
    } else if (atlasIndexOfCell(cell) < 0) {
        insertTile(value, pos);
    } else if (auto* tile = static_cast<Sprite*>(getChildByTag(cell))) {
        const Rect rect = tileRectInPoints(value);
        tile->setTextureRect(rect, false, rect.size);
        // Also without flags: the sprite must lose the turn or mirror of its old tile.
        setupTileSprite(tile, pos, value);
        _tiles[cell] = value;
    } else {
        updateTile(value, pos);
    }
}

// Writes the cell last, so a full layer or atlas leaves it unchanged. With cells [2, 5, 9], adding
// cell 6 gives [2, 5, 6, 9], and a sprite on cell 9 moves from atlas index 2 to 3.
void TMXLayer::insertTile(uint32_t gid, const Vec2& pos)
{
    if (_textureAtlas->getTotalQuads() >= maxQuads()) {
        log("TMXLayer %s: the layer already draws %d tiles, its limit; the cell does not change", _layerName.c_str(),
            maxQuads());
        return;
    }
    const int cell = int(_layerSize.width * pos.y + pos.x);
    Sprite* sprite = reuseTileSprite(tileRectInPoints(gid));
    setupTileSprite(sprite, pos, gid);

    const int index = atlasIndexForNewCell(cell);
    const ssize_t before = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(sprite, index);
    if (_textureAtlas->getTotalQuads() == before) {
        log("TMXLayer %s: the atlas cannot take another tile; the cell does not change", _layerName.c_str());
        return;
    }
    _atlasIndexArray.insert(_atlasIndexArray.begin() + index, cell);
    shiftSpriteAtlasIndices(index, 1);
    _tiles[cell] = gid;
}

void TMXLayer::updateTile(uint32_t gid, const Vec2& pos)
{
    const int cell = int(_layerSize.width * pos.y + pos.x);
    Sprite* sprite = reuseTileSprite(tileRectInPoints(gid));
    setupTileSprite(sprite, pos, gid);
    // The template borrows the cell's slot: marked dirty, it writes its quad there in
    // updateTransform. This needs a cell that already has a quad and no sprite, which setTileGID
    // has checked.
    sprite->setAtlasIndex(atlasIndexOfCell(cell));
    sprite->setDirty(true);
    sprite->updateTransform();
    _tiles[cell] = gid;
}

void TMXLayer::removeTileAt(const Vec2& pos)
{
    const int cell = cellIndexAt(pos, "removeTileAt");
    if (cell < 0 || (_tiles[cell] & GidMask) == 0) {
        return;
    }
    const int atlasIndex = atlasIndexOfCell(cell);
    _tiles[cell] = 0;
    if (atlasIndex < 0) {
        return;  // a tile of another tileset: it had no quad
    }
    _atlasIndexArray.erase(_atlasIndexArray.begin() + atlasIndex);
    if (Node* tile = getChildByTag(cell)) {
        // Calls the base class on purpose: this class's removeChild would erase an entry from
        // _atlasIndexArray a second time, and so empty some other cell.
        SpriteBatchNode::removeChild(tile, true);
        return;
    }
    _textureAtlas->removeQuadAtIndex(atlasIndex);
    shiftSpriteAtlasIndices(atlasIndex, -1);
}

void TMXLayer::setTiles(std::vector<uint32_t> gids)
{
    if (!_tiles) {
        log("TMXLayer %s: the cells were released; no tiles to set", _layerName.c_str());
        return;
    }
    // Fits the list to the layer: missing cells become empty and surplus ones are dropped.
    gids.resize(std::size_t(_cellCount), 0);
    // Asks for at least one element, since malloc may return null for a size of zero, which would
    // look like a failure here and like released cells elsewhere.
    auto* tiles = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * std::max<std::size_t>(gids.size(), 1)));
    if (!tiles) {
        log("TMXLayer %s: no memory for the new cells", _layerName.c_str());
        return;
    }
    std::copy(gids.begin(), gids.end(), tiles);
    // The old cells go only once the new ones are complete, so running out of memory leaves the
    // layer as it was.
    std::free(_tiles);
    _tiles = tiles;
    if (!_quadsBuilt) {
        return;
    }
    // The quads follow the cells: the tile sprites and quads of the old ones go.
    SpriteBatchNode::removeAllChildrenWithCleanup(true);
    // The base class removal above knows nothing of this list. It must be empty before
    // appendAllTiles, which takes its size as the next atlas index.
    _atlasIndexArray.clear();
    appendAllTiles();
}

void TMXLayer::releaseMap()
{
    // A null _tiles marks the cells as released: from then on cellIndexAt refuses each operation,
    // and setTiles cannot bring cells back.
    std::free(_tiles);
    _tiles = nullptr;
    _cellCount = 0;
    _atlasIndexArray.clear();
    _atlasIndexArray.shrink_to_fit();
}

Value TMXLayer::getProperty(const std::string& propertyName) const
{
    return tmxValueOrEmpty(_properties, propertyName);
}

// --- children -----------------------------------------------------------------------

std::string TMXLayer::getDescription() const
{
    return "<TMXLayer | tag = " + std::to_string(_tag) + ", size = " +
           std::to_string(truncateToInt(_mapTileSize.width)) +
           "," + std::to_string(truncateToInt(_mapTileSize.height)) + ">";
}

// Refused because each child must be the sprite of a cell, tagged with its index and tied to its
// quad; the code casts children to Sprite on that ground.
void TMXLayer::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/)
{
    log("TMXLayer %s: children are not added; set the cell's gid instead", _layerName.c_str());
}

void TMXLayer::addChild(Node* child, int localZOrder, const std::string& /*name*/)
{
    addChild(child, localZOrder, 0);
}

void TMXLayer::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this) {
        return;
    }
    // Removing a tile's sprite also empties its cell. The index is read and the list updated while
    // the sprite still has its place in the atlas; the base class then removes the sprite.
    const int atlasIndex = static_cast<Sprite*>(child)->getAtlasIndex();
    if (_tiles && atlasIndex >= 0 && std::size_t(atlasIndex) < _atlasIndexArray.size()) {
        _tiles[_atlasIndexArray[std::size_t(atlasIndex)]] = 0;
        _atlasIndexArray.erase(_atlasIndexArray.begin() + atlasIndex);
    }
    SpriteBatchNode::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    // Works on a copy, as removeChild changes _children during the loop. Tiles that have no sprite
    // keep their cells and quads.
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        removeChild(child, cleanup);
    }
}

void TMXLayer::sortAllChildren()
{
    // Only clears the flag: the quads must stay in cell order, so the children's z order is not
    // applied.
    _reorderChildDirty = false;
}

// --- drawing ------------------------------------------------------------------------

namespace {

// floor or ceil of the value, held to [low, high] while still a float, so a
// far or broken transform (a huge or NaN coordinate) converts safely; NaN
// gives low.
int clampedFloor(float value, int low, int high)
{
    const float floored = std::floor(value);
    return floored >= float(high) ? high : floored > float(low) ? int(floored) : low;
}

int clampedCeil(float value, int low, int high)
{
    const float ceiled = std::ceil(value);
    return ceiled >= float(high) ? high : ceiled > float(low) ? int(ceiled) : low;
}

}  // namespace

bool TMXLayer::drawsCulled(const Mat4& transform) const
{
    // The runs go through the renderer, which places quads in world space
    // for a projection-only program: a program of the caller's own is left
    // to the batch path it was written for. The window is cut out of the
    // layer's plane only while the layer lies flat in it: tiles lifted in
    // depth, or a layer tilted, show elsewhere under a perspective.
    const float* m = transform.m;
    // In the column-major matrix, m[2] and m[6] are what x and y add to depth, and m[3], m[7],
    // m[11] and m[15] make up w. Zeros there and a 1 last mean one depth for the whole plane and
    // no perspective in the transform itself.
    const bool flat = m[2] == 0 && m[3] == 0 && m[6] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
    return flat && _layerOrientation == kTMXOrientationOrtho && _tileSet && !_vertexZ.automatic &&
           _vertexZ.fixed == 0 &&
           getGLProgram() == GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor");
}

bool TMXLayer::visibleRect(const Mat4& transform, Rect* visible) const
{
    return tmxViewedRect(tmxCurrentProjection(), transform, visible);
}

void TMXLayer::submitRun(Renderer* renderer, const Mat4& transform, std::ptrdiff_t first, std::ptrdiff_t end)
{
    // Commands are used again from draw to draw and added only when a frame needs more runs. The
    // renderer gets their addresses, so growing _runCommands must not move the ones already
    // submitted.
    if (_runsUsed == _runCommands.size()) {
        _runCommands.emplace_back();
    }
    QuadCommand& command = _runCommands[_runsUsed++];
    command.initWithAtlas(_globalZOrder, getTexture() ? getTexture()->getName() : 0, _runProgramState, _blendFunc,
                          _textureAtlas, first, end - first, transform);
    renderer->addCommand(&command);
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!drawsCulled(transform)) {
        SpriteBatchNode::draw(renderer, transform, flags);
        return;
    }
    _runsUsed = 0;
    _runProgramState = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    // The searches below run over this many list entries and the runs index the atlas, so the
    // count has to fit both.
    const auto quads = std::min<std::ptrdiff_t>(_textureAtlas ? _textureAtlas->getTotalQuads() : 0,
                                                std::ptrdiff_t(_atlasIndexArray.size()));
    if (quads <= 0) {
        return;
    }
    Rect view;
    if (!visibleRect(transform, &view)) {
        // No rectangle of the layer bounds what the view shows: nothing is culled.
        SpriteBatchNode::draw(renderer, transform, flags);
        return;
    }
    // Sprites changed since the last frame write their quads now, before the runs are submitted
    // and before submitSpritesMovedIntoView reads the corners.
    for (Node* child : _children) {
        child->updateTransform();
    }
    // A tile reaches up and right from its cell's corner by the tileset's
    // tile, which may be larger than the map's; flips may turn it.
    const float cellWide = _mapTileSize.width / _contentScaleFactor;
    const float cellHigh = _mapTileSize.height / _contentScaleFactor;
    const float reach = std::max(_tileSet->_tileSize.width, _tileSet->_tileSize.height) / _contentScaleFactor;
    // Written as a negation so that NaN is turned away along with zero and negative sizes, ahead
    // of the divisions below.
    if (!(cellWide > 0 && cellHigh > 0)) {
        return;
    }
    const int columns = int(_layerSize.width);
    const int rows = int(_layerSize.height);
    // Cell x shows when x * cellWide < maxX and x * cellWide + reach > minX;
    // rows count from the top, their corners from the bottom.
    const int firstColumn = clampedFloor((view.getMinX() - reach) / cellWide, -1, columns) + 1;
    // With cells and reach of 32 and a view from x = 100 to 300, the first column is floor(68 /
    // 32) + 1 = 3 and the last is ceil(9.375) - 1 = 9. A view entirely to the left gives -1, which
    // the test below finds empty.
    const int lastColumn = clampedCeil(view.getMaxX() / cellWide, 0, columns) - 1;
    const int lowestRow = clampedFloor((view.getMinY() - reach) / cellHigh, -1, rows) + 1;
    const int highestRow = clampedCeil(view.getMaxY() / cellHigh, 0, rows) - 1;
    if (firstColumn > lastColumn || lowestRow > highestRow) {
        return;
    }
    std::ptrdiff_t runStart = -1;
    std::ptrdiff_t runEnd = -1;
    const auto cells = _atlasIndexArray.begin();
    const auto cellsEnd = cells + quads;
    // Turns rows counted from the bottom into cell rows counted from the top: of 10 rows, 2 to 5
    // from the bottom are y = 4 to 7.
    for (int y = rows - 1 - highestRow; y <= rows - 1 - lowestRow; ++y) {
        const int rowStart = y * columns;
        // Finds the row's quads by cell index. With 10 columns, row 2 and columns 3 to 6, the
        // cells are 23 to 26; in a list [5, 21, 23, 26, 28] that is the run from 2 up to, not
        // including, 4.
        const std::ptrdiff_t first = std::lower_bound(cells, cellsEnd, rowStart + firstColumn) - cells;
        const std::ptrdiff_t end = std::upper_bound(cells + first, cellsEnd, rowStart + lastColumn) - cells;
        if (first == end) {
            continue;
        }
        // A row whose quads follow directly on the last run extends it: [2, 4) and [4, 7) become
        // one command for [2, 7). A gap submits the finished run first. At the start both ends are
        // -1, so nothing is submitted.
        if (first != runEnd) {
            if (runEnd > runStart) {
                submitRun(renderer, transform, runStart, runEnd);
            }
            runStart = first;
        }
        runEnd = end;
    }
    if (runEnd > runStart) {
        submitRun(renderer, transform, runStart, runEnd);
    }
    submitSpritesMovedIntoView(renderer, transform, view, firstColumn, lastColumn, rows - 1 - highestRow,
                               rows - 1 - lowestRow);
}

// Catches tile sprites that were moved into the view while their cell lies outside the window.
// Each gets a run of one quad; those whose cell is inside are skipped, as drawing them twice would
// show through when they are translucent.
void TMXLayer::submitSpritesMovedIntoView(Renderer* renderer, const Mat4& transform, const Rect& view,
                                          int firstColumn, int lastColumn, int topRow, int bottomRow)
{
    const int columns = int(_layerSize.width);
    for (Node* child : _children) {
        const int cell = child->getTag();
        const int x = columns > 0 ? cell % columns : 0;
        const int y = columns > 0 ? cell / columns : 0;
        if (x >= firstColumn && x <= lastColumn && y >= topRow && y <= bottomRow) {
            continue;  // its cell's run drew it
        }
        const auto index = std::ptrdiff_t(static_cast<Sprite*>(child)->getAtlasIndex());
        if (index < 0 || index >= _textureAtlas->getTotalQuads()) {
            continue;
        }
        const V3F_C4B_T2F_Quad& quad = _textureAtlas->getQuads()[index];
        // Takes the bounds over all four corners, since a flipped or rotated sprite may have any
        // of them outermost. A quad that only touches the edge of the view is left out.
        float minX = quad.tl.vertices.x, maxX = minX, minY = quad.tl.vertices.y, maxY = minY;
        for (const V3F_C4B_T2F* corner : {&quad.bl, &quad.tr, &quad.br}) {
            minX = std::min(minX, corner->vertices.x);
            maxX = std::max(maxX, corner->vertices.x);
            minY = std::min(minY, corner->vertices.y);
            maxY = std::max(maxY, corner->vertices.y);
        }
        if (minX < view.getMaxX() && maxX > view.getMinX() && minY < view.getMaxY() && maxY > view.getMinY()) {
            submitRun(renderer, transform, index, index + 1);
        }
    }
}

}  // namespace brim
