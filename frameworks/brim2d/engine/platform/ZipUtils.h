#pragma once

#include <sys/types.h>

#include <string>

namespace brim {

/**
 * Unpacks zlib and gzip streams, gzip files and CCZ containers (a 16-byte
 * big-endian header before a zlib stream, the body optionally encoded with
 * a key stream). Every buffer handed out is malloc'd and belongs to the
 * caller, who frees it with free. Corrupt or truncated input fails with a
 * log line; declared sizes are never trusted for allocation.
 */
class ZipUtils {
public:
    /** Inflates with a first guess of 256 KB for the output; 0 and a null output on failure. */
    static ssize_t inflateMemory(unsigned char* in, ssize_t inLength, unsigned char** out);
    /** As inflateMemory; the output starts at the hint and doubles as needed. */
    static ssize_t inflateMemoryWithHint(unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint);
    /**
     * Inflates no more than limit bytes: the output ends there even when the
     * stream goes on, so a caller that knows the size it needs allocates no
     * more. A stream that ends earlier gives its shorter output.
     */
    static ssize_t inflateMemoryUpTo(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t limit);

    /** Reads a whole gzip file (resolved through FileUtils); -1 on failure. */
    static int inflateGZipFile(const char* path, unsigned char** out);
    static bool isGZipFile(const char* path);
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t len);

    /**
     * Inflates a CCZ container; -1 (and a null output) on failure. An
     * encoded body ('CCZp') is decoded in place: the caller's buffer changes.
     */
    static int inflateCCZBuffer(unsigned char* buffer, ssize_t len, unsigned char** out);
    static int inflateCCZFile(const char* path, unsigned char** out);
    static bool isCCZFile(const char* path);
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t len);

    /** The key of encoded CCZ bodies. The key stream is process-wide and unguarded. */
    static void setCCZpKeyPart(int index, unsigned int value);
    static void setCCZpKey(unsigned int part0, unsigned int part1, unsigned int part2,
                           unsigned int part3);

private:
    /** The output buffer starts at firstCapacity and doubles; a limit of -1 means none. */
    static ssize_t inflateStream(unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t firstCapacity,
                                 ssize_t limit);
    static void decodeEncodedCCZBody(unsigned char* body, ssize_t len);
};

struct ZipFilePrivate;

/** Reads single entries of a zip archive. */
class ZipFile {
public:
    /** Opens the archive and lists the entries whose names begin with the filter. */
    explicit ZipFile(const std::string& zipFile, const std::string& filter = std::string());
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    /** Rebuilds the entry list; false when no archive is open. */
    bool setFilter(const std::string& filter);
    bool fileExists(const std::string& fileName) const;
    /** The entry's bytes (malloc'd, the caller frees them), or null; size is 0 on failure. */
    unsigned char* getFileData(const std::string& fileName, ssize_t* size);

    /**
     * Reads one member of an archive without listing the others (the member
     * name is matched case-sensitively). Null and a size of 0 on failure.
     */
    static unsigned char* readMember(const std::string& zipFile, const std::string& memberName,
                                     ssize_t* size);

private:
    ZipFilePrivate* _data;
};

}  // namespace brim
