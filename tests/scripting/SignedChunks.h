#pragma once

// Builds signed chunks the way the deployment tools ship scripts: the sign,
// then the XXTEA ciphertext of the (optionally compressed) script.

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "scripting/lua/xxtea.h"

namespace brimtest {

/** A throw-away key for tests only; deployments supply their own. */
inline const std::string kTestScriptKey = "test-only-key-not-a-secret-0000";
inline const std::string kTestSign = "XXTEA";

enum class Packing { Plain, Zlib, Gzip };

inline std::string compress(const std::string& data, Packing packing) {
    if (packing == Packing::Plain) return data;
    z_stream stream{};
    // 15 window bits give a zlib stream, 15 + 16 a gzip stream.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, packing == Packing::Gzip ? 31 : 15, 8,
                 Z_DEFAULT_STRATEGY);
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

inline std::string signedChunk(const std::string& script, const std::string& key = kTestScriptKey,
                               Packing packing = Packing::Plain) {
    const std::string payload = compress(script, packing);
    uint32_t length = 0;
    unsigned char* cipher = brim::xxteaEncryptBuffer(
        reinterpret_cast<const unsigned char*>(payload.data()), uint32_t(payload.size()),
        reinterpret_cast<const unsigned char*>(key.data()), uint32_t(key.size()), &length);
    std::string chunk = kTestSign + std::string(reinterpret_cast<char*>(cipher), length);
    std::free(cipher);
    return chunk;
}

}  // namespace brimtest
