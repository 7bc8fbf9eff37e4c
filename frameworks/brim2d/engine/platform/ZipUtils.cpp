/*
 * Unpacks zlib, gzip and CCZ data and reads members out of zip archives, handing results over in
 * malloc'd buffers that the caller frees. The in-memory calls meet in inflateStream; CCZ files go
 * through inflateCCZBuffer, which first undoes the key stream of encoded bodies; both ways into a
 * zip end in readCurrentMember and readOpenMember. Sizes declared by the input are treated as
 * claims and checked against what really arrives. The CCZ key is shared by the whole process and
 * has to be set before an encoded buffer is inflated.
 */
#include "platform/ZipUtils.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "foundation/Data.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

constexpr ssize_t kDefaultInflateHint = 256 * 1024;
constexpr unsigned kFirstGZipRead = 512 * 1024;
constexpr ssize_t kCCZHeaderSize = 16;

// Deflate cannot expand one input byte into more than 1032 output bytes (a
// 258-byte match coded in two bits). A declared size beyond that bound is a
// lie, refused before anything is allocated for it.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Headroom on top of the ratio, so that the bound is not too tight for very short inputs.
constexpr uint64_t kDeflateSlack = 1024;

// For 1000 compressed bytes this gives 1000 * 1032 + 1024 = 1033024. The 64-bit arithmetic
// matters: an input near 4 GB would overflow 32 bits.
uint64_t maxInflatedSize(uint64_t compressedLength) {
    return compressedLength * kMaxDeflateRatio + kDeflateSlack;
}

uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Built from single bytes, so the result is the same on any host byte order and the pointer need
// not be aligned.
uint32_t readLittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void writeLittleEndian32(unsigned char* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// --- Key stream of encoded CCZ bodies --------------------------------------

constexpr int kKeyStreamWords = 1024;
constexpr int kFullyEncodedWords = 512;
constexpr int kSparseEncodingStep = 64;

// The four key parts and the key stream made from them, kept together so that a changed part can
// mark the stream as out of date.
struct CCZpKey {
    uint32_t parts[4] = {0, 0, 0, 0};
    uint32_t stream[kKeyStreamWords];
    // False until the stream has been encrypted with the present parts; setCCZpKeyPart clears it
    // and currentKeyStream sets it.
    bool streamIsCurrent = false;

    CCZpKey() {
        // A fixed starting content, the same in every process; encoded data
        // depends on it, so it must never change.
        uint32_t x = 0x2545F491u;
        for (uint32_t& word : stream) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            word = x;
        }
    }
};

// One key for the whole process, built on first use.
CCZpKey& cczpKey() {
    static CCZpKey key;
    return key;
}

// Encrypts n words in place; n must be at least 2, since each word is mixed with both of its
// neighbours. The six rounds follow from the usual XXTEA count 6 + 52 / n, which is 6 for the 1024
// words used here. Any change to the arithmetic changes the stream and makes existing encoded data
// unreadable.
void xxteaEncrypt(uint32_t* v, int n, const uint32_t key[4]) {
    constexpr uint32_t kDelta = 0x9e3779b9u;
    uint32_t y, z = v[n - 1], sum = 0;
    for (int rounds = 6; rounds > 0; --rounds) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        // Declared outside the loop because the last word's step below still needs it, by then
        // equal to n - 1.
        int p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                        ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
        }
        // The last word's right-hand neighbour is the first word, already changed in this round.
        y = v[0];
        z = v[n - 1] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                        ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
    }
}

// Encrypts only when a key part has changed since the last call, so decoding many buffers under
// one key costs a single encryption.
const uint32_t* currentKeyStream() {
    CCZpKey& key = cczpKey();
    if (!key.streamIsCurrent) {
        xxteaEncrypt(key.stream, kKeyStreamWords, key.parts);
        key.streamIsCurrent = true;
    }
    return key.stream;
}

// --- zip members -----------------------------------------------------------

constexpr size_t kFirstMemberChunk = 64 * 1024;

/**
 * Reads the member that is open in the archive. The buffer grows with the
 * bytes that really arrive, so a forged size in the directory cannot make us
 * allocate it; a stream that ends early or fails its CRC is refused.
 */
unsigned char* readOpenMember(unzFile zip, uint64_t declaredSize, const char* name, ssize_t* size) {
    // Leaves room for the one byte added below and keeps the final size within ssize_t.
    if (declaredSize > uint64_t(SSIZE_MAX) - 1) {
        log("zip: member %s declares an impossible size", name);
        return nullptr;
    }
    // The spare byte lets a member longer than declared show itself, and gives an empty member a
    // real buffer, so null always means failure. A declared 100000 bytes start with a capacity of
    // 65537 and grow once, to min(100001, 131074) = 100001.
    size_t capacity = size_t(std::min<uint64_t>(declaredSize, kFirstMemberChunk)) + 1;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    uint64_t total = 0;
    while (buffer) {
        if (total == capacity) {
            size_t grown = size_t(std::min<uint64_t>(declaredSize + 1, uint64_t(capacity) * 2));
            auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
            if (!bigger) {
                std::free(buffer);
                buffer = nullptr;
                break;
            }
            buffer = bigger;
            capacity = grown;
        }
        // The read call takes an unsigned count, so a larger gap is filled over several turns of
        // the loop.
        size_t room = std::min<size_t>(capacity - total, UINT_MAX);
        int got = unzReadCurrentFile(zip, buffer + total, unsigned(room));
        if (got < 0) {
            log("zip: member %s is corrupt (error %d)", name, got);
            std::free(buffer);
            return nullptr;
        }
        if (got == 0) {
            break;
        }
        total += uint64_t(got);
    }
    if (!buffer) {
        log("zip: out of memory reading member %s", name);
        return nullptr;
    }
    // Closing is part of the check: minizip compares the CRC here, once all bytes have been read.
    // This has to come before the buffer is accepted.
    const int closed = unzCloseCurrentFile(zip);
    if (total != declaredSize || closed != UNZ_OK) {
        log("zip: member %s is truncated or corrupt (%llu of %llu bytes, close %d)", name,
            static_cast<unsigned long long>(total), static_cast<unsigned long long>(declaredSize),
            closed);
        std::free(buffer);
        return nullptr;
    }
    *size = ssize_t(total);
    return buffer;
}

/** Reads the member the archive is positioned at. */
unsigned char* readCurrentMember(unzFile zip, ssize_t* size) {
    char name[260];
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
        return nullptr;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        log("zip: cannot open member %s", name);
        return nullptr;
    }
    unsigned char* bytes = readOpenMember(zip, info.uncompressed_size, name, size);
    // Several failures in readOpenMember return with the member still open. Where it was already
    // closed, this second call only returns an error code.
    if (!bytes) {
        unzCloseCurrentFile(zip);
    }
    return bytes;
}

}  // namespace

// --- zlib and gzip streams -------------------------------------------------

ssize_t ZipUtils::inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

// The hint sets only the first buffer size, and a wrong one costs time, not correctness. Zero or a
// negative hint selects the default, and -1 means no limit on the output.
ssize_t ZipUtils::inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint) {
    return inflateStream(in, inLength, out, outLengthHint > 0 ? outLengthHint : kDefaultInflateHint, -1);
}

// Delivers at most limit bytes. A longer stream is cut there and still counts as success, so the
// result may be just the beginning of the data.
ssize_t ZipUtils::inflateMemoryUpTo(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t limit) {
    if (limit <= 0) {
        if (out) {
            *out = nullptr;
        }
        log("inflate: no room for the output");
        return 0;
    }
    return inflateStream(in, inLength, out, std::min(limit, kDefaultInflateHint), limit);
}

// Inflates into a buffer that doubles whenever it fills up. A negative limit means none; otherwise
// the caller must pass a first capacity no greater than the limit, because the stop test looks for
// a buffer of exactly that size. Bytes after the end of the stream are ignored.
ssize_t ZipUtils::inflateStream(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t firstCapacity,
                                ssize_t limit) {
    if (!out) {
        return 0;
    }
    *out = nullptr;
    // zlib counts its input in an unsigned int, so anything longer could not be passed in one
    // piece.
    if (!in || inLength <= 0 || uint64_t(inLength) > UINT_MAX) {
        log("inflate: no input or input too large");
        return 0;
    }
    size_t capacity = size_t(firstCapacity);
    const uint64_t ceiling = maxInflatedSize(uint64_t(inLength));
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!buffer) {
        log("inflate: out of memory");
        return 0;
    }

    z_stream stream{};
    stream.next_in = in;
    stream.avail_in = uInt(inLength);
    stream.next_out = buffer;
    stream.avail_out = uInt(std::min<size_t>(capacity, UINT_MAX));
    // 15 + 32: accept a zlib or a gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        std::free(buffer);
        log("inflate: cannot start zlib");
        return 0;
    }

    const char* failure = nullptr;
    for (;;) {
        const int ret = inflate(&stream, Z_NO_FLUSH);
        if (ret == Z_STREAM_END) {
            break;
        }
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_STREAM_ERROR) {
            failure = "corrupt stream";
            break;
        }
        if (ret == Z_MEM_ERROR) {
            failure = "out of memory";
            break;
        }
        if (stream.avail_out != 0) {
            // Room was left but the stream did not end: the input ran out.
            failure = "truncated stream";
            break;
        }
        const size_t written = capacity;
        if (limit >= 0 && written == size_t(limit)) {
            break;  // the caller wants no more than this
        }
        // Stops the doubling once the output has reached what this input length could ever
        // produce.
        if (uint64_t(written) >= ceiling) {
            failure = "output exceeds what the input can hold";
            break;
        }
        // With a limit of 300 KB the sizes run 256 KB, then 300 KB instead of 512 KB, so the
        // buffer ends exactly on the limit.
        const size_t grown = limit >= 0 ? std::min(written * 2, size_t(limit)) : written * 2;
        auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
        if (!bigger) {
            failure = "out of memory";
            break;
        }
        buffer = bigger;
        capacity = grown;
        // realloc may have moved the buffer, so zlib's output pointer is set again, right behind
        // the bytes already written.
        stream.next_out = buffer + written;
        stream.avail_out = uInt(std::min<size_t>(capacity - written, UINT_MAX));
    }
    const ssize_t length = ssize_t(stream.total_out);
    inflateEnd(&stream);
    if (failure) {
        log("inflate: %s", failure);
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return length;
}

// Returns the length, or -1 on failure; an empty result gives 0 with a non-null buffer. zlib's
// gzread passes a file without a gzip header through unchanged, so such a file is simply copied.
int ZipUtils::inflateGZipFile(const char* path, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!path) {
        return -1;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    gzFile file = gzopen(fullPath.c_str(), "rb");
    if (!file) {
        log("gzip: cannot open %s", fullPath.c_str());
        return -1;
    }

    // Before every read, capacity equals total plus request, so a read always fits. The sizes run
    // 512 KB, then 512 KB + 1 MB = 1.5 MB, then 1.5 MB + 2 MB = 3.5 MB.
    unsigned request = kFirstGZipRead;
    size_t capacity = request;
    size_t total = 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    const char* failure = buffer ? nullptr : "out of memory";
    while (!failure) {
        const int got = gzread(file, buffer + total, request);
        if (got < 0) {
            failure = "read error";
            break;
        }
        total += size_t(got);
        // A short read means the data has ended. A file that exactly fills a request takes one
        // more turn, which reads 0 bytes.
        if (unsigned(got) < request) {
            break;
        }
        // A full read: ask for twice as much next time, right behind the data.
        if (request > unsigned(INT_MAX) / 2 || total > size_t(INT_MAX) - request * 2) {
            failure = "file too large";
            break;
        }
        request *= 2;
        auto* bigger = static_cast<unsigned char*>(std::realloc(buffer, capacity + request));
        if (!bigger) {
            failure = "out of memory";
            break;
        }
        buffer = bigger;
        capacity += request;
    }
    // gzread hides a stream cut short; gzclose reports it.
    const int closed = gzclose(file);
    if (!failure && closed != Z_OK) {
        failure = closed == Z_BUF_ERROR ? "truncated stream" : "corrupt stream";
    }
    if (failure) {
        log("gzip: %s in %s", failure, fullPath.c_str());
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return int(total);
}

// Looks only at the two gzip magic bytes, so a match does not promise that the rest can be
// inflated.
bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t len) {
    return buffer && len >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isGZipFile(const char* path) {
    Data data = FileUtils::getInstance()->getDataFromFile(path ? path : "");
    return !data.isNull() && isGZipBuffer(data.getBytes(), data.getSize());
}

// --- CCZ -------------------------------------------------------------------

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t len) {
    return buffer && len >= kCCZHeaderSize && buffer[0] == 'C' && buffer[1] == 'C' &&
           buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isCCZFile(const char* path) {
    Data data = FileUtils::getInstance()->getDataFromFile(path ? path : "");
    return !data.isNull() && isCCZBuffer(data.getBytes(), data.getSize());
}

// Returns the inflated length, or -1 on failure. An encoded buffer, marked 'p', is decoded in
// place, so the caller's bytes from offset 12 on are changed by the call.
int ZipUtils::inflateCCZBuffer(unsigned char* buffer, ssize_t len, unsigned char** out) {
    if (!out) {
        return -1;
    }
    *out = nullptr;
    if (!isCCZBuffer(buffer, len)) {
        log("ccz: not a CCZ buffer");
        return -1;
    }
    const uint16_t compressionType = readBigEndian16(buffer + 4);
    const uint16_t version = readBigEndian16(buffer + 6);
    if (compressionType != 0) {
        log("ccz: unsupported compression type %u", unsigned(compressionType));
        return -1;
    }
    if (buffer[3] == '!' && version > 2) {
        log("ccz: unsupported version %u", unsigned(version));
        return -1;
    }
    if (buffer[3] == 'p') {
        if (version != 0) {
            log("ccz: unsupported encoded version %u", unsigned(version));
            return -1;
        }
        // Has to run before the length is read: the encoded part starts at offset 12 and so covers
        // the declared length as well as the stream.
        decodeEncodedCCZBody(buffer + 12, len - 12);
    }

    const uint32_t declared = readBigEndian32(buffer + 12);
    const uLong streamLength = uLong(len - kCCZHeaderSize);
    // The first test keeps the length within the int that is returned; the second refuses sizes
    // that this much compressed data cannot produce, before any allocation.
    if (declared > uint32_t(INT_MAX) || uint64_t(declared) > maxInflatedSize(streamLength)) {
        log("ccz: declared length %u cannot come from %lu compressed bytes", declared, streamLength);
        return -1;
    }
    // One spare byte lets zlib tell a stream longer than declared from one that fits.
    auto* inflated = static_cast<unsigned char*>(std::malloc(size_t(declared) + 1));
    if (!inflated) {
        log("ccz: out of memory");
        return -1;
    }
    uLongf inflatedLength = uLongf(declared) + 1;
    const int ret = uncompress(inflated, &inflatedLength, buffer + kCCZHeaderSize, streamLength);
    if (ret != Z_OK || inflatedLength != declared) {
        log("ccz: stream is corrupt or does not match the declared length %u (zlib %d)", declared,
            ret);
        std::free(inflated);
        return -1;
    }
    *out = inflated;
    return int(declared);
}

int ZipUtils::inflateCCZFile(const char* path, unsigned char** out) {
    if (out) {
        *out = nullptr;
    }
    Data data = FileUtils::getInstance()->getDataFromFile(path ? path : "");
    if (data.isNull()) {
        log("ccz: cannot read %s", path ? path : "(null)");
        return -1;
    }
    return inflateCCZBuffer(data.getBytes(), data.getSize(), out);
}

// XORs the body with the key stream in place; doing it twice restores the encoded form. The first
// 512 words are all covered, after that only every 64th. One to three bytes left over at the end
// stay as they are.
void ZipUtils::decodeEncodedCCZBody(unsigned char* body, ssize_t len) {
    const uint32_t* keyStream = currentKeyStream();
    const ssize_t words = len / 4;
    auto xorWord = [body](ssize_t word, uint32_t key) {
        unsigned char* p = body + word * 4;
        writeLittleEndian32(p, readLittleEndian32(p) ^ key);
    };
    ssize_t word = 0;
    for (; word < words && word < kFullyEncodedWords; ++word) {
        xorWord(word, keyStream[word]);
    }
    // Sparse words carry on through the stream where the dense part stopped: word 512 uses key
    // word 512, word 576 uses 513. After 512 such steps the index wraps, so word 33280 uses key
    // word 0.
    int keyIndex = kFullyEncodedWords;
    for (; word < words; word += kSparseEncodingStep) {
        xorWord(word, keyStream[keyIndex]);
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    }
}

void ZipUtils::setCCZpKeyPart(int index, unsigned int value) {
    if (index < 0 || index > 3) {
        return;
    }
    CCZpKey& key = cczpKey();
    // Setting a part to the value it already has keeps the stream, so repeating the same key costs
    // nothing.
    if (key.parts[index] != value) {
        key.parts[index] = value;
        key.streamIsCurrent = false;
    }
}

void ZipUtils::setCCZpKey(unsigned int part0, unsigned int part1, unsigned int part2,
                          unsigned int part3) {
    setCCZpKeyPart(0, part0);
    setCCZpKeyPart(1, part1);
    setCCZpKeyPart(2, part2);
    setCCZpKeyPart(3, part3);
}

// --- ZipFile ---------------------------------------------------------------

struct ZipEntryInfo {
    unz_file_pos pos;
    uLong uncompressedSize;
};

// Holds the open archive and an index from member name to its position, filled by setFilter.
struct ZipFilePrivate {
    unzFile zip = nullptr;
    std::unordered_map<std::string, ZipEntryInfo> fileList;
};

// A failed open is only logged. The object then stays usable but empty: no member exists and
// getFileData returns null.
ZipFile::ZipFile(const std::string& zipFile, const std::string& filter)
    : _data(new ZipFilePrivate) {
    _data->zip = unzOpen(zipFile.c_str());
    if (!_data->zip) {
        log("zip: cannot open archive %s", zipFile.c_str());
    }
    setFilter(filter);
}

ZipFile::~ZipFile() {
    if (_data->zip) {
        unzClose(_data->zip);
    }
    delete _data;
}

// Rebuilds the index with the members whose names begin with the filter; an empty filter takes
// them all. With "assets/", the member "assets/a.png" is kept and "docs/a.txt" is not. If a name
// occurs twice, the later entry replaces the earlier. Returns false only when no archive is open.
bool ZipFile::setFilter(const std::string& filter) {
    if (!_data->zip) {
        return false;
    }
    _data->fileList.clear();
    char name[256];
    unz_file_info info;
    int ret = unzGoToFirstFile(_data->zip);
    for (; ret == UNZ_OK; ret = unzGoToNextFile(_data->zip)) {
        unz_file_pos pos;
        if (unzGetFilePos(_data->zip, &pos) != UNZ_OK) {
            continue;
        }
        if (unzGetCurrentFileInfo(_data->zip, &info, name, sizeof(name), nullptr, 0, nullptr,
                                  0) != UNZ_OK) {
            continue;
        }
        std::string entryName(name);
        if (filter.empty() || entryName.compare(0, filter.size(), filter) == 0) {
            _data->fileList[entryName] = ZipEntryInfo{pos, info.uncompressed_size};
        }
    }
    return true;
}

// Asks the index, not the archive, so a member left out by the filter does not exist here.
bool ZipFile::fileExists(const std::string& fileName) const {
    return _data->fileList.count(fileName) != 0;
}

// Returns null with a size of 0 when the member is not indexed or cannot be read. The call moves
// the archive's single current position, which all reads on this object share.
unsigned char* ZipFile::getFileData(const std::string& fileName, ssize_t* size) {
    ssize_t ignored = 0;
    if (!size) {
        size = &ignored;
    }
    *size = 0;
    if (!_data->zip || fileName.empty()) {
        return nullptr;
    }
    auto it = _data->fileList.find(fileName);
    if (it == _data->fileList.end()) {
        return nullptr;
    }
    if (unzGoToFilePos(_data->zip, &it->second.pos) != UNZ_OK) {
        return nullptr;
    }
    return readCurrentMember(_data->zip, size);
}

// Opens the archive for this one read and closes it again whether or not the member was found. No
// index is built, so a ZipFile suits repeated reads better.
unsigned char* ZipFile::readMember(const std::string& zipFile, const std::string& memberName,
                                   ssize_t* size) {
    ssize_t ignored = 0;
    if (!size) {
        size = &ignored;
    }
    *size = 0;
    if (zipFile.empty()) {
        return nullptr;
    }
    unzFile zip = unzOpen(zipFile.c_str());
    if (!zip) {
        log("zip: cannot open archive %s", zipFile.c_str());
        return nullptr;
    }
    unsigned char* bytes = nullptr;
    // 1: names compare case-sensitively.
    if (unzLocateFile(zip, memberName.c_str(), 1) == UNZ_OK) {
        bytes = readCurrentMember(zip, size);
    } else {
        log("zip: no member %s in %s", memberName.c_str(), zipFile.c_str());
    }
    unzClose(zip);
    return bytes;
}

}  // namespace brim
