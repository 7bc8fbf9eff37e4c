/*
 * Checks the decompression helpers by building inputs with zlib and minizip, passing them through
 * and comparing the bytes that come back. Small builders produce a patterned payload and wrap it
 * as a zlib or gzip stream, a CCZ container or a zip archive; tests then cut, flip or forge parts
 * of the result. Successful calls hand over a buffer that the caller releases with free(). Many
 * failure checks start with a non-null output pointer or a size of -1, so that a call that forgets
 * to reset them is noticed.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"

using brim::FileUtils;
using brim::ZipFile;
using brim::ZipUtils;
using Bytes = std::vector<unsigned char>;

namespace {

// Varied content, so compressed streams are of a realistic size.
Bytes pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // i * 7 alone would repeat every 251 bytes; i / 1000 shifts the sequence by one every 1000
        // bytes, so misplaced blocks show up in a comparison. For i = 1000 the value is 7001 % 251
        // = 224. Values stay within 0 to 250.
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 1000) % 251);
    }
    return bytes;
}

// windowBits 15 gives a zlib stream, 31 a gzip one.
Bytes deflateBytes(const Bytes& input, int windowBits = 15) {
    // Zeroing the struct leaves the allocator hooks null, which makes zlib use its default ones.
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, since the bound depends on its settings. The
    // buffer has to hold the whole result because deflate is called just once, with Z_FINISH.
    Bytes out(deflateBound(&stream, input.size()) + 32);
    stream.next_in = const_cast<unsigned char*>(input.data());
    stream.avail_in = uInt(input.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; total_out is the real length and is read before the
    // stream is closed.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A CCZ header (big-endian fields) before a zlib stream.
Bytes ccz(const Bytes& content, char kind = '!', uint16_t type = 0, uint16_t version = 2,
          uint32_t declared = UINT32_MAX) {
    // UINT32_MAX means "declare the true length", so it cannot itself be used as a forged length.
    if (declared == UINT32_MAX) {
        declared = uint32_t(content.size());
    }
    // The header takes 16 bytes: four of signature, two of type, two of version, four zeros and
    // four of declared length. A declared length of 5001 (0x1389) ends it with 0, 0, 0x13, 0x89.
    Bytes out = {'C', 'C', 'Z', static_cast<unsigned char>(kind),
                 static_cast<unsigned char>(type >> 8), static_cast<unsigned char>(type),
                 static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version),
                 0, 0, 0, 0,
                 static_cast<unsigned char>(declared >> 24), static_cast<unsigned char>(declared >> 16),
                 static_cast<unsigned char>(declared >> 8), static_cast<unsigned char>(declared)};
    const Bytes stream = deflateBytes(content);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Inflates and returns the output (empty on failure), checking the result's contract.
Bytes inflateCCZ(Bytes input) {
    // A non-null start value that is never dereferenced: on failure the call must replace it with
    // null. The input is taken by value because encoded containers are decoded in the buffer
    // passed in, and the caller's bytes should stay as they were.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int length = ZipUtils::inflateCCZBuffer(input.data(), ssize_t(input.size()), &out);
    if (length < 0) {
        EXPECT_EQ(out, nullptr);
        // A container with no content would also give an empty result, so callers that test for
        // failure use non-empty content.
        return {};
    }
    Bytes result(out, out + length);
    std::free(out);
    return result;
}

// --- zlib and gzip buffers ---------------------------------------------------

TEST(Inflate, ZlibAndGzipStreamsGiveTheirExactContent) {
    const Bytes content = pattern(1024 * 1024);
    for (int windowBits : {15, 31}) {
        Bytes stream = deflateBytes(content, windowBits);
        unsigned char* out = nullptr;
        const ssize_t length = ZipUtils::inflateMemory(stream.data(), ssize_t(stream.size()), &out);
        ASSERT_EQ(length, 1024 * 1024) << windowBits;
        // The length was asserted just before, so the comparison cannot run past the output.
        EXPECT_EQ(std::memcmp(out, content.data(), content.size()), 0);
        std::free(out);
    }
    // A hint far too small only costs more rounds.
    Bytes stream = deflateBytes(content);
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::inflateMemoryWithHint(stream.data(), ssize_t(stream.size()), &out, 1),
              1024 * 1024);
    std::free(out);
}

TEST(Inflate, CorruptOrTruncatedStreamsFailWithNoOutput) {
    const Bytes good = deflateBytes(pattern(100000));
    Bytes corrupt = good;
    // XOR with a non-zero value always changes the byte, whatever the compressor put there.
    corrupt[good.size() / 2] ^= 0xFF;
    corrupt[good.size() / 2 + 1] ^= 0x55;
    const Bytes truncated(good.begin(), good.begin() + long(good.size() / 2));
    const Bytes garbage = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
    for (Bytes input : {corrupt, truncated, garbage}) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        // These memory functions report failure as 0, unlike the CCZ and gzip file functions,
        // which return -1.
        EXPECT_EQ(ZipUtils::inflateMemory(input.data(), ssize_t(input.size()), &out), 0);
        EXPECT_EQ(out, nullptr);
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::inflateMemory(nullptr, 0, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(Inflate, ALimitEndsTheOutputWhereTheCallerNeedsNoMore) {
    const Bytes content = pattern(1024 * 1024);
    Bytes stream = deflateBytes(content, 31);
    struct Case {
        ssize_t limit;
        ssize_t expected;
    } cases[] = {
        {1000, 1000},                // cut inside the first round
        {600 * 1024, 600 * 1024},    // cut after the buffer grew
        {1024 * 1024, 1024 * 1024},  // exactly the stream
        {4096 * 1024, 1024 * 1024},  // a stream shorter than the limit gives what it has
    };
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        ASSERT_EQ(ZipUtils::inflateMemoryUpTo(stream.data(), ssize_t(stream.size()), &out, c.limit), c.expected)
            << c.limit;
        EXPECT_EQ(std::memcmp(out, content.data(), size_t(c.expected)), 0) << c.limit;
        std::free(out);
    }
    // The limit lies beyond the 1 MiB of content, so the missing half is needed and the call must
    // fail rather than return what it got so far. The complete stream under the same limit
    // succeeds in the table above.
    Bytes truncated(stream.begin(), stream.begin() + long(stream.size() / 2));
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::inflateMemoryUpTo(truncated.data(), ssize_t(truncated.size()), &out, 4096 * 1024), 0);
    EXPECT_EQ(out, nullptr);
    // Set again because the call before left it null, which would hide a missing reset. A limit of
    // 0 counts as failure, not as an empty success.
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::inflateMemoryUpTo(stream.data(), ssize_t(stream.size()), &out, 0), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(Inflate, BufferKindsAreRecognisedByTheirSignature) {
    const unsigned char gzip[] = {0x1F, 0x8B};
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gzip, 1));
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gzip, 2));

    Bytes header = ccz({1, 2, 3});
    // The buffer itself is longer than 16 bytes, so only the length passed in decides: 15 is one
    // short of a full header.
    EXPECT_FALSE(ZipUtils::isCCZBuffer(header.data(), 15));
    EXPECT_TRUE(ZipUtils::isCCZBuffer(header.data(), 16));
    // The fourth signature byte is '!' for plain and 'p' for encoded containers; other letters are
    // not accepted.
    header[3] = 'p';
    EXPECT_TRUE(ZipUtils::isCCZBuffer(header.data(), 16));
    header[3] = 'x';
    EXPECT_FALSE(ZipUtils::isCCZBuffer(header.data(), 16));
}

// --- gzip files --------------------------------------------------------------

class GZipFile : public ::testing::Test {
protected:
    std::string write(const std::string& name, const Bytes& content) {
        return folder.write(name, asString(deflateBytes(content, 31)));
    }
    // Returns the length or a negative number, and leaves content untouched on failure. Length 0
    // is a success, as a gzip file may hold nothing.
    int inflate(const std::string& path, Bytes* content) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        const int length = ZipUtils::inflateGZipFile(path.c_str(), &out);
        if (length < 0) {
            EXPECT_EQ(out, nullptr);
        } else {
            content->assign(out, out + length);
            std::free(out);
        }
        return length;
    }
    TempFolder folder;
};

TEST_F(GZipFile, ReadsFilesAroundTheFirstReadSize) {
    // The sizes are those of the uncompressed content: none, a few bytes, exactly 512 KiB, one
    // byte more, and three times that plus 7, so the output has to grow beyond its first size.
    for (size_t size : {size_t(0), size_t(10), size_t(512 * 1024), size_t(512 * 1024 + 1),
                        size_t(3 * 512 * 1024 + 7)}) {
        const Bytes content = pattern(size);
        Bytes read;
        EXPECT_EQ(inflate(write("f.gz", content), &read), int(size));
        EXPECT_EQ(read, content) << size;
    }
}

TEST_F(GZipFile, TruncatedCorruptOrMissingFilesFail) {
    const Bytes stream = deflateBytes(pattern(200000), 31);
    Bytes read;
    // The 100 bytes removed include the 8-byte gzip trailer with checksum and length, so the end
    // of the stream is never reached.
    EXPECT_EQ(inflate(folder.write("cut.gz", asString(Bytes(stream.begin(), stream.end() - 100))),
                      &read), -1);
    Bytes corrupt = stream;
    // One changed byte either breaks the compressed data or yields content that fails the checksum
    // in the trailer.
    corrupt[stream.size() / 2] ^= 0xFF;
    EXPECT_EQ(inflate(folder.write("bad.gz", asString(corrupt)), &read), -1);
    EXPECT_EQ(inflate(folder.path() + "missing.gz", &read), -1);

    EXPECT_TRUE(ZipUtils::isGZipFile(folder.write("ok.gz", asString(stream)).c_str()));
    EXPECT_FALSE(ZipUtils::isGZipFile((folder.path() + "missing.gz").c_str()));
}

// --- CCZ ---------------------------------------------------------------------

TEST(CCZ, PlainContainersInflateToTheirDeclaredLength) {
    const Bytes content = pattern(70000);
    EXPECT_EQ(inflateCCZ(ccz(content)), content);
    // Version 0 is accepted as well as the default 2 used in the line before.
    EXPECT_EQ(inflateCCZ(ccz(content, '!', 0, 0)), content);
}

TEST(CCZ, HeadersAndDeclaredLengthsThatDoNotFitAreRefused) {
    const Bytes content = pattern(5000);
    const Bytes good = ccz(content);
    // The content is 5000 bytes long, so 5001 and 4999 are off by one on either side: a wrong
    // length is refused, not padded or cut to fit.
    const struct {
        const char* what;
        Bytes input;
    } cases[] = {
        {"version 3", ccz(content, '!', 0, 3)},
        {"encoded version 1", ccz(content, 'p', 0, 1)},
        {"compression type 1", ccz(content, '!', 1, 0)},
        {"unknown kind", ccz(content, 'x')},
        {"header only", Bytes(good.begin(), good.begin() + 16)},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 10)},
        {"truncated stream", Bytes(good.begin(), good.end() - 20)},
        {"declared longer", ccz(content, '!', 0, 2, 5001)},
        {"declared shorter", ccz(content, '!', 0, 2, 4999)},
        // Far more than the stream could ever hold: refused before allocating.
        {"declared absurd", ccz(content, '!', 0, 2, 0x7FFFFFF0u)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(inflateCCZ(c.input).empty()) << c.what;
    }
}

TEST(CCZ, EncodedBodiesDecodeWithTheKeyInPlace) {
    const Bytes content = pattern(300000);  // long enough for the sparse part of the encoding
    // The key is static state and stays set after this test, so any other test that decodes a 'p'
    // body has to set its own.
    ZipUtils::setCCZpKey(0x11111111, 0x22222222, 0x33333333, 0x44444444);

    // Decoding is an XOR with the key stream, so decoding the plain form encodes it.
    const Bytes plain = ccz(content, 'p', 0, 0);
    Bytes encoded = plain;
    unsigned char* out = nullptr;
    // Fails, but leaves the buffer encoded.
    EXPECT_EQ(ZipUtils::inflateCCZBuffer(encoded.data(), ssize_t(encoded.size()), &out), -1);
    Bytes encodedCopy = encoded;
    // XOR with the same key stream a second time restores the original bytes, so this pass
    // inflates. It works on a copy because the encoded form is still needed below.
    ASSERT_EQ(ZipUtils::inflateCCZBuffer(encodedCopy.data(), ssize_t(encodedCopy.size()), &out),
              int(content.size()));
    std::free(out);
    EXPECT_EQ(encodedCopy, plain);  // the caller's buffer was decoded in place
    EXPECT_NE(encoded, plain);
    // The first 12 header bytes stay readable; encoding starts at byte 12, with the declared
    // length.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 12, encoded.begin()));
    // Only every 64th word is encoded past the first 512.
    const size_t sparseWord = 12 + 4 * (512 + 1);
    EXPECT_EQ(encoded[sparseWord], plain[sparseWord]);

    // Another key gives another key stream.
    ZipUtils::setCCZpKeyPart(2, 0x12345678);
    EXPECT_TRUE(inflateCCZ(encoded).empty());
}

TEST(CCZ, FilesAreReadThroughFileUtils) {
    TempFolder folder;
    const Bytes content = pattern(1000);
    const std::string path = folder.write("a.ccz", asString(ccz(content)));
    EXPECT_TRUE(ZipUtils::isCCZFile(path.c_str()));
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::inflateCCZFile(path.c_str(), &out), 1000);
    EXPECT_EQ(Bytes(out, out + 1000), content);
    std::free(out);
    // The pointer still holds the old address from the successful call, so null afterwards shows
    // that the failed call reset it.
    EXPECT_EQ(ZipUtils::inflateCCZFile((folder.path() + "none").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}

// --- zip archives ------------------------------------------------------------

class ZipArchive : public ::testing::Test {
protected:
    using Entries = std::vector<std::pair<std::string, Bytes>>;

    // Writes the entries in order to a.zip and returns its path. The name is fixed, so a second
    // call in one test replaces the earlier archive. Method 0 stores members uncompressed.
    std::string makeZip(const Entries& entries, int method = Z_DEFLATED) {
        const std::string path = folder.path() + "a.zip";
        zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
        for (const auto& [name, content] : entries) {
            zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                method, Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, content.data(), unsigned(content.size()));
            // An entry must be closed before the next is opened, and zipClose then writes the
            // central directory; without it the archive could not be listed.
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        return path;
    }

    // Rewrites the uncompressed size of every member, in its local and central headers alike.
    void forgeUncompressedSize(const std::string& path, uint32_t size) {
        Bytes bytes;
        // The folder's read and write take names relative to it, so the folder prefix is cut from
        // the path.
        const std::string text = folder.read(path.substr(folder.path().size()));
        bytes.assign(text.begin(), text.end());
        auto put32 = [&](size_t at, uint32_t v) {
            // Zip fields are little-endian, lowest byte first: 40001 (0x9C41) becomes 41 9C 00 00.
            for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        // Finds headers by signature instead of following the archive's structure, so member data
        // must not contain these four-byte sequences. Stored pattern bytes cannot: neighbours go
        // up by 7 or 8 modulo 251, while 'P' to 'K' would be a step of 246. The size sits at
        // offset 22 in a local header and 24 in a central one; checksum and compressed size are
        // left alone.
        for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
            if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 3 && bytes[i + 3] == 4) {
                put32(i + 22, size);
            } else if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 &&
                       bytes[i + 3] == 2) {
                put32(i + 24, size);
            }
        }
        folder.write(path.substr(folder.path().size()), asString(bytes));
    }

    Bytes member(ZipFile& zip, const std::string& name) {
        // Starts at -1 so that the 0 expected on failure must have been written by the call.
        ssize_t size = -1;
        unsigned char* data = zip.getFileData(name, &size);
        if (!data) {
            EXPECT_EQ(size, 0);
            // A failed read and an empty member look the same to the caller; tests that need the
            // difference have to call getFileData or fileExists themselves.
            return {};
        }
        Bytes result(data, data + size);
        std::free(data);
        return result;
    }

    TempFolder folder;
};

TEST_F(ZipArchive, MembersAreListedByFilterAndRead) {
    const Bytes png = pattern(40000);
    const std::string path =
        makeZip({{"assets/a.png", png}, {"data/a.png", {1, 2, 3}}, {"assets/empty", {}}});

    ZipFile all(path);
    EXPECT_TRUE(all.fileExists("assets/a.png"));
    EXPECT_TRUE(all.fileExists("data/a.png"));
    EXPECT_EQ(member(all, "data/a.png"), (Bytes{1, 2, 3}));
    EXPECT_EQ(member(all, "assets/a.png"), png);
    EXPECT_TRUE(member(all, "assets/empty").empty());
    EXPECT_TRUE(member(all, "missing").empty());
    EXPECT_TRUE(member(all, "").empty());

    // The filter is a prefix of the member name. Members outside it are neither listed nor
    // readable, although the archive holds them.
    ZipFile assets(path, "assets/");
    EXPECT_TRUE(assets.fileExists("assets/a.png"));
    EXPECT_FALSE(assets.fileExists("data/a.png"));
    EXPECT_TRUE(member(assets, "data/a.png").empty());
    // Changing the filter lists the archive again, and an empty prefix matches every name, so the
    // member hidden before is back.
    EXPECT_TRUE(assets.setFilter(""));
    EXPECT_TRUE(assets.fileExists("data/a.png"));
}

TEST_F(ZipArchive, FileUtilsReadsOneMemberByItsExactName) {
    // Method 0 stores the member as it is, so the path without decompression is read here.
    const std::string path = makeZip({{"Dir/File.txt", {'h', 'i'}}}, 0);
    ssize_t size = -1;
    unsigned char* data = FileUtils::getInstance()->getFileDataFromZip(path, "Dir/File.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, data + size), (Bytes{'h', 'i'}));
    std::free(data);

    // The name differs only in case and must not match. size still holds 2 from the read above, so
    // 0 shows that it was reset.
    EXPECT_EQ(FileUtils::getInstance()->getFileDataFromZip(path, "dir/file.txt", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(FileUtils::getInstance()->getFileDataFromZip("", "Dir/File.txt", &size), nullptr);
    EXPECT_EQ(FileUtils::getInstance()->getFileDataFromZip(folder.write("x.zip", "not a zip"),
                                                           "Dir/File.txt", &size),
              nullptr);
}

TEST_F(ZipArchive, DeclaredSizesThatDoNotMatchTheDataAreRefused) {
    // The member really has 40000 bytes: the forged sizes are one less, one more and nearly 2 GiB.
    // Both methods are tried because stored and compressed members are read differently.
    for (uint32_t forged : {39999u, 40001u, 0x7FFFFFF0u}) {
        for (int method : {0, Z_DEFLATED}) {
            const std::string path = makeZip({{"m", pattern(40000)}}, method);
            forgeUncompressedSize(path, forged);
            // Opened only after the forging, so the object sees the changed headers. The static
            // readMember below opens the archive by path and must refuse it too.
            ZipFile zip(path);
            EXPECT_TRUE(member(zip, "m").empty()) << forged << " method " << method;
            ssize_t size = -1;
            EXPECT_EQ(ZipFile::readMember(path, "m", &size), nullptr);
        }
    }
}

TEST_F(ZipArchive, AMissingArchiveHasNoMembers) {
    // Construction has no result to check, so the missing archive shows up in setFilter returning
    // false and in every lookup failing.
    ZipFile zip(folder.path() + "missing.zip");
    EXPECT_FALSE(zip.setFilter(""));
    EXPECT_FALSE(zip.fileExists("a"));
    EXPECT_TRUE(member(zip, "a").empty());
}

}  // namespace
