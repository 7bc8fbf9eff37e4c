#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Base64.h"

namespace brim {
namespace testing {

using Cells = std::vector<uint32_t>;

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

// windowBits 15 gives a zlib stream, 31 a gzip one.
inline std::string deflated(const std::string& input, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(input.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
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
