#pragma once

// Builds signed chunks the way the deployment tools ship scripts: the sign,
// then the XXTEA ciphertext of the (optionally compressed) script.

#include <cstdlib>
#include <string>

#include "../support/Deflate.h"
#include "scripting/lua/xxtea.h"

namespace brimtest {

/** A throw-away key for tests only; deployments supply their own. */
inline const std::string kTestScriptKey = "test-only-key-not-a-secret-0000";
inline const std::string kTestSign = "XXTEA";

enum class Packing { Plain, Zlib, Gzip };

inline std::string compress(const std::string& data, Packing packing) {
    if (packing == Packing::Plain) return data;
    // 15 window bits give a zlib stream, 15 + 16 a gzip stream.
    return deflated(data, packing == Packing::Gzip ? 31 : 15, Z_BEST_COMPRESSION);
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
