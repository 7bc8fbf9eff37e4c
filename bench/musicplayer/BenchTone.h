/*
 * Generates a sine tone as raw 16-bit samples and runs the lame command on it, leaving only the
 * MP3 behind for the benchmarks that need a track.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace benchtone {

constexpr int kRate = 44100;

// A constant-bit-rate stereo tone (440 Hz left, 1320 Hz right) encoded by
// Debian's lame into `dir`; an empty path when lame failed.
inline std::filesystem::path encodeStereoTone(const std::filesystem::path& dir, double seconds, int kbps)
{
    std::filesystem::path raw = dir / "tone.raw";
    std::filesystem::path mp3 = dir / ("tone" + std::to_string(kbps) + ".mp3");
    {
        // The enclosing block closes the stream, so all samples are on disk before lame reads
        // them.
        std::ofstream out(raw, std::ios::binary);
        size_t frames = size_t(seconds * kRate);
        for (size_t i = 0; i < frames; ++i) {
            for (double hz : {440.0, 1320.0}) {
                auto v = int16_t(std::lround(12000 * std::sin(2 * M_PI * hz * double(i) / kRate)));
                // Low byte first, as the --little-endian option tells lame: 12000, or 0x2EE0, goes
                // out as E0, 2E.
                out.put(char(v & 0xFF)).put(char((v >> 8) & 0xFF));
            }
        }
    }
    std::string command = "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s -b " +
                          std::to_string(kbps) + " --cbr '" + raw.string() + "' '" + mp3.string() + "'";
    bool encoded = std::system(command.c_str()) == 0;
    // Removed whether or not lame succeeded.
    std::filesystem::remove(raw);
    return encoded ? mp3 : std::filesystem::path();
}

}  // namespace benchtone
