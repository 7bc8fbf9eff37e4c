#include "audio/MciPlayer.h"

#include "director/Director.h"
#include "director/Scheduler.h"

namespace BrimAudio {

MciPlayer::MciPlayer(brim::PlatformSoundPlayer::Decoding decoding)
    : _device(decoding), _handle(std::make_shared<Handle>(Handle{this}))
{
    // The device's thread posts through the Director's scheduler: it must
    // exist before any sound can end.
    brim::Director::getInstance();
    std::weak_ptr<Handle> handle = _handle;
    _device.setEndOfPlay([handle](uint64_t play) {
        brim::Director::getInstance()->getScheduler()->runInMainThread([handle, play] {
            if (std::shared_ptr<Handle> alive = handle.lock())
                alive->player->onEndOfPlay(play);
        });
    });
}

MciPlayer::~MciPlayer()
{
    close();
    _handle.reset();
}

void MciPlayer::open(const char* file, uint32_t soundId)
{
    if (!file || !*file)
        return;
    close();
    if (_device.open(file)) {
        _soundId = soundId;
        _playing = false;
    }
}

void MciPlayer::play(uint32_t times)
{
    if (!_device.play())
        return;
    _playing = true;
    _remainingPlays = times;
}

void MciPlayer::close()
{
    if (_playing)
        stop();
    _device.close();
    _playing = false;
}

void MciPlayer::pause() { _device.pause(); }

void MciPlayer::resume()
{
    // Every format this device opens resumes where it paused, MIDI included
    // (MIDI files do not open here), so no position has to be replayed.
    _device.resume();
}

void MciPlayer::stop()
{
    _device.stop();
    _playing = false;
}

void MciPlayer::rewind()
{
    if (!_device.isOpen())
        return;
    _device.seekToStart();
    _playing = _device.play();
}

void MciPlayer::onEndOfPlay(uint64_t play)
{
    // A play since stopped, replaced or closed has no say any more.
    if (!_device.isOpen() || play != _device.currentPlay())
        return;
    if (_remainingPlays > 0)
        --_remainingPlays;
    if (_remainingPlays > 0) {
        _device.seekToStart();
        _device.play();
    } else {
        _playing = false;
    }
}

}  // namespace BrimAudio
