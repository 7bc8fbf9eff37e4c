/*
 * Supplies the parts of a playback test: a generated tone is encoded to MP3, played through a
 * MediaPlayer, and a resulting WAV can be read back and its pitch measured for each channel.
 * Player events arrive through an observer that writes to a log shared with the test, so the
 * waiting helpers still work after the player has deleted the observer. Access to that log goes
 * through its mutex, and events() hands out a copy.
 */
#pragma once

#include "musicplayer/BaseOutputDeviceImp.h"
#include "musicplayer/LocalFileProvider.h"
#include "musicplayer/MediaPlayer.h"
#include "musicplayer/PlayerInterfaces.h"
#include "platform/linux/audio/PcmSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace musicplayer;

namespace playertest {

namespace fs = std::filesystem;

// A fresh temporary folder per test, removed afterwards.
inline fs::path makeTestDir(const char* area)
{
    // GoogleTest returns null here when no test is running, so this may be called only from within
    // a test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::temp_directory_path() /
                   (std::string(area) + "-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" +
                    info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string readFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    // The parent folder must exist already; opening the stream creates only the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A generated tone: a sine per channel, so channel order shows in the PCM.
struct Tone {
    double seconds = 2.0;
    int rate = 44100;
    bool stereo = true;
    double leftHz = 440.0;
    double rightHz = 1320.0;
    // Fraction of the 16-bit peak 32767, so keep it within 0 to 1: anything larger would not fit
    // int16_t at the crests.
    double amplitude = 0.5;
};

// Interleaved signed 16-bit samples, low byte first, without a header. The default tone has 2.0 *
// 44100 = 88200 frames of 4 bytes, 352800 bytes in all; the right sample of frame 1 starts at byte
// (1 * 2 + 1) * 2 = 6.
inline std::string toneRaw(const Tone& tone)
{
    size_t frames = size_t(tone.seconds * tone.rate);
    int channels = tone.stereo ? 2 : 1;
    std::string raw(frames * channels * 2, '\0');
    for (size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            double hz = ch == 0 ? tone.leftHz : tone.rightHz;
            auto v = int16_t(std::lround(tone.amplitude * 32767.0 * std::sin(2 * M_PI * hz * double(i) / tone.rate)));
            raw[(i * channels + ch) * 2] = char(v & 0xFF);
            raw[(i * channels + ch) * 2 + 1] = char((v >> 8) & 0xFF);
        }
    }
    return raw;
}

// Encodes the tone with Debian's lame; `options` picks the bit rate, tags.
inline fs::path encodeTone(const fs::path& dir, const std::string& name, const Tone& tone, const std::string& options)
{
    fs::path raw = dir / (name + ".raw");
    fs::path mp3 = dir / name;
    writeFile(raw, toneRaw(tone));
    std::ostringstream command;
    // Raw input carries no format, so each property is spelled out and must match toneRaw(); lame
    // takes the rate in kHz, 44100 becoming 44.1. The options stay unquoted so that they can hold
    // several arguments, while the quoted paths may contain spaces.
    command << "lame --quiet -r -s " << tone.rate / 1000.0 << " --bitwidth 16 --signed --little-endian -m "
            << (tone.stereo ? "s" : "m") << " " << options << " '" << raw.string() << "' '" << mp3.string() << "'";
    int rc = std::system(command.str().c_str());
    EXPECT_EQ(rc, 0) << command.str();
    fs::remove(raw);
    return mp3;
}

struct WavData {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// Reads fields at the fixed offsets of a plain 44-byte header and does not search for chunks. A
// short file or one without RIFF returns the zeroed struct, which pitchOf() turns into 0.
inline WavData readWav(const fs::path& path)
{
    WavData wav;
    std::string bytes = readFile(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0)
        return wav;
    // Builds the value from the highest byte down: 44 AC 00 00 gives 0xAC44, 44100. The uint8_t
    // cast prevents sign extension of bytes above 0x7F.
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | uint8_t(bytes[at + i]);
        return v;
    };
    wav.channels = int(le(22, 2));
    wav.rate = int(le(24, 4));
    wav.bits = int(le(34, 2));
    uint32_t data = le(40, 4);
    EXPECT_EQ(size_t(data) + 44, bytes.size()) << "data size in the header";
    wav.samples.resize((bytes.size() - 44) / 2);
    for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = int16_t(le(44 + i * 2, 2));
    return wav;
}

// Upward crossings per second of one channel between its first and last
// crossing, with a dead band so that the encoder's quiet lead-in and tail
// count for nothing: about the tone's pitch.
inline double pitchOf(const WavData& wav, int channel)
{
    size_t frames = wav.channels ? wav.samples.size() / wav.channels : 0;
    int crossings = 0;
    size_t first = 0, last = 0;
    bool below = false;
    for (size_t i = 0; i < frames; ++i) {
        int16_t v = wav.samples[i * wav.channels + channel];
        // A crossing counts only after the signal has been under -2000, so small wobbles around
        // zero cannot add any.
        if (v < -2000) {
            below = true;
        } else if (v > 2000 && below) {
            below = false;
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    // N crossings enclose N - 1 periods: 11 crossings spread over 1000 frames at 44100 Hz give 10
    // * 44100 / 1000 = 441 Hz. Fewer than two would leave nothing to divide by.
    return crossings > 1 ? (crossings - 1) * double(wav.rate) / double(last - first) : 0.0;
}

inline void useSink(brim::PcmSinkSettings::Kind kind, double speed, const fs::path& wav = {})
{
    // A new settings object is filled on each call, so leaving out the WAV path passes an empty
    // one, not that of an earlier call.
    brim::PcmSinkSettings settings;
    settings.kind = kind;
    settings.speed = speed;
    settings.wavPath = wav.string();
    brim::setPcmSinkSettings(settings);
}

// Records events as "code|param" and lets a test wait for one.
class RecordingObserver : public PlayObserver {
public:
    struct Log {
        std::mutex mutex;
        std::condition_variable cv;
        std::vector<std::pair<int, int>> events;
        std::vector<std::string> sources;  // event 11's text
        bool observerDeleted = false;
    };

    explicit RecordingObserver(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    ~RecordingObserver() override
    {
        std::lock_guard<std::mutex> guard(m_log->mutex);
        m_log->observerDeleted = true;
        m_log->cv.notify_all();
    }

    void onPlayEvent(int code, int param, void* source) override
    {
        std::lock_guard<std::mutex> guard(m_log->mutex);
        m_log->events.emplace_back(code, param);
        // The source pointer is read as a C string for this event alone, and its text is copied so
        // that the log does not depend on the caller's buffer.
        if (code == kEventDownloadComplete && source)
            m_log->sources.emplace_back(static_cast<const char*>(source));
        m_log->cv.notify_all();
    }

private:
    std::shared_ptr<Log> m_log;
};

using EventLog = std::shared_ptr<RecordingObserver::Log>;

inline bool waitFor(const EventLog& log, int code, int ms = 10000)
{
    std::unique_lock<std::mutex> guard(log->mutex);
    // The whole history is searched, so an event that came before the call counts too; this cannot
    // wait for a second occurrence of the same code.
    return log->cv.wait_for(guard, std::chrono::milliseconds(ms), [&] {
        for (auto& e : log->events)
            if (e.first == code)
                return true;
        return false;
    });
}

// The context (and so the observer) is gone: every thread has ended.
inline bool waitDestroyed(const EventLog& log, int ms = 10000)
{
    std::unique_lock<std::mutex> guard(log->mutex);
    return log->cv.wait_for(guard, std::chrono::milliseconds(ms), [&] { return log->observerDeleted; });
}

inline std::vector<std::pair<int, int>> events(const EventLog& log)
{
    std::lock_guard<std::mutex> guard(log->mutex);
    return log->events;
}

inline std::vector<int> codes(const EventLog& log)
{
    std::vector<int> out;
    for (auto& e : events(log))
        out.push_back(e.first);
    return out;
}

// A player on a local file with the real output device.
struct LocalPlayer {
    // The test keeps its own share of the log, so it can reset the player and then use
    // waitDestroyed() on it.
    EventLog log = std::make_shared<RecordingObserver::Log>();
    std::unique_ptr<MediaPlayer> player;

    explicit LocalPlayer(const fs::path& file)
    {
        // Observer, provider and output device are handed over as raw pointers and never deleted
        // here. The provider is opened before the player receives it.
        player = std::make_unique<MediaPlayer>(new RecordingObserver(log));
        auto* provider = new LocalFileProvider(file.string());
        EXPECT_TRUE(provider->open());
        player->open(provider, new BaseOutputDeviceImp(), false);
    }
};

}  // namespace playertest
