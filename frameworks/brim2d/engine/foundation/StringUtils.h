#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace brim {
namespace StringUtils {

/** Longest text the printf-style formatters produce; longer output is cut there. */
constexpr std::size_t kMaxFormattedLength = 100 * 1024 - 1;

/** printf-style formatting, cut at kMaxFormattedLength characters. */
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
/** The same over an argument list, which it leaves unconsumed for the caller. */
std::string formatList(const char* format, va_list args);

}  // namespace StringUtils
}  // namespace brim
