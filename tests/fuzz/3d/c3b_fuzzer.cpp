// Arbitrary bytes as a binary bundle (.c3b).
#include "bundle_fuzzer_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runBundleReaders(data, size, ".c3b");
}
