#include "foundation/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace brim {
namespace StringUtils {

std::string formatList(const char* format, va_list args) {
    if (!format) return std::string();
    std::vector<char> buffer(kMaxFormattedLength + 1);
    va_list copy;
    va_copy(copy, args);
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (written < 0) return std::string();
    return std::string(buffer.data(), std::min(std::size_t(written), kMaxFormattedLength));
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
