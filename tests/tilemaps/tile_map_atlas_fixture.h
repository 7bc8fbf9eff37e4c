#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../sprites/sprite_test_context.h"
#include "2d/TileMapAtlas.h"

namespace brim {
namespace testing {

// TGA tile maps over an image of 8-pixel items, 4 to a row, 2 rows, each
// item one colour.
class TileMapAtlasTest : public SpriteTestContext {
public:
    using Rows = std::vector<std::vector<int>>;

protected:
    static constexpr int kItem = 8;
    static constexpr int kItemsPerRow = 4;

    // Item i's colour: distinct for the 8 items of the image.
    static Rgba itemColour(int item)
    {
        static const Rgba palette[8] = {
            {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},     {255, 255, 0, 255},
            {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}, {255, 128, 0, 255},
        };
        return palette[item];
    }

    std::string writeItems()
    {
        Rgba pixels = solid(kItemsPerRow * kItem, 2 * kItem, {0, 0, 0, 255});
        for (int item = 0; item < 8; ++item) {
            paint(pixels, kItemsPerRow * kItem, (item % kItemsPerRow) * kItem, (item / kItemsPerRow) * kItem, kItem,
                  kItem, itemColour(item));
        }
        savePng(folder.path() + "items.png", kItemsPerRow * kItem, 2 * kItem, pixels);
        return folder.path() + "items.png";
    }

    // An uncompressed TGA picture of the red values, row 0 first in the file
    // (the bottom row: the origin bit is clear). Green and blue are 9.
    std::string writeMap(const Rows& rows, int depth = 24, int type = 2)
    {
        const int height = int(rows.size());
        const int width = int(rows.at(0).size());
        std::string bytes(18, '\0');
        bytes[2] = char(type);
        bytes[12] = char(width);
        bytes[14] = char(height);
        bytes[16] = char(depth);
        for (const auto& row : rows) {
            for (int red : row) {
                if (depth == 8) {
                    bytes += char(red);
                    continue;
                }
                bytes += {char(9), char(9), char(red)};  // blue, green, red
                if (depth == 32) {
                    bytes += char(255);
                }
            }
        }
        return writeFile("map.tga", bytes);
    }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.path() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    TileMapAtlas* makeAtlas(const Rows& rows)
    {
        TileMapAtlas* atlas = TileMapAtlas::create(writeItems(), writeMap(rows), kItem, kItem);
        EXPECT_NE(atlas, nullptr);
        return atlas;
    }
};

}  // namespace testing
}  // namespace brim
