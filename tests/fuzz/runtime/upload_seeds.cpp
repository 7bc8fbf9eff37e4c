// Writes the seeds of the upload stream's target: a read step byte, then
// upload frames as the development tool sends them, plain and compressed,
// by the writer the file server's tests use.
#include <zlib.h>

#include <string>

#include "../../runtime/UploadFrames.h"
#include "../SeedFolder.h"

namespace {

std::string compressed(const std::string& plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [](const brimfuzz::SeedFolder& seeds) {
        using uploadtest::Part;
        const std::string script = "print('uploaded')\n" + std::string(200, '-') + "\n";
        Part plain{"src/main.lua", 1, script, false, 1700000000, 0};
        Part packed{"res/data.json", 1, compressed(script), true, 1700000001, script.size()};
        Part second{"src/main.lua", 2, "-- the second part\n", false, 1700000000, 0};
        seeds.write(".", "one-part", std::string(1, '\x3f') + uploadtest::frameOf(plain));
        seeds.write(".", "small-steps", std::string(1, '\x02') + uploadtest::frameOf(plain) +
                                            uploadtest::frameOf(second));
        seeds.write(".", "compressed", std::string(1, '\x10') + uploadtest::frameOf(packed));
    });
}
