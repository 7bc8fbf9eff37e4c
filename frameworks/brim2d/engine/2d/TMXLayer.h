#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "2d/SpriteBatchNode.h"
#include "2d/TMXLayerRules.h"
#include "2d/TMXXMLParser.h"
#include "foundation/Value.h"
#include "renderer/QuadCommand.h"

namespace brim {

class Sprite;

/**
 * One tile layer of a TMX map, drawn as a sprite batch: every non-empty
 * cell is one quad of the atlas, cut from the layer's single tileset image,
 * and the quads stay in cell order (rows from the top, left to right). A
 * cell becomes a Sprite child only when a caller asks for it (getTileAt);
 * from then on the sprite stands for the cell's quad.
 *
 * Cell coordinates run x to the right and y down from the top row. Cell
 * operations outside the layer, or after releaseMap, are refused with a log
 * line. Cells whose gid lies below the tileset's first gid (another
 * tileset's tiles) keep their gid but get no quad.
 *
 * A layer holds at most TextureAtlas::kMaxCapacity tiles; larger ones are
 * refused. An orthogonal layer without vertex Z, lying flat in the window's
 * plane and drawn with its own program, submits only the tiles in view of
 * its target (the window or the render texture drawn into), a
 * run of quads for each visible row, plus the tile sprites that were moved
 * into view from cells outside it; other layers submit every tile.
 */
class TMXLayer : public SpriteBatchNode {
public:
    /**
     * The layer takes the record's cell array over (clearing its _ownsTiles);
     * cells that the record no longer owns are copied. Null, with a log line,
     * without a tileset, when the tileset image cannot be loaded, or when the
     * record's cells are missing or too many.
     */
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    TMXLayer() = default;
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    /** Builds the quads of all cells, once after initialisation; later calls change nothing. */
    void setupTiles();

    /** The cell's gid without flags (0 for an empty or refused cell); the flags go to `flags` when given. */
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr);
    /** The sprite standing for the cell, made on the first request; null for an empty cell. */
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    /** Sets, replaces or (gid 0) removes the cell's tile. */
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    void removeTileAt(const Vec2& tileCoordinate);
    /** The lower left corner of the cell's tile, in points in the layer's space. */
    Vec2 getPositionAt(const Vec2& tileCoordinate);
    /** A copy of the named property, or an empty Value. */
    Value getProperty(const std::string& propertyName) const;
    /** Frees the cells; the cell operations are refused afterwards. */
    void releaseMap();
    /**
     * Replaces every cell, row by row from the top: gids past the layer's
     * cells are dropped, cells past the gids become empty. The old cells are
     * freed, and a layer already set up rebuilds its quads (its tile sprites
     * go). Refused after releaseMap.
     */
    void setTiles(std::vector<uint32_t> gids);
    /** Width x height: the number of cells. */
    std::size_t getCellCount() const { return std::size_t(_cellCount); }

    std::string getDescription() const override;
    using SpriteBatchNode::addChild;
    /** Do nothing: cells are added through setTileGID and getTileAt. */
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    /** A tile sprite's cell becomes empty. */
    void removeChild(Node* child, bool cleanup) override;
    /** Every tile sprite's cell becomes empty; the other cells keep their quads. */
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /** The atlas follows the cells, never the children's Z order. */
    void sortAllChildren() override;
    using SpriteBatchNode::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& layerName) { _layerName = layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    /** Null is refused: the layer always cuts its tiles from a tileset. */
    void setTileSet(TMXTilesetInfo* tileSet);
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    /** Entry i is the cell index of atlas quad i; strictly ascending. */
    const std::vector<int>& getAtlasIndexArray() const { return _atlasIndexArray; }

protected:
    int maxQuads() const override { return TextureAtlas::kMaxCapacity; }
    /** Whether draw can submit the tiles in view alone. */
    bool drawsCulled(const Mat4& transform) const;
    /**
     * The layer-space rectangle the projection in use (the window's or a render texture's) shows through the
     * transform; false when no rectangle bounds it.
     */
    bool visibleRect(const Mat4& transform, Rect* visible) const;
    void submitRun(Renderer* renderer, const Mat4& transform, std::ptrdiff_t first, std::ptrdiff_t end);
    /** Tile sprites whose cells are out of view but whose quads are in it. */
    void submitSpritesMovedIntoView(Renderer* renderer, const Mat4& transform, const Rect& view, int firstColumn,
                                    int lastColumn, int topRow, int bottomRow);
    /** The cell index, or -1 (logged) outside the layer or after releaseMap. */
    int cellIndexAt(const Vec2& tileCoordinate, const char* operation) const;
    bool appendTile(uint32_t gid, const Vec2& tileCoordinate);
    /** A quad for every cell that has a tile, in cell order. */
    void appendAllTiles();
    void insertTile(uint32_t gid, const Vec2& tileCoordinate);
    void updateTile(uint32_t gid, const Vec2& tileCoordinate);
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid);
    Sprite* reuseTileSprite(const Rect& rect);
    /** The position of the cell's entry in the atlas index array, or -1. */
    int atlasIndexOfCell(int cellIndex) const;
    int atlasIndexForNewCell(int cellIndex) const;
    Vec2 layerOffsetInPixels(const Vec2& offset) const;
    int vertexZForTile(const Vec2& tileCoordinate) const;
    void readLayerProperties();
    /** Whether the gid can be cut from this layer's tileset. */
    bool hasQuadFor(uint32_t gid) const;
    Rect tileRectInPoints(uint32_t gid) const;
    /** Moves every tile sprite at or after the atlas index by the step. */
    void shiftSpriteAtlasIndices(int fromIndex, int step);

    std::string _layerName;
    unsigned char _opacity = 0;
    TMXVertexZ _vertexZ;
    Sprite* _reusedTile = nullptr;
    std::vector<int> _atlasIndexArray;
    float _contentScaleFactor = 1.0f;
    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;  // malloc'd, owned
    int _cellCount = 0;          // entries of _tiles
    bool _quadsBuilt = false;    // setupTiles has run
    TMXTilesetInfo* _tileSet = nullptr;
    int _layerOrientation = kTMXOrientationOrtho;
    ValueMap _properties;
    // Commands of this frame's runs of visible quads; a deque, so those
    // already queued stay where they are when more are needed.
    std::deque<QuadCommand> _runCommands;
    std::size_t _runsUsed = 0;
    GLProgramState* _runProgramState = nullptr;  // the program cache's

private:
    TMXLayer(const TMXLayer&) = delete;
    TMXLayer& operator=(const TMXLayer&) = delete;
};

}  // namespace brim
