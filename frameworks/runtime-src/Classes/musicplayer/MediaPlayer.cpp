/*
 * Puts a lock around one playback context, so that the owner's calls reach it one at a time.
 * Commands such as play and pause only leave a request, which the player thread carries out later;
 * getters read the context's current state. The context is counted by reference and can outlive
 * this object while its threads wind down. Values that need an open device read as zero or empty
 * before it has opened.
 */
#include "MediaPlayer.h"

#include "DecoderFactory.h"
#include "PlayerContext.h"
#include "PlayerInterfaces.h"

#include "musicplayer/net/CriticalSection.h"

namespace musicplayer {

MediaPlayer::MediaPlayer(PlayObserver* observer)
    : _context(new PlayerContext(observer, 0, &createDecoderForProvider)), _lock(new CriticalSection())
{
}

// The owner's reference is given up rather than the context deleted: a thread still running keeps
// it alive. The inner block ends the guard before _lock is deleted, since the guard unlocks it on
// leaving.
MediaPlayer::~MediaPlayer()
{
    {
        AutoLock guard(*_lock);
        if (_context) {
            _context->stop(true);
            _context->release();
            _context = nullptr;
        }
    }
    delete _lock;
}

// Takes no lock itself, so callers hold _lock. The context raises the flag only after provider,
// decoder and device are in place, which is why getters that pass this test use provider and
// device without null checks.
bool MediaPlayer::deviceOpen() const { return _context && _context->test(PlayerContext::kDeviceOpen); }

void MediaPlayer::open(BaseMediaProvider* provider, BaseOutputDevice* device, bool acknowledgeMode)
{
    AutoLock guard(*_lock);
    if (_context) {
        _context->open(provider, device, acknowledgeMode);
    } else {
        delete provider;
        delete device;
    }
}

void MediaPlayer::play()
{
    AutoLock guard(*_lock);
    if (_context)
        _context->play();
}

void MediaPlayer::pause()
{
    AutoLock guard(*_lock);
    if (_context)
        _context->pause();
}

void MediaPlayer::stop()
{
    AutoLock guard(*_lock);
    if (_context)
        _context->stop(true);
}

void MediaPlayer::seek(int ms)
{
    AutoLock guard(*_lock);
    if (_context)
        _context->seek(ms);
}

void MediaPlayer::setPacketSize(int bytes)
{
    AutoLock guard(*_lock);
    // Zero and negative sizes are ignored, and the former value stays.
    if (_context && bytes > 0)
        _context->packetSize = bytes;
}

void MediaPlayer::setVolume(int volume)
{
    AutoLock guard(*_lock);
    if (deviceOpen())
        _context->device->setVolume(volume);
}

void MediaPlayer::acknowledge(int bytes)
{
    AutoLock guard(*_lock);
    // False marks bytes the owner reports as played, as against bytes the player thread has just
    // written.
    if (_context)
        _context->acknowledge(bytes, false);
}

void MediaPlayer::setOutputEnabled(bool on)
{
    AutoLock guard(*_lock);
    if (_context)
        _context->setOutputEnabled(on);
}

int MediaPlayer::getBufferPercent()
{
    AutoLock guard(*_lock);
    return deviceOpen() ? _context->getBufferPercent() : 0;
}

int MediaPlayer::getPosition()
{
    AutoLock guard(*_lock);
    return deviceOpen() ? int(_context->getPosition()) : 0;
}

int MediaPlayer::getDuration()
{
    AutoLock guard(*_lock);
    return deviceOpen() ? _context->getDuration() : 0;
}

int MediaPlayer::getPlayableDuration()
{
    AutoLock guard(*_lock);
    if (!deviceOpen() || !_context->decoder)
        return 0;
    return _context->decoder->getPlayableDuration();
}

int MediaPlayer::getDownloadSpeed()
{
    AutoLock guard(*_lock);
    return deviceOpen() ? _context->provider->getDownloadSpeed() : 0;
}

std::string MediaPlayer::getHost()
{
    AutoLock guard(*_lock);
    return deviceOpen() ? _context->provider->getHost() : std::string();
}

int MediaPlayer::getVolume()
{
    AutoLock guard(*_lock);
    return deviceOpen() ? _context->device->getVolume() : 0;
}

int MediaPlayer::getError()
{
    AutoLock guard(*_lock);
    return _context ? _context->getError() : -1;
}

bool MediaPlayer::isBuffering()
{
    AutoLock guard(*_lock);
    return _context && _context->test(PlayerContext::kBuffering);
}

bool MediaPlayer::isPlaying()
{
    AutoLock guard(*_lock);
    return _context && _context->playState() == PlayerContext::kPlaying;
}

bool MediaPlayer::isPaused()
{
    AutoLock guard(*_lock);
    return _context && _context->playState() == PlayerContext::kPaused;
}

bool MediaPlayer::isStopped()
{
    AutoLock guard(*_lock);
    return !_context || _context->playState() == PlayerContext::kStopped;
}

}  // namespace musicplayer
