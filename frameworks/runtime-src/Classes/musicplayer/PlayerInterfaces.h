#pragma once

#include "musicplayer/net/IOBuffer.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace musicplayer {

class PlayerContext;

// Media format codes.
enum MediaFormat : int32_t {
    kFormatUnknown = 0,
    kFormatMp3 = 1,
    kFormatApe = 2,
    kFormatAac = 3,
    kFormatFlac = 4,
    kFormatWav = 5,
    kFormatMp4 = 6,
};

// The complete set of player event codes.
enum PlayEvent : int32_t {
    kEventNoDecoder = 0,
    kEventNullMediaOrDevice = 1,
    kEventMediaUnreadable = 5,
    kEventSeekDone = 7,
    kEventBufferingBegin = 8,
    kEventBufferingEnd = 9,
    kEventPlaybackOver = 10,
    kEventDownloadComplete = 11,
};

class BaseMediaDecoder;
class BaseMediaProvider;
// Makes the decoder for a provider's medium; null when none can read it.
using DecoderMaker = BaseMediaDecoder* (*)(BaseMediaProvider* provider);

// Receives a player's events on whichever thread raises them. `source` is
// valid only during the call.
class PlayObserver {
public:
    virtual ~PlayObserver() = default;
    virtual void onPlayEvent(int code, int param, void* source) = 0;
};

// The byte source of one medium. open and the destructor run on the owner's
// thread; read, seek and getLength on the decoder thread.
class BaseMediaProvider {
public:
    virtual ~BaseMediaProvider() = default;
    virtual bool open() = 0;
    // Bytes read (> 0), else 0 or -1.
    virtual int read(void* buffer, int count) = 0;
    // whence 0 from the start, 1 from the current position, 2 back from the
    // end; clamped to 0..length. Returns the position before the call.
    virtual int seek(int offset, int whence) = 0;
    virtual void close() = 0;
    virtual std::string getHost() { return std::string(); }
    virtual int getDownloadSpeed() { return 0; }
    // Bytes usable now.
    virtual int getLength() { return length; }

    PlayerContext* player = nullptr;
    // Written by the owner's thread to make a waiting read return, cleared by
    // the decoder thread.
    std::atomic<bool> abort{false};
    bool local = true;
    bool deleteOnClose = false;
    int32_t error = 0;
    int32_t format = kFormatUnknown;
    int32_t length = 0;
    std::string path;

protected:
    // Clamps a seek target as slot 3 describes.
    int32_t seekTarget(int offset, int whence, int32_t current) const;
};

// Turns a provider's bytes into 16-bit PCM packets for the player's queue.
// Every operation runs on the decoder thread.
class BaseMediaDecoder {
public:
    virtual ~BaseMediaDecoder() = default;
    virtual bool open(PlayerContext* context);
    virtual bool begOfDecode() { return true; }
    // Negative on failure.
    virtual int decode() = 0;
    virtual bool endOfDecode() { return flushPcm(true); }
    virtual const char* getName() const { return ""; }

    // Reads up to count bytes from the provider behind the unread input.
    int readInput(int count);
    // 0 when exactly count bytes were skipped, -1 when the read failed.
    int skipInput(int count);
    // Hands whole packets of `output` to the player; with `final` also the
    // shorter rest. False when the player stopped or refused a packet.
    bool flushPcm(bool final);
    void seekFinished(int ms);
    int getPlayableDuration();

    int32_t bitsPerSample = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t duration = 0;
    int32_t id3Size = 0;
    int32_t trailerSize = 0;
    int32_t byteRate = 0;
    PlayerContext* player = nullptr;
    IOBuffer input;
    IOBuffer output;

protected:
    BaseMediaProvider* provider() const;
};

// The PCM output the player thread writes to.
class BaseOutputDevice {
public:
    virtual ~BaseOutputDevice() = default;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void reopen() = 0;
    virtual bool open(int bitsPerSample, int channels, int sampleRate) = 0;
    // Bytes accepted, 0 on failure.
    virtual int write(const void* data, int length) = 0;
    virtual void close() = 0;
    virtual void setVolume(int volume) = 0;
    virtual int getVolume() = 0;
    // Buffers written and not yet played; close discards them, so the end
    // of a track waits for these first.
    virtual int queuedBuffers() const { return 0; }
};

}  // namespace musicplayer
