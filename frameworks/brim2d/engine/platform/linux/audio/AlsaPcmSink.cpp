/*
 * Plays 16-bit PCM on ALSA's "default" device. open configures the device before it creates the
 * sink, so a constructed sink holds a usable handle and owns it until its destructor. playBuffer
 * writes a buffer in chunks and checks for a pause before each one, while the other hooks stop,
 * pause or prepare the same device.
 */
#include "AlsaPcmSink.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <mutex>

namespace brim {
namespace {

constexpr unsigned kLatencyUs = 100000;
constexpr int kWaitMs = 20;
// Bounds how much one write hands over between pause checks: 1024 frames at 44100 Hz last about 23
// ms.
constexpr snd_pcm_uframes_t kChunkFrames = 1024;

// Without a sound card ALSA prints its reasons to stderr on every attempt;
// the caller names the one reason that matters once.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void tell(std::string* whyNot, const std::string& reason)
{
    if (whyNot)
        *whyNot = reason;
}

}  // namespace

std::unique_ptr<AlsaPcmSink> AlsaPcmSink::open(const PcmFormat& format, std::string* whyNot)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&quietAlsaErrors); });
    // whyNot stays untouched here, which lets the caller tell an unsuitable format from a device
    // failure.
    if (format.bitsPerSample != 16 || format.channels < 1 || format.sampleRate < 1)
        return nullptr;
    snd_pcm_t* pcm = nullptr;
    if (const int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); error < 0) {
        tell(whyNot, std::string("ALSA cannot open \"default\" (") + snd_strerror(error) + ")");
        return nullptr;
    }
    if (const int error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                             unsigned(format.channels), unsigned(format.sampleRate), 1, kLatencyUs);
        error < 0) {
        snd_pcm_close(pcm);
        tell(whyNot, "ALSA's \"default\" refuses " + std::to_string(format.sampleRate) + " Hz, " +
                         std::to_string(format.channels) + " channels (" + snd_strerror(error) + ")");
        return nullptr;
    }
    return std::unique_ptr<AlsaPcmSink>(new AlsaPcmSink(format, pcm));
}

AlsaPcmSink::AlsaPcmSink(const PcmFormat& format, snd_pcm_t* pcm) : QueuedPcmSink(format), m_pcm(pcm)
{
    snd_pcm_hw_params_t* params = nullptr;
    m_canPause = false;
    if (snd_pcm_hw_params_malloc(&params) == 0) {
        if (snd_pcm_hw_params_current(m_pcm, params) == 0)
            m_canPause = snd_pcm_hw_params_can_pause(params) != 0;
        snd_pcm_hw_params_free(params);
    }
}

AlsaPcmSink::~AlsaPcmSink()
{
    // Called here because virtual calls no longer reach this class's overrides once this
    // destructor has finished, and the device must outlive the sink's thread.
    close();
    if (m_pcm)
        snd_pcm_close(m_pcm);
}

void AlsaPcmSink::closeOutput()
{
    // The device stays open until the destructor so that a closed sink that
    // is started again still has it.
    snd_pcm_drop(m_pcm);
    // A dropped device accepts no writes until it is prepared again.
    snd_pcm_prepare(m_pcm);
}

bool AlsaPcmSink::playBuffer(PcmBuffer& buffer)
{
    const int frameBytes = format().blockAlign();
    const uint8_t* data = buffer.bytes.data();
    // Counted in whole frames: 4096 bytes of 16-bit stereo are 1024 frames.
    snd_pcm_uframes_t left = buffer.bytes.size() / frameBytes;
    while (left > 0) {
        if (!waitWhilePaused())
            return false;
        snd_pcm_uframes_t chunk = left < kChunkFrames ? left : kChunkFrames;
        snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, data, chunk);
        // The device's buffer is full. The wait is bounded so that the loop soon returns to the
        // pause check.
        if (written == -EAGAIN) {
            snd_pcm_wait(m_pcm, kWaitMs);
            continue;
        }
        if (written < 0) {
            // After an underrun or suspend is recovered, the same chunk is sent again, as data has
            // not moved.
            if (snd_pcm_recover(m_pcm, int(written), 1) < 0)
                return false;
            continue;
        }
        data += size_t(written) * frameBytes;
        left -= snd_pcm_uframes_t(written);
    }
    return true;
}

void AlsaPcmSink::onInterrupted()
{
    snd_pcm_drop(m_pcm);
    snd_pcm_prepare(m_pcm);
}

void AlsaPcmSink::onOutputPaused(bool paused)
{
    // A device that is only prepared has nothing playing to pause. Where pausing is unavailable
    // the device may run dry meanwhile, and the prepare below makes it writable again on resume.
    if (m_canPause && snd_pcm_state(m_pcm) != SND_PCM_STATE_PREPARED) {
        if (snd_pcm_pause(m_pcm, paused ? 1 : 0) == 0)
            return;
    }
    if (!paused && snd_pcm_state(m_pcm) == SND_PCM_STATE_XRUN)
        snd_pcm_prepare(m_pcm);
}

}  // namespace brim
