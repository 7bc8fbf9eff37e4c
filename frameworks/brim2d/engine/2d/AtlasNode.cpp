/*
 * Draws quads from a texture atlas and keeps colour and blending in line with the texture's alpha.
 * Initialising makes the atlas first, because the blend function, the opacity mode and the item
 * counts are all worked out from the texture it holds. Each draw hands the renderer one command
 * that refers to the atlas. Colour and opacity changes both end in setColor, which works out the
 * shown colour from the unmodified one.
 */
#include "2d/AtlasNode.h"

#include <algorithm>

#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender)
{
    auto* node = new AtlasNode();
    if (node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    // Releases the half-made node when the tile file or the atlas fails, so the caller gets null
    // and owns nothing.
    node->release();
    return nullptr;
}

AtlasNode::~AtlasNode()
{
    if (_textureAtlas) {
        _textureAtlas->release();
    }
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tile);
    if (!texture) {
        log("AtlasNode: could not load \"%s\"", tile.c_str());
        return false;
    }
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    if (!texture) {
        log("AtlasNode: no texture to draw from");
        return false;
    }
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    // The premultiplied blend has to be set before updateBlendFunc runs, since that function only
    // ever switches to the non-premultiplied one.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // The new atlas is complete before the old one is released, so a failure here leaves the
    // current atlas in place.
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    if (_textureAtlas) {
        _textureAtlas->release();
    }
    _textureAtlas = atlas;

    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
    return true;
}

// Counts whole items only: a texture of 100 x 64 points with 32 x 32 items gives 3 per row and 2
// per column, and the last 4 points are left over. Without a texture or with a size of 0 or less,
// both counts are 0, which also avoids dividing by zero.
void AtlasNode::calculateMaxItems()
{
    const Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = _itemsPerColumn = 0;
        return;
    }
    // The item size must be in the same unit as the measure chosen here: a texture 512 pixels wide
    // at content scale 2 measures 256 points, so items of 32 give 16 or 8 per row.
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    _itemsPerColumn = int(size.height / float(_itemHeight));
    _itemsPerRow = int(size.width / float(_itemWidth));
}

// For a premultiplied texture the blend function stays as it was, including one set by the caller.
void AtlasNode::updateBlendFunc()
{
    const Texture2D* texture = getTexture();
    if (!texture || !texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void AtlasNode::updateOpacityModifyRGB()
{
    const Texture2D* texture = getTexture();
    _isOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    if (!_textureAtlas) {
        return;
    }
    const Texture2D* texture = _textureAtlas->getTexture();
    // The command finds the quads in the atlas when it reads them, never
    // more than the atlas then holds: a draw handler may change them first.
    _quadCommand.initWithAtlas(_globalZOrder, texture ? texture->getName() : 0, getGLProgramState(), _blendFunc,
                               _textureAtlas, 0, _quadsToDraw, transform);
    // The command is a member because the renderer reads it after this call has returned; a local
    // one would be gone by then.
    renderer->addCommand(&_quadCommand);
}

void AtlasNode::setColor(const Color3B& color)
{
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        // The product is worked out as an int, since it does not fit in 8 bits: red 200 at opacity
        // 128 gives 25,600 / 255 = 100.
        const int opacity = _displayedOpacity;
        shown.r = uint8_t(shown.r * opacity / 255);
        shown.g = uint8_t(shown.g * opacity / 255);
        shown.b = uint8_t(shown.b * opacity / 255);
    }
    Node::setColor(shown);
}

// Returns the colour as it was set, not the scaled one, so reading it and setting it again does
// not darken it.
const Color3B& AtlasNode::getColor() const
{
    return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor();
}

// The base class takes the new opacity first because setColor scales by the displayed one.
// Starting again from the unmodified colour means that fading to 0 and back loses nothing.
void AtlasNode::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (_isOpacityModifyRGB) {
        setColor(_colorUnmodified);
    }
}

void AtlasNode::setOpacityModifyRGB(bool modify)
{
    // Read before the flag changes, because getColor depends on it. With red 200 shown as 100,
    // switching the mode off reads 200 here and then shows 200.
    const Color3B old = getColor();
    _isOpacityModifyRGB = modify;
    setColor(old);
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    // The atlas draws and measures with its texture: a node never goes without one.
    if (!texture) {
        log("AtlasNode: setTexture without a texture; the current one stays");
        return;
    }
    if (_textureAtlas) {
        _textureAtlas->setTexture(texture);
    }
    // Both updates read the texture through the atlas, so they must follow the change above.
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    // Drawing and every quad operation use the atlas: a node never goes without one.
    if (!textureAtlas) {
        log("AtlasNode: setTextureAtlas without an atlas; the current one stays");
        return;
    }
    // Swaps the reference that the destructor later releases.
    assignRetained(_textureAtlas, textureAtlas);
}

}  // namespace brim
