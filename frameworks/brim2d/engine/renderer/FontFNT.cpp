#include "renderer/FontFNT.h"

#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/BMFontConfiguration.h"
#include "renderer/FontAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

Texture2D* pageImage(const BMFontConfiguration& configuration)
{
    TextureCache* textures = Director::getInstance()->getTextureCache();
    return textures ? textures->addImage(configuration.atlasName()) : nullptr;
}

}  // namespace

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = loadBMFontConfiguration(fntFile);
    if (!configuration) {
        return nullptr;  // the configuration named the file and its problem
    }
    if (!pageImage(*configuration)) {
        log("FontFNT: %s: its page image \"%s\" cannot be loaded", fntFile.c_str(),
            configuration->atlasName().c_str());
        return nullptr;
    }
    auto* font = new FontFNT(*configuration, imageOffset);
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData() { purgeBMFontConfigurations(); }

FontFNT::FontFNT(BMFontConfiguration& configuration, const Vec2& imageOffset)
    : _configuration(&configuration),
      _imageOffset(imageOffset.x / contentScaleFactor(), imageOffset.y / contentScaleFactor())
{
    _configuration->retain();
}

FontFNT::~FontFNT() { _configuration->release(); }

int FontFNT::kerningOfPair(char16_t first, char16_t second) const
{
    const auto& kernings = _configuration->kernings();
    auto found = kernings.find(BMFontConfiguration::kerningKey(first, second));
    return found == kernings.end() ? 0 : found->second;
}

std::unique_ptr<int[]> FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                 int& outLetterCount) const
{
    outLetterCount = static_cast<int>(text.size());
    if (text.empty()) {
        return nullptr;
    }
    std::unique_ptr<int[]> kernings(new int[text.size()]());
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        kernings[i] = kerningOfPair(text[i], text[i + 1]);
    }
    return kernings;
}

FontAtlas* FontFNT::createFontAtlas()
{
    const BMFontConfiguration& configuration = *_configuration;
    if (configuration.glyphs().empty() || configuration.characterSet().empty() ||
        configuration.commonHeight() == 0) {
        return nullptr;
    }
    Texture2D* page = pageImage(configuration);
    if (!page) {
        return nullptr;
    }
    auto* atlas = new FontAtlas(*this);
    atlas->setLineHeight(static_cast<float>(configuration.commonHeight()));
    const float scale = contentScaleFactor();
    for (const auto& entry : configuration.glyphs()) {
        const BMFontGlyph& glyph = entry.second;
        LetterDefinition letter;
        letter.character = static_cast<char16_t>(glyph.charId & 0xFFFF);
        letter.offsetX = glyph.xOffset;
        letter.offsetY = glyph.yOffset;
        letter.u = glyph.rect.origin.x / scale + _imageOffset.x;
        letter.v = glyph.rect.origin.y / scale + _imageOffset.y;
        letter.width = glyph.rect.size.width / scale;
        letter.height = glyph.rect.size.height / scale;
        letter.page = 0;
        letter.valid = true;
        letter.advance = glyph.xAdvance;
        atlas->addLetter(letter);
    }
    atlas->setPageTexture(page, 0);
    return atlas;
}

}  // namespace brim
