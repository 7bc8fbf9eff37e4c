#pragma once

#include <sys/types.h>

#include <string>

#include "2d/Node.h"
#include "2d/TextureProtocol.h"
#include "foundation/Types.h"
#include "renderer/QuadCommand.h"

namespace brim {

class TextureAtlas;

/**
 * The base of nodes that draw a texture cut into a grid of equally sized
 * items (character maps, tile sheets) as quads of one TextureAtlas.
 * Subclasses fill the quads in updateAtlasValues; this node draws the first
 * quads-to-draw of them with one quad command, and keeps the colour
 * premultiplied by opacity for premultiplied textures.
 */
class AtlasNode : public Node, public TextureProtocol {
public:
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);

    AtlasNode() = default;
    ~AtlasNode() override;

    /** False when the tile file does not load. */
    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    /** False without a texture or when the atlas cannot be made. */
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    /** Subclasses fill the atlas quads here. */
    virtual void updateAtlasValues() {}

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    /** Measure the texture in pixels rather than points. */
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::BLACK;
    TextureAtlas* _textureAtlas = nullptr;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc;
    ssize_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;

private:
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;
};

}  // namespace brim
