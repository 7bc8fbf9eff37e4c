// Arbitrary text as a JSON armature export: the reader refuses it with a
// log line or decodes it, and every record it hands the manager can then be
// walked without leaving what the file gave.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ArmatureRecordWalk.h"

using brim::brimstudio::DataReaderHelper;
using brim::brimstudio::LoadContext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadContext context = brimfuzz::fuzzContext("fuzzed/armature.json");
    DataReaderHelper::readJsonExport(std::string(reinterpret_cast<const char*>(data), size), context);
    brimfuzz::walkAndForget(context);
    return 0;
}
