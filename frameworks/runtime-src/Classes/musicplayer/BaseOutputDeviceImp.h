#pragma once

#include "PlayerInterfaces.h"

#include "musicplayer/net/Condition.h"
#include "musicplayer/net/CriticalSection.h"

#include <memory>

namespace brim {
class PcmSink;
struct PcmBuffer;
}

namespace musicplayer {

// The player's PCM output over the platform's PCM sink. At most three
// buffers are in flight when write returns to wait, so the player thread's
// writes pace the playback.
class BaseOutputDeviceImp : public BaseOutputDevice {
public:
    static constexpr int kMaxPendingAfterWrite = 2;

    BaseOutputDeviceImp();
    ~BaseOutputDeviceImp() override;

    void pause() override;
    void stop() override { close(); }
    // Starts the output, or resumes it when it was paused.
    void reopen() override;
    bool open(int bitsPerSample, int channels, int sampleRate) override;
    int write(const void* data, int length) override;
    void close() override;
    void setVolume(int) override {}
    int getVolume() override { return 100; }
    int queuedBuffers() const override { return pending(); }

    int pending() const;
    int blockAlign() const { return _blockAlign; }
    int averageBytesPerSecond() const { return _averageBytesPerSecond; }

private:
    void onBufferDone(brim::PcmBuffer* buffer);

    bool _opened = false;
    bool _started = false;
    bool _paused = false;
    int _blockAlign = 0;
    int _averageBytesPerSecond = 0;
    std::unique_ptr<brim::PcmSink> _sink;
    mutable CriticalSection _countLock;
    int32_t _pending = 0;
    Signal _doneSignal;
};

}  // namespace musicplayer
