// Arbitrary bytes as a binary (".csb") armature export: the container
// reader refuses them with a log line, or the armature reader walks the
// tree it accepted, reading positional members only where the record has
// them; every record it hands the manager can then be walked.
//   build-fuzz/tests/fuzz/editors/fuzz_studio_binary_seeds corpus/
//   build-fuzz/tests/fuzz/editors/fuzz_armature_binary corpus/
#include <cstddef>
#include <cstdint>
#include <string>

#include "ArmatureRecordWalk.h"

using brim::brimstudio::DataReaderHelper;
using brim::brimstudio::LoadContext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadContext context = brimfuzz::fuzzContext("fuzzed/armature.csb");
    // The container reader's bounds are fuzzed on an exactly sized copy by
    // fuzz_studio_binary; here the tree it accepted is walked as armatures.
    DataReaderHelper::readBinaryExport(std::string(reinterpret_cast<const char*>(data), size), context);
    brimfuzz::walkAndForget(context);
    return 0;
}
