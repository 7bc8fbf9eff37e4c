#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "../sprites/sprite_test_context.h"
#include "2d/TMXLayer.h"
#include "tmx_test_data.h"

namespace brim {
namespace testing {

// A 2 x 2 tileset of 16-pixel tiles in a 32 x 32 image. Every quarter of
// every tile has its own colour, so each flip and turn of a tile shows.
class TMXLayerTest : public SpriteTestContext {
protected:
    static constexpr int kTile = 16;
    using Colour = std::array<int, 4>;

    // Tile t's quarter (qx, qy), counted in the image from its top left.
    static Colour quarterColour(int tile, int qx, int qy)
    {
        static const Colour palette[16] = {
            {255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255},     {255, 255, 0, 255},
            {255, 0, 255, 255}, {0, 255, 255, 255},   {255, 255, 255, 255}, {128, 0, 0, 255},
            {0, 128, 0, 255},   {0, 0, 128, 255},     {128, 128, 0, 255},   {128, 0, 128, 255},
            {0, 128, 128, 255}, {128, 128, 128, 255}, {255, 128, 0, 255},   {0, 128, 255, 255},
        };
        return palette[tile * 4 + qy * 2 + qx];
    }

    // A 4 x 4 layer of 16-pixel tiles fills the 64 x 64 frame.
    static constexpr int kCells = 4;

    // What a cell shows in its display quarter (qx, qy), counted from the
    // tile's top left, by the file format's own rule: the tile is mirrored
    // across its diagonal first, then left to right, then top to bottom.
    static Colour expectedQuarter(uint32_t cell, int qx, int qy)
    {
        if ((cell & GidMask) == 0) {
            return {0, 0, 0, 255};
        }
        int x = qx;
        int y = qy;
        if (cell & VerticalFlip) {
            y = 1 - y;
        }
        if (cell & HorizontalFlip) {
            x = 1 - x;
        }
        if (cell & DiagonalFlip) {
            std::swap(x, y);
        }
        return quarterColour(int((cell & GidMask) - 1), x, y);
    }

    // Compares the centre of every quarter of every cell of a 4 x 4 layer
    // with what the cells say.
    static void expectFrameShows(const Cells& cells)
    {
        std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                const uint32_t cell = cells[std::size_t(row * kCells + column)];
                for (int q = 0; q < 4; ++q) {
                    const int qx = q % 2;
                    const int qy = q / 2;
                    const int x = column * kTile + qx * kTile / 2 + kTile / 4;
                    const int y = (kCells - 1 - row) * kTile + (1 - qy) * kTile / 2 + kTile / 4;
                    const uint8_t* got = &frame[std::size_t((y * kWidth + x) * 4)];
                    EXPECT_TRUE(colourNear({got[0], got[1], got[2], got[3]}, expectedQuarter(cell, qx, qy)))
                        << "cell (" << column << ", " << row << ") value 0x" << std::hex << cell << " quarter " << qx
                        << "," << qy;
                }
            }
        }
    }

    std::string writeTileset()
    {
        Rgba pixels = solid(2 * kTile, 2 * kTile, {0, 0, 0, 255});
        for (int tile = 0; tile < 4; ++tile) {
            for (int q = 0; q < 4; ++q) {
                const Colour c = quarterColour(tile, q % 2, q / 2);
                paint(pixels, 2 * kTile, (tile % 2) * kTile + (q % 2) * kTile / 2, (tile / 2) * kTile + (q / 2) * kTile / 2,
                      kTile / 2, kTile / 2, {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])});
            }
        }
        savePng(folder.path() + "tiles.png", 2 * kTile, 2 * kTile, pixels);
        return "tiles.png";
    }

    // A map record with one layer of the given cells and one tileset.
    TMXMapInfo* mapInfo(const std::string& orientation, int width, int height, const Cells& cells,
                        Size tileSize = Size(kTile, kTile), int firstGid = 1,
                        const std::string& layerProperties = std::string())
    {
        const std::string image = writeTileset();
        const std::string xml = "<map orientation=\"" + orientation + "\" width=\"" + std::to_string(width) +
                                "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
                                std::to_string(int(tileSize.width)) + "\" tileheight=\"" +
                                std::to_string(int(tileSize.height)) + "\">" + "<tileset firstgid=\"" +
                                std::to_string(firstGid) +
                                "\" tilewidth=\"16\" tileheight=\"16\"><image source=\"" + image + "\"/></tileset>" +
                                "<layer name=\"ground\" width=\"" + std::to_string(width) + "\" height=\"" +
                                std::to_string(height) + "\"><properties>" + layerProperties + "</properties>" +
                                "<data encoding=\"base64\">" + base64(cellBytes(cells)) + "</data></layer></map>";
        TMXMapInfo* info = TMXMapInfo::createWithXML(xml, folder.path());
        EXPECT_NE(info, nullptr);
        return info;
    }

    // Draws one frame of the node; dirty tile sprites write their quads on the way.
    static void drawFrame(Node* node)
    {
        clearScreen();
        renderer()->clean();
        node->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    }

    // The set-up a map does for each layer.
    static TMXLayer* layerOf(TMXMapInfo* info)
    {
        TMXLayer* layer = TMXLayer::create(info->getTilesets().at(0), info->getLayers().at(0), info);
        if (layer) {
            layer->setupTiles();
        }
        return layer;
    }

    TMXLayer* makeLayer(const std::string& orientation, int width, int height, const Cells& cells,
                        Size tileSize = Size(kTile, kTile), int firstGid = 1,
                        const std::string& layerProperties = std::string())
    {
        TMXLayer* layer = layerOf(mapInfo(orientation, width, height, cells, tileSize, firstGid, layerProperties));
        EXPECT_NE(layer, nullptr);
        return layer;
    }
};

// Every tile of the 2 x 2 tileset under every combination of flip flags,
// on a 4 x 4 layer with one empty cell.
inline Cells everyTileWithEveryFlag()
{
    const uint32_t flagCombinations[8] = {
        0,
        HorizontalFlip,
        VerticalFlip,
        HorizontalFlip | VerticalFlip,
        DiagonalFlip,
        DiagonalFlip | HorizontalFlip,
        DiagonalFlip | VerticalFlip,
        DiagonalFlip | HorizontalFlip | VerticalFlip,
    };
    Cells cells;
    for (int i = 0; i < 16; ++i) {
        cells.push_back(uint32_t(i % 4 + 1) | flagCombinations[(i + i / 4) % 8]);
    }
    cells[5] = 0;  // one empty cell
    return cells;
}

}  // namespace testing
}  // namespace brim
