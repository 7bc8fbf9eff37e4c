/*
 * Builds BMFont descriptors in memory in their text, XML and binary forms, writes them to a
 * temporary folder and checks what BMFontConfiguration reads back. The valid samples carry largely
 * the same numbers, so one set of expected values serves several forms. Other tests feed lines
 * with keys left out, page ids out of range and blocks whose sizes do not add up, and check what
 * is kept, what is refused and how much is logged. The last test turns to loadBMFontConfiguration,
 * which shares one object per file name until FontFNT::purgeCachedData is called.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "FontFixtures.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/BMFontConfiguration.h"
#include "renderer/FontFNT.h"

using namespace brim;
using brim::testing::LogCapture;
using brim::testing::putBlock;
using brim::testing::putU16;
using brim::testing::putU32;

namespace {

// The expected values in the text, XML and cache tests come from this sample. The kerning pair 65,
// 86 with amount -2 is also the first pair kerningPairs builds, so a number changed here must be
// changed in those tests too.
const char* const kTextDescriptor =
    "info face=\"Arial\" size=32 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=37 base=29 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"arial.png\"\n"
    "chars count=2\n"
    "char id=65   x=10    y=20    width=21    height=22    xoffset=-1    yoffset=5    xadvance=20   page=0\n"
    "char id=86   x=40    y=20    width=19    height=22    xoffset=0     yoffset=5    xadvance=19   page=0\n"
    "kernings count=1\n"
    "kerning first=65  second=86  amount=-2\n";

// Puts a carriage return before each line feed. The input must use bare line feeds, because one
// that already has a carriage return would get a second.
std::string withCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Assembles a whole binary file, with the version byte and the kerning data left to the caller so
// that tests can vary or spoil them. The kerning block goes last, which lets a test reach its size
// field by counting back from the end of the file.
std::string binaryDescriptor(char version, const std::string& kerningBlock)
{
    std::string file = std::string("BMF") + version;
    // The fixed part of the info block is 14 bytes, and the face name follows it. Bytes 7 to 10
    // hold the padding, with top at 7 and left at 10, which the binary test reads back as 1 and 4.
    std::string info(14, '\0');
    info[7] = 1, info[8] = 2, info[9] = 3, info[10] = 4;
    putBlock(file, 1, info + "Arial" + '\0');
    // Five 16-bit fields and five zero bytes make a 15-byte block. The first field, 37, is the
    // line height and the last, 1, the number of pages.
    std::string common;
    for (uint16_t v : {37, 29, 256, 256, 1}) {
        putU16(common, v);
    }
    putBlock(file, 2, common + std::string(5, '\0'));
    putBlock(file, 3, std::string("arial.png") + '\0');
    std::string chars;
    // Each record takes 20 bytes: a 4-byte id, four 16-bit numbers for the rectangle, three more
    // for the offsets and the advance, then two single bytes. All three glyphs share the same
    // rectangle and differ only in id.
    for (uint32_t id : {65u, 86u, 87u}) {
        putU32(chars, id);
        for (uint16_t v : {10, 20, 21, 22}) {
            putU16(chars, v);
        }
        // Minus one is stored as 0xFFFF, so the reader has to take the field as signed to get -1
        // back.
        putU16(chars, uint16_t(-1));
        putU16(chars, 5);
        putU16(chars, 20);
        chars += std::string(2, '\0');
    }
    putBlock(file, 4, chars);
    // A block of a type the reader does not know, placed before the kerning block. The kerning
    // pairs can only be found if the reader steps over it by its stated size.
    putBlock(file, 9, "unknown block");
    putBlock(file, 5, kerningBlock);
    return file;
}

// Each pair takes 10 bytes: two 32-bit ids and a signed 16-bit amount. The second id rises and the
// amount falls with the index, so a count of 3 gives 86 with -2, 87 with -3 and 88 with -4.
std::string kerningPairs(int count)
{
    std::string block;
    for (int i = 0; i < count; ++i) {
        putU32(block, 65);
        putU32(block, uint32_t(86 + i));
        putU16(block, uint16_t(-2 - i));
    }
    return block;
}

// Gives each test its own folder, and drops both the cached descriptors and the objects waiting in
// the current pool when the test ends.
class BMFontConfigurationTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FontFNT::purgeCachedData();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The result is not owned by the test: the pool cleared in TearDown lets it go, so a test must
    // not release it, and must retain it to use it after a clear. It is null when the bytes are
    // refused.
    BMFontConfiguration* load(const std::string& name, const std::string& bytes)
    {
        return BMFontConfiguration::create(_folder.write(name, bytes));
    }

    // Its path already ends in a separator, so file names are appended to it directly.
    TempFolder _folder;
};

TEST_F(BMFontConfigurationTest, TextFormReadsGlyphsKerningAndPageWithEitherLineEnd)
{
    for (const std::string& text : {std::string(kTextDescriptor), withCrLf(kTextDescriptor)}) {
        BMFontConfiguration* config = load("fonts/arial.fnt", text);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->commonHeight(), 37);
        // The page name in the descriptor is relative, and comes back joined to the descriptor's
        // own folder.
        EXPECT_EQ(config->atlasName(), _folder.path() + "fonts/arial.png");
        EXPECT_EQ(config->characterSet(), (std::set<unsigned int>{65, 86}));
        const BMFontGlyph& a = config->glyphs().at(65);
        EXPECT_EQ(a.rect, Rect(10, 20, 21, 22));
        EXPECT_EQ(a.xOffset, -1);
        EXPECT_EQ(a.yOffset, 5);
        EXPECT_EQ(a.xAdvance, 20);
        const BMFontPadding& padding = config->padding();
        EXPECT_EQ((std::vector<int>{padding.top, padding.right, padding.bottom, padding.left}),
                  (std::vector<int>{1, 2, 3, 4}));
        // The key holds the first id in the upper 16 bits and the second in the lower: 65 * 65536
        // + 86 = 4259926. Writing the number out pins the layout itself, not just agreement with
        // kerningKey.
        EXPECT_EQ(config->kernings().at(4259926u), -2);
        EXPECT_EQ(BMFontConfiguration::kerningKey(65, 86), 4259926u);
    }
}

// The XML form as the npm exporters write it by default: the fields of the
// text form as attributes, and the same records read from them.
TEST_F(BMFontConfigurationTest, XmlFormReadsTheSameRecordsAsTheTextForm)
{
    // The sample starts with a UTF-8 byte order mark and carries a distanceField element and chnl
    // attributes that the text sample lacks. None of these may disturb the parse or cause a log
    // line.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<font>\n"
        "  <info face=\"Arial\" size=\"32\" bold=\"0\" italic=\"0\" padding=\"1,2,3,4\" spacing=\"1,1\"/>\n"
        "  <common lineHeight=\"37\" base=\"29\" scaleW=\"256\" scaleH=\"256\" pages=\"1\" packed=\"0\"/>\n"
        "  <pages><page id=\"0\" file=\"arial.png\"/></pages>\n"
        "  <distanceField fieldType=\"msdf\" distanceRange=\"4\"/>\n"
        "  <chars count=\"2\">\n"
        "    <char id=\"65\" x=\"10\" y=\"20\" width=\"21\" height=\"22\" xoffset=\"-1\" yoffset=\"5\" "
        "xadvance=\"20\" page=\"0\" chnl=\"15\"/>\n"
        "    <char id=\"86\" x=\"40\" y=\"20\" width=\"19\" height=\"22\" xoffset=\"0\" yoffset=\"5\" "
        "xadvance=\"19\" page=\"0\" chnl=\"15\"/>\n"
        "  </chars>\n"
        "  <kernings count=\"1\"><kerning first=\"65\" second=\"86\" amount=\"-2\"/></kernings>\n"
        "</font>\n";
    BMFontConfiguration* fromText = load("fonts/text.fnt", kTextDescriptor);
    // Capture starts after the text form has loaded, so the empty log checked below speaks for the
    // XML form alone.
    LogCapture log;
    BMFontConfiguration* fromXml = load("fonts/xml.fnt", xml);
    ASSERT_NE(fromText, nullptr);
    ASSERT_NE(fromXml, nullptr);
    EXPECT_EQ(log.take(), std::vector<std::string>{});
    EXPECT_EQ(fromXml->pageNames(), fromText->pageNames());
    EXPECT_EQ(fromXml->commonHeight(), 37);
    EXPECT_EQ(fromXml->characterSet(), fromText->characterSet());
    for (unsigned int id : fromText->characterSet()) {
        const BMFontGlyph& want = fromText->glyphs().at(id);
        const BMFontGlyph& got = fromXml->glyphs().at(id);
        EXPECT_EQ(got.rect, want.rect) << id;
        EXPECT_EQ((std::vector<int>{got.xOffset, got.yOffset, got.xAdvance, got.page}),
                  (std::vector<int>{want.xOffset, want.yOffset, want.xAdvance, want.page}))
            << id;
    }
    const BMFontPadding& padding = fromXml->padding();
    EXPECT_EQ((std::vector<int>{padding.top, padding.right, padding.bottom, padding.left}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(fromXml->kernings(), fromText->kernings());

    // XML that does not parse is refused in one line naming the file.
    EXPECT_EQ(load("fonts/cut.fnt", xml.substr(0, xml.size() / 2)), nullptr);
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cut.fnt: the XML form cannot be read"), std::string::npos) << lines[0];
}

TEST_F(BMFontConfigurationTest, EveryPageKeepsItsImageAndEveryGlyphItsPage)
{
    BMFontConfiguration* text = load("cjk/two.fnt",
                                     "common lineHeight=20 pages=2\n"
                                     "page id=0 file=\"two_0.png\"\n"
                                     "page id=1 file=\"two_1.png\"\n"
                                     "char id=65 x=1 y=1 width=3 height=3 xadvance=4 page=0\n"
                                     "char id=66 x=1 y=1 width=3 height=3 xadvance=4 page=1\n");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->pageNames(),
              (std::vector<std::string>{_folder.path() + "cjk/two_0.png", _folder.path() + "cjk/two_1.png"}));
    EXPECT_EQ(text->atlasName(), _folder.path() + "cjk/two_0.png");
    EXPECT_EQ(text->glyphs().at(65).page, 0);
    EXPECT_EQ(text->glyphs().at(66).page, 1);

    // The binary form: the names one after another, the page in byte 18 of each record.
    std::string binary = "BMF\3";
    std::string common;
    for (uint16_t v : {20, 16, 64, 64, 2}) {
        putU16(common, v);
    }
    putBlock(binary, 2, common + std::string(5, '\0'));
    // Each name ends with its own zero byte. Starting from a std::string matters, since it makes
    // each + append the zero byte as a character.
    putBlock(binary, 3, std::string("b_0.png") + '\0' + "b_1.png" + '\0');
    std::string chars;
    for (uint32_t id : {65u, 66u}) {
        putU32(chars, id);
        // Seven 16-bit fields after the 4-byte id end at byte 18, which is where the page goes: 0
        // for id 65 and 1 for id 66. The last byte fills the record up to 20.
        for (int i = 0; i < 7; ++i) {
            putU16(chars, 1);
        }
        chars += char(id - 65);
        chars += '\0';
    }
    putBlock(binary, 4, chars);
    BMFontConfiguration* packed = load("b.fnt", binary);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->pageNames(), (std::vector<std::string>{_folder.path() + "b_0.png", _folder.path() + "b_1.png"}));
    EXPECT_EQ(packed->glyphs().at(66).page, 1);

    LogCapture log;
    // Unlike a damaged binary block, a bad page id costs only that page: the configuration is
    // still returned, and one line is logged.
    BMFontConfiguration* wild = load("wild.fnt", "common lineHeight=20\npage id=100000 file=\"x.png\"\n");
    ASSERT_NE(wild, nullptr);
    EXPECT_TRUE(wild->pageNames().empty()) << "an id out of range sizes nothing";
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(BMFontConfigurationTest, ALineMissingAKeyDoesNotStopTheParse)
{
    BMFontConfiguration* config = load("broken.fnt",
                                       "common lineHeight=20\n"
                                       "char id=65 x=1 width=3\n"
                                       "char x=2\n"
                                       "char id=66 x=5 y=6 width=7 height=8 xadvance=9\n");
    ASSERT_NE(config, nullptr);
    // The record for 65 has no y and no height, and both read as 0 while the keys that are present
    // keep their values.
    EXPECT_EQ(config->glyphs().at(65).rect, Rect(1, 0, 3, 0));
    EXPECT_EQ(config->glyphs().at(66).rect, Rect(5, 6, 7, 8));
    EXPECT_EQ(config->glyphs().at(66).xAdvance, 9);
    EXPECT_EQ(config->characterSet().size(), 3u);  // the id-less line is id 0
}

TEST_F(BMFontConfigurationTest, BinaryFormReadsEveryBlockWhateverTheVersion)
{
    for (char version : {'\3', '\7'}) {
        BMFontConfiguration* config = load("bin.fnt", binaryDescriptor(version, kerningPairs(3)));
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->commonHeight(), 37);
        EXPECT_EQ(config->atlasName(), _folder.path() + "arial.png");
        EXPECT_EQ(config->characterSet(), (std::set<unsigned int>{65, 86, 87}));
        EXPECT_EQ(config->glyphs().at(86).rect, Rect(10, 20, 21, 22));
        EXPECT_EQ(config->glyphs().at(86).xOffset, -1);
        EXPECT_EQ(config->padding().left, 4);
        EXPECT_EQ(config->padding().top, 1);
        ASSERT_EQ(config->kernings().size(), 3u);  // a 30-byte kerning block
        EXPECT_EQ(config->kernings().at(BMFontConfiguration::kerningKey(65, 88)), -4);
        // The description is matched letter for letter, spelling included, so any change to its
        // wording has to be made here as well.
        EXPECT_NE(config->getDescription().find("| Glphys:3 Kernings:3 | Image = " + _folder.path() + "arial.png>"),
                  std::string::npos);
    }
}

TEST_F(BMFontConfigurationTest, RefusesDataThatDoesNotFitItsClaims)
{
    const std::string good = binaryDescriptor('\3', kerningPairs(1));
    std::string overlong = good;
    // The file ends with a 4-byte size and 10 bytes of data, so counting back 14 lands on the low
    // byte of the size. The block then claims one byte more than the file holds.
    overlong[overlong.size() - 10 - 4] = 11;  // kerning block claims 11 bytes
    // From the top: no bytes at all, a signature without a version, a file cut inside its last
    // block, a size past the end, and 11 bytes of kerning that do not divide into 10-byte pairs.
    // The last case gives its length explicitly because the size field contains zero bytes.
    const std::string cases[] = {
        "",
        "BMF",
        good.substr(0, good.size() - 3),
        overlong,
        binaryDescriptor('\3', kerningPairs(1) + "x"),
        std::string("BMF\3") + char(2) + std::string("\4\0\0\0", 4) + "abcd",  // common block too short
    };
    for (const std::string& bytes : cases) {
        LogCapture log;
        EXPECT_EQ(load("corrupt.fnt", bytes), nullptr) << bytes.size();
        const auto lines = log.take();
        ASSERT_EQ(lines.size(), 1u) << bytes.size();
        EXPECT_NE(lines[0].find("corrupt.fnt"), std::string::npos) << lines[0];
    }
}

TEST_F(BMFontConfigurationTest, CacheKeysByTheNameAsGiven)
{
    const std::string path = _folder.write("cached.fnt", kTextDescriptor);
    BMFontConfiguration* first = loadBMFontConfiguration(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loadBMFontConfiguration(path), first);
    // This names the same file through an extra "./". The cache compares the text of the name, so
    // it does not find the first entry.
    const std::string otherSpelling = _folder.path() + "./cached.fnt";
    EXPECT_NE(loadBMFontConfiguration(otherSpelling), first);
    EXPECT_EQ(loadBMFontConfiguration(_folder.path() + "missing.fnt"), nullptr);

    // Clearing the pool leaves the cache as the only holder, which keeps the pointer valid. The
    // retain then makes the count 2, and the purge brings it down to the 1 checked below.
    PoolManager::getInstance()->getCurrentPool()->clear();
    first->retain();
    FontFNT::purgeCachedData();
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache let go, the holder keeps it
    EXPECT_NE(loadBMFontConfiguration(path), nullptr);
    first->release();
}

}  // namespace
