#pragma once

#include <zlib.h>

#include <string>

// Outside brim::testing: suites that use namespace brim also name gtest's testing.
namespace brimtest {

// Compresses the bytes in one go: 15 window bits give a zlib stream, 31 a gzip one.
inline std::string deflated(const std::string& data, int windowBits, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace brimtest
