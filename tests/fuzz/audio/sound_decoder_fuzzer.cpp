// Sound files come from game folders and downloads. Each input is decoded
// from memory as an effect is (whole) and as music is (a block at a time,
// rewound once), through libsndfile's virtual I/O.

#include "platform/linux/audio/sound/SoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    brim::SoundDecoder::decodeWhole(bytes, "fuzz");
    if (auto decoder = brim::SoundDecoder::open(bytes, "fuzz")) {
        std::vector<int16_t> block(size_t(decoder->channels()) * 512);
        for (int pass = 0; pass < 2; ++pass) {
            while (decoder->read(block.data(), 512) > 0) {
            }
            decoder->seekToStart();
        }
    }
    return 0;
}
