#include "BaseOutputDeviceImp.h"
#include "PlayerLog.h"

#include "PlayerLog.h"
#include "platform/linux/audio/PcmSink.h"

#include <cstring>
#include <new>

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
    m_blockAlign = int16_t(bitsPerSample * channels / 8);
    m_averageBytesPerSecond = sampleRate * m_blockAlign;
    m_sink = brim::openPcmSink(format);
    if (!m_sink) {
        printMessage("waveOutOpen1 failed.");
        return false;
    }
    m_opened = true;
    return true;
}

void BaseOutputDeviceImp::reopen()
{
    if (!m_opened)
        return;
    if (m_started) {
        // A paused output is resumed: opening a second one would leave the
        // first with its buffers counted.
        m_sink->resume();
        m_paused = false;
        return;
    }
    if (!m_sink->start([this](brim::PcmBuffer* buffer) { onBufferDone(buffer); })) {
        printMessage("waveOutOpen2 failed.");
        return;
    }
    m_started = true;
    m_paused = false;
}

void BaseOutputDeviceImp::pause()
{
    if (!m_started) {
        printMessage("pause failed.");
        return;
    }
    m_sink->pause();
    m_paused = true;
}

int BaseOutputDeviceImp::write(const void* data, int length)
{
    if (!m_opened || length < 0)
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
        CAutoLock guard(m_countLock);
        ++m_pending;
    }
    if (!m_started || !m_sink->enqueue(buffer)) {
        {
            CAutoLock guard(m_countLock);
            --m_pending;
        }
        delete buffer;
        printMessage("waveOutWrite failed.");
        return 0;
    }
    for (;;) {
        {
            CAutoLock guard(m_countLock);
            if (m_pending <= kMaxPendingAfterWrite || !m_opened)
                break;
        }
        m_doneSignal.wait();
    }
    return length;
}

void BaseOutputDeviceImp::onBufferDone(brim::PcmBuffer* buffer)
{
    {
        CAutoLock guard(m_countLock);
        --m_pending;
    }
    m_doneSignal.signal();
    delete buffer;
}

void BaseOutputDeviceImp::close()
{
    m_doneSignal.signal();
    if (!m_opened && !m_sink)
        return;
    {
        CAutoLock guard(m_countLock);
        m_opened = false;
    }
    if (m_sink) {
        // Returns every queued buffer, then joins the completion thread.
        m_sink->close();
        m_sink.reset();
    }
    m_started = false;
    m_paused = false;
}

int BaseOutputDeviceImp::pending() const
{
    CAutoLock guard(m_countLock);
    return m_pending;
}
