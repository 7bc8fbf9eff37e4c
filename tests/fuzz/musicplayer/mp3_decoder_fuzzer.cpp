// Downloaded media are hostile: the VBR header parser, its seek offsets and
// libmad's frame loop with the 16-bit conversion on arbitrary bytes.

#include "musicplayer/MP3Decoder.h"
#include "musicplayer/VbrHeader.h"

#include <mad.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VbrHeader header;
    parseVbrHeader(data, size, header);
    for (int ms : {0, 1, 15000, 1 << 30})
        vbrSeekOffset(header, ms, 60000, int64_t(size));

    std::vector<uint8_t> input(data, data + size);
    input.resize(size + MAD_BUFFER_GUARD, 0);
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, input.data(), input.size());
    int64_t sum = 0;
    for (int frames = 0; frames < 2000; ++frames) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        for (int i = 0; i < synth.pcm.length && i < 1152; ++i)
            for (int ch = 0; ch < synth.pcm.channels && ch < 2; ++ch)
                sum += madSampleTo16(synth.pcm.samples[ch][i]);
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return sum == 1 ? 0 : 0;
}
