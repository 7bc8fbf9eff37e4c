#pragma once

#include "PlayerInterfaces.h"
#include "VbrHeader.h"

#include <cstdint>

struct mad_header;
struct mad_pcm;
struct mad_stream;
struct mad_frame;

namespace musicplayer {

// libmad's fixed-point sample (28 fraction bits) rounded, clipped and
// quantised to 16 bits.
inline int16_t madSampleTo16(int32_t sample)
{
    int64_t s = int64_t(sample) + (1 << 12);
    if (s >= 0x10000000)
        s = 0x0FFFFFFF;
    else if (s < -0x10000000)
        s = -0x10000000;
    return int16_t(s >> 13);
}

// MPEG audio through libmad: skips a leading ID3v2 tag, takes the duration
// from a Xing, Info or VBRI header or from the bit rate, and seeks with the
// header's table of contents.
class MP3Decoder : public BaseMediaDecoder {
public:
    static constexpr int kSeekNotTaken = -1;
    static constexpr int kInputBlock = 8192;
    static constexpr int kSkipChunk = 10240;
    static constexpr int kTrailerSize = 128;

    bool open(PlayerContext* context) override;
    bool begOfDecode() override;
    int decode() override;
    const char* getName() const override { return "MP3Deocder"; }

    // Flow code of libmad (0 continue, 0x10 stop), or kSeekNotTaken when
    // neither a duration nor a usable table allows the seek.
    int seekTo(int ms);

private:
    friend struct MadCallbacks;

    int onInput(mad_stream* stream);
    int onOutput(const mad_header* header, const mad_pcm* pcm);
    void learnFormat(const mad_header* header, const mad_pcm* pcm);
    void consumeUsedInput(const mad_stream* stream);
    bool skipTag();
    int64_t audioBytes() const;
    bool stopped() const;

    void startTrim(int samplesPerFrame);
    bool addEndGuard();

    bool _formatKnown = false;
    bool _firstFrame = true;
    VbrHeader _vbr;
    // Gapless playback as lame's own decoder does it: the header's frame is
    // dropped, then the encoder's delay and the synthesis delay, and the
    // output ends where the encoder's padding begins. A seek ends trimming.
    bool _dropTagFrame = false;
    int64_t _skipSamples = 0;
    int64_t _keepSamples = -1;  // -1: no end known
    bool _trimKnown = false;
    bool _endGuardAdded = false;
    // Start of the bytes last handed to libmad; null after the input was
    // emptied, so stale stream pointers are never used.
    const uint8_t* _handedStart = nullptr;
};

}  // namespace musicplayer
