/*
 * Renders font glyphs with FreeType for a FontAtlas. create opens a face over font bytes shared by
 * name, and createFontAtlas hands the font over to its atlas. For a letter, getGlyphBitmap loads
 * the glyph and adds the outline if one is set, imageSize tells how much page room it takes, and
 * renderCharAt writes it as coverage, as outline and body pairs, or as a distance map. A plain
 * bitmap lies in the face's own slot, so it must be written before the next letter is loaded. The
 * library handle and the count of open faces are shared by all fonts, without locking.
 */
#include "renderer/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "renderer/DistanceMap.h"
#include "renderer/FontAtlas.h"
#include "foundation/UnicodeText.h"
#include "renderer/ContentScale.h"

namespace brim {

namespace {

FT_Library s_library = nullptr;
bool s_libraryReady = false;
// Counts the faces owned by fonts; shutdownFreeType refuses to end the library while it is above
// 0.
int s_liveFaces = 0;

/** A font file's bytes, which every face made from them reads for its whole life. */
struct FontData {
    // FreeType reads a memory face's bytes in place without copying them, and unordered_map
    // entries do not move on a rehash, so the buffer stays put until its entry is erased.
    Data bytes;
    unsigned int references = 0;
};

std::unordered_map<std::string, FontData>& fontDataCache()
{
    static std::unordered_map<std::string, FontData> cache;
    return cache;
}


/** Copies rows of `width` pixels of `bytesPerPixel`, clipped to the page. */
void copyPixels(unsigned char* page, int pageSize, int x, int y, const unsigned char* pixels, int width,
                int height, int bytesPerPixel)
{
    // On a 512 pixel page, an image 10 wide at x 508 keeps its columns 0 to 3; at x -3 it keeps
    // columns 3 to 9, starting at page column 0.
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(width, pageSize - x);
    if (lastColumn <= firstColumn) {
        return;
    }
    const int rowBytes = (lastColumn - firstColumn) * bytesPerPixel;
    for (int row = std::max(0, -y); row < height && y + row < pageSize; ++row) {
        std::memcpy(page + (static_cast<size_t>(y + row) * pageSize + x + firstColumn) * bytesPerPixel,
                    pixels + (static_cast<size_t>(row) * width + firstColumn) * bytesPerPixel, rowBytes);
    }
}

/** Byte `channel` of each two-byte pixel of `target` gets the image, centred. */
void blendCentred(unsigned char* target, int targetWidth, int targetHeight, const unsigned char* image,
                  int width, int height, int channel)
{
    // The image must be no larger than the target, or the indexes leave the buffer; renderOutlined
    // ensures this by taking the larger size each way. An image 6 wide in a target 9 wide gets
    // left = 1, the odd pixel going to the right.
    const int left = (targetWidth - width) / 2;
    const int top = (targetHeight - height) / 2;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const size_t index = static_cast<size_t>(top + row) * targetWidth + left + column;
            target[index * 2 + channel] = image[static_cast<size_t>(row) * width + column];
        }
    }
}

}  // namespace

// Library ----------------------------------------------------------------------

bool FontFreeType::initFreeType()
{
    // A failed start leaves the flag false, so the next call tries again.
    if (!s_libraryReady && FT_Init_FreeType(&s_library) == 0) {
        s_libraryReady = true;
    }
    return s_libraryReady;
}

FT_Library FontFreeType::getFTLibrary()
{
    initFreeType();
    return s_library;
}

void FontFreeType::shutdownFreeType()
{
    if (!s_libraryReady) {
        return;
    }
    if (s_liveFaces > 0) {
        // Ending the library would free those faces under their fonts.
        log("FontFreeType: %d font(s) still open, FreeType kept", s_liveFaces);
        return;
    }
    FT_Done_FreeType(s_library);
    s_library = nullptr;
    s_libraryReady = false;
}

// Life -------------------------------------------------------------------------

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outlineSize)
{
    // The font is returned with its creation reference, not autoreleased; createFontAtlas is what
    // gives that reference up.
    auto* font = new FontFreeType(distanceFieldEnabled, outlineSize);
    font->setCurrentGlyphCollection(glyphs, customGlyphs);
    if (!font->createFontObject(fontName, fontSize)) {
        font->release();
        return nullptr;
    }
    return font;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outlineSize)
    // An outlined glyph has two channels, which a distance map cannot carry.
    : _distanceFieldEnabled(distanceFieldEnabled && outlineSize <= 0),
      _outlineSize(static_cast<float>(outlineSize))
{
    if (outlineSize <= 0) {
        return;
    }
    _outlineSize *= contentScaleFactor();
    // The negated comparison also catches NaN, for which a plain > would be false.
    if (!(_outlineSize <= kMaxOutlineSize)) {
        log("FontFreeType: an outline of %g pixels is more than the glyph atlas holds; drawn %d wide",
            double(_outlineSize), kMaxOutlineSize);
        _outlineSize = kMaxOutlineSize;
    }
    if (initFreeType() && FT_Stroker_New(s_library, &_stroker) == 0) {
        // The radius is in 26.6 fixed point, so an outline of 4 pixels is passed as 256.
        FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    } else {
        // Without a stroker renderOutline returns null, so letters with an image fail while blank
        // ones still advance.
        _stroker = nullptr;
    }
}

FontFreeType::~FontFreeType()
{
    if (_stroker) {
        FT_Stroker_Done(_stroker);
    }
    if (_face) {
        // The face goes before the font data, whose bytes it reads until it is closed.
        FT_Done_Face(_face);
        --s_liveFaces;
    }
    if (_holdsFontData) {
        auto& cache = fontDataCache();
        auto entry = cache.find(_fontName);
        if (entry != cache.end() && --entry->second.references == 0) {
            cache.erase(entry);
        }
    }
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize)
{
    _fontName = fontName;
    auto& cache = fontDataCache();
    auto entry = cache.find(fontName);
    if (entry == cache.end()) {
        entry = cache.emplace(fontName, FontData{FileUtils::getInstance()->getDataFromFile(fontName), 0}).first;
    }
    // Counted before any check can fail, since the destructor gives back what _holdsFontData says
    // was taken. An unreadable file's entry thus goes with its last font, and a later create reads
    // the file again.
    ++entry->second.references;
    _holdsFontData = true;
    const Data& bytes = entry->second.bytes;
    if (bytes.isNull()) {
        log("FontFreeType: cannot read the font file %s (missing, empty or unreadable)", fontName.c_str());
        return false;
    }
    if (!initFreeType()) {
        return false;
    }

    // Kept local until all checks have passed: the destructor closes only _face, so each failure
    // after the opening closes this one itself.
    FT_Face face = nullptr;
    const FT_Error opened =
        FT_New_Memory_Face(s_library, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &face);
    if (opened != 0) {
        log("FontFreeType: %s (%zu bytes) is no font FreeType can open, truncated or corrupt (error 0x%02X)",
            fontName.c_str(), static_cast<size_t>(bytes.getSize()), static_cast<unsigned>(opened));
        return false;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        log("FontFreeType: %s has no Unicode character map", fontName.c_str());
        FT_Done_Face(face);
        return false;
    }
    // A face of bitmap strikes only (a colour emoji font) takes no size but
    // its own, so it cannot draw at the size asked for.
    const auto size = static_cast<FT_F26Dot6>(static_cast<float>(fontSize) * 64 * contentScaleFactor());
    // The size is 26.6 fixed point, and at 72 dpi a point is a pixel: size 20 at a scale of 2 is
    // 20 * 64 * 2 = 2560, or 40 pixels.
    if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, size, size, 72, 72) != 0) {
        log("FontFreeType: %s cannot be drawn at size %d: %s", fontName.c_str(), fontSize,
            FT_IS_SCALABLE(face) ? "FreeType refused the size" : "it has bitmap strikes only, no outlines");
        FT_Done_Face(face);
        return false;
    }
    _face = face;
    ++s_liveFaces;
    return true;
}

// A fixed collection is rendered now; a DYNAMIC one starts empty and waits for later fillLetters
// calls. The release at the end uses up the creation reference, so call this once for a font that
// create returned; afterwards the font lives as long as its atlas keeps it.
FontAtlas* FontFreeType::createFontAtlas()
{
    auto* atlas = new FontAtlas(*this);
    const char* glyphs = getCurrentGlyphCollection();
    std::u16string utf16;
    if (getGlyphCollection() != GlyphCollection::DYNAMIC && glyphs && utf8ToUtf16(glyphs, utf16)) {
        atlas->fillLetters(utf16);
    }
    // The atlas holds the font from here on.
    release();
    return atlas;
}

// Metrics ----------------------------------------------------------------------

int FontFreeType::getFontMaxHeight() const
{
    return _face ? static_cast<int>(_face->size->metrics.height >> 6) : 0;
}

int FontFreeType::getFontAscender() const
{
    return _face ? static_cast<int>(_face->size->metrics.ascender >> 6) : 0;
}

int FontFreeType::getHorizontalKerningForChars(char16_t first, char16_t second) const
{
    // Both code units fit in one key: A (0x41) then V (0x56) gives 0x00410056, and the reverse
    // pair a different one.
    const uint32_t pair = uint32_t(first) << 16 | second;
    const auto known = _kerningByPair.find(pair);
    if (known != _kerningByPair.end()) {
        return known->second;
    }
    // The memory is bounded by dropping it whole; pairs still in use are looked up again. Kernings
    // of 0 are remembered too.
    if (_kerningByPair.size() >= kMaxRememberedKerningPairs) {
        _kerningByPair.clear();
    }
    const int kerning = lookUpKerning(first, second);
    _kerningByPair.emplace(pair, kerning);
    return kerning;
}

int FontFreeType::lookUpKerning(char16_t first, char16_t second) const
{
    const FT_UInt left = FT_Get_Char_Index(_face, first);
    const FT_UInt right = FT_Get_Char_Index(_face, second);
    FT_Vector kerning{};
    // Index 0 means the font lacks the character, so the pair gets no kerning.
    if (!left || !right || FT_Get_Kerning(_face, left, right, FT_KERNING_DEFAULT, &kerning) != 0) {
        return 0;
    }
    return static_cast<int>(kerning.x >> 6);
}

std::unique_ptr<int[]> FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                      int& outLetterCount) const
{
    // Without a face outLetterCount is left as it was; for empty text it is set to 0.
    if (!_face) {
        return nullptr;
    }
    outLetterCount = static_cast<int>(text.size());
    if (text.empty()) {
        return nullptr;
    }
    std::unique_ptr<int[]> kernings(new int[text.size()]());
    if (FT_HAS_KERNING(_face)) {
        // Entry i is the pair ending at letter i, so "AVA" gives 0, AV, VA. FontFNT stores a pair
        // at its first letter instead.
        for (size_t i = 1; i < text.size(); ++i) {
            kernings[i] = getHorizontalKerningForChars(text[i - 1], text[i]);
        }
    }
    return kernings;
}

// Glyphs -----------------------------------------------------------------------

bool FontFreeType::getGlyphBitmap(char16_t character, GlyphBitmap& out) const
{
    out = GlyphBitmap{};
    if (!_face) {
        return false;
    }
    const FT_UInt index = FT_Get_Char_Index(_face, character);
    // Distance-field glyphs are loaded unhinted, so their shape is not fitted to the pixel grid of
    // this one size.
    const FT_Int32 flags =
        _distanceFieldEnabled ? FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT : FT_LOAD_RENDER;
    if (!index || FT_Load_Glyph(_face, index, flags) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = _face->glyph;
    out.rect.origin.x = static_cast<float>(slot->metrics.horiBearingX >> 6);
    // FreeType's y grows upwards from the baseline; the sign is turned, so a top 20 pixels above
    // it becomes -20.
    out.rect.origin.y = static_cast<float>(-(slot->metrics.horiBearingY >> 6));
    out.rect.size.width = static_cast<float>(slot->metrics.width >> 6);
    out.rect.size.height = static_cast<float>(slot->metrics.height >> 6);
    out.advance = static_cast<int>(slot->metrics.horiAdvance >> 6);
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    // Points into the face's slot, which the next FT_Load_Glyph on this face overwrites.
    out.pixels = slot->bitmap.buffer;
    if (!out.pixels || out.width <= 0 || out.height <= 0) {
        // A blank glyph (a space): no image, but it still moves the pen, outlined or not.
        out.pixels = nullptr;
        out.width = out.height = 0;
        out.advance = static_cast<int>(static_cast<float>(out.advance) + 2 * _outlineSize);
        return true;
    }
    if (_outlineSize > 0 && !renderOutlined(character, out)) {
        out = GlyphBitmap{};
        return false;
    }
    return true;
}

bool FontFreeType::renderOutlined(char16_t character, GlyphBitmap& glyph) const
{
    // Rendering the outline reloads the glyph over the slot's bitmap.
    const size_t glyphBytes = static_cast<size_t>(glyph.width) * glyph.height;
    std::unique_ptr<unsigned char[]> body(new unsigned char[glyphBytes]);
    std::memcpy(body.get(), glyph.pixels, glyphBytes);

    int outlineWidth = 0;
    int outlineHeight = 0;
    Rect box;
    std::unique_ptr<unsigned char[]> outline = renderOutline(character, outlineWidth, outlineHeight, box);
    if (!outline) {
        return false;
    }
    // The canvas holds both images. A 10 x 12 body in a 16 x 18 outline takes 16 * 18 * 2 = 576
    // bytes: byte 0 of each pixel is the outline, byte 1 the body, which starts 3 pixels in from
    // the left and top.
    const int width = std::max(outlineWidth, glyph.width);
    const int height = std::max(outlineHeight, glyph.height);
    glyph.ownedPixels.reset(new unsigned char[static_cast<size_t>(width) * height * 2]());
    blendCentred(glyph.ownedPixels.get(), width, height, outline.get(), outlineWidth, outlineHeight, 0);
    blendCentred(glyph.ownedPixels.get(), width, height, body.get(), glyph.width, glyph.height, 1);

    glyph.pixels = glyph.ownedPixels.get();
    // The position now comes from the outline's box, since the image starts further out than the
    // body. Its top is measured upwards, hence the sign.
    glyph.rect = Rect(box.origin.x, -box.origin.y, static_cast<float>(width), static_cast<float>(height));
    glyph.advance = static_cast<int>(static_cast<float>(glyph.advance) + 2 * _outlineSize);
    glyph.width = width;
    glyph.height = height;
    return true;
}

// The stroked outside border of the glyph as a coverage image; `box` gets
// its left edge and top (x min, y max) in pixels.
std::unique_ptr<unsigned char[]> FontFreeType::renderOutline(char16_t character, int& width, int& height,
                                                             Rect& box) const
{
    if (!_stroker || FT_Load_Glyph(_face, FT_Get_Char_Index(_face, character), FT_LOAD_NO_BITMAP) != 0 ||
        _face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return nullptr;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_face->glyph, &glyph) != 0) {
        return nullptr;
    }
    // The last argument frees the unstroked glyph when the stroked one replaces it, leaving a
    // single glyph to free.
    FT_Glyph_StrokeBorder(&glyph, _stroker, false, true);
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    FT_BBox bounds{};
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bounds);
    // GRIDFIT rounds the box outwards to whole pixels, so the shifts lose nothing: x from -70 to
    // 600 becomes -128 to 640, a width of 12.
    width = static_cast<int>((bounds.xMax - bounds.xMin) >> 6);
    height = static_cast<int>((bounds.yMax - bounds.yMin) >> 6);
    if (width <= 0 || height <= 0) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[static_cast<size_t>(width) * height]());

    FT_Bitmap target{};
    target.rows = static_cast<unsigned int>(height);
    target.width = static_cast<unsigned int>(width);
    target.pitch = width;
    target.buffer = pixels.get();
    target.num_grays = 256;
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    // The bitmap starts at 0, 0, so the outline's lower left corner is moved there; bounds keeps
    // the old place for box.
    FT_Outline_Translate(outline, -bounds.xMin, -bounds.yMin);
    FT_Raster_Params params{};
    params.target = &target;
    params.source = outline;
    params.flags = FT_RASTER_FLAG_AA;
    FT_Outline_Render(s_library, outline, &params);
    // Freed only after rendering, because outline points into this glyph.
    FT_Done_Glyph(glyph);

    box = Rect(static_cast<float>(bounds.xMin >> 6), static_cast<float>(bounds.yMax >> 6), 0, 0);
    return pixels;
}

void FontFreeType::imageSize(const GlyphBitmap& bitmap, int& width, int& height) const
{
    // The distance map reaches kDistanceMapSpread pixels past the glyph on each side. The border
    // is added to a blank 0 x 0 glyph as well.
    const int border = _distanceFieldEnabled ? 2 * kDistanceMapSpread : 0;
    width = bitmap.width + border;
    height = bitmap.height + border;
}

void FontFreeType::renderCharAt(unsigned char* page, int pageSize, int x, int y, const GlyphBitmap& bitmap) const
{
    if (!bitmap.pixels) {
        return;
    }
    if (_distanceFieldEnabled) {
        int width = 0;
        int height = 0;
        imageSize(bitmap, width, height);
        const auto map = makeDistanceMap(bitmap.pixels, bitmap.width, bitmap.height);
        copyPixels(page, pageSize, x, y, map.get(), width, height, 1);
        return;
    }
    // Outlined letters take two bytes a pixel, so the page buffer must have the same layout.
    copyPixels(page, pageSize, x, y, bitmap.pixels, bitmap.width, bitmap.height, _outlineSize > 0 ? 2 : 1);
}

std::unique_ptr<unsigned char[]> FontFreeType::makeDistanceMap(const unsigned char* bitmap, int width, int height)
{
    // Must be the spread imageSize uses, because renderCharAt reads the map with the size
    // imageSize gives.
    return distanceMap(bitmap, width, height, kDistanceMapSpread);
}

}  // namespace brim
