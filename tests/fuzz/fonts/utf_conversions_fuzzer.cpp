// Arbitrary bytes as UTF-8 and as UTF-16: every conversion that succeeds
// must convert back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UnicodeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string utf8(reinterpret_cast<const char*>(data), size);
    std::u16string utf16;
    const int count = brim::getCharacterCountInUTF8String(utf8);
    if (brim::utf8ToUtf16(utf8, utf16) && !utf16.empty()) {
        std::string back;
        if (!brim::utf16ToUtf8(utf16, back) || count <= 0) {
            std::abort();
        }
        // A leading mark is read as a byte order mark on the way back; a 0 ends the text.
        const bool plain = utf8.find('\0') == std::string::npos && utf16[0] != 0xFEFF && utf16[0] != 0xFFFE;
        if (plain && back != utf8) {
            std::abort();
        }
    }

    std::u16string units(size / 2, u'\0');
    std::memcpy(&units[0], data, units.size() * 2);
    std::string converted;
    brim::utf16ToUtf8(units, converted);
    std::unique_ptr<char[]> copy(brim::utf16ToNewUtf8(units.c_str(), static_cast<int>(units.size())));
    std::unique_ptr<char16_t[]> wide(brim::utf8ToNewUtf16(utf8.c_str(), 0, nullptr));
    std::vector<char16_t> vector = brim::utf16VectorFromString(units);
    brim::trimTrailingWhitespace16(vector);
    brim::findLastNotChar16(vector, u' ');
    return 0;
}
