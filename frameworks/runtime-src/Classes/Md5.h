#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The RFC 1321 message digest, for the script key and the scripts' own
// "genMD5". Not for anything that needs collision resistance.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5();
    void update(const void* data, size_t length);
    Digest finish();

    static Digest digest(const void* data, size_t length);
    // 32 lower-case hex digits, digest byte order.
    static std::string hex(const Digest& digest);
    static std::string hexDigest(const std::string& text);

private:
    void transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint64_t bitCount_ = 0;
    uint8_t block_[64];
};
