/*
 * Checks how Data owns its buffer. copy() duplicates the bytes, fastSet() takes over the caller's
 * buffer, and a move passes the pointer on and empties the source. The tests tell these apart by
 * comparing addresses as well as contents, with makeData() and textOf() converting from and to
 * strings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/Data.h"

using brim::Data;

namespace {

Data makeData(const std::string& text) {
    Data d;
    d.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<ssize_t>(text.size()));
    return d;
}

std::string textOf(const Data& d) {
    // The size is passed along because the bytes need not end in a zero.
    return std::string(reinterpret_cast<const char*>(d.getBytes()), static_cast<size_t>(d.getSize()));
}

TEST(DataTest, CopyDuplicatesTheBytes) {
    unsigned char bytes[] = {1, 2, 3};
    Data d;
    d.copy(bytes, 3);
    // Changes the source after the copy; a shared buffer would show the 9.
    bytes[0] = 9;
    ASSERT_EQ(d.getSize(), 3);
    EXPECT_NE(d.getBytes(), bytes);
    EXPECT_EQ(d.getBytes()[0], 1);
    EXPECT_FALSE(d.isNull());
}

TEST(DataTest, CopyOfNothingLeavesTheBufferEmpty) {
    const unsigned char bytes[] = {1, 2, 3};
    struct Case {
        const char* name;
        const unsigned char* bytes;
        ssize_t size;
    };
    const Case cases[] = {{"size 0", bytes, 0}, {"negative size", bytes, -5}, {"null bytes", nullptr, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with content, so each case shows that the old bytes are dropped and not merely
        // that nothing was stored.
        Data d = makeData("held");
        d.copy(c.bytes, c.size);
        EXPECT_EQ(d.getBytes(), nullptr);
        EXPECT_EQ(d.getSize(), 0);
        EXPECT_TRUE(d.isNull());
    }
}

TEST(DataTest, CopyFromInsideItselfKeepsTheBytes) {
    Data d = makeData("abcdef");
    // The source lies inside the buffer being replaced, so the bytes must be taken before the old
    // buffer is freed. Offset 2 and length 3 give "cde".
    d.copy(d.getBytes() + 2, 3);
    EXPECT_EQ(textOf(d), "cde");
}

TEST(DataTest, CopyConstructionAndAssignmentAreDeep) {
    Data original = makeData("hello");
    Data copied(original);
    Data assigned = makeData("other");
    assigned = original;
    EXPECT_NE(copied.getBytes(), original.getBytes());
    EXPECT_NE(assigned.getBytes(), original.getBytes());
    EXPECT_EQ(textOf(copied), "hello");
    EXPECT_EQ(textOf(assigned), "hello");

    Data& self = assigned;
    // Freeing the old buffer before copying would destroy the bytes that are about to be read.
    assigned = self;
    EXPECT_EQ(textOf(assigned), "hello");
}

TEST(DataTest, MoveLeavesTheSourceEmpty) {
    Data source = makeData("bytes");
    // Kept for comparison, since the source gives up its pointer; the same address afterwards
    // proves that nothing was copied.
    unsigned char* held = source.getBytes();
    Data moved(std::move(source));
    EXPECT_EQ(moved.getBytes(), held);
    EXPECT_EQ(source.getBytes(), nullptr);
    EXPECT_EQ(source.getSize(), 0);

    Data target = makeData("old");
    target = std::move(moved);
    EXPECT_EQ(target.getBytes(), held);
    EXPECT_TRUE(moved.isNull());

    Data& self = target;
    // Moving onto itself must keep the content, although a move otherwise empties its source.
    target = std::move(self);
    EXPECT_EQ(textOf(target), "bytes");
}

TEST(DataTest, FastSetTakesOwnershipWithoutCopying) {
    // Comes from malloc and is not freed here, because fastSet() passes the ownership to d.
    auto* bytes = static_cast<unsigned char*>(std::malloc(4));
    std::memcpy(bytes, "abcd", 4);
    Data d;
    d.fastSet(bytes, 4);
    EXPECT_EQ(d.getBytes(), bytes);
    EXPECT_EQ(textOf(d), "abcd");
}  // the destructor frees it; leak checkers would notice otherwise

TEST(DataTest, IsNullForAPointerWithSizeZero) {
    Data d;
    d.fastSet(static_cast<unsigned char*>(std::malloc(1)), 0);
    // isNull() can be true while a pointer is still held, so it does not show that there is
    // nothing to free; clear() drops the pointer.
    EXPECT_TRUE(d.isNull());
    d.clear();
    EXPECT_EQ(d.getBytes(), nullptr);
}

TEST(DataTest, CopyOfNullIsEmpty) {
    Data copy(Data::Null);
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(Data::Null.isNull());
}

}  // namespace
