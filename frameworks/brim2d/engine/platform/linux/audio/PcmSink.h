#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brim {

struct PcmFormat {
    int bitsPerSample = 16;
    int channels = 2;
    int sampleRate = 44100;

    int blockAlign() const { return bitsPerSample * channels / 8; }
    int bytesPerSecond() const { return sampleRate * blockAlign(); }
};

// One queued block of PCM. The sink hands it back through the completion
// once it has been played, or returned unplayed by reset.
struct PcmBuffer {
    std::vector<uint8_t> bytes;
    bool played = false;
};

// A PCM output in the shape the players expect of a waveform device: a
// format check, a start, pause and resume, a non-blocking queue of buffers
// with one completion per buffer and a reset that returns every buffer.
class PcmSink {
public:
    using Completion = std::function<void(PcmBuffer*)>;

    virtual ~PcmSink() = default;

    // Starts the output paced by `format`. Completions come on the sink's own
    // thread, or on the thread that calls reset or close.
    virtual bool start(Completion completion) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Queues the buffer and returns at once; false when the sink is not
    // started (the buffer stays the caller's).
    virtual bool enqueue(PcmBuffer* buffer) = 0;
    // Returns every queued buffer through the completion before it returns.
    virtual void reset() = 0;
    // Resets, ends the sink's thread and joins it.
    virtual void close() = 0;
    virtual const char* name() const = 0;
};

// Which sink openPcmSink makes. "auto" tries ALSA's "default" device and
// falls back to the clock sink.
struct PcmSinkSettings {
    enum class Kind { Auto, Alsa, Clock, WavFile };
    Kind kind = Kind::Auto;
    std::string wavPath;
    // Clock and WAV sinks complete buffers this many times faster than real
    // time; tests use it to play long media quickly.
    double speed = 1.0;
};

// Settings from the environment: BRIM_PCM_SINK = "alsa" | "clock" |
// "wav:<path>" (anything else: auto), BRIM_PCM_SPEED = a factor above 0.
PcmSinkSettings pcmSinkSettingsFromEnvironment();
// Settings given here win over the environment until cleared.
void setPcmSinkSettings(const PcmSinkSettings& settings);
void clearPcmSinkSettings();
PcmSinkSettings currentPcmSinkSettings();

// A sink that accepts the format, not yet started, or null when the chosen
// output refuses it.
std::unique_ptr<PcmSink> openPcmSink(const PcmFormat& format);
std::unique_ptr<PcmSink> openPcmSink(const PcmFormat& format, const PcmSinkSettings& settings);

}  // namespace brim
