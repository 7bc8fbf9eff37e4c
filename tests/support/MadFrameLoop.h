#pragma once

#include <mad.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace brim {
namespace testing {

// libmad's low-level frame loop over a whole stream held in memory: every
// synthesised frame's PCM goes to onFrame. Recoverable errors are skipped;
// the loop ends at the first other error or after maxDecodes decode calls,
// which bounds the work on hostile input.
inline void forEachMadFrame(const uint8_t* data, size_t size, const std::function<void(const mad_pcm&)>& onFrame,
                            int maxDecodes = INT_MAX)
{
    // libmad reads up to MAD_BUFFER_GUARD bytes past the last frame.
    std::vector<uint8_t> input(data, data + size);
    input.resize(size + MAD_BUFFER_GUARD, 0);
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, input.data(), input.size());
    for (int decodes = 0; decodes < maxDecodes; ++decodes) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        onFrame(synth.pcm);
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
}

}  // namespace testing
}  // namespace brim
