#pragma once

// Sounds made for the tests (tones written with libsndfile, MP3 with lame),
// the WAV-file and clock sinks they play to, and bounded waits that pump the
// main thread's scheduler.

#include "director/Director.h"
#include "director/Scheduler.h"
#include "platform/linux/audio/PcmSink.h"
#include "platform/linux/audio/sound/SoundMixer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace audiotest {

namespace fs = std::filesystem;

/** The frames the mixer mixes at a time. */
constexpr uint64_t kBuffer = brim::SoundMixer::kBufferFrames;

inline uint64_t framesMixed() { return brim::SoundMixer::shared()->framesMixed(); }

// A fresh folder per test, removed with the fixture.
class TestFolder {
public:
    TestFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = fs::temp_directory_path() /
                ("brim-audio-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~TestFolder()
    {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    fs::path operator/(const std::string& name) const { return _path / name; }

private:
    fs::path _path;
};

// A sine, or a constant level when hz is 0; `offset` keeps every sample away
// from 0, so silence in the output shows where the sound was not.
struct Tone {
    double seconds = 0.25;
    int rate = 44100;
    int channels = 1;
    double hz = 441.0;
    double amplitude = 8000;
    double offset = 0;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

    size_t frames() const { return size_t(std::lround(seconds * rate)); }
};

inline std::vector<int16_t> toneSamples(const Tone& tone)
{
    std::vector<int16_t> samples(tone.frames() * size_t(tone.channels));
    for (size_t i = 0; i < tone.frames(); ++i) {
        const double wave = tone.hz > 0 ? std::sin(2 * M_PI * tone.hz * double(i) / tone.rate) : 1.0;
        for (int ch = 0; ch < tone.channels; ++ch)
            samples[i * size_t(tone.channels) + size_t(ch)] =
                int16_t(std::lround(tone.offset + tone.amplitude * wave * (ch == 0 ? 1.0 : -1.0)));
    }
    return samples;
}

// Writes the tone in the format libsndfile is given (WAV of integer or float
// samples, FLAC, Ogg Vorbis).
inline fs::path writeTone(const fs::path& path, const Tone& tone)
{
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (!file)
        return path;
    std::vector<int16_t> samples = toneSamples(tone);
    const int subtype = tone.format & SF_FORMAT_SUBMASK;
    if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE) {
        // As sox and the other tools write them: full scale is 1.0.
        std::vector<double> levels(samples.begin(), samples.end());
        for (double& level : levels)
            level /= 32768.0;
        sf_writef_double(file, levels.data(), sf_count_t(tone.frames()));
    } else {
        sf_writef_short(file, samples.data(), sf_count_t(tone.frames()));
    }
    sf_close(file);
    return path;
}

// Encodes the tone to MP3 with Debian's lame.
inline fs::path writeMp3(const fs::path& path, Tone tone)
{
    fs::path wav = path;
    wav += ".wav";
    tone.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    writeTone(wav, tone);
    const std::string command = "lame --quiet -b 128 '" + wav.string() + "' '" + path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    fs::remove(wav);
    return path;
}

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The samples of a WAV file the sink wrote, interleaved.
struct Recording {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;

    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    int16_t at(size_t frame, int channel) const { return samples[frame * size_t(channels) + size_t(channel)]; }
    // The frames from the first to the last one with any sound.
    std::pair<size_t, size_t> soundSpan() const
    {
        size_t first = frames(), last = 0;
        for (size_t i = 0; i < frames(); ++i) {
            if (at(i, 0) != 0 || at(i, 1) != 0) {
                first = std::min(first, i);
                last = i;
            }
        }
        return {first, first < frames() ? last + 1 : first};
    }
    // The frames with sound, gaps of silence taken out.
    std::vector<int16_t> soundOnly(int channel) const
    {
        std::vector<int16_t> out;
        for (size_t i = 0; i < frames(); ++i)
            if (at(i, 0) != 0 || at(i, 1) != 0)
                out.push_back(at(i, channel));
        return out;
    }
};

inline Recording readRecording(const fs::path& path)
{
    Recording recording;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path;
    if (!file)
        return recording;
    recording.channels = info.channels;
    recording.rate = info.samplerate;
    recording.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_short(file, recording.samples.data(), info.frames);
    sf_close(file);
    return recording;
}

// Output settings for one test; the mixer opens its sink with them when its
// first voice appears.
inline void useWavSink(const fs::path& path, double speed = 40)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::WavFile;
    settings.wavPath = path.string();
    settings.speed = speed;
    brim::setPcmSinkSettings(settings);
}

inline void useClockSink(double speed = 20)
{
    brim::PcmSinkSettings settings;
    settings.kind = brim::PcmSinkSettings::Kind::Clock;
    settings.speed = speed;
    brim::setPcmSinkSettings(settings);
}

// Runs the main thread's queued work until `done` holds; false after the
// limit, which only a broken player reaches, however loaded the machine.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    brim::Scheduler* scheduler = brim::Director::getInstance()->getScheduler();
    for (;;) {
        scheduler->update(1.0f / 60);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace audiotest
