#pragma once

#include <string>

namespace brim {
namespace platform {

// The two-letter language code of the process locale, taken from LC_ALL,
// LC_MESSAGES or LANG (the first that is set and not empty). "C", "POSIX" and
// an unset locale read as English ("en").
std::string processLanguageCode();

// The same, from an explicit locale name such as "de_DE.UTF-8".
std::string languageCodeOfLocale(const std::string& localeName);

}  // namespace platform
}  // namespace brim
