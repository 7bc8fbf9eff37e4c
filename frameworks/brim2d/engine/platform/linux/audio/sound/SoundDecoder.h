#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sf_private_tag;

namespace brim {

struct SoundMemoryFile;

// A sound read whole: interleaved 16-bit frames at the file's own rate.
struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Reads a sound file held in memory through libsndfile: WAV, AIFF, FLAC, Ogg
// Vorbis, Opus and MPEG audio. The bytes stay with the decoder, so a long
// track is decoded a block at a time as it plays.
class SoundDecoder {
public:
    // Null, with a log line naming `name` and the problem, when the bytes are
    // no sound libsndfile reads or describe a layout the mixer cannot play.
    // A refusal is remembered: the same bytes under the same name are refused
    // again at once and in silence, until they change or the memory is
    // forgotten, since a refused open can leak inside the codec libraries.
    static std::unique_ptr<SoundDecoder> open(std::vector<uint8_t> bytes, const std::string& name);
    // Forgets every refusal, so each file is tried again on its next open.
    static void forgetRefusedFiles();
    // The whole sound, or nothing (with a log line) when it cannot be read or
    // runs longer than a sound kept in memory should.
    static std::optional<DecodedSound> decodeWhole(std::vector<uint8_t> bytes, const std::string& name);

    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    // Up to `frames` interleaved frames into `out`; fewer at the end of the
    // sound, 0 once it is over or the data is corrupt.
    size_t read(int16_t* out, size_t frames);
    bool seekToStart();

private:
    SoundDecoder() = default;
    static std::unique_ptr<SoundDecoder> openBytes(std::vector<uint8_t> bytes, const std::string& name);
    void logFailure(const char* problem) const;
    int64_t readFrames(int16_t* out, size_t frames);

    std::unique_ptr<SoundMemoryFile> _file;
    sf_private_tag* _sndfile = nullptr;
    std::string _name;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _declaredFrames = 0;
    int64_t _framesRead = 0;
    bool _failed = false;
    bool _endedEarly = false;
    // Float samples are read as floats and scaled here: libsndfile's own
    // float-to-short read leaves them at 1/32768 of their level.
    bool _samplesAreFloat = false;
    std::vector<float> _floatFrames;
};

}  // namespace brim
