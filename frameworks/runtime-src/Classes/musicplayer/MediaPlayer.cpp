#include "MediaPlayer.h"

#include "DecoderFactory.h"
#include "PlayerContext.h"
#include "PlayerInterfaces.h"

#include "musicplayer/net/CriticalSection.h"

MediaPlayer::MediaPlayer(PlayObserver* observer)
    : m_context(new PlayerContext(observer, 0, &createDecoderForProvider)), m_lock(new CCriticalSection())
{
}

MediaPlayer::~MediaPlayer()
{
    {
        CAutoLock guard(*m_lock);
        if (m_context) {
            m_context->stop(true);
            m_context->release();
            m_context = nullptr;
        }
    }
    delete m_lock;
}

bool MediaPlayer::deviceOpen() const { return m_context && m_context->test(PlayerContext::kDeviceOpen); }

void MediaPlayer::open(BaseMediaProvider* provider, BaseOutputDevice* device, bool acknowledgeMode)
{
    CAutoLock guard(*m_lock);
    if (m_context) {
        m_context->open(provider, device, acknowledgeMode);
    } else {
        delete provider;
        delete device;
    }
}

void MediaPlayer::play()
{
    CAutoLock guard(*m_lock);
    if (m_context)
        m_context->play();
}

void MediaPlayer::pause()
{
    CAutoLock guard(*m_lock);
    if (m_context)
        m_context->pause();
}

void MediaPlayer::stop()
{
    CAutoLock guard(*m_lock);
    if (m_context)
        m_context->stop(true);
}

void MediaPlayer::seek(int ms)
{
    CAutoLock guard(*m_lock);
    if (m_context)
        m_context->seek(ms);
}

void MediaPlayer::setPacketSize(int bytes)
{
    CAutoLock guard(*m_lock);
    if (m_context && bytes > 0)
        m_context->packetSize = bytes;
}

void MediaPlayer::setVolume(int volume)
{
    CAutoLock guard(*m_lock);
    if (deviceOpen())
        m_context->device->setVolume(volume);
}

void MediaPlayer::acknowledge(int bytes)
{
    CAutoLock guard(*m_lock);
    if (m_context)
        m_context->acknowledge(bytes, false);
}

void MediaPlayer::setOutputEnabled(bool on)
{
    CAutoLock guard(*m_lock);
    if (m_context)
        m_context->setOutputEnabled(on);
}

int MediaPlayer::getBufferPercent()
{
    CAutoLock guard(*m_lock);
    return deviceOpen() ? m_context->getBufferPercent() : 0;
}

int MediaPlayer::getPosition()
{
    CAutoLock guard(*m_lock);
    return deviceOpen() ? int(m_context->getPosition()) : 0;
}

int MediaPlayer::getDuration()
{
    CAutoLock guard(*m_lock);
    return deviceOpen() ? m_context->getDuration() : 0;
}

int MediaPlayer::getPlayableDuration()
{
    CAutoLock guard(*m_lock);
    if (!deviceOpen() || !m_context->decoder)
        return 0;
    return m_context->decoder->getPlayableDuration();
}

int MediaPlayer::getDownloadSpeed()
{
    CAutoLock guard(*m_lock);
    return deviceOpen() ? m_context->provider->getDownloadSpeed() : 0;
}

std::string MediaPlayer::getHost()
{
    CAutoLock guard(*m_lock);
    return deviceOpen() ? m_context->provider->getHost() : std::string();
}

int MediaPlayer::getVolume()
{
    CAutoLock guard(*m_lock);
    return deviceOpen() ? m_context->device->getVolume() : 0;
}

int MediaPlayer::getError()
{
    CAutoLock guard(*m_lock);
    return m_context ? m_context->getError() : -1;
}

bool MediaPlayer::isBuffering()
{
    CAutoLock guard(*m_lock);
    return m_context && m_context->test(PlayerContext::kBuffering);
}

bool MediaPlayer::isPlaying()
{
    CAutoLock guard(*m_lock);
    return m_context && m_context->playState() == PlayerContext::kPlaying;
}

bool MediaPlayer::isPaused()
{
    CAutoLock guard(*m_lock);
    return m_context && m_context->playState() == PlayerContext::kPaused;
}

bool MediaPlayer::isStopped()
{
    CAutoLock guard(*m_lock);
    return !m_context || m_context->playState() == PlayerContext::kStopped;
}
