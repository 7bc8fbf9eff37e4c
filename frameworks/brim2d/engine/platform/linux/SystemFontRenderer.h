#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct _FcFontSet FcFontSet;

namespace brim {

/**
 * Draws text in system fonts into 8-bit coverage images, over FreeType and
 * fontconfig. A name with ".ttf" is a font file found through the search
 * paths and opened for this process alone; any other name is a face that
 * fontconfig matches (unknown and empty names get its best match).
 * Characters the face lacks come from fontconfig's fallback fonts on the
 * same baseline, or are drawn as the face's missing-glyph box.
 * One process-wide instance keeps its font between calls; main thread only.
 */
class SystemFontRenderer {
public:
    /** Pixel size of a font asked for at size 0. */
    static constexpr int kDefaultPixelSize = 11;

    struct Pixels {
        int width = 0;
        int height = 0;
        /** width * height coverage bytes, rows from the top. */
        std::vector<unsigned char> coverage;
    };

    static SystemFontRenderer& shared();

    ~SystemFontRenderer();
    SystemFontRenderer(const SystemFontRenderer&) = delete;
    SystemFontRenderer& operator=(const SystemFontRenderer&) = delete;

    /** False when the font cannot be opened; the default face is current then. */
    bool setFont(const std::string& name, int size);
    /**
     * Lays the UTF-8 text out in a box of width x height (0: fit the text;
     * see Device::getTextureDataForText for the alignment code) and draws
     * it. False for an empty or ill-formed text, or when no face is open.
     */
    bool drawText(const std::string& text, int width, int height, int align, Pixels& out);

private:
    struct Face;
    struct Glyph;
    struct Line;

    SystemFontRenderer();
    /** Fontconfig's match for the family (empty: its default), its fallbacks kept. */
    bool matchFace(const std::string& family);
    bool openPrivateFace(const std::string& path);
    Face* openFace(const std::string& path, int index);
    void useDefaultFace();
    void clearFallbacks();
    Glyph shape(char32_t codePoint, char32_t& firstMissing);
    std::vector<Line> layout(const std::vector<Glyph>& glyphs, int widthLimit) const;
    void drawGlyph(const Glyph& glyph, int penX, int baseline, Pixels& out) const;

    FT_Library _library = nullptr;
    /** Every face opened so far, by "path#index". */
    std::map<std::string, std::unique_ptr<Face>> _faces;
    Face* _primary = nullptr;
    FcFontSet* _fallbacks = nullptr;
    std::string _fontKey;
    int _pixelSize = kDefaultPixelSize;
};

}  // namespace brim
