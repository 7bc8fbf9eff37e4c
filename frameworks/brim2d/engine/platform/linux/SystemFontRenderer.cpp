/*
 * Turns UTF-8 text into an 8-bit coverage image. setFont chooses the primary face and fontconfig's
 * sorted fallback list; drawText then decodes the text, gives each character a face and glyph,
 * breaks the glyphs into lines, sizes the image and renders each glyph into it. Opened faces stay
 * cached until the renderer is destroyed, so the plain Face pointers held by _primary and the
 * glyphs remain valid. One cached face serves several font sizes, so the pixel size is set again
 * before glyphs are loaded or metrics read.
 */
#include "platform/linux/SystemFontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <limits>

#include "foundation/Log.h"
#include "foundation/UnicodeText.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

constexpr char32_t kNewline = U'\n';
constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kSpace = U' ';

enum HorizontalAlign { kAlignLeft = 1, kAlignRight = 2, kAlignCentre = 3 };
enum VerticalAlign { kAlignTop = 1, kAlignBottom = 2, kAlignMiddle = 3 };

std::vector<char32_t> codePointsOf(const std::u16string& text)
{
    std::vector<char32_t> codePoints;
    codePoints.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The strict conversion only hands out well-formed pairs.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        codePoints.push_back(c);
    }
    return codePoints;
}

bool namesFontFile(const std::string& name)
{
    return name.find(".ttf") != std::string::npos || name.find(".TTF") != std::string::npos;
}

std::string faceNameOf(const std::string& name)
{
    // A name such as "fonts/Sans" asks fontconfig for "Sans"; a name without a slash is used
    // whole.
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

struct SystemFontRenderer::Face {
    FT_Face face = nullptr;
    ~Face()
    {
        if (face) {
            FT_Done_Face(face);
        }
    }
};

/** A character as drawn: its face and glyph, or a line break (no face). */
struct SystemFontRenderer::Glyph {
    Face* face = nullptr;
    unsigned int index = 0;
    int advance = 0;
    bool isSpace = false;
};

// A half-open range [begin, end) of glyph indices, with the sum of their advances in pixels. An
// empty range is a blank line that still takes up height.
struct SystemFontRenderer::Line {
    size_t begin = 0;
    size_t end = 0;
    int width = 0;
};

SystemFontRenderer& SystemFontRenderer::shared()
{
    static SystemFontRenderer renderer;
    return renderer;
}

SystemFontRenderer::SystemFontRenderer()
{
    // Without a library openFace fails for every path, so no face ever becomes current and
    // drawText returns false.
    if (FT_Init_FreeType(&_library) != 0) {
        _library = nullptr;
        log("SystemFontRenderer: FreeType does not start; system-font text cannot be drawn");
    }
    FcInit();
}

SystemFontRenderer::~SystemFontRenderer()
{
    clearFallbacks();
    // Faces must go before the library: FT_Done_FreeType releases any face still open, and ~Face
    // would then release it a second time.
    _faces.clear();
    if (_library) {
        FT_Done_FreeType(_library);
    }
}

void SystemFontRenderer::clearFallbacks()
{
    if (_fallbacks) {
        FcFontSetDestroy(_fallbacks);
        _fallbacks = nullptr;
    }
}

SystemFontRenderer::Face* SystemFontRenderer::openFace(const std::string& path, int index)
{
    // The index is part of the key because one font file can hold several faces. A failed open is
    // not cached, so it is tried again on the next request.
    const std::string key = path + "#" + std::to_string(index);
    auto found = _faces.find(key);
    if (found != _faces.end()) {
        return found->second.get();
    }
    FT_Face face = nullptr;
    if (!_library || FT_New_Face(_library, path.c_str(), index, &face) != 0) {
        return nullptr;
    }
    auto entry = std::make_unique<Face>();
    entry->face = face;
    return _faces.emplace(key, std::move(entry)).first->second.get();
}

// Replaces the fallback list and the primary face together. The request includes _pixelSize, so
// the size must be set before the call. When nothing matches or the file does not open, _primary
// is left null.
bool SystemFontRenderer::matchFace(const std::string& family)
{
    clearFallbacks();
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return false;
    }
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, _pixelSize);
    // Fontconfig expects both substitutions before a sort: the first applies the configured rules,
    // the second fills in properties the request left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Sorted best first: the first entry is the match, the rest the fallbacks.
    _fallbacks = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    _primary = nullptr;
    if (!_fallbacks || _fallbacks->nfont == 0) {
        return false;
    }
    // The file string belongs to the pattern inside _fallbacks and must not be freed here. The
    // index stays 0 when the pattern has none.
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(_fallbacks->fonts[0], FC_FILE, 0, &file) != FcResultMatch) {
        return false;
    }
    FcPatternGetInteger(_fallbacks->fonts[0], FC_INDEX, 0, &index);
    _primary = openFace(reinterpret_cast<const char*>(file), index);
    return _primary != nullptr;
}

bool SystemFontRenderer::openPrivateFace(const std::string& path)
{
    Face* face = openFace(path, 0);
    if (!face) {
        return false;
    }
    matchFace("");  // for the fallbacks only
    // matchFace has just made its own match the primary face, so the file's face is put in place
    // after it. Its result can be ignored because that face is already open.
    _primary = face;
    return true;
}

void SystemFontRenderer::useDefaultFace()
{
    // Without this, asking again for the font that was current before the failure would match the
    // old key and return early, with the default face still in use.
    _fontKey.clear();
    matchFace("");
}

bool SystemFontRenderer::setFont(const std::string& name, int size)
{
    const int pixelSize = size == 0 ? kDefaultPixelSize : std::abs(size);
    const bool isFile = namesFontFile(name);
    // The sign of the size is dropped, so "Sans" at 16 and at -16 share the key "face:Sans@16".
    // The prefix keeps font files and matched faces apart.
    const std::string key = (isFile ? "file:" + name : "face:" + faceNameOf(name)) + "@" + std::to_string(pixelSize);
    if (_primary && key == _fontKey) {
        return true;
    }
    // Stored before opening, because matchFace puts the size into its request.
    _pixelSize = pixelSize;
    const bool opened = isFile ? openPrivateFace(FileUtils::getInstance()->fullPathForFilename(name))
                               : matchFace(faceNameOf(name));
    if (!opened) {
        useDefaultFace();
        return false;
    }
    _fontKey = key;
    return true;
}

// Layout -----------------------------------------------------------------------

SystemFontRenderer::Glyph SystemFontRenderer::shape(char32_t codePoint, char32_t& firstMissing)
{
    // The primary face is asked first, then the fallbacks in fontconfig's order until one has the
    // character. Glyph index 0 is FreeType's missing glyph, so it doubles as "not found"; if it
    // remains, the primary face is kept to draw its box.
    Glyph glyph;
    glyph.isSpace = codePoint == kSpace;
    glyph.face = _primary;
    glyph.index = FT_Get_Char_Index(_primary->face, codePoint);
    for (int i = 1; glyph.index == 0 && _fallbacks && i < _fallbacks->nfont; ++i) {
        FcCharSet* characters = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        FcPattern* font = _fallbacks->fonts[i];
        // The character set recorded by fontconfig is checked first, which avoids opening font
        // files that do not list the character. The opened face must still map it to a glyph
        // before it is accepted.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, codePoint) ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        Face* fallback = openFace(reinterpret_cast<const char*>(file), index);
        const unsigned int fallbackIndex = fallback ? FT_Get_Char_Index(fallback->face, codePoint) : 0;
        if (fallbackIndex != 0) {
            glyph.face = fallback;
            glyph.index = fallbackIndex;
        }
    }
    if (glyph.index == 0 && firstMissing == 0) {
        firstMissing = codePoint;  // drawn as the face's missing-glyph box
    }
    FT_Set_Pixel_Sizes(glyph.face->face, 0, static_cast<FT_UInt>(_pixelSize));
    if (FT_Load_Glyph(glyph.face->face, glyph.index, FT_LOAD_DEFAULT) == 0) {
        // Advances come in 1/64 pixel, and adding 32 rounds to the nearest pixel: 610 gives 10 and
        // 600 gives 9. A glyph that fails to load keeps advance 0.
        glyph.advance = static_cast<int>((glyph.face->face->glyph->advance.x + 32) >> 6);
    }
    return glyph;
}

// Lines end at line breaks; with a width limit they also break at spaces,
// a word longer than the limit standing whole on its own line.
std::vector<SystemFontRenderer::Line> SystemFontRenderer::layout(const std::vector<Glyph>& glyphs,
                                                                 int widthLimit) const
{
    auto widthOf = [&glyphs](size_t from, size_t to) {
        int width = 0;
        for (size_t i = from; i < to; ++i) {
            width += glyphs[i].advance;
        }
        return width;
    };
    std::vector<Line> lines;
    size_t paragraph = 0;
    // The comparison includes the end so that a final line break yields a blank last line, and an
    // empty glyph list still yields one line.
    while (paragraph <= glyphs.size()) {
        size_t paragraphEnd = paragraph;
        while (paragraphEnd < glyphs.size() && glyphs[paragraphEnd].face) {
            ++paragraphEnd;
        }
        Line line{paragraph, paragraph, 0};
        for (size_t i = paragraph; i < paragraphEnd;) {
            // Each pass takes a run of spaces and the word after it, and either may be empty.
            // Leading spaces of a paragraph therefore count towards its first line.
            size_t wordStart = i;
            while (wordStart < paragraphEnd && glyphs[wordStart].isSpace) {
                ++wordStart;
            }
            size_t wordEnd = wordStart;
            while (wordEnd < paragraphEnd && !glyphs[wordEnd].isSpace) {
                ++wordEnd;
            }
            const int spaces = widthOf(i, wordStart);
            const int word = widthOf(wordStart, wordEnd);
            // With a limit of 100, a line of 60, a space of 5 and a word of 40 make 105, so the
            // line ends at 60 and the next starts with the word at width 40. The spaces at the
            // break belong to neither line.
            if (widthLimit > 0 && line.end > line.begin && line.width + spaces + word > widthLimit) {
                lines.push_back(line);
                line = Line{wordStart, wordEnd, word};
            } else {
                line.end = wordEnd;
                line.width += spaces + word;
            }
            i = wordEnd;
        }
        lines.push_back(line);
        // Steps over the line break itself, which belongs to no line.
        paragraph = paragraphEnd + 1;
    }
    return lines;
}

// Drawing ----------------------------------------------------------------------

void SystemFontRenderer::drawGlyph(const Glyph& glyph, int penX, int baseline, Pixels& out) const
{
    FT_Face face = glyph.face->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(_pixelSize));
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // Only one-bit and 8-bit grey bitmaps are understood; a glyph in another format, or one
    // without pixels such as a space, draws nothing, though the caller still moves the pen.
    if (!bitmap.buffer || (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)) {
        return;
    }
    const int left = penX + face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline while image rows count downwards: with baseline
    // 20 and bitmap_top 14 the glyph starts at row 6.
    const int top = baseline - face->glyph->bitmap_top;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        const int y = top + row;
        // Glyphs may reach outside the image, as in a box lower than the text or with an overlong
        // word. Those pixels are skipped, which keeps the index into coverage in range.
        if (y < 0 || y >= out.height) {
            continue;
        }
        // Rows are pitch bytes apart, which can be more than the visible width needs.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
            const int x = left + column;
            if (x < 0 || x >= out.width) {
                continue;
            }
            // One-bit bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10
            // is bit 5 of byte 1.
            const unsigned char level =
                mono ? ((source[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0) : source[column];
            unsigned char& target = out.coverage[static_cast<size_t>(y) * out.width + x];
            // Taking the larger value keeps overlapping glyphs from erasing each other and cannot
            // overflow the byte.
            target = std::max(target, level);
        }
    }
}

// Every refusal returns before the output is touched, so on false the caller's Pixels keep their
// former content.
bool SystemFontRenderer::drawText(const std::string& text, int width, int height, int align, Pixels& out)
{
    std::u16string utf16;
    if (!_primary || text.empty()) {
        return false;
    }
    if (!utf8ToUtf16(text, utf16)) {
        log("SystemFontRenderer: the text is not well-formed UTF-8");
        return false;
    }
    if (utf16.empty()) {
        return false;
    }
    std::vector<char32_t> codePoints = codePointsOf(utf16);
    // A line break written CR LF ends the line once.
    codePoints.erase(std::remove(codePoints.begin(), codePoints.end(), kCarriageReturn), codePoints.end());

    char32_t firstMissing = 0;
    std::vector<Glyph> glyphs;
    glyphs.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        // A default Glyph has no face, which layout reads as a line break.
        glyphs.push_back(c == kNewline ? Glyph{} : shape(c, firstMissing));
    }
    if (firstMissing != 0) {
        log("SystemFontRenderer: no installed font has U+%04X; drawn as a box", static_cast<unsigned int>(firstMissing));
    }

    // Text made only of line breaks shapes no glyph, so the size is set here before the metrics
    // are read.
    FT_Set_Pixel_Sizes(_primary->face, 0, static_cast<FT_UInt>(_pixelSize));
    const FT_Size_Metrics& metrics = _primary->face->size->metrics;
    const int ascender = static_cast<int>(metrics.ascender >> 6);
    // The descender is negative below the baseline, so subtracting it adds its depth: 832 and -192
    // give 1024 >> 6 = 16 pixels.
    const int lineHeight = static_cast<int>((metrics.ascender - metrics.descender) >> 6);

    const std::vector<Line> lines = layout(glyphs, width);
    int measuredWidth = 0;
    for (const Line& line : lines) {
        measuredWidth = std::max(measuredWidth, line.width);
    }
    const int measuredHeight = static_cast<int>(lines.size()) * lineHeight;

    // The low four bits place the text horizontally, the next four vertically: 0x32 is
    // right-aligned and in the middle.
    const int horizontal = align & 0x0F;
    const int vertical = (align >> 4) & 0x0F;
    int offsetX = 0;
    int offsetY = 0;
    // Without a width the image fits the text, and a height passed by the caller is ignored.
    if (width <= 0) {
        width = measuredWidth;
        height = measuredHeight;
    } else {
        if (horizontal != kAlignLeft && measuredWidth < width) {
            offsetX = horizontal == kAlignRight ? width - measuredWidth : (width - measuredWidth) / 2;
        }
        if (height <= 0) {
            height = measuredHeight;
        } else if (height >= measuredHeight) {
            offsetY = vertical == kAlignBottom   ? height - measuredHeight
                      : vertical == kAlignMiddle ? (height - measuredHeight) / 2
                                                 : 0;
        }
        // A box lower than the text cuts it at the bottom.
    }
    // Text of line breaks alone has no measured width, so with no box width given it ends here.
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Refused before the coverage is allocated: a text or box past what an
    // image can hold would otherwise take gigabytes only to be dropped.
    constexpr int kLargestSide = std::numeric_limits<int16_t>::max();
    if (width > kLargestSide || height > kLargestSide) {
        log("SystemFontRenderer: a text image of %d x %d pixels is too large", width, height);
        return false;
    }

    out.width = width;
    out.height = height;
    // This also clears pixels from an earlier drawing, which would otherwise survive the maximum
    // taken in drawGlyph.
    out.coverage.assign(static_cast<size_t>(width) * height, 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        int penX = offsetX;
        // offsetX places the block of lines in the box and this places the line in the block.
        // Centred in a box of 200, a block of 120 starts at 40 and its line of 80 at 60.
        if (horizontal == kAlignCentre) {
            penX += (measuredWidth - line.width) / 2;
        } else if (horizontal == kAlignRight) {
            penX += measuredWidth - line.width;
        }
        const int baseline = offsetY + static_cast<int>(l) * lineHeight + ascender;
        for (size_t i = line.begin; i < line.end; ++i) {
            drawGlyph(glyphs[i], penX, baseline, out);
            penX += glyphs[i].advance;
        }
    }
    return true;
}

}  // namespace brim
