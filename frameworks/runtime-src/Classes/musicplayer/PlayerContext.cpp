/*
 * Runs one playback on two threads: the decoder thread fills the PCM queue, and the player thread
 * empties it into the device and carries out commands. Callers leave commands as flags in the
 * atomic _state word and signal; that word also holds the play state and the reference count. The
 * format must be known before the device can open, so playback starts in buffering, and the
 * threads wait for each other through _playerSignal and _decoderSignal. The context deletes itself
 * when the owner and both threads have released it.
 */
#include "PlayerContext.h"

#include "PlayerInterfaces.h"
#include "PlayerLog.h"

#include "musicplayer/net/Runnable.h"
#include "musicplayer/net/Utils.h"

#include <algorithm>

namespace musicplayer {

namespace {

// How often the end of a track looks whether the output has played its last buffers.
constexpr int kDrainPollMs = 5;

}  // namespace

// The count starts at one for the creator, who gives it up through release().
PlayerContext::PlayerContext(PlayObserver* playObserver, int32_t durationOverride, DecoderMaker makeDecoder)
    : observer(playObserver),
      _state(kUnfinished | (uint32_t(kStopped) << kPlayStateShift) | (1u << kReferencesShift)),
      _durationOverride(durationOverride),
      _makeDecoder(makeDecoder)
{
}

// The observer is owned too, so whoever passed it in must not delete it.
PlayerContext::~PlayerContext()
{
    delete device;
    delete decoder;
    delete provider;
    delete observer;
    playerDebug("player destroy.");
}

void PlayerContext::raise(int code, int param, void* source)
{
    if (observer)
        observer->onPlayEvent(code, param, source);
}

void PlayerContext::setPlayState(uint32_t state)
{
    uint32_t old = _state.load();
    uint32_t mask = 0xFFu << kPlayStateShift;
    // Other threads change flags and references in the same word, so only the play state's eight
    // bits are replaced; a failed exchange reloads old and tries again.
    while (!_state.compare_exchange_weak(old, (old & ~mask) | (state << kPlayStateShift))) {
    }
}

void PlayerContext::addReference(int delta)
{
    AutoLock guard(_lock);
    if (delta > 0)
        _state.fetch_add(uint32_t(delta) << kReferencesShift);
    else
        _state.fetch_sub(uint32_t(-delta) << kReferencesShift);
}

void PlayerContext::release()
{
    bool last;
    {
        AutoLock guard(_lock);
        _state.fetch_sub(1u << kReferencesShift);
        // Subtracting and reading under one lock lets only one caller see zero. The delete waits
        // until the guard is gone, because _lock is a member.
        last = references() == 0;
    }
    if (last)
        delete this;
}

void PlayerContext::open(BaseMediaProvider* mediaProvider, BaseOutputDevice* outputDevice, bool acknowledgeMode)
{
    // Stored before the checks, so that the destructor frees them when the open fails.
    provider = mediaProvider;
    device = outputDevice;
    if (!provider || !device) {
        playerLog("media or device is null.");
        raise(kEventNullMediaOrDevice, 0, this);
        return;
    }
    provider->player = this;
    if (acknowledgeMode) {
        set(kAcknowledgeMode);
        // In this mode nothing is written until setOutputEnabled(true).
        clear(kOutputEnabled);
    } else {
        clear(kAcknowledgeMode);
        set(kOutputEnabled);
    }
    decoder = _makeDecoder(provider);
    if (!decoder) {
        playerLog("can not find decoder for media:%s,fmt:%d", provider->path.c_str(), provider->format);
        raise(kEventNoDecoder, 0, provider);
        return;
    }
    playerDebug("find decoder[%s] for media[%s] succ.", decoder->getName(), provider->path.c_str());
    set(kStarted);
    // The state must leave kStopped before the player thread starts, or its first round would end
    // it.
    setPlayState(kPaused);
    clear(kDecodeFinished);
    // One reference for each thread, taken before either starts, since a quick thread may release
    // its own at once. A failed start gives that thread's reference back below.
    addReference(2);
    if (!startThread(&PlayerContext::decoderThreadEntry, this)) {
        // Without a decoder the player thread still ends on its own.
        set(kDecodeFinished | kBufferReady);
        release();
    }
    if (!startThread(&PlayerContext::playerThreadEntry, this)) {
        setPlayState(kStopped);
        // Wakes a decoder already waiting for a device that no thread will open; with the state
        // stopped, pushPcm() does not wait either.
        _decoderSignal.signal();
        release();
    }
}

void PlayerContext::play()
{
    if (playState() == kPlaying || test(kPlayCommand))
        return;
    clear(kPauseCommand | kStopCommand);
    set(kPlayCommand);
    _playerSignal.signal();
}

void PlayerContext::pause()
{
    if (playState() == kPaused || test(kPauseCommand))
        return;
    clear(kPlayCommand);
    set(kPauseCommand);
    _playerSignal.signal();
}

void PlayerContext::stop(bool byOwner)
{
    // Set even when playback is already over, because getError() reports no error after an owner's
    // stop.
    if (byOwner)
        set(kStoppedByOwner);
    if (playState() == kStopped || test(kStopCommand))
        return;
    // Lets a read that is polling for data give up, which would otherwise hold up the decoder.
    if (provider)
        provider->abort = true;
    clear(kPlayCommand | kPauseCommand | kSeekRequest);
    set(kStopCommand);
    _playerSignal.signal();
}

void PlayerContext::seek(int ms)
{
    seekTarget = ms;
    set(kSeekRequest);
    // With a known duration the decoder is roused from a polling read or a full queue so that it
    // can meet the request; otherwise only the flag is left.
    if (decoder && decoder->duration != 0) {
        provider->abort = true;
        _decoderSignal.signal();
    }
}

void PlayerContext::seekDone(int ms)
{
    playerDebug("seek over:%d", ms);
    // Queued packets and unacknowledged bytes belong to the old place; kept, they would play
    // before the new sound and falsify the count.
    queue.clear();
    {
        AutoLock guard(_lock);
        _unacknowledgedBytes = 0;
        _position = ms;
    }
    raise(kEventSeekDone, ms, nullptr);
}

int PlayerContext::getDuration() const
{
    if (_durationOverride != 0)
        return _durationOverride;
    return decoder ? decoder->duration : 0;
}

int PlayerContext::getError() const
{
    if (test(kStoppedByOwner))
        return kErrorNone;
    if (!provider)
        return kErrorNoProvider;
    if (provider->error != 0)
        return provider->error;
    // kUnfinished stays up until the track has drained, so this code also shows during normal
    // playback. A medium that never got as far as waitDeviceOpen() leaves kMediaOpened down and
    // counts as ended early, although the player thread clears kUnfinished.
    return test(kUnfinished) || !test(kMediaOpened) ? kErrorEndedEarly : kErrorNone;
}

double PlayerContext::getPosition() const
{
    AutoLock guard(_lock);
    return _position;
}

void PlayerContext::acknowledge(int bytes, bool written)
{
    AutoLock guard(_lock);
    // In acknowledge mode written bytes are only counted, and the position moves when the owner
    // acknowledges them; otherwise writing moves it and acknowledgements are ignored. At a
    // byteRate of 176400, 88200 bytes are 500 ms.
    bool ackMode = test(kAcknowledgeMode);
    if (ackMode && written) {
        _unacknowledgedBytes += bytes;
        return;
    }
    if (!ackMode && !written)
        return;
    if (ackMode)
        _unacknowledgedBytes -= bytes;
    if (decoder && decoder->byteRate > 0) {
        _position += bytes * 1000.0 / decoder->byteRate;
        double duration = getDuration();
        if (_position > duration)
            _position = duration;
    }
}

void PlayerContext::setOutputEnabled(bool on)
{
    if (test(kOutputEnabled) == on)
        return;
    if (on)
        set(kOutputEnabled);
    else
        clear(kOutputEnabled);
    _playerSignal.signal();
}

int PlayerContext::pushPcm(const void* data, int length)
{
    PcmPacket* packet = PcmPacket::create(data, length);
    if (!packet)
        return 0;
    queue.push(packet);
    if (test(kBuffering)) {
        // The percentage runs up to the high mark, where buffering ends: with target 352800 and
        // margin 176400 that is 529200, so 264600 queued bytes give 50.
        int64_t high = int64_t(queue.target()) + queue.margin();
        int64_t percent = high > 0 ? int64_t(queue.bytes()) * 100 / high : 100;
        _bufferPercent.store(int32_t(std::min<int64_t>(100, percent)));
    }
    playerTrace("len:%d", length);
    if (!queue.full())
        return length;
    if (test(kBuffering)) {
        clear(kBuffering);
        set(kBufferReady);
        playerDebug("notify player wait.");
        _playerSignal.signal();
    }
    // Once the player thread has ended nobody would wake us; a pending seek
    // is taken in the input step, so the decoder must get back there while
    // a paused player keeps the queue full.
    if (playState() == kStopped || test(kSeekRequest))
        return length;
    playerTrace("decode wait begin.");
    // Sleeps until the player thread has drained the queue to its low mark, or a seek or the end
    // of playback wakes it.
    _decoderSignal.wait();
    playerTrace("decode wait end.");
    return length;
}

// To be called once the decoder's bitsPerSample, sampleRate and channels are set, since
// processCommand() reads them to open the device before it signals back.
bool PlayerContext::waitDeviceOpen()
{
    set(kMediaOpened | kOpenCommand);
    _playerSignal.signal();
    _decoderSignal.wait();
    return true;
}

void PlayerContext::decoderThreadEntry(void* context)
{
    auto* self = static_cast<PlayerContext*>(context);
    self->decoderThread();
    // May delete the context, so nothing may touch self afterwards.
    self->release();
}

void PlayerContext::playerThreadEntry(void* context)
{
    auto* self = static_cast<PlayerContext*>(context);
    self->playerThread();
    self->release();
}

void PlayerContext::decoderThread()
{
    playerDebug("decoder thread run!");
    if (!decoder->open(this)) {
        playerLog("open decoder failed!");
    } else {
        playerDebug("begOfDecoder called.");
        if (!decoder->begOfDecode()) {
            stop(false);
            playerLog("begOfDecode failed!");
        } else if (decoder->decode() < 0) {
            stop(false);
            playerLog("decode failed!");
        }
        // Runs after a failed begin or decode too, but not when open() failed.
        decoder->endOfDecode();
    }
    set(kDecodeFinished);
    clear(kBuffering);
    set(kBufferReady);
    playerDebug("notify player wait.");
    _playerSignal.signal();
    playerDebug("decoder thread exit.");
}

// beginNotified pairs the events: endBuffering() reports an end only after a begin was reported.
void PlayerContext::beginBuffering(bool& beginNotified, bool wakeDecoder)
{
    set(kBuffering);
    // The decoder ends buffering only from its own thread, and only while it
    // still runs: when it finished before the flag went up, nothing would
    // clear it again, so the buffer is ready now (its last flush clears
    // kBuffering after setting kDecodeFinished, so one of the two sees it).
    if (test(kDecodeFinished)) {
        clear(kBuffering);
        set(kBufferReady);
    }
    _bufferPercent.store(0);
    playerDebug("notify begin buffering.");
    if (wakeDecoder)
        _decoderSignal.signal();
    raise(kEventBufferingBegin, 0, nullptr);
    beginNotified = true;
}

void PlayerContext::playerThread()
{
    playerDebug("player thread run!");
    bool beginNotified = false;
    // The device opens only once the decoder knows the format, so playback
    // always starts in buffering. Raising it here, before the first command
    // round, keeps event 8 first even when the decoder is quicker.
    beginBuffering(beginNotified, false);
    while (playRound(beginNotified)) {
    }
    if (test(kDeviceOpen))
        device->close();
    // Stopped first, then the signal: a woken decoder that finds kStopped no longer waits on a
    // full queue.
    setPlayState(kStopped);
    _decoderSignal.signal();
    int unfinished = test(kUnfinished) ? 1 : 0;
    int byOwner = test(kStoppedByOwner) ? 1 : 0;
    // Every track ends with this; only one cut short by something other than
    // its owner's stop (a new open stops the old track too) is news at the
    // default level.
    if (unfinished && !byOwner)
        playerLog("decodeError:%d", unfinished);
    else
        playerDebug("decodeError:%d", unfinished);
    // A track cut short by its failed download must not pass for one that
    // played whole: the download's code comes first.
    if (!byOwner && provider && provider->error != 0)
        raise(kEventMediaUnreadable, provider->error, nullptr);
    raise(kEventPlaybackOver, byOwner, nullptr);
    playerDebug("player thread exit(%d).", byOwner);
}

// One turn of the player thread: a command, then a wait, one packet or a drain check. False ends
// the thread.
bool PlayerContext::playRound(bool& beginNotified)
{
    processCommand();
    if (playState() == kStopped) {
        playerDebug("player stop.");
        return false;
    }
    if (playState() == kPaused || test(kBuffering)) {
        if (test(kDecodeFinished) && queue.bytes() == 0) {
            endBuffering(beginNotified);
            // The last buffers wait in the paused output: the track ends
            // only once they have played, after the next play command.
            if (playState() == kPaused && outputHoldsBuffers()) {
                _playerSignal.wait();
                return true;
            }
            clear(kUnfinished);
            playerDebug("decode over,play over,exit.");
            return false;
        }
        playerTrace("player wait begin.");
        _playerSignal.wait();
        playerTrace("player wait end.");
    } else {
        if (!test(kOutputEnabled)) {
            _playerSignal.wait();
            if (!test(kOutputEnabled))
                return true;
        }
        PcmPacket* packet = queue.pop();
        // While the queue sinks from the high mark to the low one, canWrite is false and the
        // decoder is left asleep.
        if (queue.canWrite() && !test(kDecodeFinished)) {
            playerTrace("notify decode wait,len:%d", queue.bytes());
            _decoderSignal.signal();
        }
        if (packet) {
            playerTrace("get a packet.");
            int offered = packet->length - packet->consumed;
            int accepted = device->write(packet->bytes() + packet->consumed, offered);
            playerTrace("write:%d,writed:%d", offered, accepted);
            // A short write counts as a failed device; the stop is carried out in the next round.
            if (accepted < offered) {
                playerLog("write to device failed.");
                stop(false);
            }
            PcmPacket::destroy(packet);
            acknowledge(accepted, true);
        } else if (test(kDecodeFinished)) {
            const int64_t unacknowledged = unacknowledgedBytes();
            if (unacknowledged > 0) {
                playerTrace("last need ack:%lld", static_cast<long long>(unacknowledged));
                // acknowledge() signals nobody, so the remaining bytes are polled for.
                sleepMs(50);
                return true;
            }
            // The last buffers are still being played: closing the device now
            // would cut the end of the track. Commands keep being served meanwhile.
            if (device->queuedBuffers() > 0) {
                sleepMs(kDrainPollMs);
                return true;
            }
            clear(kUnfinished);
            stop(false);
            playerDebug("decode over,play over,stop.");
        } else {
            playerDebug("go to buffering mode.");
            if (!test(kBuffering))
                beginBuffering(beginNotified, true);
        }
    }
    endBuffering(beginNotified);
    return true;
}

int64_t PlayerContext::unacknowledgedBytes() const
{
    AutoLock guard(_lock);
    return _unacknowledgedBytes;
}

bool PlayerContext::outputHoldsBuffers() const
{
    return test(kDeviceOpen) && (unacknowledgedBytes() > 0 || device->queuedBuffers() > 0);
}

void PlayerContext::endBuffering(bool& beginNotified)
{
    if (!test(kBufferReady) || !beginNotified)
        return;
    playerDebug("notify end buffering.");
    clear(kBufferReady);
    _bufferPercent.store(100);
    beginNotified = false;
    raise(kEventBufferingEnd, 0, nullptr);
}

void PlayerContext::carryOutStop()
{
    playerDebug("process stop command.");
    // Also reached before the device has opened, so device->stop() must cope with that.
    device->stop();
    clear(kStopCommand);
    setPlayState(kStopped);
}

void PlayerContext::processCommand()
{
    // Until the device is open only stop and open are served; a play or pause stays flagged and is
    // taken right after the opening.
    if (!test(kDeviceOpen)) {
        if (test(kStopCommand)) {
            carryOutStop();
            return;
        }
        if (!test(kOpenCommand))
            return;
        playerDebug("process open command.");
        clear(kOpenCommand);
        int byteRate = (decoder->bitsPerSample / 8) * decoder->sampleRate * decoder->channels;
        // Sixteen bits and two channels at 44100 Hz give 176400 bytes a second; the queue then
        // fills to three seconds and calls for more at one.
        queue.setSize(2 * byteRate, byteRate);
        playerDebug("bps:%d,channel:%d,samplerate:%d,duration:%d,byterate:%d", decoder->bitsPerSample,
                  decoder->channels, decoder->sampleRate, decoder->duration, byteRate);
        if (device->open(decoder->bitsPerSample, decoder->channels, decoder->sampleRate)) {
            set(kDeviceOpen);
        } else {
            playerLog("open device failed!");
            stop(false);
        }
        // Signalled on failure too, since the decoder sleeps in waitDeviceOpen().
        _decoderSignal.signal();
        if (!test(kDeviceOpen))
            return;
    }
    if (test(kPlayCommand)) {
        playerDebug("process play command.");
        clear(kPlayCommand);
        device->reopen();
        setPlayState(kPlaying);
    } else if (test(kPauseCommand)) {
        playerDebug("process pause command.");
        clear(kPauseCommand);
        device->pause();
        setPlayState(kPaused);
    } else if (test(kStopCommand)) {
        carryOutStop();
    }
}

}  // namespace musicplayer
