#include "foundation/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace brim {
namespace StringUtils {

// Returns an empty string for a null format or a formatting error. Both passes work on copies,
// since vsnprintf uses up the list it reads.
std::string formatList(const char* format, va_list args) {
    if (!format) return std::string();
    // Most texts are short: measure into a small buffer and allocate only for the rest.
    char small[512];
    va_list copy;
    va_copy(copy, args);
    const int written = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (written < 0) return std::string();
    const std::size_t length = std::min(std::size_t(written), kMaxFormattedLength);
    // 511 characters plus the terminator still fit; 512 need the second pass.
    if (std::size_t(written) < sizeof(small)) return std::string(small, length);
    // Sized from the capped length, so vsnprintf itself cuts longer text.
    std::vector<char> buffer(length + 1);
    va_copy(copy, args);
    std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    return std::string(buffer.data(), length);
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatList(format, args);
    va_end(args);
    return text;
}

}  // namespace StringUtils
}  // namespace brim
