#pragma once

#include <string>

#include "renderer/Font.h"

namespace brim {

class Texture2D;

/**
 * A fixed-grid bitmap font: an image cut into equal cells, one character
 * a cell, consecutive codes from the start character, row by row.
 */
class FontCharMap : public Font {
public:
    /**
     * From a property list naming "textureFilename" (beside the list),
     * "itemWidth", "itemHeight" and "firstChar". Autoreleased, or null
     * (logged) when the image is missing or a cell size is 0.
     */
    static FontCharMap* create(const std::string& plistFile);
    static FontCharMap* create(const std::string& imageFile, int itemWidth, int itemHeight, int startCharacter);
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharacter);

    FontAtlas* createFontAtlas() override;
    /** All 0: character maps have no kerning. */
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                            int& outLetterCount) const override;

private:
    FontCharMap(Texture2D& texture, int itemWidth, int itemHeight, int startCharacter);

    Texture2D* _texture;  // kept alive by the texture cache, then by the atlas
    int _startCharacter;
    int _itemWidth;
    int _itemHeight;
};

}  // namespace brim
