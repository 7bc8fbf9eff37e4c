#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../fonts/FontFixtures.h"
#include "../sprites/sprite_test_context.h"
#include "2d/Node.h"
#include "renderer/FontAtlasCache.h"
#include "renderer/FontFNT.h"
#include "renderer/Renderer.h"

namespace brim {
namespace testing {

/**
 * A BMFont whose metrics make layouts easy to compute by hand: line height
 * 30; every letter a 10 x 20 image drawn 1 pixel right of the pen and 4
 * below the line's top, advancing 12; a space advances 6 and has no image;
 * the pair "AV" kerns by -2. Each letter's cell on the page is one solid
 * colour, so drawn frames can be composed from the table.
 */
struct GridFont {
    static constexpr int kLineHeight = 30;
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 20;
    static constexpr int kOffsetX = 1;
    static constexpr int kOffsetY = 4;
    static constexpr int kAdvance = 12;
    static constexpr int kSpaceAdvance = 6;
    static constexpr int kPageWidth = 256;
    static constexpr int kPageHeight = 128;

    struct Glyph {
        char16_t id;
        int x;
        int y;
        Rgba colour;
    };

    static std::vector<Glyph> glyphs()
    {
        std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,!?";
        letters += u"\u4e00\u4e8c\u4e09";
        std::vector<Glyph> table;
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const int i = int(k);
            table.push_back({letters[k], (i % 16) * 14 + 1, (i / 16) * 22 + 1,
                             Rgba{uint8_t(60 + (i * 37) % 190), uint8_t(250 - (i * 53) % 190),
                                  uint8_t(30 + (i * 91) % 220), 255}});
        }
        return table;
    }

    static Glyph glyph(char16_t id)
    {
        for (const Glyph& g : glyphs()) {
            if (g.id == id) {
                return g;
            }
        }
        return {0, 0, 0, {}};
    }

    static Rgba page()
    {
        Rgba pixels(std::size_t(kPageWidth * kPageHeight * 4), 0);
        for (const Glyph& g : glyphs()) {
            for (int row = g.y; row < g.y + kHeight; ++row) {
                for (int column = g.x; column < g.x + kWidth; ++column) {
                    std::copy(g.colour.begin(), g.colour.end(), pixels.begin() + (row * kPageWidth + column) * 4);
                }
            }
        }
        return pixels;
    }

    static std::string textDescriptor()
    {
        std::string text = "info face=\"Grid\" size=20\n"
                           "common lineHeight=30 base=24 scaleW=256 scaleH=128 pages=1\n"
                           "page id=0 file=\"grid.png\"\n"
                           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n";
        for (const Glyph& g : glyphs()) {
            text += "char id=" + std::to_string(int(g.id)) + " x=" + std::to_string(g.x) + " y=" +
                    std::to_string(g.y) + " width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0\n";
        }
        text += "kerning first=65 second=86 amount=-2\n";
        return text;
    }

    static std::string binaryDescriptor()
    {
        std::string file = "BMF\3";
        putBlock(file, 1, std::string(14, '\0') + "Grid" + '\0');
        std::string common;
        for (uint16_t v : {30, 24, 256, 128, 1}) {
            putU16(common, v);
        }
        putBlock(file, 2, common + std::string(5, '\0'));
        putBlock(file, 3, std::string("grid.png") + '\0');
        std::string chars;
        auto put = [&chars](uint32_t id, int x, int y, int w, int h, int ox, int oy, int advance) {
            putU32(chars, id);
            for (int v : {x, y, w, h, ox, oy, advance}) {
                putU16(chars, uint16_t(v));
            }
            chars += std::string(2, '\0');  // page 0, all channels
        };
        put(32, 0, 0, 0, 0, 0, 0, kSpaceAdvance);
        for (const Glyph& g : glyphs()) {
            put(g.id, g.x, g.y, kWidth, kHeight, kOffsetX, kOffsetY, kAdvance);
        }
        putBlock(file, 4, chars);
        std::string kerning;
        putU32(kerning, 65);
        putU32(kerning, 86);
        putU16(kerning, uint16_t(-2));
        putBlock(file, 5, kerning);
        return file;
    }

};

/** Digits "0" to "9" in 8 x 12 cells, five to a row of a 40 x 24 image, each cell one colour. */
struct DigitCells {
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;
    static constexpr int kImageWidth = 40;
    static constexpr int kImageHeight = 24;

    static Rgba colour(int digit)
    {
        return Rgba{uint8_t(40 + digit * 21), uint8_t(230 - digit * 17), uint8_t(digit % 2 ? 200 : 60), 255};
    }

    static Rgba image()
    {
        Rgba pixels(std::size_t(kImageWidth * kImageHeight * 4), 0);
        for (int digit = 0; digit < 10; ++digit) {
            const int x0 = (digit % 5) * kCellWidth;
            const int y0 = (digit / 5) * kCellHeight;
            // A one-pixel transparent frame keeps sampling at the cell's edges out of the test.
            for (int row = y0 + 1; row < y0 + kCellHeight - 1; ++row) {
                for (int column = x0 + 1; column < x0 + kCellWidth - 1; ++column) {
                    const Rgba c = colour(digit);
                    std::copy(c.begin(), c.end(), pixels.begin() + (row * kImageWidth + column) * 4);
                }
            }
        }
        return pixels;
    }
};

/** The sprite context with labels' fonts: only DejaVu for system text, font caches emptied after each test. */
class LabelTestContext : public SpriteTestContext {
public:
    static void SetUpTestSuite()
    {
        useOnlyDejaVuFonts();
        SpriteTestContext::SetUpTestSuite();
    }

protected:
    void TearDown() override
    {
        SpriteTestContext::TearDown();
        FontFNT::purgeCachedData();
    }

    std::string writeGridFont(bool binary = false)
    {
        savePng(folder.path() + "fonts/grid.png", GridFont::kPageWidth, GridFont::kPageHeight, GridFont::page());
        return folder.write(binary ? "fonts/grid_binary.fnt" : "fonts/grid.fnt",
                            binary ? GridFont::binaryDescriptor() : GridFont::textDescriptor());
    }

    std::string writeDigitImage()
    {
        const std::string path = folder.path() + "digits/digits.png";
        savePng(path, DigitCells::kImageWidth, DigitCells::kImageHeight, DigitCells::image());
        return path;
    }

    std::string writeDigitPlist()
    {
        writeDigitImage();
        const std::string path = folder.path() + "digits/digits.plist";
        savePlist(path, ValueMap{{"textureFilename", Value("digits.png")},
                                 {"itemWidth", Value(DigitCells::kCellWidth)},
                                 {"itemHeight", Value(DigitCells::kCellHeight)},
                                 {"firstChar", Value(48)}});
        return path;
    }

    /** One frame of the node alone, drawn on a cleared screen. */
    static void drawFrame(Node* node)
    {
        clearScreen();
        renderer()->clean();
        renderer()->clearDrawStats();
        node->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
        glFinish();
    }

    /** The whole 64 x 64 frame, RGBA rows from the bottom. */
    static std::vector<uint8_t> readFrame()
    {
        std::vector<uint8_t> frame(std::size_t(kWidth * kHeight * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        return frame;
    }
};

}  // namespace testing
}  // namespace brim
