#pragma once

#include "PcmQueue.h"
#include "PlayerInterfaces.h"

#include "musicplayer/net/Condition.h"
#include "musicplayer/net/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace musicplayer {

// The state one playback's owner, decoder thread and player thread share.
// Reference counted: the owner's handle and each running thread hold one
// reference, and the last release destroys it with its plug-ins.
//
// Which thread may call what:
// - owner (the MediaPlayer's holder, the game's main thread for a script's
//   player): open (which raises events 0 and 1 itself), play, pause,
//   stop(true), seek, acknowledge(bytes, false), setOutputEnabled, release
//   and the getters. Commands only set state bits and wake the player
//   thread; they never block on the other threads.
// - decoder thread (started by open): decoder->open, decode and the
//   provider's reads; pushPcm (blocks while the queue is full), waitDeviceOpen,
//   seekDone (event 7), stop(false) and raise (event 5).
// - player thread (started by open): processCommand and playRound, the only
//   caller of every device operation; acknowledge(bytes, true) and raise
//   (events 8, 9, 10).
// - sink thread (the PCM sink's completion thread): only retires buffers
//   inside the output device; it never calls the context.
// - network thread: the download provider's completion callback raises
//   event 11; nothing else of the context runs there.
// The state bits are atomic and may be read on any thread; _lock guards the
// position and the unacknowledged bytes; the queue has its own lock. The
// observer's onPlayEvent runs on whichever thread raises.
class PlayerContext {
public:
    enum StateBit : uint32_t {
        kStarted = 1u << 0,
        kBuffering = 1u << 1,
        kPlayCommand = 1u << 2,
        kPauseCommand = 1u << 3,
        kStopCommand = 1u << 4,
        // The decoder opened the medium; a medium that never opened ends
        // with an error instead of counting as complete.
        kMediaOpened = 1u << 5,
        kSeekRequest = 1u << 6,
        kOpenCommand = 1u << 7,
        kUnfinished = 1u << 8,
        kOutputEnabled = 1u << 9,
        kBufferReady = 1u << 10,
        kDeviceOpen = 1u << 11,
        kDecodeFinished = 1u << 12,
        kStoppedByOwner = 1u << 13,
        kAcknowledgeMode = 1u << 14,
    };
    enum PlayState : uint32_t { kPlaying = 1, kPaused = 2, kStopped = 3 };
    // What getError reports besides the provider's own (download) codes.
    enum PlayError : int32_t { kErrorNone = 0, kErrorEndedEarly = -1, kErrorNoProvider = 15 };
    static constexpr int32_t kDefaultPacketSize = 4096;

    PlayerContext(PlayObserver* observer, int32_t durationOverride, DecoderMaker makeDecoder);
    PlayerContext(const PlayerContext&) = delete;
    PlayerContext& operator=(const PlayerContext&) = delete;

    // Owner's thread.
    void open(BaseMediaProvider* provider, BaseOutputDevice* device, bool acknowledgeMode);
    void play();
    void pause();
    void stop(bool byOwner);
    void seek(int ms);
    void acknowledge(int bytes, bool written);
    void setOutputEnabled(bool on);
    void release();

    // Decoder thread.
    int pushPcm(const void* data, int length);
    bool waitDeviceOpen();
    void seekDone(int ms);

    int getDuration() const;
    int getError() const;
    double getPosition() const;
    int getBufferPercent() const { return _bufferPercent.load(); }
    void raise(int code, int param, void* source);

    bool test(uint32_t bits) const { return (_state.load() & bits) != 0; }
    void set(uint32_t bits) { _state.fetch_or(bits); }
    void clear(uint32_t bits) { _state.fetch_and(~bits); }
    uint32_t playState() const { return (_state.load() >> kPlayStateShift) & 0xFF; }
    int references() const { return int((_state.load() >> kReferencesShift) & 0xFF); }

    int32_t seekTarget = 0;
    std::atomic<int32_t> packetSize{kDefaultPacketSize};
    BaseMediaProvider* provider = nullptr;
    BaseMediaDecoder* decoder = nullptr;
    PlayObserver* observer = nullptr;
    BaseOutputDevice* device = nullptr;
    PcmQueue queue;

private:
    static constexpr int kPlayStateShift = 15;
    static constexpr int kReferencesShift = 23;

    ~PlayerContext();

    static void decoderThreadEntry(void* context);
    static void playerThreadEntry(void* context);
    void decoderThread();
    void playerThread();
    // False when the player thread should end now.
    bool playRound(bool& beginNotified);
    void processCommand();
    void carryOutStop();
    void beginBuffering(bool& beginNotified, bool wakeDecoder);
    void endBuffering(bool& beginNotified);
    int64_t unacknowledgedBytes() const;
    // Written buffers not yet played (or, in acknowledge mode, not yet
    // acknowledged): closing the device now would drop them.
    bool outputHoldsBuffers() const;
    void setPlayState(uint32_t state);
    void addReference(int delta);

    std::atomic<uint32_t> _state;
    int32_t _durationOverride;
    DecoderMaker _makeDecoder;
    std::atomic<int32_t> _bufferPercent{100};
    int64_t _unacknowledgedBytes = 0;
    double _position = 0.0;
    mutable CriticalSection _lock;
    Signal _decoderSignal;
    Signal _playerSignal;
};

}  // namespace musicplayer
