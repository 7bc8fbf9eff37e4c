#include "MP3Decoder.h"

#include "PlayerContext.h"
#include "PlayerLog.h"

#include "foundation/NumberConversion.h"

#include <mad.h>

#include <algorithm>
#include <cctype>
#include <cstring>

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
    m_formatKnown = false;
    m_firstFrame = true;
    m_vbr = VbrHeader();
    m_dropTagFrame = false;
    m_skipSamples = 0;
    m_keepSamples = -1;
    m_trimKnown = false;
    m_endGuardAdded = false;
    m_handedStart = nullptr;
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
    if (!m_handedStart || !stream->next_frame)
        return;
    const uint8_t* next = stream->next_frame;
    if (next < m_handedStart || next > input.writePtr())
        return;
    input.consume(next - m_handedStart);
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
                m_dropTagFrame = false;
                m_skipSamples = 0;
                m_keepSamples = -1;
                m_trimKnown = true;
                m_endGuardAdded = false;
                seekFinished(target);
                if (flow == MAD_FLOW_STOP)
                    return MAD_FLOW_STOP;
            }
        } else {
            consumeUsedInput(stream);
        }
        m_handedStart = nullptr;
        got = readInput(kInputBlock);
    } while (player->test(PlayerContext::kSeekRequest) && duration > 0 && !stopped());
    if (got <= 0 && !addEndGuard())
        return MAD_FLOW_STOP;
    if (m_firstFrame) {
        m_firstFrame = false;
        parseVbrHeader(input.readPtr(), input.unread(), m_vbr);
        m_dropTagFrame = m_vbr.tagFrame;
    }
    m_handedStart = input.readPtr();
    mad_stream_buffer(stream, input.readPtr(), input.unread());
    return MAD_FLOW_CONTINUE;
}

bool MP3Decoder::addEndGuard()
{
    // libmad decodes a frame only once it sees where the next one starts:
    // without these zeros behind it the stream's last frame is never heard.
    if (m_endGuardAdded || input.unread() == 0 || !input.reserve(MAD_BUFFER_GUARD))
        return false;
    m_endGuardAdded = true;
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
    m_formatKnown = true;
    if (m_vbr.totalFrames >= 1) {
        uint64_t product = uint64_t(uint32_t(m_vbr.totalFrames)) * pcm->length * 1000u;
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
        playerLog("duration out of range: frames %d, rate %d", m_vbr.totalFrames, sampleRate);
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
    if (!m_formatKnown)
        learnFormat(header, pcm);
    if (m_dropTagFrame) {
        m_dropTagFrame = false;
        return MAD_FLOW_CONTINUE;
    }
    const int frameChannels = pcm->channels > 2 ? 2 : pcm->channels;
    const int samples = pcm->length > kMaxFrameSamples ? kMaxFrameSamples : pcm->length;
    if (!m_trimKnown) {
        m_trimKnown = true;
        startTrim(pcm->length);
    }
    const int first = int(std::min<int64_t>(m_skipSamples, samples));
    m_skipSamples -= first;
    const int end = m_keepSamples < 0 ? samples : int(std::min<int64_t>(samples, first + m_keepSamples));
    if (m_keepSamples >= 0)
        m_keepSamples -= end - first;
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
    if (m_vbr.encoderDelay < 0)
        return;
    m_skipSamples = m_vbr.encoderDelay + kDecoderDelay;
    if (m_vbr.totalFrames > 0) {
        const int64_t encoded = int64_t(m_vbr.totalFrames) * samplesPerFrame - m_vbr.encoderDelay - m_vbr.encoderPadding;
        m_keepSamples = std::max<int64_t>(encoded, 0);
    }
}

int MP3Decoder::seekTo(int ms)
{
    int64_t offset = vbrSeekOffset(m_vbr, ms, player->getDuration(), audioBytes());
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
