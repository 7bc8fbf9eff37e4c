/*
 * Computes an MD5 digest piece by piece. The update method gathers input in block_ and runs
 * transform on each full 64 bytes, which folds them into state_. The number of bytes waiting in
 * block_ is not stored: it follows from bitCount_. The finish method pads through update itself
 * and so changes the state, which means an object serves for one message; digest wraps the whole
 * sequence for a single buffer.
 */
#include "Md5.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

uint32_t rotateLeft(uint32_t value, int bits) {
    // The counts come from kShift and lie between 4 and 23; a count of 0 would shift right by 32
    // bits, which is undefined for a 32-bit value.
    return (value << bits) | (value >> (32 - bits));
}

uint32_t littleEndianWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, block_{} {}

void Md5::transform(const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = littleEndianWord(block + 4 * i);
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The sum wraps modulo 2^32, as MD5 requires, and must be taken before the four variables
        // move along because it needs their old values.
        const uint32_t rotated = rotateLeft(a + f + kSine[i] + words[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::update(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Read before bitCount_ grows, or the new bytes would count as already buffered. After 70
    // bytes bitCount_ is 560, so 6 bytes are waiting and copying resumes at block_ + 6.
    size_t used = static_cast<size_t>((bitCount_ / 8) % 64);
    bitCount_ += static_cast<uint64_t>(length) * 8;
    while (length > 0) {
        const size_t take = std::min(length, sizeof block_ - used);
        std::memcpy(block_ + used, bytes, take);
        used += take;
        bytes += take;
        length -= take;
        if (used == sizeof block_) {
            transform(block_);
            used = 0;
        }
    }
}

Md5::Digest Md5::finish() {
    // Saved first because the update calls below add to bitCount_, while the trailer must hold the
    // message's own length.
    const uint64_t bits = bitCount_;
    uint8_t padding[64] = {0x80};
    const size_t used = static_cast<size_t>((bits / 8) % 64);
    // Pads to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes waiting it adds 53; with
    // 60 it adds 60, spilling into another block; with 56 it adds 64, the whole array.
    update(padding, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    update(length, sizeof length);
    Digest out;
    for (int i = 0; i < 16; ++i) {
        out[i] = static_cast<uint8_t>(state_[i / 4] >> (8 * (i % 4)));
    }
    return out;
}

Md5::Digest Md5::digest(const void* data, size_t length) {
    Md5 md5;
    md5.update(data, length);
    return md5.finish();
}

std::string Md5::hex(const Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t byte : digest) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

std::string Md5::hexDigest(const std::string& text) {
    return hex(digest(text.data(), text.size()));
}
