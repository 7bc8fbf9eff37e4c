// Arbitrary bytes as a font file, opened plain, outlined and as a distance
// field: every glyph of a few characters is rendered into a page buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "renderer/FontFreeType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/brim-font-fuzz-" + std::to_string(getpid()) + ".ttf";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    constexpr int kPage = 512;
    std::vector<unsigned char> page(kPage * kPage * 2);
    struct Style {
        int outline;
        bool distanceField;
    };
    for (const Style style : {Style{0, false}, Style{2, false}, Style{0, true}}) {
        brim::FontFreeType* font = brim::FontFreeType::create(path, 24, brim::GlyphCollection::DYNAMIC, nullptr,
                                                             style.distanceField, style.outline);
        if (!font) {
            continue;
        }
        for (char16_t c : std::u16string(u"A g.\u00E9\u4E2D")) {
            brim::GlyphBitmap bitmap;
            // The atlas places nothing larger than a page.
            if (font->getGlyphBitmap(c, bitmap) && bitmap.width <= kPage && bitmap.height <= kPage) {
                font->renderCharAt(page.data(), kPage, 500, 500, bitmap);
            }
        }
        int count = 0;
        font->getHorizontalKerningForTextUTF16(u"AVAV", count);
        font->release();
    }
    std::remove(path.c_str());
    return 0;
}
