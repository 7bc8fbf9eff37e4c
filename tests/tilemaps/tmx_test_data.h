#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/Deflate.h"
#include "foundation/Base64.h"

namespace brim {
namespace testing {

using Cells = std::vector<uint32_t>;
using brimtest::deflated;

// The bytes of the cells as a TMX file stores them: little-endian words.
inline std::string cellBytes(const Cells& cells)
{
    std::string bytes;
    for (uint32_t cell : cells) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(char((cell >> shift) & 0xFF));
        }
    }
    return bytes;
}

inline std::string base64(const std::string& bytes)
{
    char* text = nullptr;
    const int length = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), &text);
    std::string result(text ? text : "", std::size_t(length));
    std::free(text);
    return result;
}

// A map document around the given body.
inline std::string tmxMap(const std::string& body,
                          const std::string& mapAttributes = R"(width="10" height="10" tilewidth="32" tileheight="32")")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" )" +
           mapAttributes + ">\n" + body + "\n</map>\n";
}

}  // namespace testing
}  // namespace brim
