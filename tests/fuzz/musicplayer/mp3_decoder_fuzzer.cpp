// Downloaded media are hostile: the VBR header parser, its seek offsets and
// libmad's frame loop with the 16-bit conversion on arbitrary bytes.

#include "musicplayer/MP3Decoder.h"
#include "musicplayer/VbrHeader.h"

#include "../../support/MadFrameLoop.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VbrHeader header;
    parseVbrHeader(data, size, header);
    for (int ms : {0, 1, 15000, 1 << 30})
        vbrSeekOffset(header, ms, 60000, int64_t(size));

    int64_t sum = 0;
    brim::testing::forEachMadFrame(
        data, size,
        [&sum](const mad_pcm& pcm) {
            for (int i = 0; i < pcm.length && i < 1152; ++i)
                for (int ch = 0; ch < pcm.channels && ch < 2; ++ch)
                    sum += madSampleTo16(pcm.samples[ch][i]);
        },
        2000);
    return sum == 1 ? 0 : 0;
}
