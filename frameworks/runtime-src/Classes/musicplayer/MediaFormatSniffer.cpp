/*
 * Tells a media format either from twelve bytes at a file's current position or from its
 * extension. The byte path reads a head, allows for an ID3 tag and matches signatures; the
 * extension path is a table lookup. Neither falls back on the other, and both answer
 * kFormatUnknown when nothing matches.
 */
#include "MediaFormatSniffer.h"

#include "PlayerInterfaces.h"

#include "musicplayer/net/File.h"
#include "musicplayer/net/Utils.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace musicplayer {

namespace {

bool equalsNoCase(const uint8_t* bytes, const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(bytes[i]) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

int formatOfHead(const uint8_t* h)
{
    // This test must come before the MP3 one, whose looser mask also accepts AAC heads: FF F1
    // gives F0 under the mask F6 and is AAC, while FF FB gives F2 and falls through to MP3.
    if (h[0] == 0xFF && (h[1] & 0xF6) == 0xF0)
        return kFormatAac;
    if (h[0] == 0xFF && (h[1] & 0xE0) == 0xE0)
        return kFormatMp3;
    if (std::memcmp(h, "fLaC", 4) == 0 && std::memcmp(h + 4, "\0\0\0\x22", 4) == 0)
        return kFormatFlac;
    if (std::memcmp(h, "MAC ", 4) == 0)
        return kFormatApe;
    if (std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0)
        return kFormatWav;
    if (equalsNoCase(h + 4, "ftyp", 4))
        return kFormatMp4;
    return kFormatUnknown;
}

int sniffAt(File& file, uint64_t start)
{
    uint8_t h[12];
    if (file.readAt(start, h, sizeof h) != int32_t(sizeof h))
        return kFormatUnknown;
    if (equalsNoCase(h, "ID3", 3)) {
        // The size holds seven bits a byte: 00 00 02 01 gives 2 * 128 + 1 = 257. It leaves out the
        // tag's own ten-byte header.
        uint64_t size = (uint64_t(h[6] & 0x7F) << 21) | (uint64_t(h[7] & 0x7F) << 14) |
                        (uint64_t(h[8] & 0x7F) << 7) | uint64_t(h[9] & 0x7F);
        if (file.readAt(size + 10, h, sizeof h) != int32_t(sizeof h))
            return kFormatUnknown;
    }
    return formatOfHead(h);
}

}  // namespace

int sniffMediaFormat(File& file)
{
    // Positioned reads leave the file position alone.
    return sniffAt(file, file.tell());
}

int mediaFormatFromExtension(const std::string& extension)
{
    static const struct {
        const char* extension;
        int format;
    } kTable[] = {
        {"mp3", kFormatMp3}, {"qv3", kFormatMp3}, {"aac", kFormatAac}, {"wav", kFormatWav},
        {"flac", kFormatFlac}, {"ape", kFormatApe}, {"m4a", kFormatMp4},
    };
    std::string lower = toLower(extension.c_str());
    for (const auto& entry : kTable) {
        if (lower == entry.extension)
            return entry.format;
    }
    return kFormatUnknown;
}

}  // namespace musicplayer
