#include "SoundDecoder.h"

#include "foundation/Log.h"

#include <sndfile.h>
#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace brim {

// The virtual file libsndfile reads: the bytes and a read position.
struct SoundMemoryFile {
    std::vector<uint8_t> bytes;
    int64_t position = 0;
};

namespace {

// The layouts the mixer can spread over its two channels, at rates it can
// resample without absurd steps.
constexpr int kMaxChannels = 8;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// A sound decoded whole stays in memory: ten minutes is far beyond any
// effect, and stops a corrupt header from filling memory.
constexpr int64_t kMaxWholeSeconds = 600;
constexpr size_t kWholeReadFrames = 16384;

// Full scale is 1.0, as a 16-bit sample v reads as the float v / 32768.
// Louder samples are clipped rather than wrapped; NaN is silence.
int16_t shortOfFloatSample(float sample)
{
    if (std::isnan(sample))
        return 0;
    return int16_t(std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}

SoundMemoryFile& memoryOf(void* user) { return *static_cast<SoundMemoryFile*>(user); }

sf_count_t memoryLength(void* user) { return sf_count_t(memoryOf(user).bytes.size()); }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    SoundMemoryFile& memory = memoryOf(user);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = memory.position;
    else if (whence == SEEK_END)
        base = int64_t(memory.bytes.size());
    else if (whence != SEEK_SET)
        return -1;
    // Before the start is refused; past the end simply reads nothing.
    if (offset < -base)
        return -1;
    memory.position = base + offset;
    return memory.position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user)
{
    SoundMemoryFile& memory = memoryOf(user);
    const int64_t size = int64_t(memory.bytes.size());
    if (count <= 0 || memory.position >= size)
        return 0;
    const int64_t n = std::min<int64_t>(count, size - memory.position);
    std::memcpy(out, memory.bytes.data() + memory.position, size_t(n));
    memory.position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return memoryOf(user).position; }

SF_VIRTUAL_IO s_memoryIo = {memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};

uint32_t readUint32(const uint8_t* bytes, bool bigEndian)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes[bigEndian ? 3 - i : i]) << (8 * i);
    return value;
}

// RIFF (WAV) and IFF (AIFF) files state their own length; libsndfile reads
// what is left of a cut one, so the cut is caught here. Writers that leave
// the length open (0 or all bits set) are taken at their word.
bool containerIsCut(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 12)
        return false;
    const bool riff = std::memcmp(bytes.data(), "RIFF", 4) == 0;
    const bool form = std::memcmp(bytes.data(), "FORM", 4) == 0;
    if (!riff && !form)
        return false;
    const uint32_t stated = readUint32(bytes.data() + 4, form);
    return stated != 0 && stated != 0xFFFFFFFFu && uint64_t(stated) + 8 > bytes.size();
}

// A WAV whose "data" chunk claims more bytes than follow it: libsndfile would
// play the part present. The claim and what is there go to out.
bool dataChunkIsCut(const std::vector<uint8_t>& bytes, uint32_t* claimed, size_t* present)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = readUint32(bytes.data() + at + 4, false);
        const size_t left = bytes.size() - at - 8;
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            *claimed = size;
            *present = left;
            return size != 0xFFFFFFFFu && size > left;
        }
        if (size > left)
            return false;  // a cut header chunk is libsndfile's to refuse
        at += 8 + size + (size & 1);
    }
    return false;
}

// Whether a sound decoded whole stopped well short of the length its header
// gives: a cut or corrupt stream. MPEG lengths are estimates without a
// Xing header, hence the margin.
bool endedEarly(int64_t declared, int64_t decoded)
{
    if (declared <= 0 || declared == SF_COUNT_MAX)
        return false;
    return decoded + std::max<int64_t>(declared / 50, 2304) < declared;
}

// The files open refused, by name, with a digest of the bytes it refused.
// Every refused Ogg Vorbis file leaks a few kilobytes inside libvorbis, and a
// game plays a broken effect again and again: the same bytes are refused
// here without reaching the library, while changed bytes are tried afresh.
class RefusedFiles {
public:
    static RefusedFiles& shared()
    {
        static RefusedFiles s_refused;
        return s_refused;
    }

    bool contains(const std::string& name, uint64_t digest)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto found = _digests.find(name);
        return found != _digests.end() && found->second == digest;
    }
    void record(const std::string& name, uint64_t digest, bool refused)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (refused)
            _digests[name] = digest;
        else
            _digests.erase(name);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _digests.clear();
    }

private:
    std::mutex _mutex;
    std::unordered_map<std::string, uint64_t> _digests;
};

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::open(std::vector<uint8_t> bytes, const std::string& name)
{
    const uint64_t digest = XXH3_64bits(bytes.data(), bytes.size());
    RefusedFiles& refused = RefusedFiles::shared();
    // Its refusal was logged when it was first refused.
    if (refused.contains(name, digest))
        return nullptr;
    std::unique_ptr<SoundDecoder> decoder = openBytes(std::move(bytes), name);
    refused.record(name, digest, !decoder);
    return decoder;
}

void SoundDecoder::forgetRefusedFiles() { RefusedFiles::shared().clear(); }

std::unique_ptr<SoundDecoder> SoundDecoder::openBytes(std::vector<uint8_t> bytes, const std::string& name)
{
    std::unique_ptr<SoundDecoder> decoder(new SoundDecoder());
    decoder->_name = name;
    if (bytes.empty()) {
        decoder->logFailure("the file is empty or missing");
        return nullptr;
    }
    if (containerIsCut(bytes)) {
        decoder->logFailure("the file is cut short");
        return nullptr;
    }
    uint32_t claimed = 0;
    size_t present = 0;
    if (dataChunkIsCut(bytes, &claimed, &present)) {
        brim::log("sound %s: the data chunk claims %u bytes but the file holds %zu of them; not opened", name.c_str(),
                  unsigned(claimed), present);
        return nullptr;
    }
    decoder->_file = std::make_unique<SoundMemoryFile>();
    decoder->_file->bytes = std::move(bytes);
    SF_INFO info{};
    decoder->_sndfile = sf_open_virtual(&s_memoryIo, SFM_READ, &info, decoder->_file.get());
    if (!decoder->_sndfile) {
        brim::log("sound %s: not a sound file this build reads (%s)", name.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinSampleRate ||
        info.samplerate > kMaxSampleRate) {
        brim::log("sound %s: %d channels at %d Hz cannot be played", name.c_str(), info.channels, info.samplerate);
        return nullptr;
    }
    decoder->_channels = info.channels;
    decoder->_sampleRate = info.samplerate;
    decoder->_declaredFrames = info.frames;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    decoder->_samplesAreFloat = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    return decoder;
}

std::optional<DecodedSound> SoundDecoder::decodeWhole(std::vector<uint8_t> bytes, const std::string& name)
{
    std::unique_ptr<SoundDecoder> decoder = open(std::move(bytes), name);
    if (!decoder)
        return std::nullopt;
    DecodedSound sound;
    sound.channels = decoder->channels();
    sound.sampleRate = decoder->sampleRate();
    const size_t maxFrames = size_t(kMaxWholeSeconds * sound.sampleRate);
    size_t frames = 0;
    for (;;) {
        sound.samples.resize((frames + kWholeReadFrames) * size_t(sound.channels));
        const size_t got = decoder->read(sound.samples.data() + frames * size_t(sound.channels), kWholeReadFrames);
        frames += got;
        if (got == 0)
            break;
        if (frames > maxFrames) {
            decoder->logFailure("longer than a sound kept in memory may be");
            return std::nullopt;
        }
    }
    sound.samples.resize(frames * size_t(sound.channels));
    sound.samples.shrink_to_fit();
    if (decoder->_failed)
        return std::nullopt;
    if (frames == 0) {
        decoder->logFailure("no sound in the file");
        return std::nullopt;
    }
    if (decoder->_endedEarly)
        return std::nullopt;
    return sound;
}

SoundDecoder::~SoundDecoder()
{
    if (_sndfile)
        sf_close(_sndfile);
}

size_t SoundDecoder::read(int16_t* out, size_t frames)
{
    if (_failed || frames == 0)
        return 0;
    const sf_count_t got = readFrames(out, frames);
    if (got <= 0 && sf_error(_sndfile) != SF_ERR_NO_ERROR) {
        // A corrupt block ends the sound rather than being retried forever.
        _failed = true;
        logFailure(sf_strerror(_sndfile));
        return 0;
    }
    if (got > 0) {
        _framesRead += got;
        return size_t(got);
    }
    // A streamed sound cut short has played what there was: say so once.
    if (!_endedEarly && endedEarly(_declaredFrames, _framesRead)) {
        _endedEarly = true;
        logFailure("the sound ends before the length its header gives");
    }
    return 0;
}

int64_t SoundDecoder::readFrames(int16_t* out, size_t frames)
{
    if (!_samplesAreFloat)
        return sf_readf_short(_sndfile, out, sf_count_t(frames));
    _floatFrames.resize(frames * size_t(_channels));
    const sf_count_t got = sf_readf_float(_sndfile, _floatFrames.data(), sf_count_t(frames));
    for (size_t i = 0; got > 0 && i < size_t(got) * size_t(_channels); ++i)
        out[i] = shortOfFloatSample(_floatFrames[i]);
    return got;
}

bool SoundDecoder::seekToStart()
{
    if (_failed)
        return false;
    _framesRead = 0;
    return sf_seek(_sndfile, 0, SEEK_SET) == 0;
}

void SoundDecoder::logFailure(const char* problem) const
{
    brim::log("sound %s: %s", _name.c_str(), problem);
}

}  // namespace brim
