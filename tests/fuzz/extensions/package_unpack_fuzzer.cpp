// A package of any shape must unpack or fail cleanly, and never leave a file
// or folder outside the storage folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "extensions/PackageUnpacker.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchRoot() {
    static const fs::path root = fs::temp_directory_path() / ("brim-fuzz-unpack-" + std::to_string(getpid()));
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = scratchRoot();
    const fs::path storage = root / "storage";
    const fs::path archive = root / "package.zip";
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::create_directories(storage);
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    brim::extension::unpackPackage(archive.string(), storage.string() + "/");

    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path() != storage && entry.path() != archive) std::abort();
    }
    fs::remove_all(root, ignored);
    return 0;
}
