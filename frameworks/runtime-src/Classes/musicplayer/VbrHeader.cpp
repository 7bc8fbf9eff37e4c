/*
 * Finds the first MPEG frame sync, reads the Xing, Info or VBRI tag inside that frame, and later
 * turns a playback time into a byte offset. parseVbrHeader fills a VbrHeader, and vbrSeekOffset
 * picks its formula from the vbrType stored there. A header without a usable tag keeps kNone and
 * is treated as constant bit rate, while tableBroken makes every seek refused.
 */
#include "VbrHeader.h"

#include <cctype>

namespace musicplayer {

namespace {

uint32_t readBigEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Ignores case in the stream only, so name must be given in capitals: "Xing" in the file matches
// "XING".
bool tagIs(const uint8_t* tag, const char* name)
{
    for (int i = 0; i < 4; ++i) {
        if (std::toupper(tag[i]) != name[i])
            return false;
    }
    return true;
}

bool startsWith(const uint8_t* bytes, const char* text)
{
    for (size_t i = 0; text[i]; ++i) {
        if (bytes[i] != uint8_t(text[i]))
            return false;
    }
    return true;
}

// The LAME extension behind the Xing fields: the encoder's version text,
// then 12 bits of delay and 12 of padding at byte 21. Encoders built on
// libavcodec write the same extension under their own name.
void parseLameExtension(const uint8_t* lame, size_t left, VbrHeader& header)
{
    // Two 12-bit values share three bytes: 24 04 50 in hex gives delay 0x240 = 576 and padding
    // 0x450 = 1104.
    constexpr size_t kDelayAt = 21;
    if (left < kDelayAt + 3 || !(startsWith(lame, "LAME") || startsWith(lame, "Lavc") || startsWith(lame, "Lavf")))
        return;
    const uint8_t* delays = lame + kDelayAt;
    header.encoderDelay = int32_t((delays[0] << 4) | (delays[1] >> 4));
    header.encoderPadding = int32_t(((delays[1] & 0x0F) << 8) | delays[2]);
}

void parseXing(const uint8_t* tag, size_t left, VbrHeader& header)
{
    if (left < 8)
        return;
    header.tagFrame = true;
    uint32_t flags = tag[7];
    // The optional fields are packed in flag order, so each one present moves the next; with all
    // four flags the extension starts at 8 + 4 + 4 + 100 + 4 = 120.
    size_t offset = 8;
    if (flags & 1) {
        if (left < 12)
            return;
        header.totalFrames += int32_t(readBigEndian(tag + 8, 4));
        offset = 12;
    }
    if (flags & 2)
        offset += 4;
    if (flags & 4) {
        if (left < offset + 100) {
            header.tableBroken = true;
            return;
        }
        // Set only with a full table, so a tag without one still seeks by constant bit rate.
        header.vbrType = VbrHeader::kXing;
        header.toc.assign(tag + offset, tag + offset + 100);
        offset += 100;
    }
    if (flags & 8)
        offset += 4;  // the quality indicator
    if (left > offset)
        parseLameExtension(tag + offset, left - offset, header);
}

void parseVbri(const uint8_t* tag, size_t left, VbrHeader& header)
{
    if (left < 26)
        return;
    header.tagFrame = true;
    header.totalFrames += int32_t(readBigEndian(tag + 14, 4));
    int32_t count = int32_t(readBigEndian(tag + 18, 2)) + 1;
    int32_t entryBytes = int32_t(readBigEndian(tag + 22, 2));
    int32_t framesPerEntry = int32_t(readBigEndian(tag + 24, 2));
    // Entries must fit readBigEndian's 32 bits, and framesPerEntry is a divisor in vbriOffset. The
    // check above for 26 bytes keeps left - 26 from wrapping.
    if (entryBytes < 1 || entryBytes > 4 || framesPerEntry == 0 ||
        left - 26 < size_t(count) * size_t(entryBytes)) {
        header.tableBroken = true;
        return;
    }
    header.vbrType = VbrHeader::kVbri;
    header.tocCount = count;
    header.tocEntryBytes = entryBytes;
    header.framesPerEntry = framesPerEntry;
    header.toc.resize(size_t(count));
    for (int32_t k = 0; k < count; ++k)
        header.toc[size_t(k)] = int32_t(readBigEndian(tag + 26 + size_t(k) * entryBytes, entryBytes));
}

// Interpolates between percent entries, which are 256ths of the audio. With 50500 of 200000 ms,
// pct is 25.25; entries 60 and 64 give 61, so 2560000 bytes yield offset 610000.
int64_t xingOffset(const VbrHeader& header, int ms, int durationMs, int64_t audioBytes)
{
    float pct = float(ms) * 100.0f / float(durationMs);
    int k = int(pct);
    if (k > 99 || k >= int(header.toc.size()))
        return kSeekPastTable;
    float a = float(header.toc[size_t(k)]);
    float b = (k < 99 && k + 1 < int(header.toc.size())) ? float(header.toc[size_t(k) + 1]) : 256.0f;
    return int64_t(((pct - float(k)) * (b - a) + a) * (1.0f / 256.0f) * float(audioBytes));
}

// Adds up segment sizes until one ends after ms, then takes back the part beyond ms in whole
// frames. With ten 10000 ms segments of 1000 bytes and 10 frames each, 25000 ms sums to 3000;
// fraction is int(5.5) = 5, giving 2500.
int64_t vbriOffset(const VbrHeader& header, int ms, int durationMs)
{
    float step = float(durationMs) / float(header.tocCount);
    float time = 0.0f;
    int64_t sum = 0;
    int32_t last = 0;
    for (size_t k = 0; k < header.toc.size();) {
        time += step;
        last = header.toc[k];
        sum += last;
        ++k;
        if (time > float(ms))
            break;
    }
    float fpe = float(header.framesPerEntry);
    int64_t fraction = int64_t(((1.0f / (2.0f * fpe)) + (time - float(ms)) / step) * fpe);
    return sum - int64_t(float(fraction) * float(last) / fpe);
}

}  // namespace

void parseVbrHeader(const uint8_t* bytes, size_t count, VbrHeader& header)
{
    if (!bytes || count < 2)
        return;
    size_t i = 0;
    while (i + 1 < count && !(bytes[i] == 0xFF && (bytes[i + 1] & 0xE0) == 0xE0))
        ++i;
    // The furthest tag starts at 36 and its name takes 4 bytes, so both name checks below stay in
    // bounds.
    if (i + 1 >= count || count - i <= 40)
        return;
    // The Xing or Info tag follows the side information, whose size depends
    // on the MPEG version and on mono; the VBRI tag always sits at 36.
    const bool mpeg1 = ((bytes[i + 1] >> 3) & 3) == 3;
    const bool mono = ((bytes[i + 3] >> 6) & 3) == 3;
    const size_t xingAt = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    const uint8_t* xing = bytes + i + xingAt;
    const uint8_t* vbri = bytes + i + 36;
    if (tagIs(xing, "XING") || tagIs(xing, "INFO"))
        parseXing(xing, count - i - xingAt, header);
    else if (tagIs(vbri, "VBRI"))
        parseVbri(vbri, count - i - 36, header);
}

int64_t vbrSeekOffset(const VbrHeader& header, int ms, int durationMs, int64_t audioBytes)
{
    if (header.tableBroken || durationMs <= 0)
        return kSeekRefused;
    if (ms < 0)
        ms = 0;
    switch (header.vbrType) {
    case VbrHeader::kXing:
        return xingOffset(header, ms, durationMs, audioBytes);
    case VbrHeader::kVbri:
        return vbriOffset(header, ms, durationMs);
    default:
        // For example, 4000000 bytes over 250000 ms is 16 bytes per ms, so 10000 ms maps to
        // 160000.
        return int64_t(double(audioBytes) / durationMs * ms);
    }
}

}  // namespace musicplayer
