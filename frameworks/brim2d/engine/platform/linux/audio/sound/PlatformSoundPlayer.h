#pragma once

#include "SoundMixer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace brim {

// One playable sound file on the shared mixer: what a media device opened on
// a file offers a player. Every operation is for the main thread; the
// end-of-play callback comes on the sink's thread, once the output has played
// the last frame of a play, with that play's number. Numbers change with each
// play, stop, open and close, so a notice whose number is no longer
// currentPlay() belongs to a play that was since superseded.
class PlatformSoundPlayer {
public:
    enum class Decoding {
        Whole,     // decoded at open: short sounds played often
        Streamed,  // decoded as it plays: a music track
    };
    using EndOfPlay = std::function<void(uint64_t play)>;

    explicit PlatformSoundPlayer(Decoding decoding, std::shared_ptr<SoundMixer> mixer = SoundMixer::shared());
    ~PlatformSoundPlayer();
    PlatformSoundPlayer(const PlatformSoundPlayer&) = delete;
    PlatformSoundPlayer& operator=(const PlatformSoundPlayer&) = delete;

    // Takes effect for the files opened after it.
    void setEndOfPlay(EndOfPlay onEnd) { _onEnd = std::move(onEnd); }

    // Closes what was open, then reads the file through FileUtils; false,
    // with a log line, when it is missing or no sound this build decodes.
    bool open(const std::string& fullPath);
    bool isOpen() const { return _voice != 0; }
    // From the start; false when nothing is open.
    bool play();
    void seekToStart();
    void pause();
    void resume();
    void stop();
    // Stops decoding and output: no callback reaches this player afterwards.
    void close();
    // 0 silent to 1 as decoded; kept for the files opened later too.
    void setGain(float gain);

    uint64_t currentPlay() const { return _play; }

private:
    const Decoding _decoding;
    const std::shared_ptr<SoundMixer> _mixer;
    EndOfPlay _onEnd;
    SoundMixer::VoiceId _voice = 0;
    uint64_t _play = 0;
    float _gain = 1;
};

}  // namespace brim
