#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"

namespace brim {

/** One "char" entry of a BMFont descriptor. */
struct BMFontGlyph {
    uint32_t charId = 0;
    /** In the page image, pixels. */
    Rect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
    /** The page image the glyph is cut from. */
    int page = 0;
};

struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/**
 * A BMFont descriptor, text, XML or binary ("BMF"), read into its glyph and
 * kerning tables. Unchanged once read.
 */
class BMFontConfiguration : public Ref {
public:
    /** Autoreleased, or null when the file is missing, empty or corrupt. */
    static BMFontConfiguration* create(const std::string& fntFile);
    /** The same for a descriptor in memory (see initWithData). */
    static BMFontConfiguration* createFromData(const unsigned char* bytes, size_t size, const std::string& fullPath);

    bool initWithFile(const std::string& fntFile);
    /**
     * Reads a descriptor from memory; fullPath names it in log lines and
     * anchors the page image's name. False (logged) for an empty text or a
     * binary form whose header, blocks or records do not fit the data.
     */
    bool initWithData(const unsigned char* bytes, size_t size, const std::string& fullPath);

    static uint32_t kerningKey(uint32_t first, uint32_t second) { return (first << 16) | (second & 0xFFFF); }

    /** Page 0's image, full path; empty when the descriptor names no page. */
    const std::string& atlasName() const;
    /** Every page's image by page id, full paths; an id the descriptor skips stays empty. */
    const std::vector<std::string>& pageNames() const { return _pageNames; }
    const std::set<unsigned int>& characterSet() const { return _characterSet; }
    const std::unordered_map<uint32_t, BMFontGlyph>& glyphs() const { return _glyphs; }
    const std::unordered_map<uint32_t, int>& kernings() const { return _kernings; }
    int commonHeight() const { return _commonHeight; }
    const BMFontPadding& padding() const { return _padding; }
    std::string getDescription() const;

private:
    BMFontConfiguration() = default;
    void clear();
    bool parseText(const char* text, size_t size, const std::string& fullPath);
    bool parseBinary(const unsigned char* bytes, size_t size, const std::string& fullPath);
    bool parseXml(const char* text, size_t size, const std::string& fullPath);
    void parseTextLine(const std::string& line, const std::string& fullPath);
    bool parseBinaryBlock(int type, const unsigned char* block, size_t size, const std::string& fullPath);
    void addGlyph(const BMFontGlyph& glyph);
    bool setPageName(long id, const std::string& name, const std::string& fullPath);

    std::unordered_map<uint32_t, BMFontGlyph> _glyphs;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::vector<std::string> _pageNames;
    std::unordered_map<uint32_t, int> _kernings;
    std::set<unsigned int> _characterSet;
};

/**
 * The shared configuration of a descriptor, read on first use and kept
 * under the name exactly as given (two spellings of one file are two
 * entries) until FontFNT::purgeCachedData. Null when it cannot be read.
 */
BMFontConfiguration* loadBMFontConfiguration(const std::string& fntFile);
/** Empties that cache; fonts keep the configurations they hold. */
void purgeBMFontConfigurations();

}  // namespace brim
