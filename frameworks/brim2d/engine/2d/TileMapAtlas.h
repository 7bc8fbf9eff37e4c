#pragma once

#include <string>

#include "2d/AtlasNode.h"
#include "foundation/Types.h"
#include "foundation/Value.h"

namespace brim {

struct TgaImage;

/**
 * The image-driven tile map: each pixel of a 24-bit TGA picture is one
 * cell, and its red value names the item of the tile image shown there (0:
 * no tile). Row 0 is the row the TGA reader places first, the picture's
 * bottom row, and it is drawn at the bottom. Every non-empty cell is one
 * quad of the atlas; quads are numbered column by column.
 *
 * A map that cannot be read, decoded or is not 24-bit fails `create`; cell
 * operations outside the picture or after releaseMap are refused with a log
 * line.
 */
class TileMapAtlas : public AtlasNode {
public:
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    TileMapAtlas() = default;
    ~TileMapAtlas() override;

    using AtlasNode::initWithTileFile;
    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    /** The cell's pixel (black when refused). */
    Color3B getTileAt(const Vec2& position) const;
    /**
     * Shows the item `tile.r` in a cell that has a tile; an empty cell has no
     * quad and stays empty. Red 0 keeps the quad and shows item 0.
     */
    void setTile(const Color3B& tile, const Vec2& position);
    /** Frees the picture; the cell operations are refused afterwards. */
    void releaseMap();

    void updateAtlasValues() override;

    /** "x,y" of every non-empty cell -> its quad in the atlas. */
    const ValueMap& getPositionToAtlasIndex() const { return _posToAtlasIndex; }

protected:
    bool loadMap(const std::string& mapFile);
    /** The pixel of the cell, or null (logged) outside the picture or after releaseMap. */
    uint8_t* pixelAt(const Vec2& position, const char* operation) const;
    void updateAtlasValueAt(int x, int y, const Color3B& value, int index);

    ValueMap _posToAtlasIndex;
    int _itemsToRender = 0;
    TgaImage* _mapImage = nullptr;  // owned; freed with tgaDestroy

private:
    TileMapAtlas(const TileMapAtlas&) = delete;
    TileMapAtlas& operator=(const TileMapAtlas&) = delete;
};

}  // namespace brim
