#include "MP3Decoder.h"

#include "PlayerContext.h"
#include "PlayerLog.h"

#include "foundation/NumberConversion.h"

#include <mad.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace musicplayer {

namespace {

constexpr int kMaxFrameSamples = 1152;

bool beginsWithId3(const uint8_t* p)
{
    return std::toupper(p[0]) == 'I' && std::toupper(p[1]) == 'D' && p[2] == '3';
}

int32_t synchSafe(const uint8_t* p)
{
    return int32_t((uint32_t(p[0] & 0x7F) << 21) | (uint32_t(p[1] & 0x7F) << 14) | (uint32_t(p[2] & 0x7F) << 7) |
                   uint32_t(p[3] & 0x7F));
}

}  // namespace

struct MadCallbacks {
    static mad_flow input(void* data, mad_stream* stream)
    {
        return mad_flow(static_cast<MP3Decoder*>(data)->onInput(stream));
    }
    static mad_flow output(void* data, const mad_header* header, mad_pcm* pcm)
    {
        return mad_flow(static_cast<MP3Decoder*>(data)->onOutput(header, pcm));
    }
    // libmad resynchronises after a corrupt frame by itself.
    static mad_flow error(void*, mad_stream*, mad_frame*) { return MAD_FLOW_CONTINUE; }
};

bool MP3Decoder::stopped() const { return player->playState() == PlayerContext::kStopped; }

bool MP3Decoder::open(PlayerContext* context)
{
    player = context;
    if (readInput(10) < 10 || input.unread() < 10) {
        player->raise(kEventMediaUnreadable, 0, this);
        return false;
    }
    if (beginsWithId3(input.readPtr())) {
        id3Size = synchSafe(input.readPtr() + 6) + 10;
        input.consume(-1);
        provider()->seek(0, 0);
        if (!skipTag())
            return false;
    }
    trailerSize = kTrailerSize;
    return true;
}

bool MP3Decoder::skipTag()
{
    int left = id3Size;
    while (left > 0) {
        int chunk = left >= kSkipChunk ? kSkipChunk : left;
        if (chunk == kSkipChunk && stopped())
            return false;
        if (skipInput(chunk) != 0) {
            player->raise(kEventMediaUnreadable, 0, this);
            return false;
        }
        left -= chunk;
    }
    return true;
}

bool MP3Decoder::begOfDecode()
{
    _formatKnown = false;
    _firstFrame = true;
    _vbr = VbrHeader();
    _dropTagFrame = false;
    _skipSamples = 0;
    _keepSamples = -1;
    _trimKnown = false;
    _endGuardAdded = false;
    _handedStart = nullptr;
    input.reserve(kInputBlock);
    return true;
}

int MP3Decoder::decode()
{
    mad_decoder decoder;
    mad_decoder_init(&decoder, this, &MadCallbacks::input, nullptr, nullptr, &MadCallbacks::output,
                     &MadCallbacks::error, nullptr);
    int result = mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
    return result;
}

void MP3Decoder::consumeUsedInput(const mad_stream* stream)
{
    if (!_handedStart || !stream->next_frame)
        return;
    const uint8_t* next = stream->next_frame;
    if (next < _handedStart || next > input.writePtr())
        return;
    input.consume(next - _handedStart);
}

int MP3Decoder::onInput(mad_stream* stream)
{
    if (stopped())
        return MAD_FLOW_STOP;
    int got;
    do {
        if (player->test(PlayerContext::kSeekRequest) && duration > 0) {
            player->clear(PlayerContext::kSeekRequest);
            int target = player->seekTarget;
            int flow = seekTo(target);
            if (flow == kSeekNotTaken) {
                consumeUsedInput(stream);
            } else {
                // Where the new position lies in samples is not known: no trimming from here on.
                _dropTagFrame = false;
                _skipSamples = 0;
                _keepSamples = -1;
                _trimKnown = true;
                _endGuardAdded = false;
                seekFinished(target);
                if (flow == MAD_FLOW_STOP)
                    return MAD_FLOW_STOP;
            }
        } else {
            consumeUsedInput(stream);
        }
        _handedStart = nullptr;
        got = readInput(kInputBlock);
    } while (player->test(PlayerContext::kSeekRequest) && duration > 0 && !stopped());
    if (got <= 0 && !addEndGuard())
        return MAD_FLOW_STOP;
    if (_firstFrame) {
        _firstFrame = false;
        parseVbrHeader(input.readPtr(), input.unread(), _vbr);
        _dropTagFrame = _vbr.tagFrame;
    }
    _handedStart = input.readPtr();
    mad_stream_buffer(stream, input.readPtr(), input.unread());
    return MAD_FLOW_CONTINUE;
}

bool MP3Decoder::addEndGuard()
{
    // libmad decodes a frame only once it sees where the next one starts:
    // without these zeros behind it the stream's last frame is never heard.
    if (_endGuardAdded || input.unread() == 0 || !input.reserve(MAD_BUFFER_GUARD))
        return false;
    _endGuardAdded = true;
    std::memset(input.writePtr(), 0, MAD_BUFFER_GUARD);
    input.commit(MAD_BUFFER_GUARD);
    return true;
}

int64_t MP3Decoder::audioBytes() const
{
    int64_t audio = int64_t(provider()->length) - trailerSize - id3Size;
    return audio > 0 ? audio : 0;
}

void MP3Decoder::learnFormat(const mad_header* header, const mad_pcm* pcm)
{
    _formatKnown = true;
    if (_vbr.totalFrames >= 1) {
        uint64_t product = uint64_t(uint32_t(_vbr.totalFrames)) * pcm->length * 1000u;
        duration = brim::truncateToInt(double(product) / double(sampleRate));
    } else if (header->bitrate > 0) {
        // A free-format stream has no bit rate: its duration stays unknown.
        uint64_t product = uint64_t(audioBytes()) * 8u * 1000u;
        duration = brim::truncateToInt(double(product) / double(header->bitrate));
    } else {
        duration = 0;
    }
    // A frame count that no stream of this rate can hold (or a rate of 0)
    // leaves the duration unknown rather than negative.
    if (duration < 0) {
        playerLog("duration out of range: frames %d, rate %d", _vbr.totalFrames, sampleRate);
        duration = 0;
    }
    byteRate = sampleRate * channels * 16 / 8;
    player->waitDeviceOpen();
}

int MP3Decoder::onOutput(const mad_header* header, const mad_pcm* pcm)
{
    if (stopped())
        return MAD_FLOW_STOP;
    sampleRate = int32_t(pcm->samplerate);
    channels = pcm->channels;
    bitsPerSample = 16;
    if (!_formatKnown)
        learnFormat(header, pcm);
    if (_dropTagFrame) {
        _dropTagFrame = false;
        return MAD_FLOW_CONTINUE;
    }
    const int frameChannels = pcm->channels > 2 ? 2 : pcm->channels;
    const int samples = pcm->length > kMaxFrameSamples ? kMaxFrameSamples : pcm->length;
    if (!_trimKnown) {
        _trimKnown = true;
        startTrim(pcm->length);
    }
    const int first = int(std::min<int64_t>(_skipSamples, samples));
    _skipSamples -= first;
    const int end = _keepSamples < 0 ? samples : int(std::min<int64_t>(samples, first + _keepSamples));
    if (_keepSamples >= 0)
        _keepSamples -= end - first;
    uint8_t converted[kMaxFrameSamples * 2 * 2];
    uint8_t* out = converted;
    for (int i = first; i < end; ++i) {
        for (int ch = 0; ch < frameChannels; ++ch) {
            int16_t value = madSampleTo16(pcm->samples[ch][i]);
            *out++ = uint8_t(value & 0xFF);
            *out++ = uint8_t((uint16_t(value) >> 8) & 0xFF);
        }
    }
    if (!output.append(converted, uint32_t(out - converted)))
        return MAD_FLOW_STOP;
    return flushPcm(false) ? MAD_FLOW_CONTINUE : MAD_FLOW_STOP;
}

void MP3Decoder::startTrim(int samplesPerFrame)
{
    // The synthesis filter bank delays every MPEG decoder's output by this much.
    constexpr int64_t kDecoderDelay = 529;
    if (_vbr.encoderDelay < 0)
        return;
    _skipSamples = _vbr.encoderDelay + kDecoderDelay;
    if (_vbr.totalFrames > 0) {
        const int64_t encoded = int64_t(_vbr.totalFrames) * samplesPerFrame - _vbr.encoderDelay - _vbr.encoderPadding;
        _keepSamples = std::max<int64_t>(encoded, 0);
    }
}

int MP3Decoder::seekTo(int ms)
{
    int64_t offset = vbrSeekOffset(_vbr, ms, player->getDuration(), audioBytes());
    if (offset == kSeekPastTable) {
        player->stop(false);
        return MAD_FLOW_STOP;
    }
    if (offset == kSeekRefused) {
        playerLog("seek refused:%d", ms);
        return kSeekNotTaken;
    }
    provider()->seek(int(id3Size + offset), 0);
    return MAD_FLOW_CONTINUE;
}

}  // namespace musicplayer
