#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace musicplayer {

// What a Xing, Info or VBRI header at the stream's first frame tells.
struct VbrHeader {
    enum Type : int32_t { kNone = 0, kXing = 1, kVbri = 2 };

    int32_t vbrType = kNone;
    std::vector<int32_t> toc;
    int32_t tocCount = 0;
    int32_t tocEntryBytes = 0;
    int32_t framesPerEntry = 0;
    int32_t totalFrames = 0;
    // A table was announced but cannot be used (cut short, or a zero or
    // oversized field): seeking is refused instead of guessed.
    bool tableBroken = false;
    // The frame that carries the header holds no audio, only the header.
    bool tagFrame = false;
    // The encoder's lead-in and tail in samples per channel, from the LAME
    // extension of a Xing or Info header; -1 when the header gives none.
    int32_t encoderDelay = -1;
    int32_t encoderPadding = -1;
};

// Reads the header behind the first frame sync in bytes[0, count). Every
// field is checked against count; a field that does not fit is not used.
void parseVbrHeader(const uint8_t* bytes, size_t count, VbrHeader& header);

constexpr int64_t kSeekPastTable = -1;  // at or beyond the table's end: the player stops
constexpr int64_t kSeekRefused = -2;    // no usable duration or table: the position stays

// Byte offset into the audio for `ms` from the header's table (or the
// constant bit rate without one), or one of the codes above.
int64_t vbrSeekOffset(const VbrHeader& header, int ms, int durationMs, int64_t audioBytes);

}  // namespace musicplayer
