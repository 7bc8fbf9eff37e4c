/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and scans and trims UTF-16
 * units. Towards UTF-16, decodeUtf8 checks and reads a sequence and appendUtf16 writes it; the
 * other way, encodeUtf8 joins surrogate pairs and appendUtf8 writes the bytes. The functions that
 * return new arrays wrap the string conversions, and the character count walks the same decoder
 * without storing anything. The whitespace and CJK tests look at single units.
 */
#include "foundation/UnicodeText.h"

#include <algorithm>
#include <cstring>

namespace brim {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

/**
 * Decodes the well-formed sequence at text[i] (advancing i), or returns
 * false for a truncated or ill-formed one: bad lead or continuation bytes,
 * overlong forms, surrogates, values above U+10FFFF.
 */
bool decodeUtf8(const unsigned char* text, size_t size, size_t& i, char32_t& codePoint)
{
    const unsigned char lead = text[i];
    int extra = 0;
    // Smallest code point that needs this sequence length. A smaller result means an overlong
    // form, such as E0 80 80, which decodes to 0 although three-byte values start at 0x800.
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++i;
        return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, minimum = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, minimum = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return false;
    }
    // The lead and its continuation bytes take extra + 1 bytes, so that many must remain from i
    // on.
    if (size - i <= static_cast<size_t>(extra)) {
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = text[i + k];
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > kMaxCodePoint || isSurrogate(codePoint)) {
        return false;
    }
    // A failed call returns before this, so i still points at the bad lead.
    i += extra + 1;
    return true;
}

void appendUtf16(char32_t codePoint, std::u16string& out)
{
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // The 20 bits left are split in half: U+1F600 gives 0xF600, whose upper ten bits 0x3D make
    // D83D and lower ten 0x200 make DE00.
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// Expects a code point that is no surrogate, which encodeUtf8 ensures. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

/** Strict conversion of the whole text; an unpaired surrogate fails. */
bool encodeUtf8(const char16_t* text, size_t size, std::string& out)
{
    // A single unit yields at most three bytes and a pair four, so the string does not grow again
    // in the loop.
    out.reserve(size * 4 + 1);
    for (size_t i = 0; i < size; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= size || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            // Undoes the split made by appendUtf16. The ++i steps over the low half, which the
            // loop would otherwise meet as an unpaired surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        appendUtf8(c, out);
    }
    return true;
}

}  // namespace

bool utf8ToUtf16(const std::string& utf8, std::u16string& out)
{
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    // Plain ASCII, the usual text of a score or a name, is a unit a byte.
    if (std::none_of(bytes, bytes + utf8.size(), [](unsigned char byte) { return byte == 0 || byte >= 0x80; })) {
        // A zero byte sends the text to the slower path, because it has to be cut there.
        out.assign(bytes, bytes + utf8.size());
        return true;
    }
    std::u16string converted;
    converted.reserve(utf8.size() + 1);
    // Bytes behind an embedded zero are decoded too, so an ill-formed sequence there still fails
    // the whole call.
    for (size_t i = 0; i < utf8.size();) {
        char32_t codePoint = 0;
        if (!decodeUtf8(bytes, utf8.size(), i, codePoint)) {
            return false;
        }
        appendUtf16(codePoint, converted);
    }
    // The text ends at its first U+0000, as a C string would.
    converted.resize(std::min(converted.size(), converted.find(u'\0')));
    // With no zero in the text, find returned npos, the largest size_t, and the minimum kept the
    // full size.
    out.swap(converted);
    return true;
}

bool utf16ToUtf8(const std::u16string& utf16, std::string& out)
{
    out.clear();
    if (utf16.empty()) {
        return true;
    }
    std::u16string text = utf16;
    // 0xFFFE is the mark U+FEFF with its bytes exchanged. Swapping every unit turns it into
    // 0xFEFF, which is then skipped like a mark in native order.
    if (text[0] == 0xFFFE) {
        for (char16_t& unit : text) {
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        }
    }
    const size_t start = text[0] == 0xFEFF ? 1 : 0;
    if (!encodeUtf8(text.data() + start, text.size() - start, out)) {
        out.clear();
        return false;
    }
    return true;
}

int getCharacterCountInUTF8String(const std::string& utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    int count = 0;
    // An embedded zero counts as a character here, while the C string variant ends at it.
    for (size_t i = 0; i < utf8.size(); ++count) {
        char32_t ignored = 0;
        if (!decodeUtf8(bytes, utf8.size(), i, ignored)) {
            return 0;
        }
    }
    return count;
}

int getCharacterCountInUTF8CString(const char* utf8)
{
    return utf8 ? getCharacterCountInUTF8String(utf8) : -1;
}

char16_t* utf8ToNewUtf16(const char* utf8, int /*length*/, int* outLength)
{
    std::u16string converted;
    if (!utf8 || !utf8ToUtf16(utf8, converted)) {
        return nullptr;
    }
    // Empty text yields an array holding just the terminator, so null is kept for null input and
    // failed conversions.
    auto* array = new char16_t[converted.size() + 1];
    std::copy(converted.begin(), converted.end(), array);
    array[converted.size()] = 0;
    if (outLength) {
        *outLength = static_cast<int>(converted.size());
    }
    return array;
}

char* utf16ToNewUtf8(const char16_t* utf16, int length)
{
    if (!utf16) {
        return nullptr;
    }
    const size_t size = length < 0 ? static_cast<size_t>(utf16Length(utf16)) : static_cast<size_t>(length);
    std::string converted;
    if (!utf16ToUtf8(std::u16string(utf16, size), converted)) {
        return nullptr;
    }
    auto* array = new char[converted.size() + 1];
    std::memcpy(array, converted.c_str(), converted.size() + 1);
    return array;
}

int utf16Length(const char16_t* utf16)
{
    return utf16 ? static_cast<int>(std::char_traits<char16_t>::length(utf16)) : -1;
}

std::vector<char16_t> utf16VectorFromArray(const char16_t* utf16)
{
    if (!utf16) {
        return {};
    }
    return std::vector<char16_t>(utf16, utf16 + utf16Length(utf16));
}

std::vector<char16_t> utf16VectorFromString(const std::u16string& utf16)
{
    return std::vector<char16_t>(utf16.begin(), utf16.end());
}

int findLastNotChar16(const std::vector<char16_t>& text, char16_t c)
{
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
        if (text[i] != c) {
            return i;
        }
    }
    return -1;
}

int findLastNotCharInVector(std::vector<char16_t> text, char16_t c)
{
    return findLastNotChar16(text, c);
}

bool isWhitespace16(char16_t c)
{
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isCjk16(char16_t c)
{
    // Surrogate halves fall in none of these ranges, so ideographs beyond U+FFFF do not count.
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31BF) ||
           (c >= 0x31C0 && c <= 0x4DFF) || (c >= 0x4E00 && c <= 0x9FBF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F);
}

bool isWhitespaceChar(int c) { return isWhitespace16(static_cast<char16_t>(c & 0xFFFF)); }

bool isCjkChar(int c) { return isCjk16(static_cast<char16_t>(c & 0xFFFF)); }

void trimTrailingWhitespace16(std::vector<char16_t>& text)
{
    auto keep = std::find_if_not(text.rbegin(), text.rend(), isWhitespace16);
    // The base() of a reverse iterator is the position after the element found: for 'a', ' ', ' '
    // it is index 1. In a vector of nothing but whitespace it is begin(), and everything goes.
    text.erase(keep.base(), text.end());
}

void trimVectorWhitespace(std::vector<char16_t>* text)
{
    if (text) {
        trimTrailingWhitespace16(*text);
    }
}

void eraseFromIndex16(std::vector<char16_t>& text, int index)
{
    // An index equal to the size changes nothing, and 0 empties the vector.
    if (index >= 0 && static_cast<size_t>(index) < text.size()) {
        text.erase(text.begin() + index, text.end());
    }
}

}  // namespace brim
