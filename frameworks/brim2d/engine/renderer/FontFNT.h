#pragma once

#include <string>

#include "foundation/math/Vec2.h"
#include "renderer/Font.h"

namespace brim {

class BMFontConfiguration;

/** A BMFont descriptor's font: one page, its image; kerning from the descriptor's pairs. */
class FontFNT : public Font {
public:
    /** Autoreleased; null when the descriptor or its page image cannot be loaded. */
    static FontFNT* create(const std::string& fntFile, const Vec2& imageOffset = Vec2(0, 0));
    /** Empties the shared descriptor cache. */
    static void purgeCachedData();

    FontAtlas* createFontAtlas() override;
    /** Entry i is the kerning of the pair starting at letter i; the last entry is 0. */
    std::unique_ptr<int[]> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                            int& outLetterCount) const override;
    int kerningOfPair(char16_t first, char16_t second) const;

    ~FontFNT() override;

private:
    FontFNT(BMFontConfiguration& configuration, const Vec2& imageOffset);

    BMFontConfiguration* _configuration;  // retained
    /** Points. */
    Vec2 _imageOffset;
};

}  // namespace brim
