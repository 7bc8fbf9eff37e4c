#pragma once

// Zip archives built for tests with minizip's writer, including the shapes a
// hostile server could send: any entry name, and declared sizes that differ
// from the data.

#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace brimtest {

struct ZipEntry {
    std::string name;  // a folder entry ends with "/"
    std::string data;
    // A size declared other than the data's (stored raw); -1 keeps the real one.
    long declaredSize = -1;
};

/** The archive's bytes. */
inline std::string zipArchive(const std::vector<ZipEntry>& entries) {
    // A file of its own: a test's server threads may build archives at once.
    std::string path = (std::filesystem::temp_directory_path() / "brim-zip-XXXXXX").string();
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) return {};
    close(descriptor);
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        const bool raw = entry.declaredSize >= 0;
        zipOpenNewFileInZip2(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, raw ? 0 : Z_DEFLATED,
                             raw ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0);
        zipWriteInFileInZip(zip, entry.data.data(), unsigned(entry.data.size()));
        if (raw) {
            const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()), uInt(entry.data.size()));
            zipCloseFileInZipRaw(zip, uLong(entry.declaredSize), crc);
        } else {
            zipCloseFileInZip(zip);
        }
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

}  // namespace brimtest
