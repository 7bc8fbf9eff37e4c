#pragma once

#include <cstdint>

// XXTEA (Corrected Block TEA) over byte buffers, as used for shipped scripts
// and the scripts' own encryption helpers.
//
// Bytes map to 32-bit words little-endian. The key is 16 bytes: a shorter key
// is zero-padded, of a longer one only the first 16 bytes count. Every buffer
// returned is allocated with malloc, carries one zero byte after its counted
// length, and is freed by the caller with free.
namespace brim {

constexpr uint32_t kXxteaKeySize = 16;

/** Ciphertext of the payload words plus one trailing length word; null only
 *  when memory runs out. */
unsigned char* xxteaEncryptBuffer(const unsigned char* data, uint32_t dataLength,
                                  const unsigned char* key, uint32_t keyLength,
                                  uint32_t* outLength);

/** Plain bytes, or null (out length 0) when the input does not decrypt to a
 *  consistent length: wrong key, damaged or truncated input. */
unsigned char* xxteaDecryptBuffer(const unsigned char* data, uint32_t dataLength,
                                  const unsigned char* key, uint32_t keyLength,
                                  uint32_t* outLength);

/** The two buffer operations for a key of exactly kXxteaKeySize bytes. */
unsigned char* xxteaEncryptWords(const unsigned char* data, uint32_t dataLength,
                                 const unsigned char* key16, uint32_t* outLength);
unsigned char* xxteaDecryptWords(const unsigned char* data, uint32_t dataLength,
                                 const unsigned char* key16, uint32_t* outLength);

/** ceil(length / 4) little-endian words, plus one word holding the length when
 *  withLength is set; malloc'd, count in outCount. */
uint32_t* xxteaBytesToWords(const unsigned char* data, uint32_t length, bool withLength,
                            uint32_t* outCount);

/** The bytes of count words. With checkLength the last word is taken as the
 *  byte length of the words before it and must agree with their number, else
 *  the result is null. */
unsigned char* xxteaWordsToBytes(const uint32_t* words, uint32_t count, bool checkLength,
                                 uint32_t* outLength);

/** The word-array cipher in place; arrays of fewer than two words are left as
 *  they are. */
void xxteaBlockEncrypt(uint32_t* words, uint32_t count, const uint32_t key[4]);
void xxteaBlockDecrypt(uint32_t* words, uint32_t count, const uint32_t key[4]);

/** A 16-byte copy of the key, zero-padded or cut. */
void xxteaPadKey(const unsigned char* key, uint32_t keyLength,
                 unsigned char out[kXxteaKeySize]);

}  // namespace brim
