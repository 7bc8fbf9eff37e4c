#pragma once

#include "QueuedPcmSink.h"

#include <string>

struct _snd_pcm;

namespace brim {

// Plays through ALSA's "default" device as interleaved S16_LE. The device is
// opened non-blocking and touched only by the sink's thread once started,
// so pause and reset never race a write.
class AlsaPcmSink : public QueuedPcmSink {
public:
    // Null when the format is not 16-bit, or when the device cannot be
    // opened or refuses the format; for the device, `whyNot` (when given)
    // receives the reason.
    static std::unique_ptr<AlsaPcmSink> open(const PcmFormat& format, std::string* whyNot = nullptr);
    ~AlsaPcmSink() override;
    const char* name() const override { return "alsa"; }

protected:
    bool playBuffer(PcmBuffer& buffer) override;
    void onInterrupted() override;
    void onOutputPaused(bool paused) override;
    void closeOutput() override;

private:
    AlsaPcmSink(const PcmFormat& format, _snd_pcm* pcm);

    _snd_pcm* m_pcm;
    bool m_canPause;
};

}  // namespace brim
