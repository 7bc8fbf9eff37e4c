/*
 * Plays queued PCM buffers one at a time on a worker thread and hands each back through the
 * completion callback. Callers change the queue and flags under m_mutex and signal m_cv, which
 * also wakes the timed and paused waits used while a buffer plays. An interrupt is a change of
 * m_interrupts away from the epoch the worker noted when it took its buffer. The clock sink at the
 * end plays a buffer purely by waiting for its duration.
 */
#include "QueuedPcmSink.h"

#include <system_error>

namespace brim {

QueuedPcmSink::~QueuedPcmSink() { close(); }

bool QueuedPcmSink::start(Completion completion)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_started || m_closing)
        return false;
    lock.unlock();
    if (!openOutput())
        return false;
    lock.lock();
    m_completion = std::move(completion);
    m_paused = false;
    try {
        m_thread = std::thread(&QueuedPcmSink::threadMain, this);
    } catch (const std::system_error&) {
        lock.unlock();
        closeOutput();
        return false;
    }
    m_started = true;
    return true;
}

void QueuedPcmSink::pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = true;
    m_cv.notify_all();
}

void QueuedPcmSink::resume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = false;
    m_cv.notify_all();
}

bool QueuedPcmSink::enqueue(PcmBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_started || m_closing || !buffer)
        return false;
    buffer->played = false;
    m_queue.push_back(buffer);
    m_cv.notify_all();
    return true;
}

void QueuedPcmSink::reset()
{
    std::deque<PcmBuffer*> returned;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Only a buffer taken before this point is interrupted: if the count goes from 4 to 5, the
        // playing buffer holds epoch 4 and stops, while one taken later notes 5 and plays on.
        ++m_interrupts;
        returned.swap(m_queue);
        m_cv.notify_all();
        // m_current is cleared only after its completion has returned, so this must not be called
        // from the completion: it would wait for itself.
        m_cv.wait(lock, [this] { return m_current == nullptr; });
    }
    for (PcmBuffer* buffer : returned)
        m_completion(buffer);
}

void QueuedPcmSink::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started)
            return;
    }
    reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    closeOutput();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_started = false;
    m_closing = false;
}

bool QueuedPcmSink::interrupted() const { return m_closing || m_interrupts != m_currentEpoch; }

void QueuedPcmSink::threadMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Closing is tested apart from the pause, so a paused sink can still end its thread.
        m_cv.wait(lock, [this] { return m_closing || (!m_paused && !m_queue.empty()); });
        if (m_closing)
            break;
        m_current = m_queue.front();
        m_queue.pop_front();
        m_currentEpoch = m_interrupts;
        lock.unlock();
        bool played = playBuffer(*m_current);
        if (!played)
            onInterrupted();
        lock.lock();
        PcmBuffer* done = m_current;
        done->played = played;
        lock.unlock();
        // Called unlocked so that the completion can enqueue again, with m_current still set to
        // keep reset waiting.
        m_completion(done);
        lock.lock();
        m_current = nullptr;
        m_cv.notify_all();
    }
}

bool QueuedPcmSink::waitWhilePaused()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_paused)
        return !interrupted();
    lock.unlock();
    onOutputPaused(true);
    lock.lock();
    m_cv.wait(lock, [this] { return !m_paused || interrupted(); });
    lock.unlock();
    onOutputPaused(false);
    lock.lock();
    return !interrupted();
}

bool QueuedPcmSink::waitPlaying(std::chrono::nanoseconds playing)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (playing.count() > 0) {
        if (interrupted())
            return false;
        if (m_paused) {
            m_cv.wait(lock, [this] { return !m_paused || interrupted(); });
            continue;
        }
        Clock::time_point begin = Clock::now();
        m_cv.wait_for(lock, playing, [this] { return m_paused || interrupted(); });
        // Only time spent in the timed wait counts: a 100 ms buffer paused after 30 ms has 70 ms
        // left on resume.
        playing -= std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - begin);
    }
    return !interrupted();
}

ClockPcmSink::ClockPcmSink(const PcmFormat& format, double speed)
    : QueuedPcmSink(format), m_speed(speed > 0 ? speed : 1.0)
{
}

bool ClockPcmSink::playBuffer(PcmBuffer& buffer)
{
    using Clock = std::chrono::steady_clock;
    double seconds = double(buffer.bytes.size()) / format().bytesPerSecond() / m_speed;
    Clock::time_point now = Clock::now();
    // With 100 ms buffers, one due to start at 500 but taken at 503 still ends at 600, so the wait
    // is 97 ms. Taken at 650 after a gap, it runs from 650 to 750.
    if (m_due < now)
        m_due = now;
    m_due += std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9));
    if (!waitPlaying(std::chrono::duration_cast<std::chrono::nanoseconds>(m_due - now)))
        return false;
    onPlayed(buffer);
    return true;
}

}  // namespace brim
