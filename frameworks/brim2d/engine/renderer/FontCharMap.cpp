/*
 * Turns an image cut into equal cells into a font. The property-list create reads the image name
 * and cell sizes for the image create, which loads the texture for the texture create, where the
 * font is made. createFontAtlas then defines one letter per cell and gives the texture to the
 * atlas as page 0. Cell sizes are kept in points; the advance is turned back into pixels.
 */
#include "renderer/FontCharMap.h"

#include "foundation/Log.h"
#include "foundation/NumberConversion.h"
#include "foundation/Value.h"
#include "platform/FileUtils.h"
#include "renderer/FontAtlas.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/ContentScale.h"

namespace brim {

namespace {


Texture2D* loadImage(const std::string& path)
{
    TextureCache* textures = frameContext().textureCache();
    return textures ? textures->addImage(path) : nullptr;
}

// A missing key reads as 0: for a cell size that makes the next create refuse the font, for
// firstChar it starts the codes at 0.
int valueAsInt(const ValueMap& map, const char* key)
{
    auto found = map.find(key);
    return found == map.end() ? 0 : found->second.asInt();
}

}  // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    // With no slash rfind gives npos, and npos + 1 wraps to 0, so the folder is empty;
    // "fonts/digits.plist" gives "fonts/".
    const std::string folder = fullPath.substr(0, fullPath.rfind('/') + 1);
    const ValueMap map = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    auto image = map.find("textureFilename");
    if (image == map.end()) {
        log("FontCharMap: %s names no textureFilename", plistFile.c_str());
        return nullptr;
    }
    // The list gives cell sizes in pixels; at a scale of 2 an itemWidth of 32 becomes 16 points.
    const float scale = contentScaleFactor();
    // A negative or zero cell is refused by the next create.
    const int itemWidth = clampToInt(static_cast<float>(valueAsInt(map, "itemWidth")) / scale);
    const int itemHeight = clampToInt(static_cast<float>(valueAsInt(map, "itemHeight")) / scale);
    return create(folder + image->second.asString(), itemWidth, itemHeight, valueAsInt(map, "firstChar"));
}

FontCharMap* FontCharMap::create(const std::string& imageFile, int itemWidth, int itemHeight, int startCharacter)
{
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("FontCharMap: %s: cells of %d x %d refused", imageFile.c_str(), itemWidth, itemHeight);
        return nullptr;
    }
    Texture2D* texture = loadImage(imageFile);
    return texture ? create(texture, itemWidth, itemHeight, startCharacter) : nullptr;
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharacter)
{
    if (!texture || itemWidth <= 0 || itemHeight <= 0) {
        log("FontCharMap: a texture with cells of %d x %d refused", itemWidth, itemHeight);
        return nullptr;
    }
    auto* font = new FontCharMap(*texture, itemWidth, itemHeight, startCharacter);
    font->autorelease();
    return font;
}

FontCharMap::FontCharMap(Texture2D& texture, int itemWidth, int itemHeight, int startCharacter)
    : _texture(&texture), _startCharacter(startCharacter), _itemWidth(itemWidth), _itemHeight(itemHeight)
{
}

std::unique_ptr<int[]> FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                     int& outLetterCount) const
{
    outLetterCount = static_cast<int>(text.size());
    if (text.empty()) {
        return nullptr;
    }
    // The empty parentheses zero the array; without them its entries would be indeterminate.
    return std::unique_ptr<int[]>(new int[text.size()]());
}

FontAtlas* FontCharMap::createFontAtlas()
{
    auto* atlas = new FontAtlas(*this);
    const Size size = _texture->getContentSize();
    const int rows = clampToInt(size.height / static_cast<float>(_itemHeight));
    const int columns = clampToInt(size.width / static_cast<float>(_itemWidth));
    atlas->setLineHeight(static_cast<float>(_itemHeight));

    LetterDefinition letter;
    letter.page = 0;
    letter.valid = true;
    letter.width = static_cast<float>(_itemWidth);
    letter.height = static_cast<float>(_itemHeight);
    letter.advance = clampToInt(static_cast<float>(_itemWidth) * contentScaleFactor());
    // A 128 x 64 image with 16 x 32 cells has 8 columns and 2 rows. From start character 32, code
    // 41 is the tenth cell: row 1, column 1, so u is 16 and v is 32.
    int code = _startCharacter;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, ++code) {
            letter.character = static_cast<char16_t>(code);
            letter.u = static_cast<float>(_itemWidth * column);
            letter.v = static_cast<float>(_itemHeight * row);
            atlas->addLetter(letter);
        }
    }
    // The font holds the texture unretained, so this call is what ties the texture's life to the
    // atlas.
    atlas->setPageTexture(_texture, 0);
    return atlas;
}

}  // namespace brim
