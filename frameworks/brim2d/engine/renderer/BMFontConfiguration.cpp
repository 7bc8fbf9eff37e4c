/*
 * Reads a bitmap font description in its text, XML or binary form into one set of glyphs,
 * kernings, page names, line height and padding. The leading bytes choose the parser, and each
 * parser feeds the same members, through addGlyph and setPageName where glyphs and pages are
 * concerned. Loading clears the object first and again on failure, so a failed load leaves no
 * half-read font. Page names are resolved relative to the font file, which is why its full path
 * travels through the parsers. A process-wide cache keeps loaded fonts retained until it is
 * purged.
 */
#include "renderer/BMFontConfiguration.h"

#include <cinttypes>
#include <cstdio>
#include <cctype>
#include <cstring>

#include <tinyxml2.h>

#include <algorithm>
#include <climits>

#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

// Bytes per glyph in the chars block; the last field read is the page at byte 18.
constexpr size_t kCharRecordSize = 20;
// Two 4-byte character ids and a signed 2-byte amount.
constexpr size_t kKerningRecordSize = 10;
/** "BMF" and the version byte. */
constexpr size_t kBinaryHeaderSize = 4;
/** Block type and size. */
constexpr size_t kBlockHeaderSize = 5;

// A glyph names its page in one byte.
constexpr long kMaxPages = 256;

// Values of the type byte that opens each binary block.
enum BlockType { kInfoBlock = 1, kCommonBlock = 2, kPagesBlock = 3, kCharsBlock = 4, kKerningBlock = 5 };

// Little-endian whatever the host's order: bytes 34 12 give 0x1234.
uint16_t readU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reinterprets the 16 bits as signed: bytes FE FF read as 0xFFFE and become -2.
int16_t readI16(const unsigned char* p) { return static_cast<int16_t>(readU16(p)); }

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by 24
// would run into the sign bit.
uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool startsWith(const std::string& line, const char* prefix) { return line.compare(0, std::strlen(prefix), prefix) == 0; }

/** The text after `key` up to the next space, or empty when the line lacks the key. */
std::string fieldText(const std::string& line, const char* key)
{
    // Takes the first occurrence of the key anywhere in the line, so a key must not also end an
    // earlier field's name.
    const size_t at = line.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = at + std::strlen(key);
    // In "char id=65 x=10" the key "x=" is at 11 and its value starts at 13. No space follows, so
    // the length is npos - 13, which substr limits to the rest of the line: "10".
    return line.substr(start, line.find(' ', start) - start);
}

/** A field read with a scanf format; a missing or unreadable field leaves `value` as it was. */
template <typename T>
void readField(const std::string& line, const char* key, const char* format, T& value)
{
    // The format must match T, since sscanf stores straight through the pointer.
    const std::string text = fieldText(line, key);
    if (!text.empty()) {
        std::sscanf(text.c_str(), format, &value);
    }
}

/** The XML form begins with its first element (after a byte-order mark and white space). */
bool isXml(const char* text, size_t size)
{
    // Steps over a byte-order mark, then white space: a mark, a newline and "<font>" move the
    // index from 3 to 4, where "<" is found. The cast to unsigned char is needed because isspace
    // is undefined for negative values.
    size_t at = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < size && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at < size && text[at] == '<';
}

int intAttribute(const tinyxml2::XMLElement& element, const char* name, int fallback = 0)
{
    return element.IntAttribute(name, fallback);
}

int16_t shortAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    // Clamps instead of letting the cast wrap: 40000 becomes 32767, not -25536.
    return static_cast<int16_t>(std::clamp(intAttribute(element, name), int(INT16_MIN), int(INT16_MAX)));
}

// Built on first use. Each entry owns one reference to its configuration, taken by
// loadBMFontConfiguration and given back by purgeBMFontConfigurations.
std::unordered_map<std::string, BMFontConfiguration*>& configurationCache()
{
    static std::unordered_map<std::string, BMFontConfiguration*> cache;
    return cache;
}

}  // namespace

namespace {

// Runs init on a new object and returns null, after releasing it, when that fails. A successful
// object is autoreleased, so a caller that keeps it must retain it.
template <typename Init>
BMFontConfiguration* autoreleasedIf(BMFontConfiguration* configuration, Init init)
{
    if (!init(*configuration)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    return autoreleasedIf(new BMFontConfiguration(),
                          [&](BMFontConfiguration& made) { return made.initWithFile(fntFile); });
}

BMFontConfiguration* BMFontConfiguration::createFromData(const unsigned char* bytes, size_t size,
                                                         const std::string& fullPath)
{
    return autoreleasedIf(new BMFontConfiguration(),
                          [&](BMFontConfiguration& made) { return made.initWithData(bytes, size, fullPath); });
}

// Also drops the results of an earlier load, so that initialising the same object again does not
// merge two fonts.
void BMFontConfiguration::clear()
{
    _glyphs.clear();
    _kernings.clear();
    _characterSet.clear();
    _pageNames.clear();
    _commonHeight = 0;
    _padding = BMFontPadding{};
}

bool BMFontConfiguration::initWithFile(const std::string& fntFile)
{
    FileUtils* files = FileUtils::getInstance();
    // The resolved path, not the name passed in, goes on to the parser: page images are looked up
    // relative to it.
    const std::string fullPath = files->fullPathForFilename(fntFile);
    const Data bytes = files->getDataFromFile(fullPath);
    if (bytes.isNull()) {
        log("BMFontConfiguration: cannot read %s", fntFile.c_str());
        clear();
        return false;
    }
    return initWithData(bytes.getBytes(), static_cast<size_t>(bytes.getSize()), fullPath);
}

bool BMFontConfiguration::initWithData(const unsigned char* bytes, size_t size, const std::string& fullPath)
{
    clear();
    const char* text = reinterpret_cast<const char*>(bytes);
    // The binary signature is tested first, then a leading "<"; whatever is left is taken as text.
    // The size test keeps memcmp inside a buffer shorter than the signature.
    const bool parsed = size >= 3 && std::memcmp(bytes, "BMF", 3) == 0 ? parseBinary(bytes, size, fullPath)
                        : isXml(text, size)                          ? parseXml(text, size, fullPath)
                                                                     : parseText(text, size, fullPath);
    if (!parsed) {
        clear();
    }
    return parsed;
}

// Text form --------------------------------------------------------------------

bool BMFontConfiguration::parseText(const char* text, size_t size, const std::string& fullPath)
{
    // A C string may end earlier than its buffer.
    size = strnlen(text, size);
    if (size == 0) {
        log("BMFontConfiguration: %s is empty", fullPath.c_str());
        return false;
    }
    // Splits at newlines; a last line without one runs to the end of the text. Lines of unknown
    // kinds are ignored, so any non-empty text counts as parsed.
    size_t start = 0;
    while (start < size) {
        const char* end = static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        const size_t length = end ? static_cast<size_t>(end - (text + start)) : size - start;
        parseTextLine(std::string(text + start, length), fullPath);
        start += length + 1;
    }
    return true;
}

// Handles one line by its prefix, and fields that are absent keep their defaults. The order of the
// tests matters: "chars count=" also begins with "char", so it has to be caught first or it would
// be stored as a glyph.
void BMFontConfiguration::parseTextLine(const std::string& rawLine, const std::string& fullPath)
{
    std::string line = rawLine;
    // Files with CRLF line ends leave a carriage return here, which would otherwise stay in the
    // last field.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (startsWith(line, "info face")) {
        // "padding=1,2,3,4" gives top 1, right 2, bottom 3 and left 4. Without the field the text
        // is empty and the cleared padding stays.
        std::sscanf(fieldText(line, "padding=").c_str(), "%d,%d,%d,%d", &_padding.top, &_padding.right,
                    &_padding.bottom, &_padding.left);
    } else if (startsWith(line, "common lineHeight")) {
        readField(line, "lineHeight=", "%d", _commonHeight);
    } else if (startsWith(line, "page id")) {
        // The name is taken between its quotes rather than with fieldText, which would stop at a
        // space inside it. Without both quotes the line sets no page.
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        long id = 0;
        readField(line, "page id=", "%ld", id);
        if (close != std::string::npos) {
            setPageName(id, line.substr(open + 1, close - open - 1), fullPath);
        }
    } else if (startsWith(line, "chars c")) {
        // The glyph count: the char lines themselves tell.
    } else if (startsWith(line, "char")) {
        BMFontGlyph glyph;
        readField(line, "id=", "%" SCNu32, glyph.charId);
        readField(line, "x=", "%f", glyph.rect.origin.x);
        readField(line, "y=", "%f", glyph.rect.origin.y);
        readField(line, "width=", "%f", glyph.rect.size.width);
        readField(line, "height=", "%f", glyph.rect.size.height);
        readField(line, "xoffset=", "%" SCNd16, glyph.xOffset);
        readField(line, "yoffset=", "%" SCNd16, glyph.yOffset);
        readField(line, "xadvance=", "%" SCNd16, glyph.xAdvance);
        readField(line, "page=", "%d", glyph.page);
        addGlyph(glyph);
    } else if (startsWith(line, "kerning first")) {
        int first = 0;
        int second = 0;
        int amount = 0;
        readField(line, "first=", "%d", first);
        readField(line, "second=", "%d", second);
        readField(line, "amount=", "%d", amount);
        _kernings[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] = amount;
    }
}

// Stores the page's resolved path at the index of its id. The range test comes before the resize,
// so a damaged id cannot demand a huge list. Text and XML go on without a refused page, while the
// binary form fails as a whole.
bool BMFontConfiguration::setPageName(long id, const std::string& name, const std::string& fullPath)
{
    if (id < 0 || id >= kMaxPages) {
        log("BMFontConfiguration: %s: page id %ld is out of range; the page is skipped", fullPath.c_str(), id);
        return false;
    }
    if (_pageNames.size() <= size_t(id)) {
        // Pages may come in any order: id 2 on an empty list makes three entries, with 0 and 1
        // empty until they are named.
        _pageNames.resize(size_t(id) + 1);
    }
    _pageNames[size_t(id)] = FileUtils::getInstance()->fullPathFromRelativeFile(name, fullPath);
    return true;
}

// The name of page 0. It returns a reference, so the case without pages needs a string that lives
// on after the call.
const std::string& BMFontConfiguration::atlasName() const
{
    static const std::string kNone;
    return _pageNames.empty() ? kNone : _pageNames.front();
}

// Keeps the glyph map and the character set on the same ids. A repeated id replaces the earlier
// glyph.
void BMFontConfiguration::addGlyph(const BMFontGlyph& glyph)
{
    _glyphs[glyph.charId] = glyph;
    _characterSet.insert(glyph.charId);
}

// XML form ---------------------------------------------------------------------

bool BMFontConfiguration::parseXml(const char* text, size_t size, const std::string& fullPath)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        log("BMFontConfiguration: %s: the XML form cannot be read (%s)", fullPath.c_str(), document.ErrorStr());
        return false;
    }
    // Only the "font" root is required; each section below it may be missing and then leaves its
    // members cleared.
    const tinyxml2::XMLElement* font = document.FirstChildElement("font");
    if (!font) {
        log("BMFontConfiguration: %s: an XML file without a \"font\" element", fullPath.c_str());
        return false;
    }
    // The same fields as the text form, as attributes of the same names.
    if (const tinyxml2::XMLElement* info = font->FirstChildElement("info")) {
        const char* padding = info->Attribute("padding");
        if (padding) {
            std::sscanf(padding, "%d,%d,%d,%d", &_padding.top, &_padding.right, &_padding.bottom, &_padding.left);
        }
    }
    if (const tinyxml2::XMLElement* common = font->FirstChildElement("common")) {
        _commonHeight = intAttribute(*common, "lineHeight");
    }
    const tinyxml2::XMLElement* pages = font->FirstChildElement("pages");
    for (const tinyxml2::XMLElement* page = pages ? pages->FirstChildElement("page") : nullptr; page;
         page = page->NextSiblingElement("page")) {
        // A page without a file attribute is passed over, as there is no name to resolve.
        const char* file = page->Attribute("file");
        if (file) {
            setPageName(page->Int64Attribute("id"), file, fullPath);
        }
    }
    const tinyxml2::XMLElement* chars = font->FirstChildElement("chars");
    for (const tinyxml2::XMLElement* entry = chars ? chars->FirstChildElement("char") : nullptr; entry;
         entry = entry->NextSiblingElement("char")) {
        BMFontGlyph glyph;
        // An attribute that is missing or unreadable counts as 0.
        glyph.charId = entry->UnsignedAttribute("id");
        glyph.rect = Rect(entry->FloatAttribute("x"), entry->FloatAttribute("y"), entry->FloatAttribute("width"),
                          entry->FloatAttribute("height"));
        glyph.xOffset = shortAttribute(*entry, "xoffset");
        glyph.yOffset = shortAttribute(*entry, "yoffset");
        glyph.xAdvance = shortAttribute(*entry, "xadvance");
        glyph.page = intAttribute(*entry, "page");
        addGlyph(glyph);
    }
    const tinyxml2::XMLElement* kernings = font->FirstChildElement("kernings");
    for (const tinyxml2::XMLElement* pair = kernings ? kernings->FirstChildElement("kerning") : nullptr; pair;
         pair = pair->NextSiblingElement("kerning")) {
        _kernings[kerningKey(pair->UnsignedAttribute("first"), pair->UnsignedAttribute("second"))] =
            intAttribute(*pair, "amount");
    }
    return true;
}

// Binary form ------------------------------------------------------------------

bool BMFontConfiguration::parseBinary(const unsigned char* bytes, size_t size, const std::string& fullPath)
{
    // The caller has matched only three bytes, so a file of exactly "BMF" ends here.
    if (size < kBinaryHeaderSize) {
        log("BMFontConfiguration: %s: binary header cut short", fullPath.c_str());
        return false;
    }
    size_t offset = kBinaryHeaderSize;
    // Walks the blocks by their declared sizes. Each pass first makes sure the 5-byte header is
    // there, then that the body fits, so parseBinaryBlock gets only bytes inside the buffer. A
    // file ending exactly after a block, or right after the header, is complete.
    while (offset < size) {
        if (size - offset < kBlockHeaderSize) {
            log("BMFontConfiguration: %s: block header at byte %zu cut short", fullPath.c_str(), offset);
            return false;
        }
        const int type = bytes[offset];
        const uint32_t blockSize = readU32(bytes + offset + 1);
        offset += kBlockHeaderSize;
        // Compared with the bytes left rather than by adding to offset, so a huge claimed size
        // cannot overflow the sum.
        if (blockSize > size - offset) {
            log("BMFontConfiguration: %s: block %d claims %" PRIu32 " bytes, %zu left", fullPath.c_str(), type,
                blockSize, size - offset);
            return false;
        }
        if (!parseBinaryBlock(type, bytes + offset, blockSize, fullPath)) {
            return false;
        }
        offset += blockSize;
    }
    return true;
}

bool BMFontConfiguration::parseBinaryBlock(int type, const unsigned char* block, size_t size,
                                           const std::string& fullPath)
{
    // Logs the reason and returns false, so a case can return its result directly. It is called
    // only for the five known types, which makes kerning the one left at the end of the chain.
    auto corrupt = [&](const char* what) {
        log("BMFontConfiguration: %s: %s block of %zu bytes is %s", fullPath.c_str(),
            type == kInfoBlock ? "info" : type == kCommonBlock ? "common" : type == kPagesBlock ? "pages"
                                      : type == kCharsBlock  ? "chars"
                                                             : "kerning",
            size, what);
        return false;
    };
    switch (type) {
    case kInfoBlock:
        // The highest byte read below is 10, so at least 11 are needed.
        if (size < 11) {
            return corrupt("too short");
        }
        _padding = BMFontPadding{block[10], block[7], block[8], block[9]};
        return true;
    case kCommonBlock:
        if (size < 10) {
            return corrupt("too short");
        }
        // Only the line height, in the block's first two bytes, is used.
        _commonHeight = readU16(block);
        return true;
    case kPagesBlock: {
        // One terminated name per page, in page order.
        long id = 0;
        // The bytes of "a.png" and "b.png", each with its zero, make 12: the first zero is at 5,
        // so page 1 starts at 6, and the second at 11 moves the position to 12, the end.
        for (size_t at = 0; at < size; ++id) {
            const void* end = std::memchr(block + at, 0, size - at);
            if (!end) {
                return corrupt("without a terminated file name");
            }
            const char* name = reinterpret_cast<const char*>(block + at);
            if (!setPageName(id, name, fullPath)) {
                return false;
            }
            at = size_t(static_cast<const unsigned char*>(end) - block) + 1;
        }
        return true;
    }
    case kCharsBlock:
        // Guarantees that the loop reads whole records: 40 bytes hold two glyphs, while 45 leave 5
        // over and are refused.
        if (size % kCharRecordSize != 0) {
            return corrupt("not a whole number of records");
        }
        for (const unsigned char* r = block; r < block + size; r += kCharRecordSize) {
            BMFontGlyph glyph;
            glyph.charId = readU32(r);
            glyph.rect = Rect(readU16(r + 4), readU16(r + 6), readU16(r + 8), readU16(r + 10));
            glyph.xOffset = readI16(r + 12);
            glyph.yOffset = readI16(r + 14);
            glyph.xAdvance = readI16(r + 16);
            glyph.page = r[18];
            addGlyph(glyph);
        }
        return true;
    case kKerningBlock:
        // With whole records of 10 bytes, the amount at bytes 8 and 9 is inside the block even for
        // the last pair.
        if (size % kKerningRecordSize != 0) {
            return corrupt("not a whole number of records");
        }
        for (const unsigned char* r = block; r < block + size; r += kKerningRecordSize) {
            _kernings[kerningKey(readU32(r), readU32(r + 4))] = readI16(r + 8);
        }
        return true;
    // An unknown block is no error: parseBinary steps over it by its size.
    default:
        return true;
    }
}

std::string BMFontConfiguration::getDescription() const
{
    char text[160];
    std::snprintf(text, sizeof text, "<BMFontConfiguration = %08lX | Glphys:%d Kernings:%d | Image = ",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(_glyphs.size()),
                  static_cast<int>(_kernings.size()));
    // The array joins a std::string here, so the atlas path may be longer than the buffer.
    return text + atlasName() + ">";
}

// Cache ------------------------------------------------------------------------

BMFontConfiguration* loadBMFontConfiguration(const std::string& fntFile)
{
    auto& cache = configurationCache();
    // The key is the name as passed in, so two spellings of one path are loaded and cached
    // separately.
    auto found = cache.find(fntFile);
    if (found != cache.end()) {
        return found->second;
    }
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    // A failed load is not cached, so a later call tries the file again. The retain is the cache's
    // own reference; without it the autoreleased object could go while its entry still pointed to
    // it.
    if (configuration) {
        configuration->retain();
        cache.emplace(fntFile, configuration);
    }
    return configuration;
}

// Gives back the cache's references; a configuration survives only where someone else has retained
// it, and the next load reads the file anew.
void purgeBMFontConfigurations()
{
    auto& cache = configurationCache();
    for (auto& entry : cache) {
        entry.second->release();
    }
    // The map holds raw pointers, so the entries must go once they are released.
    cache.clear();
}

}  // namespace brim
