/*
 * Makes a font out of a BMFont descriptor and its page images. create refuses a font whose
 * descriptor or images cannot be loaded; the images it gets serve as a check, and createFontAtlas
 * asks the texture cache for them again when it turns glyphs into letter definitions. Glyph
 * rectangles and the image offset are divided by the content scale into points, while pen offsets,
 * advances and kerning are passed on as the descriptor gives them.
 */
#include "renderer/FontFNT.h"

#include "foundation/Log.h"
#include "renderer/BMFontConfiguration.h"
#include "renderer/FontAtlas.h"
#include "renderer/TextureCache.h"

#include <vector>
#include "renderer/ContentScale.h"

namespace brim {

namespace {


Texture2D* pageImage(const std::string& path)
{
    // An empty name counts as unreadable, and so does a missing texture cache; either makes
    // pageImages give up the whole font.
    TextureCache* textures = frameContext().textureCache();
    return textures && !path.empty() ? textures->addImage(path) : nullptr;
}

/**
 * Every page's image by page id; empty, with a log line, when one cannot be
 * read: a glyph drawn from another page's image would be scrambled text.
 */
std::vector<Texture2D*> pageImages(const BMFontConfiguration& configuration, const std::string& fntFile = "")
{
    std::vector<Texture2D*> pages;
    const std::vector<std::string>& names = configuration.pageNames();
    for (size_t id = 0; id < names.size(); ++id) {
        Texture2D* page = pageImage(names[id]);
        if (!page) {
            log("FontFNT: %s: page %zu (\"%s\") of the font has no readable image; the font is not used",
                fntFile.c_str(), id, names[id].c_str());
            return {};
        }
        // The index in the vector is the page id, so no page may be skipped; createFontAtlas
        // relies on this when it numbers the textures.
        pages.push_back(page);
    }
    return pages;
}

}  // namespace

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = loadBMFontConfiguration(fntFile);
    if (!configuration) {
        return nullptr;
    }
    if (configuration->pageNames().empty()) {
        log("FontFNT: %s names no page image; the font is not used", fntFile.c_str());
        return nullptr;
    }
    if (pageImages(*configuration, fntFile).empty()) {
        return nullptr;
    }
    auto* font = new FontFNT(*configuration, imageOffset);
    font->autorelease();
    return font;
}

// Fonts that are alive keep their configuration through their own reference.
void FontFNT::purgeCachedData() { purgeBMFontConfigurations(); }

// The offset comes in pixels and is stored in points, the unit of the letter positions it is added
// to.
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
    // A pair the descriptor does not list has no kerning.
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
    // For "AVA" the entries are AV, VA and 0: the last letter starts no pair and keeps its zero.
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
    // Fetched before the atlas is made, so the early return leaves no atlas to release.
    const std::vector<Texture2D*> pages = pageImages(configuration);
    if (pages.empty()) {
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
        // With a scale of 2 and an image offset of 10 pixels, stored as 5, a glyph at x 64 gets u
        // = 64 / 2 + 5 = 37.
        letter.u = glyph.rect.origin.x / scale + _imageOffset.x;
        letter.v = glyph.rect.origin.y / scale + _imageOffset.y;
        letter.width = glyph.rect.size.width / scale;
        letter.height = glyph.rect.size.height / scale;
        letter.page = glyph.page;
        // A glyph on a page the descriptor never names has no image to be cut from.
        letter.valid = size_t(glyph.page) < pages.size();
        letter.advance = glyph.xAdvance;
        atlas->addLetter(letter);
    }
    for (size_t id = 0; id < pages.size(); ++id) {
        atlas->setPageTexture(pages[id], int(id));
    }
    return atlas;
}

}  // namespace brim
