/*
 * Draws a single row of text from an image divided into equally sized character cells, one
 * textured quad per byte of the string. The char-map and plist initialisers both lead to the
 * overload taking a texture, which sets up the atlas, keeps the first character's code and calls
 * setString. That makes room, stores the text and has updateAtlasValues write the quads, while
 * updateColor recolours the same quads in place. Both writers go straight into the quad array of
 * _textureAtlas, so its capacity must cover _string beforehand.
 */
#include "2d/labels/LabelAtlas.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "foundation/StringUtils.h"
#include "foundation/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

// The arguments select the initWithString overload. On failure the new label's reference is given
// up and the caller gets null; on success the label is autoreleased, so a caller keeping it must
// retain it.
template <typename... Args>
LabelAtlas* createInitialised(Args&&... args)
{
    auto* label = new LabelAtlas();
    if (label->initWithString(std::forward<Args>(args)...)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

// A missing key reads as 0. For the cell sizes that makes initialisation fail, because the texture
// overload refuses cells of 0.
int plistInt(const ValueMap& dictionary, const char* key)
{
    const auto entry = dictionary.find(key);
    return entry == dictionary.end() ? 0 : entry->second.asInt();
}

}  // namespace

LabelAtlas* LabelAtlas::create()
{
    auto* label = new LabelAtlas();
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap)
{
    return createInitialised(text, charMapFile, itemWidth, itemHeight, startCharMap);
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& plistFile)
{
    return createInitialised(text, plistFile);
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: could not load the char map \"%s\"", charMapFile.c_str());
        return false;
    }
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    // Cells of no width or height would divide the image by zero.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: a char-map cell of %d x %d points holds no character", itemWidth, itemHeight);
        return false;
    }
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, int(text.size()))) {
        return false;
    }
    // Set before setString, whose quad layout subtracts it from each byte. Only the low byte of
    // startCharMap is kept.
    _mapStartChar = static_cast<unsigned char>(startCharMap);
    setString(text);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& plistFile)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    const std::string folder = fullPath.substr(0, fullPath.find_last_of('/')) + "/";
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    const float scale = Director::getInstance()->getContentScaleFactor();
    const auto textureName = dictionary.find("textureFilename");
    const std::string textureFile = textureName == dictionary.end() ? "" : textureName->second.asString();
    // The plist gives pixels while cells are kept in points: 32 pixels at a content scale of 2
    // become 16 points.
    const auto toPoints = [scale](int pixels) { return pixels > 0 ? clampToInt(float(pixels) / scale) : 0; };
    return initWithString(text, folder + textureFile, toPoints(plistInt(dictionary, "itemWidth")),
                          toPoints(plistInt(dictionary, "itemHeight")), plistInt(dictionary, "firstChar"));
}

void LabelAtlas::setString(const std::string& text)
{
    // Counts bytes, so a two-byte UTF-8 character takes up two cells.
    const auto length = std::ptrdiff_t(text.size());
    if (_textureAtlas && length > _textureAtlas->getTotalQuads() && length > _textureAtlas->getCapacity() &&
        !_textureAtlas->resizeCapacity(length)) {
        // The quads are written in place: a text the atlas cannot hold is refused.
        log("LabelAtlas: a text of %td characters does not fit a texture atlas", length);
        return;
    }
    // Stored only once the atlas has room, so a refused text leaves the old string, size and draw
    // count in place. It must precede updateAtlasValues, which reads _string.
    _string = text;
    updateAtlasValues();
    setContentSize(Size(float(length * _itemWidth), float(_itemHeight)));
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues()
{
    // The cell's column and row come from dividing by _itemsPerRow, so 0 must not get past here.
    if (_itemsPerRow == 0 || !_textureAtlas) {
        return;
    }
    const auto length = std::ptrdiff_t(_string.size());
    const Texture2D* texture = _textureAtlas->getTexture();
    const float textureWide = float(texture->getPixelsWide());
    const float textureHigh = float(texture->getPixelsHigh());
    // Texture coordinates need the cell in image pixels, so this undoes the conversion to points
    // unless the label ignores the content scale.
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float cellWide = float(_itemWidth) * scale;
    const float cellHigh = float(_itemHeight) * scale;
    const Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);

    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        // Characters below the first wrap around through the byte subtraction.
        const auto cell = static_cast<unsigned char>(static_cast<unsigned char>(_string[std::size_t(i)]) - _mapStartChar);
        // With a first character of '0' (48) and 4 cells per row, '7' (55) is cell 7: column 3,
        // row 1. In an image 64 pixels wide with 16-pixel cells, left is 0.75 and right 1.
        const float left = float(cell % _itemsPerRow) * cellWide / textureWide;
        const float right = left + cellWide / textureWide;
        const float top = float(cell / _itemsPerRow) * cellHigh / textureHigh;
        const float bottom = top + cellHigh / textureHigh;
        const float x0 = float(i * _itemWidth);
        const float x1 = float((i + 1) * _itemWidth);
        const float height = float(_itemHeight);

        V3F_C4B_T2F_Quad& quad = quads[i];
        // Texture rows count downwards while y grows upwards, so the upper corners at y = height
        // take the smaller coordinate, top.
        quad.tl = {Vec3(x0, height, 0), colour, Tex2F(left, top)};
        quad.tr = {Vec3(x1, height, 0), colour, Tex2F(right, top)};
        quad.bl = {Vec3(x0, 0, 0), colour, Tex2F(left, bottom)};
        quad.br = {Vec3(x1, 0, 0), colour, Tex2F(right, bottom)};
    }
    if (length > 0) {
        _textureAtlas->setDirty(true);
        const std::ptrdiff_t total = _textureAtlas->getTotalQuads();
        // The total is only raised here. After a shorter text the old quads stay behind it, and
        // _quadsToDraw carries the current length.
        if (length > total) {
            _textureAtlas->increaseTotalQuadsWith(length - total);
        }
    }
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas) {
        return;
    }
    const Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    // Covers just the current text's quads; positions and texture coordinates stay as
    // updateAtlasValues wrote them.
    for (std::size_t i = 0; i < _string.size(); ++i) {
        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = colour;
    }
    _textureAtlas->setDirty(true);
}

std::string LabelAtlas::getDescription() const
{
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '", _tag) + _string + "'>";
}

}  // namespace brim
