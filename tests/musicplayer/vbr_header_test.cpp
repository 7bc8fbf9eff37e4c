/*
 * Checks how parseVbrHeader reads VBR tags out of raw MP3 bytes and how vbrSeekOffset turns a
 * target time into a byte offset. The helpers build minimal frames in memory: frameWithTag lays
 * down sync and tag, and xing and vbri add their fields through putBe, so a small size cuts a
 * field or table short. The first two tests parse bytes into a fresh VbrHeader per case, while the
 * seek test fills its headers by hand and does not go through the parser.
 */
#include "musicplayer/VbrHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace musicplayer;

namespace {

// Writes what fits of a big-endian field of up to 8 bytes: a field cut by
// the end of the bytes stays cut.
void putBe(std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes)
{
    // The most significant byte goes first: 1000 in 4 bytes is 00 00 03 E8, and with room for two
    // only 00 00 is written.
    for (int i = 0; i < bytes && at + i < out.size(); ++i)
        out[at + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// A frame sync after `lead` bytes of junk, the tag 36 bytes into the frame.
std::vector<uint8_t> frameWithTag(const char* tag, size_t lead, size_t size)
{
    // The size must be at least lead + 40, since the writes below are not bounds-checked. The
    // other header bytes stay 0, which reads as stereo and puts the tag at 36: 4 header bytes plus
    // 32 of side information.
    std::vector<uint8_t> bytes(size, 0);
    bytes[lead] = 0xFF;
    bytes[lead + 1] = 0xFB;
    std::copy(tag, tag + 4, bytes.begin() + lead + 36);
    return bytes;
}

std::vector<uint8_t> xing(uint8_t flags, uint32_t frames, size_t size = 300)
{
    std::vector<uint8_t> bytes = frameWithTag("Xing", 3, size);
    size_t tag = 3 + 36;
    putBe(bytes, tag + 4, flags, 4);
    size_t offset = 8;
    if (flags & 1) {
        putBe(bytes, tag + 8, frames, 4);
        offset = 12;
    }
    // The field behind flag 2 is left zero but still takes its room, so the table moves from 12 to
    // 16 bytes past the tag when frames are present too.
    if (flags & 2)
        offset += 4;
    // The table is written even when flag 4 is clear, so a parser that ignored the flag would
    // report a table in the frames-only case. Entry k is k percent scaled to 256: entry 50 holds
    // 128.
    for (size_t k = 0; k < 100 && tag + offset + k < bytes.size(); ++k)
        bytes[tag + offset + k] = uint8_t(k * 256 / 100);
    return bytes;
}

std::vector<uint8_t> vbri(uint32_t frames, uint16_t entries, uint16_t entryBytes, uint16_t framesPerEntry, size_t size)
{
    std::vector<uint8_t> bytes = frameWithTag("VBRI", 0, size);
    size_t tag = 36;
    putBe(bytes, tag + 14, frames, 4);
    // The field holds one less than the number of entries: 10 is stored as 9 and must parse back
    // to a table of 10.
    putBe(bytes, tag + 18, entries - 1u, 2);
    putBe(bytes, tag + 22, entryBytes, 2);
    putBe(bytes, tag + 24, framesPerEntry, 2);
    // Only whole entries that fit are written: of 100 entries of 4 bytes with 40 bytes of room, 10
    // are.
    for (size_t k = 0; k < entries && tag + 26 + (k + 1) * entryBytes <= size; ++k)
        putBe(bytes, tag + 26 + k * entryBytes, 1000, entryBytes);
    return bytes;
}

}  // namespace

TEST(VbrHeader, ReadsEveryFieldThatFitsAndNothingBeyond)
{
    // A broken table keeps the frame count but leaves the type kNone and the table empty; the
    // broken flag tells this apart from a tag that carries no table.
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        int type;
        int frames;
        size_t tocSize;
        bool broken;
    };
    const Case cases[] = {
        {"xing frames and table", xing(1 | 2 | 4, 1000), VbrHeader::kXing, 1000, 100, false},
        {"info tag, frames only", [] { auto b = xing(1, 77); b[39] = 'I'; b[40] = 'n'; b[41] = 'f'; b[42] = 'o'; return b; }(),
         VbrHeader::kNone, 77, 0, false},
        {"xing table cut short", xing(1 | 4, 1000, 3 + 36 + 12 + 50), VbrHeader::kNone, 1000, 0, true},
        {"xing frames cut short", xing(1, 1000, 3 + 36 + 10), VbrHeader::kNone, 0, 0, false},
        {"vbri table", vbri(500, 10, 2, 50, 36 + 26 + 20), VbrHeader::kVbri, 500, 10, false},
        {"vbri zero frames per entry", vbri(500, 10, 2, 0, 200), VbrHeader::kNone, 500, 0, true},
        {"vbri entries of 5 bytes", vbri(500, 4, 5, 10, 200), VbrHeader::kNone, 500, 0, true},
        {"vbri table past the bytes", vbri(500, 100, 4, 10, 36 + 26 + 40), VbrHeader::kNone, 500, 0, true},
        {"sync in the last byte", [] { std::vector<uint8_t> b(100, 0); b[99] = 0xFF; return b; }(), VbrHeader::kNone, 0, 0, false},
        {"no sync", std::vector<uint8_t>(100, 0x12), VbrHeader::kNone, 0, 0, false},
        {"unknown tag", frameWithTag("ABCD", 0, 100), VbrHeader::kNone, 0, 0, false},
    };
    for (const Case& c : cases) {
        VbrHeader header;
        parseVbrHeader(c.bytes.data(), c.bytes.size(), header);
        EXPECT_EQ(header.vbrType, c.type) << c.label;
        EXPECT_EQ(header.totalFrames, c.frames) << c.label;
        EXPECT_EQ(header.toc.size(), c.tocSize) << c.label;
        EXPECT_EQ(header.tableBroken, c.broken) << c.label;
    }
}

TEST(VbrHeader, FindsTheTagBehindTheSideInformationAndReadsTheEncoderDelays)
{
    struct Case {
        const char* label;
        uint8_t versionByte;  // second header byte
        uint8_t modeByte;     // fourth header byte
        size_t tagAt;
    };
    const Case cases[] = {
        {"mpeg 1 stereo", 0xFB, 0x00, 36},
        {"mpeg 1 mono", 0xFB, 0xC0, 21},
        {"mpeg 2 stereo", 0xF3, 0x00, 21},
        {"mpeg 2 mono", 0xF3, 0xC0, 13},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(400, 0);
        bytes[0] = 0xFF;
        bytes[1] = c.versionByte;
        bytes[3] = c.modeByte;
        std::copy_n("Info", 4, bytes.begin() + c.tagAt);
        putBe(bytes, c.tagAt + 4, 1 | 2 | 4 | 8, 4);
        putBe(bytes, c.tagAt + 8, 308, 4);
        // The extension follows all four flagged fields: 4 bytes of tag, 4 of flags, 4 of frames,
        // 4 of byte count, 100 of table and 4 of quality.
        const size_t lame = c.tagAt + 120;
        std::copy_n("LAME3.100", 9, bytes.begin() + lame);
        // Two 12-bit values share three bytes, the delay in the upper half: 576 is 0x240 and 1440
        // is 0x5A0, giving 24 05 A0.
        putBe(bytes, lame + 21, (576u << 12) | 1440u, 3);
        VbrHeader header;
        parseVbrHeader(bytes.data(), bytes.size(), header);
        EXPECT_EQ(header.totalFrames, 308) << c.label;
        EXPECT_TRUE(header.tagFrame) << c.label;
        EXPECT_EQ(header.encoderDelay, 576) << c.label;
        EXPECT_EQ(header.encoderPadding, 1440) << c.label;
    }
    // Without the extension the delays stay unknown.
    VbrHeader plain;
    const std::vector<uint8_t> bytes = xing(1, 77);
    parseVbrHeader(bytes.data(), bytes.size(), plain);
    EXPECT_EQ(plain.encoderDelay, -1);
    EXPECT_TRUE(plain.tagFrame);
}

TEST(VbrHeader, SeekOffsetsFollowTheTableOrTheBitRate)
{
    VbrHeader xingHeader;
    xingHeader.vbrType = VbrHeader::kXing;
    // Only the entries that matter are set. At 50 % entry 50 alone counts, 128 / 256 of the size.
    // At 99.5 % the result lies halfway between 250 and the implied 256: 253 / 256 of 1024 is
    // 1012.
    xingHeader.toc.assign(100, 0);
    xingHeader.toc[50] = 128;
    xingHeader.toc[51] = 130;
    xingHeader.toc[99] = 250;
    EXPECT_EQ(vbrSeekOffset(xingHeader, 50000, 100000, 1000000), 500000) << "half of the audio";
    EXPECT_EQ(vbrSeekOffset(xingHeader, 100000, 100000, 1000000), kSeekPastTable) << "100 % is past the table";
    EXPECT_EQ(vbrSeekOffset(xingHeader, 99500, 100000, 1024), int64_t((0.5f * 6 + 250) / 256 * 1024)) << "last entry runs to 256";
    EXPECT_EQ(vbrSeekOffset(xingHeader, -5, 100000, 1000), 0) << "a negative target counts as 0";

    // With no table the offset is proportional to time: 15000 / 60000 of 960000 is 240000.
    VbrHeader cbr;
    EXPECT_EQ(vbrSeekOffset(cbr, 15000, 60000, 960000), 240000);
    EXPECT_EQ(vbrSeekOffset(cbr, 15000, 0, 960000), kSeekRefused) << "unknown duration";

    VbrHeader vbriHeader;
    vbriHeader.vbrType = VbrHeader::kVbri;
    // The count is held apart from the table, so a header made by hand has to set both in
    // agreement. The size passed below can be 0 because these entries are byte counts to be
    // summed, not fractions of the size.
    vbriHeader.tocCount = 4;
    vbriHeader.framesPerEntry = 10;
    vbriHeader.toc = {1000, 1000, 1000, 1000};
    // 1000 ms per entry; 1500 ms walks two entries and takes back a quarter
    // of the last: fraction = (1/20 + 0.5) * 10 = 5 frames of 100 bytes.
    EXPECT_EQ(vbrSeekOffset(vbriHeader, 1500, 4000, 0), 2000 - 500);

    VbrHeader broken;
    // No table is set here, so without this flag the proportional rule would answer 25000, a
    // quarter of the size.
    broken.tableBroken = true;
    EXPECT_EQ(vbrSeekOffset(broken, 1000, 4000, 100000), kSeekRefused);
}
