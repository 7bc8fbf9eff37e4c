/*
 * Reduces a locale name to a lowercase two-letter language code by keeping its leading letters,
 * and finds the process's own name in the environment.
 */
#include "platform/linux/PlatformLocale.h"

#include <cctype>
#include <cstdlib>

namespace brim {
namespace platform {

std::string languageCodeOfLocale(const std::string& localeName)
{
    const std::string english = "en";
    // "POSIX" needs this test, as its letters alone would give "po".
    if (localeName.empty() || localeName == "C" || localeName == "POSIX" ||
        localeName.compare(0, 2, "C.") == 0) {
        return english;
    }
    std::string code;
    for (char c : localeName) {
        // isalpha and tolower are undefined for negative char values, hence the casts.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;  // "_TERRITORY", ".codeset" and "@modifier" follow the language
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code.size() >= 2 ? code.substr(0, 2) : english;
}

std::string processLanguageCode()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return languageCodeOfLocale(value);
        }
    }
    return languageCodeOfLocale("");
}

}  // namespace platform
}  // namespace brim
