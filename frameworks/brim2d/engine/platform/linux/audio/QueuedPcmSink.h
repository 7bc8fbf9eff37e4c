#pragma once

#include "PcmSink.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace brim {

// The queue, pause state and completion thread that every sink shares. The
// thread plays one buffer at a time through playBuffer and completes it;
// reset and close interrupt the buffer being played.
class QueuedPcmSink : public PcmSink {
public:
    explicit QueuedPcmSink(const PcmFormat& format) : m_format(format) {}
    // Derived sinks call close() in their own destructor, while their
    // playBuffer can still run.
    ~QueuedPcmSink() override;

    bool start(Completion completion) override;
    void pause() override;
    void resume() override;
    bool enqueue(PcmBuffer* buffer) override;
    void reset() override;
    void close() override;

protected:
    // Sink thread. True when the buffer was played to its end, false when a
    // reset or close interrupted it.
    virtual bool playBuffer(PcmBuffer& buffer) = 0;
    // Sink thread, after a buffer was interrupted: drop what the output holds.
    virtual void onInterrupted() {}
    // Sink thread, when playing stops for a pause and when it goes on.
    virtual void onOutputPaused(bool /*paused*/) {}
    // Caller's thread, in start before the thread runs and in close after it
    // ended.
    virtual bool openOutput() { return true; }
    virtual void closeOutput() {}

    // Sink thread: lets `playing` of playing time pass, frozen while paused.
    bool waitPlaying(std::chrono::nanoseconds playing);
    // Sink thread: blocks while paused; false when interrupted.
    bool waitWhilePaused();
    bool interrupted() const;  // call with m_mutex held

    const PcmFormat& format() const { return m_format; }

private:
    void threadMain();

    const PcmFormat m_format;
    Completion m_completion;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<PcmBuffer*> m_queue;
    PcmBuffer* m_current = nullptr;
    uint64_t m_interrupts = 0;
    uint64_t m_currentEpoch = 0;
    bool m_paused = false;
    bool m_started = false;
    bool m_closing = false;
    std::thread m_thread;
};

// Completes each buffer after its playing time on the monotonic clock,
// divided by the speed factor. Stands in for a sound card.
class ClockPcmSink : public QueuedPcmSink {
public:
    ClockPcmSink(const PcmFormat& format, double speed);
    ~ClockPcmSink() override { close(); }
    const char* name() const override { return "clock"; }

protected:
    bool playBuffer(PcmBuffer& buffer) override;
    // Called for each buffer that played to its end, on the sink thread.
    virtual void onPlayed(const PcmBuffer& /*buffer*/) {}

private:
    double m_speed;
    // When the buffers handed over so far end, on the sink thread's clock.
    // Back-to-back buffers are timed from it, so hand-over delays do not add
    // up; after an underrun, a pause or a reset the clock starts again.
    std::chrono::steady_clock::time_point m_due;
};

}  // namespace brim
