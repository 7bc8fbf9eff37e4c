#include "scripting/lua/manual/DeprecatedBindings.h"

#include <algorithm>

#include "deprecated/DeprecatedString.h"

namespace brim {
namespace manual {

__String* stringWithData(const char* data, std::size_t available, unsigned int length) {
    // A length past the script's string would read beyond its bytes.
    const std::size_t kept = std::min<std::size_t>(available, length);
    return __String::createWithData(reinterpret_cast<const unsigned char*>(data), kept);
}

}  // namespace manual
}  // namespace brim
