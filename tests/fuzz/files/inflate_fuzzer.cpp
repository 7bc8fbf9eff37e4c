// zlib, gzip and CCZ input of any shape must inflate or fail cleanly. The
// first byte picks the reader; the rest is its input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ZipUtils.h"

using brim::ZipUtils;

namespace {

// Removed at exit, so runs of the plain seed test leave nothing behind.
struct ScratchFile {
    std::string path;
    ~ScratchFile() { std::remove(path.c_str()); }
};

std::string scratchFile() {
    static const ScratchFile file{"/tmp/brim-fuzz-inflate-" + std::to_string(getpid()) + ".gz"};
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    std::vector<unsigned char> input(data + 1, data + size);
    unsigned char* out = nullptr;
    switch (data[0] % 4) {
    case 0:
        ZipUtils::inflateMemoryWithHint(input.data(), ssize_t(input.size()), &out, 64);
        break;
    case 1:
        ZipUtils::inflateCCZBuffer(input.data(), ssize_t(input.size()), &out);
        break;
    case 2:
        ZipUtils::setCCZpKey(1, 2, 3, 4);
        if (input.size() >= 4) {
            input[0] = 'C', input[1] = 'C', input[2] = 'Z', input[3] = 'p';
        }
        ZipUtils::inflateCCZBuffer(input.data(), ssize_t(input.size()), &out);
        break;
    default: {
        FILE* file = std::fopen(scratchFile().c_str(), "wb");
        if (!file) {
            return 0;
        }
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
        ZipUtils::inflateGZipFile(scratchFile().c_str(), &out);
        break;
    }
    }
    std::free(out);
    return 0;
}
