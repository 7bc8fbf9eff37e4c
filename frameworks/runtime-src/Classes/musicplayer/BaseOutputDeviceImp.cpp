#include "BaseOutputDeviceImp.h"
#include "PlayerLog.h"

#include "PlayerLog.h"
#include "platform/linux/audio/PcmSink.h"

#include <cstring>
#include <new>

namespace musicplayer {

namespace {

// A failure is one line of the engine's log, not text run into the next line.
void printMessage(const char* text)
{
    playerLog("%s", text);
}

}  // namespace

BaseOutputDeviceImp::BaseOutputDeviceImp() = default;

BaseOutputDeviceImp::~BaseOutputDeviceImp() { close(); }

bool BaseOutputDeviceImp::open(int bitsPerSample, int channels, int sampleRate)
{
    close();
    brim::PcmFormat format;
    format.bitsPerSample = bitsPerSample;
    format.channels = channels;
    format.sampleRate = sampleRate;
    _blockAlign = int16_t(bitsPerSample * channels / 8);
    _averageBytesPerSecond = sampleRate * _blockAlign;
    _sink = brim::openPcmSink(format);
    if (!_sink) {
        printMessage("waveOutOpen1 failed.");
        return false;
    }
    _opened = true;
    return true;
}

void BaseOutputDeviceImp::reopen()
{
    if (!_opened)
        return;
    if (_started) {
        // A paused output is resumed: opening a second one would leave the
        // first with its buffers counted.
        _sink->resume();
        _paused = false;
        return;
    }
    if (!_sink->start([this](brim::PcmBuffer* buffer) { onBufferDone(buffer); })) {
        printMessage("waveOutOpen2 failed.");
        return;
    }
    _started = true;
    _paused = false;
}

void BaseOutputDeviceImp::pause()
{
    if (!_started) {
        printMessage("pause failed.");
        return;
    }
    _sink->pause();
    _paused = true;
}

int BaseOutputDeviceImp::write(const void* data, int length)
{
    if (!_opened || length < 0)
        return 0;
    auto* buffer = new (std::nothrow) brim::PcmBuffer();
    if (!buffer) {
        printMessage("waveOutPrepareHeader failed.");
        return 0;
    }
    try {
        buffer->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    } catch (const std::bad_alloc&) {
        delete buffer;
        printMessage("waveOutPrepareHeader failed.");
        return 0;
    }
    {
        // Counted before the sink can complete it, so pending never dips.
        AutoLock guard(_countLock);
        ++_pending;
    }
    if (!_started || !_sink->enqueue(buffer)) {
        {
            AutoLock guard(_countLock);
            --_pending;
        }
        delete buffer;
        printMessage("waveOutWrite failed.");
        return 0;
    }
    for (;;) {
        {
            AutoLock guard(_countLock);
            if (_pending <= kMaxPendingAfterWrite || !_opened)
                break;
        }
        _doneSignal.wait();
    }
    return length;
}

void BaseOutputDeviceImp::onBufferDone(brim::PcmBuffer* buffer)
{
    {
        AutoLock guard(_countLock);
        --_pending;
    }
    _doneSignal.signal();
    delete buffer;
}

void BaseOutputDeviceImp::close()
{
    _doneSignal.signal();
    if (!_opened && !_sink)
        return;
    {
        AutoLock guard(_countLock);
        _opened = false;
    }
    if (_sink) {
        // Returns every queued buffer, then joins the completion thread.
        _sink->close();
        _sink.reset();
    }
    _started = false;
    _paused = false;
}

int BaseOutputDeviceImp::pending() const
{
    AutoLock guard(_countLock);
    return _pending;
}

}  // namespace musicplayer
