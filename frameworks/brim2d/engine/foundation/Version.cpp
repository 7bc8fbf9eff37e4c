/*
 * Hands out the version text as a string literal, which callers must not free.
 */
#include "foundation/Version.h"

namespace brim {

const char* brim2dVersion() { return "brim2d 3.2"; }

}  // namespace brim
