// Downloaded media are hostile. Each input goes through the VBR header
// parser and its seek offsets, then through the real MP3Decoder: a player
// opens the bytes from memory, plays them to a device that takes every
// packet at once, and seeks once, as a listener would.

#include "musicplayer/MP3Decoder.h"
#include "musicplayer/MediaPlayer.h"
#include "musicplayer/PlayerInterfaces.h"
#include "musicplayer/VbrHeader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

using namespace musicplayer;

namespace {

// The medium's bytes from memory, as a local file would give them.
class MemoryProvider : public BaseMediaProvider {
public:
    explicit MemoryProvider(std::string bytes) : m_bytes(std::move(bytes)) {}
    bool open() override
    {
        length = int32_t(m_bytes.size());
        format = kFormatMp3;
        return true;
    }
    int read(void* buffer, int count) override
    {
        int n = std::min<int>(count, int(m_bytes.size()) - m_position);
        if (n <= 0)
            return -1;  // the end, as a local file reports it
        std::memcpy(buffer, m_bytes.data() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    int seek(int offset, int whence) override
    {
        int before = m_position;
        m_position = seekTarget(offset, whence, m_position);
        return before;
    }
    void close() override {}

private:
    std::string m_bytes;
    int m_position = 0;
};

class SwallowingDevice : public BaseOutputDevice {
public:
    void pause() override {}
    void stop() override {}
    void reopen() override {}
    bool open(int, int, int) override { return true; }
    int write(const void*, int length) override { return length; }
    void close() override {}
    void setVolume(int) override {}
    int getVolume() override { return 100; }
};

// Tells when the playback is over, whichever way it ended, and when the
// player's threads have let go of it (the player deletes its observer then).
struct Ending {
    std::mutex mutex;
    std::condition_variable changed;
    bool over = false;
    bool released = false;
};

class EndingObserver : public PlayObserver {
public:
    explicit EndingObserver(std::shared_ptr<Ending> ending) : m_ending(std::move(ending)) {}
    ~EndingObserver() override
    {
        std::lock_guard<std::mutex> guard(m_ending->mutex);
        m_ending->released = true;
        m_ending->changed.notify_all();
    }
    void onPlayEvent(int code, int, void*) override
    {
        if (code != kEventPlaybackOver && code != kEventMediaUnreadable && code != kEventNoDecoder)
            return;
        std::lock_guard<std::mutex> guard(m_ending->mutex);
        m_ending->over = true;
        m_ending->changed.notify_all();
    }

private:
    std::shared_ptr<Ending> m_ending;
};

void playThroughTheDecoder(const uint8_t* data, size_t size)
{
    auto ending = std::make_shared<Ending>();
    auto* provider = new MemoryProvider(std::string(reinterpret_cast<const char*>(data), size));
    if (!provider->open()) {
        delete provider;
        return;
    }
    {
        MediaPlayer player(new EndingObserver(ending));
        player.open(provider, new SwallowingDevice(), false);
        player.play();
        player.seek(int(size % 60000));
        std::unique_lock<std::mutex> guard(ending->mutex);
        ending->changed.wait_for(guard, std::chrono::seconds(2), [&] { return ending->over; });
    }
    // The decoding thread may still be unwinding the decoder when the player
    // is gone: the input is done only once it has let go, or the leak check
    // after the input would count what that thread still holds.
    std::unique_lock<std::mutex> guard(ending->mutex);
    ending->changed.wait_for(guard, std::chrono::seconds(10), [&] { return ending->released; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VbrHeader header;
    parseVbrHeader(data, size, header);
    for (int ms : {0, 1, 15000, 1 << 30})
        vbrSeekOffset(header, ms, 60000, int64_t(size));
    playThroughTheDecoder(data, size);
    return 0;
}
