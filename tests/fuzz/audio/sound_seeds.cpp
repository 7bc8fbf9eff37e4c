// Writes the seeds of the sound decoder's target: a short tone in every
// container libsndfile writes for the engine (WAV of each sample width,
// FLAC, Ogg Vorbis), mono and stereo, as the audio tests make them.
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "../SeedFolder.h"

namespace {

void writeTone(const std::string& path, int format, int channels, int rate)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return;
    const int frames = rate / 50;
    std::vector<short> samples(size_t(frames) * size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(8000 * std::sin(double(i) * 0.05));
    sf_writef_short(file, samples.data(), frames);
    sf_close(file);
}

}  // namespace

int main(int argc, char** argv)
{
    return brimfuzz::writeSeeds(argc, argv, [&](const brimfuzz::SeedFolder&) {
        const std::string folder = argv[1];
        writeTone(folder + "/pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050);
        writeTone(folder + "/pcm8-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8000);
        writeTone(folder + "/float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000);
        writeTone(folder + "/adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000);
        writeTone(folder + "/tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 8000);
        writeTone(folder + "/tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000);
    });
}
