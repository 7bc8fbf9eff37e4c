// A zip archive of any shape must list and read its members or fail cleanly;
// declared sizes must never make a read run past the real data.
#include <unistd.h>
#include <unzip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ZipUtils.h"

namespace {

// Removed at exit, so runs of the plain seed test leave nothing behind.
struct ScratchFile {
    std::string path;
    ~ScratchFile() { std::remove(path.c_str()); }
};

std::string scratchFile() {
    static const ScratchFile file{"/tmp/brim-fuzz-zip-" + std::to_string(getpid()) + ".zip"};
    return file.path;
}

std::vector<std::string> memberNames(const std::string& path) {
    std::vector<std::string> names;
    unzFile zip = unzOpen(path.c_str());
    if (!zip) {
        return names;
    }
    char name[256];
    unz_file_info info;
    for (int ret = unzGoToFirstFile(zip); ret == UNZ_OK && names.size() < 64;
         ret = unzGoToNextFile(zip)) {
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) ==
            UNZ_OK) {
            names.emplace_back(name);
        }
    }
    unzClose(zip);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(scratchFile().c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    brim::ZipFile zip(scratchFile());
    for (const std::string& name : memberNames(scratchFile())) {
        ssize_t length = 0;
        std::free(zip.getFileData(name, &length));
        std::free(brim::ZipFile::readMember(scratchFile(), name, &length));
    }
    return 0;
}
