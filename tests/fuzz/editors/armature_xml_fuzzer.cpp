// Arbitrary text as an XML armature export: tinyxml2 refuses it (logged)
// or the reader decodes it, following parent tracks and frames only where
// the file has them; every record it hands the manager can then be walked.
// Half the inputs decode as a background load does, holding the records
// back, so that both lookups of an animation's armature are exercised.
//   build-fuzz/tests/fuzz/editors/fuzz_armature_xml corpus/
#include <cstddef>
#include <cstdint>
#include <string>

#include "ArmatureRecordWalk.h"

using brim::brimstudio::DataReaderHelper;
using brim::brimstudio::LoadContext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadContext context = brimfuzz::fuzzContext("fuzzed/armature.xml");
    const std::string text(reinterpret_cast<const char*>(data), size);
    context._holdRecords = size % 2 == 1;
    DataReaderHelper::readXmlExport(text, context);
    context.addHeldRecords();
    brimfuzz::walkAndForget(context);
    return 0;
}
