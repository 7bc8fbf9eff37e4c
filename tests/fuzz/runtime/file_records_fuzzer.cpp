// Arbitrary bytes as the development runtime's upload records
// ("fileinfo_debug.json"), read at start: the reader keeps the string
// records of a JSON object and refuses anything else (nesting past the
// limit included) with a log line, never a crash or an over-read. The
// records are then written back out as the runtime does.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FileInfoRecords.h"
#include "RootConfinedWriter.h"

namespace {

const runtime::RootConfinedWriter& scratchRoot()
{
    static runtime::RootConfinedWriter writer;
    static const bool opened = [] {
        char pattern[] = "/tmp/file-records-fuzz-XXXXXX";
        return writer.openRoot(mkdtemp(pattern));
    }();
    (void)opened;
    return writer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const runtime::RootConfinedWriter& writer = scratchRoot();
    writer.write(runtime::FileInfoRecords::kFileName, runtime::RootConfinedWriter::Mode::Truncate,
                 std::string(reinterpret_cast<const char*>(data), size));
    runtime::FileInfoRecords records;
    records.load(writer);
    volatile size_t kept = records.toJson().size();
    (void)kept;
    return 0;
}
