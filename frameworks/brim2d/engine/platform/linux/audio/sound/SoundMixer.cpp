/*
 * Mixes voices into a fixed set of buffers that circulate through one PCM sink. Each slot is
 * rendered and queued; when the sink hands it back, the ends noted in it are reported and it is
 * rendered again, so streamed voices are decoded on the sink's thread. Adding a voice opens the
 * output if there is none, and removing the last one closes it. _mutex guards the voices, slots
 * and sink pointer, but must be free while the sink closes, because its completions take it.
 */
#include "SoundMixer.h"

#include "foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brim {
namespace {

// Frames decoded at a time for a voice read as it plays.
constexpr size_t kStreamChunkFrames = 4096;

// Voices are summed in 32 bits and clipped once at the end: two samples of 30000 make 60000,
// stored as 32767, where a plain narrowing would wrap to -5536.
int16_t saturate(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

}  // namespace

// One sound as the mixer reads it. A sound decoded whole is all in `frames`;
// a streamed one keeps there only the decoded frames from the read position
// on, starting at frame `windowStart` of the sound.
struct SoundMixer::Voice {
    EndOfPlay onEnd;
    std::unique_ptr<SoundDecoder> decoder;
    int channels = 0;
    std::vector<int16_t> frames;
    int64_t windowStart = 0;
    // True suits a sound decoded whole, which has no decoder to ask for more; addVoice clears it
    // for a streamed one.
    bool decodedToEnd = true;
    // Read position in frames of the sound, and its advance per output frame.
    double position = 0;
    // Source rate over output rate: at 44,100 Hz output, a 22,050 Hz sound advances 0.5 per output
    // frame.
    double step = 1;
    bool active = false;
    bool paused = false;
    uint64_t play = 0;
    float gain = 1;

    int64_t windowEnd() const { return windowStart + int64_t(frames.size() / size_t(channels)); }

    void rewind()
    {
        position = 0;
        if (!decoder)
            return;
        // The window may begin well past frame 0, so it is dropped and refilled from the decoder.
        // Clearing decodedToEnd lets a finished stream be read again.
        decoder->seekToStart();
        frames.clear();
        windowStart = 0;
        decodedToEnd = false;
    }

    // Makes the frames up to `last` readable, or as many as the sound has.
    void decodeUpTo(int64_t last)
    {
        if (decodedToEnd || last < windowEnd())
            return;
        // Frames before the read position are no longer needed. The clamp covers a position that
        // has stepped past the window: everything is dropped, and windowStart lands on the next
        // frame the decoder will deliver.
        const int64_t keepFrom = std::clamp<int64_t>(int64_t(position), windowStart, windowEnd());
        frames.erase(frames.begin(), frames.begin() + (keepFrom - windowStart) * channels);
        windowStart = keepFrom;
        while (!decodedToEnd && last >= windowEnd()) {
            const size_t have = frames.size();
            frames.resize(have + kStreamChunkFrames * size_t(channels));
            const size_t got = decoder->read(frames.data() + have, kStreamChunkFrames);
            // Trimmed to what arrived. A short read is not yet the end; only a read of 0 frames
            // is.
            frames.resize(have + got * size_t(channels));
            decodedToEnd = got == 0;
        }
    }

    // Adds up to `count` frames into `sum`; false when the sound ended in them.
    bool mixInto(int32_t* sum, size_t count)
    {
        // The extra frame is the right-hand neighbour for interpolation. From position 10.5 with
        // step 0.5 and 4 frames, the last output lies at 12.0 and reads frames 12 and 13; 13 is
        // what is asked for here.
        decodeUpTo(int64_t(position + step * double(count)) + 1);
        const int64_t end = windowEnd();
        const int16_t* window = frames.data();
        // Mono feeds both outputs; of a layout with more than two channels, only the first two are
        // heard.
        const int right = channels > 1 ? 1 : 0;
        if (step == 1.0 && gain == 1.0f)
            return addAtOwnRate(sum, count, window, end, right);
        for (size_t k = 0; k < count; ++k) {
            const int64_t index = int64_t(position);
            if (index >= end)
                return !decodedToEnd;
            // Linear interpolation: position 7.25 takes three quarters of frame 7 and one quarter
            // of frame 8. The last frame serves as its own neighbour, so nothing past the window
            // is read.
            const float fraction = float(position - double(index));
            const int16_t* a = window + (index - windowStart) * channels;
            const int16_t* b = index + 1 < end ? a + channels : a;
            sum[2 * k] += int32_t(std::lrintf((float(a[0]) + float(b[0] - a[0]) * fraction) * gain));
            sum[2 * k + 1] += int32_t(std::lrintf((float(a[right]) + float(b[right] - a[right]) * fraction) * gain));
            position += step;
        }
        return !(decodedToEnd && int64_t(position) >= end);
    }

    // A sound at the output's rate and full gain needs no arithmetic: the
    // common case.
    bool addAtOwnRate(int32_t* sum, size_t count, const int16_t* window, int64_t end, int right)
    {
        // With a step of 1 the position is a whole number, so no fraction is lost. If 100 frames
        // remain and 1024 are asked for, 100 are added and the rest of the sum is left as it was.
        const int64_t first = int64_t(position);
        const size_t n = size_t(std::clamp<int64_t>(end - first, 0, int64_t(count)));
        const int16_t* frame = window + (first - windowStart) * channels;
        for (size_t k = 0; k < n; ++k, frame += channels) {
            sum[2 * k] += frame[0];
            sum[2 * k + 1] += frame[right];
        }
        position += double(n);
        return !(decodedToEnd && int64_t(position) >= end);
    }
};

SoundMixer::SoundMixer(std::optional<PcmSinkSettings> settings) : _settings(std::move(settings))
{
    _sum.resize(kBufferFrames * kChannels);
    for (Slot& slot : _slots)
        slot.buffer.bytes.resize(kBufferFrames * kChannels * sizeof(int16_t));
}

SoundMixer::~SoundMixer() { closeOutput(); }

std::shared_ptr<SoundMixer> SoundMixer::shared()
{
    static const std::shared_ptr<SoundMixer> s_mixer = std::make_shared<SoundMixer>();
    return s_mixer;
}

SoundMixer::VoiceId SoundMixer::addVoice(DecodedSound sound, EndOfPlay onEnd)
{
    auto voice = std::make_unique<Voice>();
    voice->onEnd = std::move(onEnd);
    voice->channels = sound.channels;
    voice->step = double(sound.sampleRate) / kSampleRate;
    voice->frames = std::move(sound.samples);
    return addVoice(std::move(voice));
}

SoundMixer::VoiceId SoundMixer::addVoice(std::unique_ptr<SoundDecoder> decoder, EndOfPlay onEnd)
{
    auto voice = std::make_unique<Voice>();
    voice->onEnd = std::move(onEnd);
    voice->channels = decoder->channels();
    voice->step = double(decoder->sampleRate()) / kSampleRate;
    voice->decoder = std::move(decoder);
    voice->decodedToEnd = false;
    return addVoice(std::move(voice));
}

SoundMixer::VoiceId SoundMixer::addVoice(std::unique_ptr<Voice> voice)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const VoiceId id = _nextVoice++;
    _voices.emplace(id, std::move(voice));
    if (!_sink)
        openOutput();
    return id;
}

void SoundMixer::removeVoice(VoiceId voice)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _voices.erase(voice);
        last = _voices.empty();
    }
    // closeOutput takes _mutex itself, so the lock above must have been released.
    if (last)
        closeOutput();
}

SoundMixer::Voice* SoundMixer::find(VoiceId voice)
{
    auto found = _voices.find(voice);
    return found == _voices.end() ? nullptr : found->second.get();
}

void SoundMixer::startVoice(VoiceId voice, uint64_t play)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* found = find(voice)) {
        found->rewind();
        found->active = true;
        found->paused = false;
        found->play = play;
    }
}

void SoundMixer::seekVoiceToStart(VoiceId voice)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* found = find(voice))
        found->rewind();
}

// Takes effect at the next render: buffers already queued still play with this voice in them, and
// its position stays where mixing stopped.
void SoundMixer::pauseVoice(VoiceId voice)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* found = find(voice))
        found->paused = true;
}

void SoundMixer::resumeVoice(VoiceId voice)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* found = find(voice))
        found->paused = false;
}

void SoundMixer::setVoiceGain(VoiceId voice, float gain)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* found = find(voice))
        found->gain = gain;
}

void SoundMixer::stopVoice(VoiceId voice)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* found = find(voice)) {
        found->active = false;
        // An end already mixed into a buffer in flight no longer belongs to
        // a play.
        found->play = 0;
    }
}

bool SoundMixer::isOutputOpen() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _sink != nullptr;
}

uint64_t SoundMixer::framesMixed() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _framesMixed;
}

// Called with _mutex held, so a completion on the sink's thread waits until the slots are all
// queued. On failure _sink stays null, and the next addVoice tries again.
void SoundMixer::openOutput()
{
    const PcmFormat format;  // 16-bit stereo at 44,100 Hz
    std::unique_ptr<PcmSink> sink = _settings ? openPcmSink(format, *_settings) : openPcmSink(format);
    if (!sink || !sink->start([this](PcmBuffer* buffer) { onBufferDone(buffer); })) {
        brim::log("sound: no PCM output could be opened; sounds stay silent");
        return;
    }
    _sink = std::move(sink);
    for (Slot& slot : _slots) {
        render(slot);
        _sink->enqueue(&slot.buffer);
    }
}

void SoundMixer::closeOutput()
{
    std::unique_ptr<PcmSink> sink;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // With _sink taken and _closing set, onBufferDone no longer renders or queues the buffers
        // that come back.
        sink = std::move(_sink);
        _closing = true;
    }
    // Outside the lock: the sink hands its buffers back through
    // onBufferDone while it closes.
    if (sink)
        sink->close();
    sink.reset();
    std::lock_guard<std::mutex> lock(_mutex);
    for (Slot& slot : _slots)
        slot.ends.clear();
    _closing = false;
}

void SoundMixer::onBufferDone(PcmBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The sink knows only the buffer, so its address identifies the slot; slots must stay in place
    // while the output is open.
    auto slot = std::find_if(_slots.begin(), _slots.end(), [buffer](const Slot& s) { return &s.buffer == buffer; });
    if (slot == _slots.end())
        return;
    if (buffer->played) {
        for (const auto& [id, play] : slot->ends) {
            Voice* voice = find(id);
            // A voice restarted as play 5 ignores an end noted for play 4. The callback runs with
            // _mutex held, so it must not call mixer methods that lock it.
            if (voice && voice->play == play && voice->onEnd)
                voice->onEnd(play);
        }
    }
    slot->ends.clear();
    if (_closing || !_sink)
        return;
    render(*slot);
    _sink->enqueue(buffer);
}

void SoundMixer::render(Slot& slot)
{
    // With no voice active the buffer is silence, yet it is still queued: its completion is what
    // brings the next render.
    std::fill(_sum.begin(), _sum.end(), 0);
    for (auto& [id, voice] : _voices) {
        if (!voice->active || voice->paused)
            continue;
        if (!voice->mixInto(_sum.data(), kBufferFrames)) {
            voice->active = false;
            // The end is noted with the slot holding the last frames, so it is reported once they
            // have been played, not when they are mixed. The voice stays in the map and can be
            // started again.
            slot.ends.emplace_back(id, voice->play);
        }
    }
    std::transform(_sum.begin(), _sum.end(), reinterpret_cast<int16_t*>(slot.buffer.bytes.data()), saturate);
    _framesMixed += kBufferFrames;
}

}  // namespace brim
