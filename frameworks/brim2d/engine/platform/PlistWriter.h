#pragma once

#include <string>

#include "foundation/Value.h"

namespace brim {

/**
 * Writes a ValueMap as an XML property list. Integers and bytes become
 * <integer>, floats and doubles <real>, booleans <true/> or <false/>,
 * strings, vectors and maps <string>, <array> and <dict>. None values and
 * integer-keyed maps have no plist form: their key is written alone and the
 * entry is gone when the file is read back.
 */
class PlistWriter {
public:
    static bool writeToFile(const ValueMap& dict, const std::string& fullPath);
};

}  // namespace brim
