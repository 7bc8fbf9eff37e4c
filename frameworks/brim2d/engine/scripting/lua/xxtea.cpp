/*
 * Packs bytes into little-endian 32-bit words, runs the XXTEA word cipher over them in place and
 * unpacks the words into a newly allocated byte buffer. The buffer functions first bring the key
 * to 16 bytes and then call the word functions, which both end in cipherWords. There the direction
 * flag picks the cipher and decides whether a length word is appended on the way in or checked on
 * the way out. No state is kept between calls.
 */
#include "scripting/lua/xxtea.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace brim {

namespace {

// Added to sum once per round; both directions must use the same value, or decryption cannot
// retrace the rounds.
constexpr uint32_t kDelta = 0x9E3779B9u;

// Unsigned arithmetic that wraps modulo 2^32, which lets decryption subtract exactly what
// encryption added. The key index stays within 0 to 3 because e does: p = 5 and e = 2 give (5 & 3)
// ^ 2 = 3.
inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e,
                    const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
           ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Reads all 16 bytes. Shifting makes the result independent of the host's byte order: bytes 01 02
// 03 04 become 0x04030201.
void keyWords(const unsigned char* key16, uint32_t out[4]) {
    for (uint32_t i = 0; i < 4; ++i) {
        out[i] = uint32_t(key16[4 * i]) | uint32_t(key16[4 * i + 1]) << 8 |
                 uint32_t(key16[4 * i + 2]) << 16 | uint32_t(key16[4 * i + 3]) << 24;
    }
}

/** Encryption appends the length word that decryption checks and drops. */
unsigned char* cipherWords(const unsigned char* data, uint32_t dataLength, const unsigned char* key16,
                           bool encrypt, uint32_t* outLength) {
    *outLength = 0;
    // Empty ciphertext has no length word that could be checked.
    if (!encrypt && dataLength == 0) return nullptr;
    uint32_t count = 0;
    uint32_t* words = xxteaBytesToWords(data, dataLength, encrypt, &count);
    if (!words) return nullptr;
    uint32_t key[4];
    keyWords(key16, key);
    if (encrypt) {
        xxteaBlockEncrypt(words, count, key);
    } else {
        xxteaBlockDecrypt(words, count, key);
    }
    // A refused length gives null with an out length of 0; the word array is freed either way.
    unsigned char* result = xxteaWordsToBytes(words, count, !encrypt, outLength);
    std::free(words);
    return result;
}

}  // namespace

void xxteaBlockEncrypt(uint32_t* v, uint32_t n, const uint32_t key[4]) {
    // Also keeps a count of 0 away from the division below.
    if (n < 2) return;
    // Short arrays get more rounds: 32 for two words, 6 once n exceeds 52.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            // z takes the word just written, so each change carries into the next word.
            z = v[p] += mix(sum, y, z, p, e, key);
        }
        // The last word's right neighbour is the first word, already changed in this round. p has
        // reached n - 1 here and still selects the key word.
        y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, key);
    }
}

void xxteaBlockDecrypt(uint32_t* v, uint32_t n, const uint32_t key[4]) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / n;
    // The value sum had in the last encryption round, modulo 2^32: 0xC6EF3720 for n = 2.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    uint32_t z;
    while (rounds-- > 0) {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        // Runs backwards, because undoing word p needs its left neighbour still encrypted and its
        // right one already restored, just as encryption saw them.
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, key);
        sum -= kDelta;
    }
}

uint32_t* xxteaBytesToWords(const unsigned char* data, uint32_t length, bool withLength,
                            uint32_t* outCount) {
    // Rounds up without adding to length first, which could overflow. Five bytes take two words,
    // or three with the length.
    const uint32_t dataWords = length / 4 + (length % 4 ? 1 : 0);
    const uint32_t count = dataWords + (withLength ? 1 : 0);
    // The zeroed memory matters: bytes are ORed in, and the unused bytes of the last word stay
    // zero. At least one word is requested, since calloc may return null for none, which would
    // look like failure.
    auto* words = static_cast<uint32_t*>(std::calloc(count ? count : 1, sizeof(uint32_t)));
    *outCount = 0;
    if (!words) return nullptr;
    for (uint32_t i = 0; i < length; ++i) words[i / 4] |= uint32_t(data[i]) << (8 * (i % 4));
    if (withLength) words[count - 1] = length;
    *outCount = count;
    return words;
}

unsigned char* xxteaWordsToBytes(const uint32_t* words, uint32_t count, bool checkLength,
                                 uint32_t* outLength) {
    *outLength = 0;
    uint32_t length = count * 4;
    if (checkLength) {
        if (count == 0) return nullptr;
        // The payload took count - 1 words, so its length lies within the last
        // of them. Computed unsigned on purpose: a single word underflows the
        // lower bound and never passes.
        const uint32_t stated = words[count - 1];
        // With count 3 the two payload words can stand for 5 to 8 bytes, so a stated 4 or 9 is
        // refused.
        if (stated < 4 * count - 7 || stated > 4 * count - 4) return nullptr;
        length = stated;
    }
    // One byte more than the length, for the terminator that outLength leaves out.
    auto* bytes = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!bytes) return nullptr;
    for (uint32_t i = 0; i < length; ++i) bytes[i] = uint8_t(words[i / 4] >> (8 * (i % 4)));
    bytes[length] = 0;
    *outLength = length;
    return bytes;
}

void xxteaPadKey(const unsigned char* key, uint32_t keyLength, unsigned char out[kXxteaKeySize]) {
    // Clearing first provides the padding for a short key.
    std::memset(out, 0, kXxteaKeySize);
    if (key) std::memcpy(out, key, std::min(keyLength, kXxteaKeySize));
}

unsigned char* xxteaEncryptWords(const unsigned char* data, uint32_t dataLength,
                                 const unsigned char* key16, uint32_t* outLength) {
    return cipherWords(data, dataLength, key16, true, outLength);
}

unsigned char* xxteaDecryptWords(const unsigned char* data, uint32_t dataLength,
                                 const unsigned char* key16, uint32_t* outLength) {
    return cipherWords(data, dataLength, key16, false, outLength);
}

unsigned char* xxteaEncryptBuffer(const unsigned char* data, uint32_t dataLength,
                                  const unsigned char* key, uint32_t keyLength,
                                  uint32_t* outLength) {
    *outLength = 0;
    unsigned char key16[kXxteaKeySize];
    xxteaPadKey(key, keyLength, key16);
    return xxteaEncryptWords(data, dataLength, key16, outLength);
}

unsigned char* xxteaDecryptBuffer(const unsigned char* data, uint32_t dataLength,
                                  const unsigned char* key, uint32_t keyLength,
                                  uint32_t* outLength) {
    *outLength = 0;
    unsigned char key16[kXxteaKeySize];
    xxteaPadKey(key, keyLength, key16);
    return xxteaDecryptWords(data, dataLength, key16, outLength);
}

}  // namespace brim
