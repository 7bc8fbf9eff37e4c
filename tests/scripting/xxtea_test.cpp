/*
 * Checks the XXTEA buffer functions from the outside in: encrypted sizes and known results first,
 * then round trips, key handling and inputs that must fail, and last the word helpers and the
 * block functions. The helpers encrypt and decrypt wrap the C calls, take ownership of the
 * returned buffers and turn them into strings, so the tests compare plain values. A payload
 * travels as 32-bit words followed by one word with its byte length, which is what lets a
 * decrypted text come back without padding.
 */
#include "scripting/lua/xxtea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace brim {
namespace {

// The functions under test hand over their results to the caller, who must release them with free
// and not with delete.
struct Freer {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<unsigned char, Freer>;

const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Strings carry the bytes because they keep embedded zeros; the size is passed separately, so the
// data need not end in a zero.
std::string encrypt(const std::string& data, const std::string& key) {
    uint32_t length = 99;
    Buffer out(xxteaEncryptBuffer(bytes(data), uint32_t(data.size()), bytes(key), uint32_t(key.size()),
                                  &length));
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(out.get()[length], 0) << "results carry a zero byte after their length";
    return std::string(reinterpret_cast<char*>(out.get()), length);
}

/** False when the data gives no result. */
bool decrypt(const std::string& data, const std::string& key, std::string* plain) {
    // A non-zero start, so the check for 0 below shows that a failing call sets the length itself.
    uint32_t length = 99;
    Buffer out(xxteaDecryptBuffer(bytes(data), uint32_t(data.size()), bytes(key), uint32_t(key.size()),
                                  &length));
    if (!out) {
        EXPECT_EQ(length, 0u);
        return false;
    }
    EXPECT_EQ(out.get()[length], 0);
    *plain = std::string(reinterpret_cast<char*>(out.get()), length);
    return true;
}

// Writes the high half of a byte first, so 0x4b becomes 4b.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Xxtea, CiphertextIsPayloadWordsPlusLengthWord) {
    struct Case {
        size_t payload;
        // The payload is rounded up to whole words and one word is added: 5 bytes take two words,
        // 8 bytes, and with the length word 12.
        size_t cipher;
    } cases[] = {{1, 8}, {3, 8}, {4, 8}, {5, 12}, {8, 12}, {9, 16}, {1000, 1004}};
    for (const Case& c : cases) {
        EXPECT_EQ(encrypt(std::string(c.payload, 'x'), "k").size(), c.cipher) << c.payload;
    }
    EXPECT_EQ(encrypt("", "k"), std::string(4, '\0')) << "an empty payload is its bare length word";
}

TEST(Xxtea, MatchesReferenceCipher) {
    // Words are little-endian and the key is zero-padded to 16 bytes; these
    // come from an independent implementation of Corrected Block TEA.
    EXPECT_EQ(hex(encrypt("print('hi')", "throwaway-test-key")), "24b0d009b92e9b4039991c6ae964380f");
    EXPECT_EQ(hex(encrypt("abcd", "")), "74c68be25517af4b");
}

TEST(Xxtea, RoundTripKeepsExactLengthAndZeroBytes) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    for (size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 256u, 4099u}) {
        std::string payload;
        // The product is cut to one byte, so i = 7 gives 259, which is stored as 3. The first byte
        // is zero, and so is the one at i = 256.
        for (size_t i = 0; i < n; ++i) payload += char(i * 37);  // zero bytes included
        std::string plain;
        ASSERT_TRUE(decrypt(encrypt(payload, key), key, &plain)) << n;
        EXPECT_EQ(plain, payload) << n;
    }
}

TEST(Xxtea, KeyIsPaddedOrCutToSixteenBytes) {
    const std::string payload = "local x = 1";
    const std::string longKey = "0123456789abcdefFEDCBA9876543210";
    EXPECT_EQ(encrypt(payload, longKey), encrypt(payload, longKey.substr(0, 16)));
    // Five characters and eleven zero bytes make up the sixteen.
    EXPECT_EQ(encrypt(payload, "short"), encrypt(payload, std::string("short") + std::string(11, '\0')));
    EXPECT_NE(encrypt(payload, "short"), encrypt(payload, "shorT"));
}

TEST(Xxtea, InputsThatDoNotDecryptGiveNoResult) {
    const std::string key = "throwaway-key-16";
    const std::string cipher = encrypt("return 42 -- some script text", key);
    std::string damaged = cipher;
    // Flips one bit in the last word and leaves the size as it was.
    damaged[damaged.size() - 2] ^= 0x40;

    // The truncated case drops a whole word, so its size is still a multiple of four. The last
    // case shows that an empty payload can be encrypted but does not come back: its four bytes are
    // fewer than two words.
    struct Case {
        const char* what;
        std::string data;
        std::string key;
    } cases[] = {
        {"wrong key", cipher, "another-key-1234"},
        {"damaged", damaged, key},
        {"truncated", cipher.substr(0, cipher.size() - 4), key},
        {"empty", "", key},
        {"shorter than two words", cipher.substr(0, 4), key},
        {"encrypted empty payload", encrypt("", key), key},
    };
    for (const Case& c : cases) {
        std::string plain;
        EXPECT_FALSE(decrypt(c.data, c.key, &plain)) << c.what;
    }
}

TEST(Xxtea, WordHelpersAreLittleEndianAndCheckTheLength) {
    const unsigned char data[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    uint32_t count = 0;
    // Passing true appends the length word: five bytes fill two words, the second padded with
    // zeros, and the third word holds 5.
    std::unique_ptr<uint32_t, decltype(&std::free)> words(xxteaBytesToWords(data, 5, true, &count),
                                                          &std::free);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(words.get()[0], 0x04030201u);
    EXPECT_EQ(words.get()[1], 0x00000005u);
    EXPECT_EQ(words.get()[2], 5u);

    uint32_t length = 0;
    Buffer back(xxteaWordsToBytes(words.get(), count, true, &length));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.get()), length), std::string("\1\2\3\4\5"));

    // Two payload words stand for 5 to 8 bytes, so a length of 9 is too large and the 4 tried next
    // is too small.
    words.get()[2] = 9;  // more bytes than the two words before it hold
    EXPECT_EQ(Buffer(xxteaWordsToBytes(words.get(), count, true, &length)), nullptr);
    words.get()[2] = 4;  // would fit in one word
    EXPECT_EQ(Buffer(xxteaWordsToBytes(words.get(), count, true, &length)), nullptr);
}

// The cipher mixes neighbouring words, so it needs at least two; with one, both directions return
// without touching it.
TEST(Xxtea, SingleWordIsLeftAsItIs) {
    const uint32_t key[4] = {1, 2, 3, 4};
    uint32_t word = 0xDEADBEEF;
    xxteaBlockEncrypt(&word, 1, key);
    EXPECT_EQ(word, 0xDEADBEEFu);
    xxteaBlockDecrypt(&word, 1, key);
    EXPECT_EQ(word, 0xDEADBEEFu);
}

}  // namespace
}  // namespace brim
