#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/Node.h"
#include "2d/TMXLayerRules.h"
#include "2d/TMXXMLParser.h"
#include "foundation/Types.h"
#include "foundation/Value.h"
#include "foundation/math/Mat4.h"
#include "renderer/CustomCommand.h"

namespace brim {

class Sprite;
class Texture2D;

namespace experimental {

/**
 * A tile layer for large maps. It shows the same cells, at the same places
 * (orthogonal and isometric), with the same gid and flip rules as the
 * sprite-batch TMXLayer, but keeps all tile quads in one static vertex
 * buffer that is rebuilt only when a cell changes, and each frame indexes
 * only the cells in view of its target, the window or the render texture
 * drawn into (plus a margin for tiles larger than the grid). Each vertex Z group is one draw command; without automatic vertex
 * Z the layer draws with one.
 *
 * A cell becomes a Sprite child only on request (getTileAt); while it is a
 * sprite it is left out of the quads. Hexagonal layers use their own layout:
 * columns h * sqrt(0.75) apart, each shifted down by h / 2 more than the
 * previous one, without culling margin.
 *
 * Cell operations outside the layer are refused with a log line. A layer
 * without a texture (no tileset, or an image that did not load) draws
 * nothing and says so once.
 */
class TMXLayer : public Node {
public:
    /**
     * The layer takes the record's cell array over (or copies it when the
     * record no longer owns it). Null, with a log line, without the records
     * or when the layer record has no cells.
     */
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    TMXLayer() = default;
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    /** Once after initialisation: reads the layer properties; the first draw builds the quads. */
    void setupTiles();

    /** The cell's gid without flags (also for a cell shown by its sprite); 0 for an empty or refused cell. */
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr);
    /** The sprite standing for the cell, made on the first request; null for an empty cell. */
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    /** Sets, replaces or (gid 0) removes the cell's tile. */
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
    /** Empties the cell and removes its sprite. */
    void removeTileAt(const Vec2& tileCoordinate);
    /** The lower left corner of the cell's tile, in points in the layer's space. */
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    /** A copy of the named property, or an empty Value. */
    Value getProperty(const std::string& propertyName) const;
    /** Places, turns and mirrors a tile sprite for the cell and its flags. */
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid);

    std::string getDescription() const override;
    /** A tile sprite's cell stays empty. */
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Node::draw;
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
    /** The quads are cut from the new tileset at the next draw. */
    void setTileSet(TMXTilesetInfo* tileSet);
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Texture2D* getTexture() const { return _texture; }

    /** The cell indices the last cull handed to the draw commands, ascending. */
    std::vector<int> getVisibleCells() const;
    /** How often the quads were built; they are built again only when a cell changed. */
    int getQuadBuildCount() const { return _quadBuildCount; }

protected:
    /** The cell index, or -1 (logged) outside the layer. */
    int cellIndexAt(const Vec2& tileCoordinate, const char* operation) const;
    /** Whether the cell value can be cut from this layer's tileset. */
    bool hasQuadFor(uint32_t value) const;
    Rect tileRectInPoints(uint32_t gid) const;
    int vertexZForTile(const Vec2& tileCoordinate) const;
    void computeTileToNodeTransform();
    void setCellValue(int cellIndex, uint32_t value);
    void rebuildQuads();
    void writeQuad(V3F_C4B_T2F_Quad& quad, const Vec2& cell, uint32_t value, const Size& tileSize,
                   const Size& imageSize) const;
    void uploadVertices();
    void cullVisibleTiles(const Rect& rectInLayer);
    void uploadIndices();
    void drawZGroup(int offset, int count);

    struct CellSprite {
        Sprite* sprite;   // a child of this layer
        uint32_t value;   // the cell's gid and flags while the cell itself holds 0
    };

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;  // malloc'd, owned
    int _cellCount = 0;
    TMXTilesetInfo* _tileSet = nullptr;
    int _layerOrientation = kTMXOrientationOrtho;
    ValueMap _properties;
    Texture2D* _texture = nullptr;
    float _contentScaleFactor = 1.0f;  // the Director's, when the layer was made
    std::map<int, CellSprite> _cellSprites;
    unsigned int _bufferNames[2] = {0, 0};  // vertices, indices
    TMXVertexZ _vertexZ;
    Mat4 _tileToNodeTransform;
    bool _quadsDirty = true;
    std::vector<int> _cellToQuad;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<uint32_t> _indices;
    std::size_t _indexBufferSize = 0;  // entries the GL index buffer was last sized for
    std::map<int, int> _zGroupOffsets;          // vertex Z -> first quad slot in _indices
    std::unordered_map<int, int> _zGroupCounts;  // vertex Z -> visible quads
    std::deque<CustomCommand> _drawCommands;     // a deque: queued commands must not move
    bool _visibleDirty = true;
    Mat4 _culledProjection;  // the projection the visible tiles were last picked under
    bool _reportedNoTexture = false;
    int _quadBuildCount = 0;

private:
    TMXLayer(const TMXLayer&) = delete;
    TMXLayer& operator=(const TMXLayer&) = delete;
};

}  // namespace experimental
}  // namespace brim
