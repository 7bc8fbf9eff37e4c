// Writes the seeds of the font targets. FreeType is not instrumented, so
// its target starts from real fonts: a small TrueType font is put together
// here table by table (outlines, a composite glyph, a character map and
// kerning pairs for the characters the target draws), whole and without its
// kerning. The BMFont reader gets a descriptor in the text form and in the
// binary one, and the UTF conversions text of one to four bytes a character.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../SeedFolder.h"

namespace {

// Assembles fonts and descriptors as raw byte strings, which main stores under the name of the
// target that reads them. BigEndian collects the TrueType fields: trueTypeFont fills one per
// table, takes its glyphs from outline and composite, and joins the tables behind a directory.
// littleEndian and block serve the binary descriptor in the same way. Offsets and table sizes are
// computed, but bounds and limits are typed by hand and must be kept in step with the glyphs.
class BigEndian {
public:
    BigEndian& u16(int value)
    {
        // Negative values come out in two's complement, so -200 is written as FF 38; bits above
        // the low 16 are dropped.
        _bytes += char((value >> 8) & 0xFF);
        _bytes += char(value & 0xFF);
        return *this;
    }
    BigEndian& u32(uint32_t value) { return u16(int(value >> 16)).u16(int(value & 0xFFFF)); }
    BigEndian& zeros(std::size_t count)
    {
        _bytes.append(count, '\0');
        return *this;
    }
    BigEndian& bytes(const std::string& more)
    {
        _bytes += more;
        return *this;
    }
    const std::string& data() const { return _bytes; }

private:
    std::string _bytes;
};

// A simple glyph of one closed contour of on-curve points (absolute units).
std::string outline(const std::vector<std::pair<int, int>>& points)
{
    // The first point starts the bounds, so the list must not be empty.
    int xMin = points[0].first, xMax = xMin, yMin = points[0].second, yMax = yMin;
    for (const auto& [x, y] : points) {
        xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
    BigEndian glyph;
    // One contour, the bounds, the index of the contour's last point (3 for four points) and no
    // instructions.
    glyph.u16(1).u16(xMin).u16(yMin).u16(xMax).u16(yMax).u16(int(points.size()) - 1).u16(0);
    // Flag 1 marks a point on the curve and sets none of the short or repeat bits, so each
    // coordinate below takes a full 16-bit word.
    for (std::size_t i = 0; i < points.size(); ++i) glyph.bytes(std::string(1, '\x01'));
    int previous = 0;
    // Coordinates are stored as steps from the previous point, beginning at 0: x values 100, 700,
    // 700, 100 become 100, 600, 0, -600. All x steps precede the y steps, hence the reset between
    // the loops.
    for (const auto& point : points) glyph.u16(point.first - previous), previous = point.first;
    previous = 0;
    for (const auto& point : points) glyph.u16(point.second - previous), previous = point.second;
    return glyph.data();
}

// A composite glyph: one component glyph, moved.
std::string composite(int component, int dx, int dy)
{
    const int kArgsAreWords = 0x0001, kArgsAreOffsets = 0x0002;
    // A contour count of -1 marks a composite. The fixed box up to 900 holds the square moved by
    // (100, 100), which reaches 800 both ways.
    return BigEndian().u16(-1).u16(0).u16(0).u16(900).u16(900).u16(kArgsAreWords | kArgsAreOffsets)
        .u16(component).u16(dx).u16(dy).data();
}

std::string trueTypeFont(bool withKerning)
{
    const std::vector<std::string> glyphs = {
        "",  // .notdef: no outline
        outline({{100, 0}, {700, 0}, {700, 700}, {100, 700}}),
        outline({{100, -200}, {600, -200}, {350, 500}}),
        composite(1, 100, 100),
    };
    const int count = int(glyphs.size());

    BigEndian glyf, loca;
    for (const std::string& glyph : glyphs) {
        // Offsets are stored halved, so every glyph has to start at an even byte. The 29-byte
        // triangle is padded to 30, and the table becomes 0, 0, 17, 32, 41; equal neighbours mean
        // an empty glyph.
        loca.u16(int(glyf.data().size() / 2));
        glyf.bytes(glyph);
        if (glyf.data().size() % 2) glyf.zeros(1);
    }
    // One entry more than there are glyphs, because a glyph's length is the difference to the next
    // offset.
    loca.u16(int(glyf.data().size() / 2));

    BigEndian head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(1000).zeros(16);
    // The lower bound -200 comes from the triangle. The last but one field, 0, selects the halved
    // 16-bit offsets used in loca.
    head.u16(0).u16(-200).u16(900).u16(900).u16(0).u16(8).u16(2).u16(0).u16(0);

    BigEndian hhea;
    hhea.u32(0x00010000).u16(800).u16(-200).u16(0).u16(1000).u16(0).u16(0).u16(900).u16(1).u16(0).u16(0);
    // The final field is the number of advance and bearing pairs, which the hmtx loop must match.
    hhea.zeros(8).u16(0).u16(count);

    BigEndian maxp;
    maxp.u32(0x00010000).u16(count).u16(4).u16(1).u16(4).u16(1).u16(2).zeros(14).u16(1).u16(1);

    BigEndian hmtx;
    for (int i = 0; i < count; ++i) hmtx.u16(800).u16(100);

    // Format 4, a segment per character and the closing one.
    const std::vector<std::pair<int, int>> characters = {{0x2E, 1}, {0x41, 1}, {0x56, 2}, {0x67, 2},
                                                         {0xE9, 3},  {0x4E2D, 3}, {0xFFFF, 0}};
    const int segments = int(characters.size());
    BigEndian map;
    // The length is 16 fixed bytes plus four 2-byte arrays, 72 for seven segments. The search
    // values 8 and 2 are fixed and fit four to seven segments only.
    map.u16(4).u16(16 + 8 * segments).u16(0).u16(2 * segments).u16(8).u16(2).u16(2 * segments - 8);
    // End codes, a zero word, then start codes: both lists are equal because a segment covers one
    // character. They must ascend and finish with 0xFFFF.
    for (const auto& entry : characters) map.u16(entry.first);
    map.u16(0);
    for (const auto& entry : characters) map.u16(entry.first);
    // The delta is added to the character modulo 65536: for 0x41 and glyph 1 it is 0xFFC0, and the
    // sum wraps to 1. The closing segment wraps to glyph 0.
    for (const auto& entry : characters) map.u16(entry.second == 0 ? 1 : (entry.second - entry.first) & 0xFFFF);
    // Zero range offsets leave the glyph choice to the deltas alone.
    for (int i = 0; i < segments; ++i) map.u16(0);
    BigEndian cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12).bytes(map.data());

    // Format 0, pairs sorted by (left, right).
    BigEndian kern;
    kern.u16(0).u16(1).u16(0).u16(14 + 12).u16(0x0001).u16(2).u16(12).u16(1).u16(0);
    // Pairs name glyphs, not characters: the square then the triangle is tightened by 80 units,
    // the reverse by 40, so "AVAV" meets both.
    kern.u16(1).u16(2).u16(-80).u16(2).u16(1).u16(-40);

    std::vector<std::pair<std::string, std::string>> tables = {
        {"cmap", cmap.data()}, {"glyf", glyf.data()}, {"head", head.data()}, {"hhea", hhea.data()},
        {"hmtx", hmtx.data()}, {"kern", kern.data()}, {"loca", loca.data()}, {"maxp", maxp.data()}};
    // Index 5 is "kern" in this list, which is sorted by tag as the directory requires; a table
    // added before it shifts the index.
    if (!withKerning) tables.erase(tables.begin() + 5);
    const int tableCount = int(tables.size());
    int power = 1, selector = 0;
    while (power * 2 <= tableCount) power *= 2, ++selector;

    BigEndian font;
    // The search fields use the largest power of two within the count: eight tables give 128, 3, 0
    // and seven give 64, 2, 48.
    font.u32(0x00010000).u16(tableCount).u16(16 * power).u16(selector).u16(16 * (tableCount - power));
    // Bodies begin after the 12-byte header and 16 bytes per table, at 140 for eight tables.
    uint32_t offset = uint32_t(12 + 16 * tableCount);
    std::string body;
    for (auto& [tag, data] : tables) {
        // The directory records the size before padding, so this must run before the append below.
        font.bytes(tag).u32(0).u32(offset).u32(uint32_t(data.size()));
        // Pads to a multiple of four, 82 bytes to 84; the outer remainder adds nothing when the
        // size already fits.
        data.append((4 - data.size() % 4) % 4, '\0');
        body += data;
        offset += uint32_t(data.size());
    }
    return font.data() + body;
}

// The binary form of a descriptor: blocks of a type byte, a little-endian
// size and the data.
std::string littleEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
    return out;
}

std::string block(int type, const std::string& data)
{
    // The size counts the data alone, without the five bytes of type and size.
    return std::string(1, char(type)) + littleEndian(uint32_t(data.size()), 4) + data;
}

std::string binaryDescriptor()
{
    // Closing zeros are added as one-character strings, since appending a literal drops its
    // terminator.
    const std::string info = littleEndian(24, 2) + std::string(1, '\x01') + std::string(1, '\0') +
                             littleEndian(100, 2) + std::string(1, '\x01') + std::string(1, '\x01') +
                             std::string(4, '\0') + std::string(2, '\0') + "Sans" + std::string(1, '\0');
    const std::string common = littleEndian(26, 2) + littleEndian(20, 2) + littleEndian(256, 2) +
                               littleEndian(256, 2) + littleEndian(1, 2) + std::string(5, '\0');
    const std::string pages = std::string("sans.png") + std::string(1, '\0');
    std::string chars;
    for (uint32_t id : {65u, 86u, 0x4E2Du}) {
        // Each record takes 20 bytes and no count is written; the block size of 60 implies three.
        chars += littleEndian(id, 4) + littleEndian(id % 200, 2) + littleEndian(0, 2) + littleEndian(12, 2) +
                 littleEndian(18, 2) + littleEndian(1, 2) + littleEndian(2, 2) + littleEndian(13, 2) +
                 std::string(1, '\0') + std::string(1, '\x0f');
    }
    // The cast keeps the low bytes of -2, giving FE FF.
    const std::string kerning = littleEndian(65, 4) + littleEndian(86, 4) + littleEndian(uint32_t(-2), 2);
    return std::string("BMF\3") + block(1, info) + block(2, common) + block(3, pages) + block(4, chars) +
           block(5, kerning);
}

// The same three characters and kerning pair as the binary form, though positions and some sizes
// differ. Both count fields must match the lines below them.
const char* const kTextDescriptor =
    "info face=\"Sans\" size=24 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=26 base=20 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"sans.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=12 height=18 xoffset=1 yoffset=2 xadvance=13 page=0 chnl=15\n"
    "char id=86 x=13 y=0 width=12 height=18 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=20013 x=26 y=0 width=20 height=20 xoffset=0 yoffset=0 xadvance=21 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=86 amount=-2\n";

}  // namespace

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        seeds.write("fuzz_font_free_type", "kerned.ttf", trueTypeFont(true));
        seeds.write("fuzz_font_free_type", "plain.ttf", trueTypeFont(false));
        seeds.write("fuzz_bmfont_descriptor", "sans.fnt", kTextDescriptor);
        seeds.write("fuzz_bmfont_descriptor", "sans-binary.fnt", binaryDescriptor());
        // The last character lies above 0xFFFF, so in UTF-16 it needs a surrogate pair.
        seeds.write("fuzz_utf_conversions", "widths.txt", "A \xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x82\xA1 end");
        // The mark decodes to 0xFEFF, a leading unit for which the target skips its comparison.
        seeds.write("fuzz_utf_conversions", "marks.txt", "\xEF\xBB\xBF" "text after a byte order mark");
    });
}
