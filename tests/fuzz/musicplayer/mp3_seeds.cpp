// Writes the seeds of the MP3 decoder's target: a short tone encoded with
// Debian's lame (as the player tests do), at a constant rate, at a variable
// rate (with its Xing header) and in mono at a low sample rate.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../SeedFolder.h"

namespace {

void encode(const std::string& raw, const std::string& options, const std::string& mp3)
{
    const std::string command = "lame --quiet -r --signed --little-endian --bitwidth 16 " + options + " '" +
                                raw + "' '" + mp3 + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "mp3 seeds: \"%s\" failed\n", command.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [&](const brimfuzz::SeedFolder&) {
        const std::string folder = argv[1];
        const std::string raw = folder + "/tone.raw";
        {
            std::vector<short> samples(11025 / 4 * 2);
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(6000 * std::sin(double(i) * 0.07));
            std::ofstream(raw, std::ios::binary)
                .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
        }
        encode(raw, "-s 11.025 -m j -b 32", folder + "/cbr.mp3");
        encode(raw, "-s 11.025 -m j -V 9", folder + "/vbr.mp3");
        encode(raw, "-s 8 -m m -b 8", folder + "/mono.mp3");
        std::remove(raw.c_str());
    });
}
