/*
 * Pins down the byte accounting of IOBuffer and the bit accounting of Bitmap, all in memory and on
 * one thread. The buffer cases push bytes through append, consume and read, then check that
 * offsets, capacity and unread text still agree. The bitmap cases set bits by index and compare
 * the raw bytes with the derived figures: the total count, the run of set bits starting at the
 * base, and the first clear bit after it.
 */
#include "musicplayer/net/Bitmap.h"
#include "musicplayer/net/IOBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace musicplayer;

namespace {

// Built from pointer and length, since the buffer's content need not end in a zero.
std::string unreadText(const IOBuffer& b) { return std::string(reinterpret_cast<char*>(b.readPtr()), b.unread()); }

TEST(IOBuffer, ReserveReusesConsumedSpaceBeforeGrowing)
{
    IOBuffer buffer;
    ASSERT_TRUE(buffer.reserve(12288));
    ASSERT_EQ(buffer.capacity(), 12288u);
    std::vector<uint8_t> bytes(12000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(buffer.append(bytes.data(), 12000));
    // Leaves 1000 unread bytes and only 288 free behind them. The 4096 asked for next fit without
    // growing only if the unread bytes move to the front, which frees 11288.
    ASSERT_TRUE(buffer.consume(11000));
    ASSERT_TRUE(buffer.reserve(4096));
    EXPECT_EQ(buffer.capacity(), 12288u);
    EXPECT_EQ(buffer.readOffset(), 0u);
    EXPECT_EQ(buffer.published(), 1000u);
    EXPECT_EQ(std::memcmp(buffer.readPtr(), bytes.data() + 11000, 1000), 0);
}

TEST(IOBuffer, GrowsByAThirdWhenTheShortfallIsSmall)
{
    IOBuffer buffer;
    std::string first(12288, 'a');
    ASSERT_TRUE(buffer.append(first.data(), 12288));
    // The buffer is full, so even 100 bytes force growth. A third of 12288 is 4096, giving 16384.
    ASSERT_TRUE(buffer.reserve(100));
    EXPECT_EQ(buffer.capacity(), 12288u + 4096u);
    EXPECT_EQ(unreadText(buffer), first);
    IOBuffer small;
    ASSERT_TRUE(small.reserve(1));
    EXPECT_EQ(small.capacity(), IOBuffer::kGrowthStep);
}

TEST(IOBuffer, ConsumeAndReadKeepCountersConsistent)
{
    IOBuffer buffer;
    ASSERT_TRUE(buffer.append("hello world", 11));
    EXPECT_FALSE(buffer.consume(12));
    ASSERT_TRUE(buffer.consume(6));
    EXPECT_EQ(unreadText(buffer), "world");
    char out[6] = {0};
    // A read is all or nothing: asking for six of five bytes fails and leaves them for the next
    // read.
    EXPECT_FALSE(buffer.read(out, 6));
    ASSERT_TRUE(buffer.read(out, 5));
    EXPECT_STREQ(out, "world");
    EXPECT_EQ(buffer.published(), 0u);
    EXPECT_EQ(buffer.readOffset(), 0u);
    ASSERT_TRUE(buffer.append("abc", 3));
    // A count of -1 consumes whatever is unread.
    ASSERT_TRUE(buffer.consume(-1));
    EXPECT_EQ(buffer.unread(), 0u);
    EXPECT_TRUE(buffer.append(nullptr, 0));
}

TEST(IOBuffer, TerminateAddsAnUncountedZero)
{
    IOBuffer buffer;
    ASSERT_TRUE(buffer.append("ab", 2));
    ASSERT_TRUE(buffer.terminate());
    EXPECT_EQ(buffer.unread(), 2u);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer.readPtr()), "ab");
}

TEST(IOBuffer, SwapAndAppendBuffer)
{
    IOBuffer a, b;
    a.append("xyz", 3);
    a.consume(1);
    b.append("12", 2);
    // Only the unread "yz" is copied, and the source keeps it, as the swap below shows.
    b.appendBuffer(a);
    EXPECT_EQ(unreadText(b), "12yz");
    a.swap(b);
    EXPECT_EQ(unreadText(a), "12yz");
    EXPECT_EQ(unreadText(b), "yz");
}

TEST(Bitmap, BitsAreMostSignificantFirst)
{
    Bitmap map(2);
    for (uint32_t b = 0; b < 8; ++b)
        map.set(b);
    EXPECT_EQ(map.bytes()[0], 0xFF);
    EXPECT_EQ(map.bytes()[1], 0x00);
    map.set(8);
    EXPECT_EQ(map.bytes()[1], 0x80);
    EXPECT_EQ(map.count(), 9u);
    EXPECT_EQ(map.firstClear(), 9u);
    Bitmap two(1);
    two.set(0);
    two.set(1);
    EXPECT_EQ(two.bytes()[0], 0xC0);
}

TEST(Bitmap, SettingTheRunEndJoinsTheSetBitsBehindIt)
{
    Bitmap map(4);
    for (uint32_t b : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 20u})
        map.set(b);
    EXPECT_EQ(map.run(), 0u);
    // Bits 1 to 17 were set but did not count while bit 0 was clear. Now the run covers 0 to 17;
    // bit 20 lies behind the gap, so it adds to the count only.
    map.set(0);
    EXPECT_EQ(map.run(), 18u);
    EXPECT_EQ(map.firstClear(), 18u);
    EXPECT_EQ(map.count(), 19u);
}

TEST(Bitmap, SetBaseKeepsTheRunInsideItAndRescansOutside)
{
    Bitmap map(4);
    for (uint32_t b = 0; b < 12; ++b)
        map.set(b);
    map.set(20);
    map.set(21);
    // Base 5 lies inside the run 0 to 11, so 12 - 5 = 7 bits remain.
    map.setBase(5);
    EXPECT_EQ(map.run(), 7u);
    EXPECT_EQ(map.firstClear(), 12u);
    map.setBase(20);
    EXPECT_EQ(map.run(), 2u);
    EXPECT_EQ(map.firstClear(), 22u);
    map.setBase(14);
    EXPECT_EQ(map.run(), 0u);
    EXPECT_EQ(map.firstClear(), 14u);
}

TEST(Bitmap, CountsRunsAcrossBytes)
{
    uint8_t* bytes = new uint8_t[4]{0x7F, 0xFF, 0xF0, 0x01};
    // Clear are bit 0 and bits 20 to 30; bit 31 is the lone set bit at the end.
    Bitmap map(bytes, 4);
    EXPECT_EQ(map.count(), 7u + 8u + 4u + 1u);
    EXPECT_EQ(map.run(), 0u);
    EXPECT_EQ(map.countSet(1), 19u);
    EXPECT_EQ(map.countClear(0), 1u);
    EXPECT_EQ(map.countClear(20), 11u);
    EXPECT_EQ(map.countClear(31), 0u);
    // The unused bits past the last block count as clear.
    Bitmap tail(1);
    tail.set(0);
    EXPECT_EQ(tail.countClear(1), 7u);
    EXPECT_EQ(tail.countSet(8), 0u);
}

TEST(Bitmap, IndexesPastTheEndAreRefused)
{
    Bitmap map(1);
    map.set(8);
    map.clear(100);
    EXPECT_FALSE(map.test(8));
    EXPECT_EQ(map.count(), 0u);
    map.set(3);
    map.clear(3);
    EXPECT_FALSE(map.test(3));
    map.clearAll();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.firstClear(), 0u);
}

} // namespace
