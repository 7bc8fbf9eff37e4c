#pragma once

#include "SoundDecoder.h"
#include "platform/linux/audio/PcmSink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace brim {

// Mixes any number of sounds into the one stream of a PCM sink: 16-bit
// stereo at 44,100 Hz. Each sound is a voice, resampled linearly (mono to
// both channels), scaled by its gain and summed with saturation; a voice
// that is paused,
// stopped or over adds silence. The sink opens with the first voice and
// closes with the last, and the sink's thread renders each buffer as the
// previous ones complete, so a voice's changes are heard a few buffers on.
//
// Voices are added, changed and removed from one thread (the main thread).
// A voice's end-of-play callback comes on the sink's thread once the sink
// has played the buffer holding the play's last frame, under the mixer's
// lock: it must hand the notice on, never call the mixer.
class SoundMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr size_t kBufferFrames = 1024;
    static constexpr size_t kBuffersInFlight = 4;

    using VoiceId = uint64_t;
    // Receives the play number given to startVoice.
    using EndOfPlay = std::function<void(uint64_t play)>;

    // Without settings each opening of the sink follows the current PCM
    // sink settings.
    explicit SoundMixer(std::optional<PcmSinkSettings> settings = std::nullopt);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // The process's mixer. Players share its ownership, so it outlives the
    // last of them whatever order statics end in.
    static std::shared_ptr<SoundMixer> shared();

    // A voice over a sound decoded whole, or over a decoder read as it plays.
    VoiceId addVoice(DecodedSound sound, EndOfPlay onEnd);
    VoiceId addVoice(std::unique_ptr<SoundDecoder> decoder, EndOfPlay onEnd);
    // After this returns the voice is not read and its callback neither runs
    // nor will run.
    void removeVoice(VoiceId voice);

    // Plays from the start; `play` comes back in the end-of-play callback.
    void startVoice(VoiceId voice, uint64_t play);
    void seekVoiceToStart(VoiceId voice);
    void pauseVoice(VoiceId voice);
    void resumeVoice(VoiceId voice);
    // Ends the play where it is, without an end-of-play notice.
    void stopVoice(VoiceId voice);
    // Scales the voice's samples: 0 silent to 1 as decoded (the default).
    // The caller keeps the value in that range.
    void setVoiceGain(VoiceId voice, float gain);

    // Whether the sink is open: some voice exists.
    bool isOutputOpen() const;
    // Frames mixed for the sink since the mixer was made: lets a caller wait
    // for the output to move on by some amount without timing it.
    uint64_t framesMixed() const;

private:
    struct Voice;
    struct Slot {
        PcmBuffer buffer;
        // Voices whose play ends in this buffer, with the play's number.
        std::vector<std::pair<VoiceId, uint64_t>> ends;
    };

    VoiceId addVoice(std::unique_ptr<Voice> voice);
    Voice* find(VoiceId voice);  // with _mutex held
    void openOutput();           // with _mutex held
    void closeOutput();          // without _mutex
    void onBufferDone(PcmBuffer* buffer);
    // With _mutex held: mixes the next buffer and notes the plays it ends.
    void render(Slot& slot);

    const std::optional<PcmSinkSettings> _settings;
    mutable std::mutex _mutex;
    std::map<VoiceId, std::unique_ptr<Voice>> _voices;
    VoiceId _nextVoice = 1;
    std::unique_ptr<PcmSink> _sink;
    std::array<Slot, kBuffersInFlight> _slots;
    std::vector<int32_t> _sum;
    uint64_t _framesMixed = 0;
    // Set while the sink closes: returned buffers are not refilled.
    bool _closing = false;
};

}  // namespace brim
