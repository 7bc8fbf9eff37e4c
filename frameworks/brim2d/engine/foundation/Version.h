#pragma once

namespace brim {

/** The engine's version text, "brim2d 3.2". */
const char* brim2dVersion();

}  // namespace brim
