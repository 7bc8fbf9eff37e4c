/*
 * Holds the character sets a font prepares in advance, as UTF-8 text. The built-in sets are built
 * on first use and shared by all fonts; a custom set is copied into the font and takes precedence
 * when read.
 */
#include "renderer/Font.h"

#include <cstring>

namespace brim {

namespace {

std::string makeNeheGlyphs()
{
    std::string glyphs;
    for (char c = '!'; c <= '~'; ++c) {
        glyphs.push_back(c);
    }
    return glyphs + ' ';
}

std::string makeAsciiGlyphs()
{
    // The double quote leads, before '!'.
    std::string glyphs = "\"!";
    for (char c = '#'; c <= '~'; ++c) {
        glyphs.push_back(c);
    }
    // These code points need two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
    for (unsigned int c = 0xA1; c <= 0xFE; ++c) {
        glyphs.push_back(static_cast<char>(0xC0 | (c >> 6)));
        glyphs.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return glyphs + ' ';
}

}  // namespace

Font::Font() = default;

Font::~Font() = default;

const char* Font::neheGlyphs()
{
    static const std::string glyphs = makeNeheGlyphs();
    return glyphs.c_str();
}

const char* Font::asciiGlyphs()
{
    static const std::string glyphs = makeAsciiGlyphs();
    return glyphs.c_str();
}

const char* Font::getCurrentGlyphCollection() const
{
    // This pointer lasts only until the next setCurrentGlyphCollection call or the font's end; the
    // built-in ones stay valid throughout the run.
    if (_customGlyphs) {
        return _customGlyphs.get();
    }
    switch (_glyphCollection) {
    case GlyphCollection::NEHE: return neheGlyphs();
    case GlyphCollection::ASCII: return asciiGlyphs();
    default: return nullptr;
    }
}

void Font::setCurrentGlyphCollection(GlyphCollection collection, const char* customGlyphs)
{
    // Dropped first, so that a switch to a built-in set is not hidden by old custom characters.
    _customGlyphs.reset();
    _glyphCollection = collection;
    if (collection == GlyphCollection::NEHE || collection == GlyphCollection::ASCII || !customGlyphs) {
        return;
    }
    // Two zero bytes end the copy, so it also reads as a 16-bit terminated text.
    const size_t length = std::strlen(customGlyphs);
    _customGlyphs.reset(new char[length + 2]());
    std::memcpy(_customGlyphs.get(), customGlyphs, length);
}

}  // namespace brim
