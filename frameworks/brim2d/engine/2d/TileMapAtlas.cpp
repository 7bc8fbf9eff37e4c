/*
 * Turns a small picture into a drawn tile map, with one quad for each pixel whose first byte is
 * not zero. initWithTileFile loads the picture, counts those pixels, sizes the atlas by the count,
 * and then has updateAtlasValues fill the quads and record which cell owns which. setTile later
 * goes through that record to change one pixel and its quad together. The picture is needed only
 * for cell access and refilling; once it is released the quads stay as they are.
 */
#include "2d/TileMapAtlas.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/TgaCodec.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace brim {

namespace {

// loadMap refuses every depth but 24 bits, so this stride holds wherever a pixel is addressed.
constexpr int kPixelBytes = 3;

// The comma keeps cells apart that would otherwise share a key: (1, 23) gives "1,23" and (12, 3)
// gives "12,3".
std::string cellKey(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile, int tileWidth,
                                   int tileHeight)
{
    auto* atlas = new TileMapAtlas();
    if (!atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

TileMapAtlas::~TileMapAtlas()
{
    tgaDestroy(_mapImage);
}

bool TileMapAtlas::loadMap(const std::string& mapFile)
{
    // Frees the picture of an earlier load, so loading twice does not leak; the next line replaces
    // the pointer at once.
    tgaDestroy(_mapImage);
    _mapImage = tgaLoad(FileUtils::getInstance()->fullPathForFilename(mapFile).c_str());
    if (!_mapImage) {
        log("TileMapAtlas: cannot read the map \"%s\"", mapFile.c_str());
        return false;
    }
    const char* problem = nullptr;
    // A non-null picture may still have failed to decode, so its status is checked before its
    // depth or pixels are relied on.
    if (_mapImage->status == TGA_ERROR_INDEXED_COLOR) {
        problem = "is a colour-mapped TGA, which is not read";
    } else if (_mapImage->status != TGA_OK) {
        problem = "is not a TGA picture this reader decodes";
    } else if (_mapImage->pixelDepth != 24) {
        // The cells are read as 3-byte pixels: another depth would be read with the wrong stride.
        problem = "is not a 24-bit picture";
    }
    if (problem) {
        log("TileMapAtlas: the map \"%s\" %s (status %d, %d bits)", mapFile.c_str(), problem, _mapImage->status,
            int(_mapImage->pixelDepth));
        // Must follow the log line, which still reads the picture's status and depth. It leaves
        // _mapImage null, so pixelAt refuses later access.
        releaseMap();
        return false;
    }
    return true;
}

bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth,
                                    int tileHeight)
{
    if (!loadMap(mapFile)) {
        return false;
    }
    const int pixels = int(_mapImage->width) * int(_mapImage->height);
    _itemsToRender = 0;
    // The test must match the one in updateAtlasValues, because this count becomes the number of
    // quads asked of the atlas. A 4 x 2 picture with three non-zero red bytes asks for 3.
    for (int i = 0; i < pixels; ++i) {
        if (_mapImage->imageData[i * kPixelBytes] != 0) {
            ++_itemsToRender;
        }
    }
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, _itemsToRender)) {
        return false;
    }
    // updateAtlasValueAt divides by _itemsPerRow, so zero has to be stopped before the quads are
    // filled.
    if (_itemsPerRow <= 0) {
        log("TileMapAtlas: the tile image \"%s\" is narrower than one %d-pixel item", tile.c_str(), tileWidth);
        return false;
    }
    updateAtlasValues();
    // The size covers the whole picture, empty cells included: 10 x 5 cells of 16 x 16 items give
    // 160 x 80.
    setContentSize(Size(float(int(_mapImage->width) * _itemWidth), float(int(_mapImage->height) * _itemHeight)));
    return true;
}

uint8_t* TileMapAtlas::pixelAt(const Vec2& position, const char* operation) const
{
    if (!_mapImage) {
        log("TileMapAtlas: %s after the map was released is refused", operation);
        return nullptr;
    }
    // The comparison is made on the floats, before truncation: -0.5 would otherwise become cell 0.
    // NaN fails every comparison and is refused too.
    const bool inside = position.x >= 0 && position.y >= 0 && position.x < float(_mapImage->width) &&
                        position.y < float(_mapImage->height);
    if (!inside) {
        log("TileMapAtlas: %s at (%g, %g) is outside the %d x %d map", operation, double(position.x),
            double(position.y), int(_mapImage->width), int(_mapImage->height));
        return nullptr;
    }
    // Fractions are dropped for each axis separately: (2.7, 1.2) in a map 10 cells wide gives 2 +
    // 1 * 10 = 12, which is byte 36.
    const int index = int(position.x) + int(position.y) * int(_mapImage->width);
    return _mapImage->imageData + std::size_t(index) * kPixelBytes;
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const
{
    const uint8_t* pixel = pixelAt(position, "getTileAt");
    // Black is also what an all-zero cell holds, so the result alone does not tell a refusal from
    // an empty cell.
    return pixel ? Color3B(pixel[0], pixel[1], pixel[2]) : Color3B::BLACK;
}

void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position)
{
    uint8_t* pixel = pixelAt(position, "setTile");
    if (!pixel || pixel[0] == 0) {
        return;
    }
    // Integer keys, as updateAtlasValues made them: a fractional position
    // names the cell it lies in, not a missing key that would read as quad 0.
    const int x = int(position.x);
    const int y = int(position.y);
    // The quad is looked up before the pixel is written, so a missing entry leaves picture and
    // atlas unchanged.
    auto quad = _posToAtlasIndex.find(cellKey(x, y));
    if (quad == _posToAtlasIndex.end()) {
        log("TileMapAtlas: the cell (%d, %d) has no quad", x, y);
        return;
    }
    pixel[0] = tile.r;
    pixel[1] = tile.g;
    pixel[2] = tile.b;
    updateAtlasValueAt(x, y, tile, quad->second.asInt());
}

// Clearing the pointer is what makes pixelAt and updateAtlasValues see that the map is gone. The
// quads and the position index are not touched.
void TileMapAtlas::releaseMap()
{
    tgaDestroy(_mapImage);
    _mapImage = nullptr;
}

void TileMapAtlas::updateAtlasValues()
{
    if (!_mapImage) {
        return;
    }
    const int width = _mapImage->width;
    const int height = _mapImage->height;
    int total = 0;
    for (int x = 0; x < width; ++x) {
        // The bound on total keeps the writes within the quads counted at init. Numbers run up
        // each column before the next: filled cells (0, 0), (0, 2) and (1, 1) get quads 0, 1 and
        // 2.
        for (int y = 0; y < height && total < _itemsToRender; ++y) {
            const uint8_t* pixel = _mapImage->imageData + std::size_t(x + y * width) * kPixelBytes;
            if (pixel[0] != 0) {
                updateAtlasValueAt(x, y, Color3B(pixel[0], pixel[1], pixel[2]), total);
                _posToAtlasIndex[cellKey(x, y)] = Value(total);
                ++total;
            }
        }
    }
}

void TileMapAtlas::updateAtlasValueAt(int x, int y, const Color3B& value, int index)
{
    V3F_C4B_T2F_Quad& quad = _textureAtlas->getQuads()[index];
    const int row = value.r % _itemsPerRow;
    const int column = value.r / _itemsPerRow;

    const Texture2D* texture = _textureAtlas->getTexture();
    const float textureWide = float(texture->getPixelsWide());
    const float textureHigh = float(texture->getPixelsHigh());
    // Item sizes are scaled to pixels to match the texture's size. A 32-unit item at scale 2 in a
    // texture 256 pixels wide spans 64 / 256 = 0.25.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float itemWide = float(_itemWidth) * scale;
    const float itemHigh = float(_itemHeight) * scale;

    const float left = itemWide * float(row) / textureWide;
    const float right = left + itemWide / textureWide;
    const float top = itemHigh * float(column) / textureHigh;
    const float bottom = top + itemHigh / textureHigh;
    // Texture v grows downwards while vertex y grows upwards, so the top corners take the smaller
    // v.
    quad.tl.texCoords = Tex2F(left, top);
    quad.tr.texCoords = Tex2F(right, top);
    quad.bl.texCoords = Tex2F(left, bottom);
    quad.br.texCoords = Tex2F(right, bottom);

    quad.bl.vertices = Vec3(float(x * _itemWidth), float(y * _itemHeight), 0);
    quad.br.vertices = Vec3(float((x + 1) * _itemWidth), float(y * _itemHeight), 0);
    quad.tl.vertices = Vec3(float(x * _itemWidth), float((y + 1) * _itemHeight), 0);
    quad.tr.vertices = Vec3(float((x + 1) * _itemWidth), float((y + 1) * _itemHeight), 0);

    // Only the red byte of the value picks the item; the tint comes from the node's displayed
    // colour and opacity.
    const Color3B& colour = getDisplayedColor();
    const Color4B tint(colour.r, colour.g, colour.b, getDisplayedOpacity());
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = tint;

    _textureAtlas->setDirty(true);
    // The count only grows. Filling quads in order adds one each time, while setTile on an
    // existing quad adds none.
    const std::ptrdiff_t inUse = _textureAtlas->getTotalQuads();
    if (inUse < index + 1) {
        _textureAtlas->increaseTotalQuadsWith(index + 1 - inUse);
    }
}

}  // namespace brim
