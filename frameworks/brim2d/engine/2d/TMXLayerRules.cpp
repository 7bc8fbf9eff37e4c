/*
 * Works out for both kinds of tile layer where cells lie, how deep they are drawn, how a tile
 * sprite is turned and which part of the layer is in view. The functions keep no state of their
 * own: a layer passes in its sizes, its record or a sprite. readTMXVertexZ has to run before
 * forTile, which turns the setting it read into a depth for one cell. tmxCurrentProjection
 * supplies the matrix that tmxViewedRect combines with the layer's transform.
 */
#include "2d/TMXLayerRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "2d/Sprite.h"
#include "2d/TMXXMLParser.h"
#include "director/Director.h"
#include "foundation/NumberConversion.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

namespace brim {

// The record keeps its pointer after the handover, so a second call for the same record copies
// from the array the first caller now owns.
uint32_t* takeTMXCells(TMXLayerInfo* layerInfo, int cells)
{
    if (layerInfo->_ownsTiles) {
        layerInfo->_ownsTiles = false;
        return layerInfo->_tiles;
    }
    // Room for at least one cell keeps null meaning "out of memory", since malloc(0) may return
    // null as well.
    auto* copy = static_cast<uint32_t*>(std::malloc(std::size_t(std::max(cells, 1)) * sizeof(uint32_t)));
    if (copy && cells > 0) {
        std::memcpy(copy, layerInfo->_tiles, std::size_t(cells) * sizeof(uint32_t));
    }
    return copy;
}

Vec2 tmxLayerOffsetInPixels(int orientation, const Size& mapTileSize, const Vec2& offset)
{
    // The file's y runs down and the layer's runs up, hence the minus signs. With 64 x 32 tiles,
    // the offset (1, 0) gives (64, 0) in an orthogonal layer and (32, -16) in an isometric one.
    switch (orientation) {
        case kTMXOrientationOrtho:
            return Vec2(mapTileSize.width * offset.x, -(mapTileSize.height * offset.y));
        case kTMXOrientationIso:
            return Vec2((offset.x - offset.y) * (mapTileSize.width * 0.5f),
                        (-offset.x - offset.y) * (mapTileSize.height * 0.5f));
        default:
            return Vec2::ZERO;
    }
}

int tmxCellIndex(const Size& layerSize, int cellCount, const Vec2& pos)
{
    // Written so that a NaN coordinate fails the comparisons and ends as -1.
    const bool inside = pos.x >= 0 && pos.y >= 0 && pos.x < layerSize.width && pos.y < layerSize.height;
    const float index = layerSize.width * pos.y + pos.x;
    // The conversion to int happens only once the index is known to be in range. In a layer 10
    // cells wide, (3, 2) is cell 23.
    return inside && index < float(cellCount) ? int(index) : -1;
}

int TMXVertexZ::forTile(int orientation, const Size& layerSize, const Vec2& pos) const
{
    if (!automatic) {
        return fixed;
    }
    switch (orientation) {
        case kTMXOrientationIso: {
            // A script's position can be far outside the map.
            const int farthest = truncateToInt(layerSize.width + layerSize.height);
            // In a 10 x 10 layer, cell (3, 4) gets -(20 - 7) = -13, and cells on one diagonal
            // share a depth.
            return truncateToInt(-(float(farthest) - (pos.x + pos.y)));
        }
        case kTMXOrientationOrtho:
            // With 10 rows, the top row gets -10 and the bottom row -1.
            return truncateToInt(-(layerSize.height - pos.y));
        default:
            return 0;
    }
}

TMXVertexZ readTMXVertexZ(const ValueMap& properties, Node* layer)
{
    TMXVertexZ vertexZ;
    auto setting = properties.find("cc_vertexz");
    if (setting == properties.end()) {
        return vertexZ;
    }
    if (setting->second.asString() != "automatic") {
        vertexZ.fixed = setting->second.asInt();
        return vertexZ;
    }
    vertexZ.automatic = true;
    auto alphaFunc = properties.find("cc_alpha_func");
    const float threshold = alphaFunc == properties.end() ? 0.0f : alphaFunc->second.asFloat();
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    if (program) {
        layer->setGLProgram(program);
        // A uniform is written to the program in use, so this comes before the threshold is set.
        program->use();
        program->setUniformLocationWith1f(program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE),
                                          threshold);
    }
    return vertexZ;
}

void applyTMXTileFlips(Sprite* sprite, const Vec2& corner, uint32_t gid)
{
    // The sprite may still carry another cell's flips, so they are cleared first. Anchor and
    // position are not reset here: without a diagonal flip they stay as the caller set them.
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);
    if (!(gid & DiagonalFlip)) {
        sprite->setFlippedX((gid & HorizontalFlip) != 0);
        sprite->setFlippedY((gid & VerticalFlip) != 0);
        return;
    }
    const Size& size = sprite->getContentSize();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // A quarter turn swaps the sides, so the centre is half the height across and half the width
    // up. A 32 x 16 tile with its corner at (0, 0) is centred on (8, 16) and covers 16 x 32.
    sprite->setPosition(Vec2(corner.x + size.height / 2, corner.y + size.width / 2));
    const uint32_t flips = gid & (HorizontalFlip | VerticalFlip);
    if (flips == HorizontalFlip) {
        sprite->setRotation(90.0f);
    } else if (flips == VerticalFlip) {
        sprite->setRotation(270.0f);
    } else if (flips == (HorizontalFlip | VerticalFlip)) {
        sprite->setRotation(90.0f);
        sprite->setFlippedX(true);
    } else {
        sprite->setRotation(270.0f);
        sprite->setFlippedX(true);
    }
}

bool tmxViewedRect(const Mat4& projection, const Mat4& transform, Rect* viewed)
{
    // A plane point (x, y) reaches clip space as x * c0 + y * c1 + c3 (the
    // columns of projection * transform); it shows at the view's corner
    // (u, v) where clip.x = u * clip.w and clip.y = v * clip.w, two linear
    // equations in x and y.
    Mat4 toLayer = transform;
    if (!toLayer.inverse()) {
        // The layer is collapsed (scaled to nothing): none of it shows.
        *viewed = Rect();
        return true;
    }
    const Mat4 toClip = projection * transform;
    const float* m = toClip.m;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // Each corner's pair of equations is solved by Cramer's rule. With m[0] = 0.5, m[5] = 0.25,
    // m[15] = 1 and the rest 0, corner (1, 1) has determinant 0.125 and lands on (2, 4); the four
    // corners together give a rectangle from (-2, -4), 4 wide and 8 high.
    for (const Vec2& corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)}) {
        const float a = m[0] - corner.x * m[3], b = m[4] - corner.x * m[7], e = corner.x * m[15] - m[12];
        const float c = m[1] - corner.y * m[3], d = m[5] - corner.y * m[7], f = corner.y * m[15] - m[13];
        const float determinant = a * d - b * c;
        // The negated test also catches a NaN determinant. On this and the next false return,
        // `viewed` is left unwritten.
        if (!(std::fabs(determinant) > 0)) {
            return false;
        }
        const float x = (e * d - b * f) / determinant;
        const float y = (a * f - e * c) / determinant;
        const float w = x * m[3] + y * m[7] + m[15];
        if (!(w > 0) || !std::isfinite(x) || !std::isfinite(y)) {
            return false;
        }
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    *viewed = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

Mat4 tmxCurrentProjection()
{
    return Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
}

}  // namespace brim
