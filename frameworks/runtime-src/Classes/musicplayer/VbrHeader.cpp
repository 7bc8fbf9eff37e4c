#include "VbrHeader.h"

#include <cctype>

namespace {

uint32_t readBigEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

bool tagIs(const uint8_t* tag, const char* name)
{
    for (int i = 0; i < 4; ++i) {
        if (std::toupper(tag[i]) != name[i])
            return false;
    }
    return true;
}

void parseXing(const uint8_t* tag, size_t left, VbrHeader& header)
{
    if (left < 8)
        return;
    uint32_t flags = tag[7];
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
        header.vbrType = VbrHeader::kXing;
        header.toc.assign(tag + offset, tag + offset + 100);
    }
}

void parseVbri(const uint8_t* tag, size_t left, VbrHeader& header)
{
    if (left < 26)
        return;
    header.totalFrames += int32_t(readBigEndian(tag + 14, 4));
    int32_t count = int32_t(readBigEndian(tag + 18, 2)) + 1;
    int32_t entryBytes = int32_t(readBigEndian(tag + 22, 2));
    int32_t framesPerEntry = int32_t(readBigEndian(tag + 24, 2));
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
    if (i + 1 >= count || count - i <= 40)
        return;
    const uint8_t* tag = bytes + i + 36;
    size_t left = count - i - 36;
    if (tagIs(tag, "XING") || tagIs(tag, "INFO"))
        parseXing(tag, left, header);
    else if (tagIs(tag, "VBRI"))
        parseVbri(tag, left, header);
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
        return int64_t(double(audioBytes) / durationMs * ms);
    }
}
