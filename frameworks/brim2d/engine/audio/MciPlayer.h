#pragma once

#include "platform/linux/audio/sound/PlatformSoundPlayer.h"

#include <cstdint>
#include <memory>

namespace BrimAudio {

// One sound of the audio engine: a file opened on a sound device, played a
// number of times. The device reports each play's end on its own thread;
// the notice reaches the main thread through the scheduler, where the
// repeat rule runs. Main thread only.
class MciPlayer {
public:
    // The loop count: repeats for practical purposes forever.
    static constexpr uint32_t kPlayForever = 0xFFFFFFFFu;

    explicit MciPlayer(brim::PlatformSoundPlayer::Decoding decoding = brim::PlatformSoundPlayer::Decoding::Whole);
    ~MciPlayer();
    MciPlayer(const MciPlayer&) = delete;
    MciPlayer& operator=(const MciPlayer&) = delete;

    // Closes any open file first; the sound id is kept only when the file opens.
    void open(const char* file, uint32_t soundId);
    void play(uint32_t times = 1);
    void close();
    void pause();
    void resume();
    void stop();
    // From the start with a new end notice; the remaining plays stay.
    void rewind();
    // 0 silent to 1 as recorded; it holds for later files too.
    void setGain(float gain) { _device.setGain(gain); }

    bool isPlaying() const { return _playing; }
    bool hasDevice() const { return _device.isOpen(); }
    uint32_t getSoundID() const { return _soundId; }
    // Plays still to come, the current one included.
    uint32_t getRemainingPlays() const { return _remainingPlays; }

private:
    // Lives as long as the player: a notice still queued for the main thread
    // when the player is deleted finds it expired and is dropped.
    struct Handle {
        MciPlayer* player;
    };

    void onEndOfPlay(uint64_t play);

    brim::PlatformSoundPlayer _device;
    uint32_t _soundId = 0;
    uint32_t _remainingPlays = 0;
    bool _playing = false;
    std::shared_ptr<Handle> _handle;
};

}  // namespace BrimAudio
